// Outlines of quads drawn as line primitives. A quad drawn in the polygon
// mode GL_LINE goes through the driver's polygon pipeline (software
// rasterisers: a triangle set-up, an offset and an unfilled stage a
// triangle), which costs far more than the lines it ends in; and zink draws
// such a quad with the inner edges of its triangles. Here the quads' four
// vertices are drawn as GL_LINES_ADJACENCY and a geometry shader emits
// their four edges, offset in depth as the polygon offset moves the quad's
// outline: each edge by its triangle's (0, 1, 3) or (1, 2, 3) window-space
// slope times the factor, plus the units times the depth steps one unit
// moves the driver's faces by (GlDriverProbe::offsetUnitSteps: twice the
// depth buffer's resolution in Mesa's offset stage), added to its two
// window depths, as that stage does.
// On llvmpipe (22.3.6 and 25.0.7) and zink the pixels are those of the
// polygon-mode outline (a probe program: 1 pixel of 1.4 M differed over 12
// views of offset-outlined boxes whose faces lie on each other). A driver
// whose lines do not light the pixels a 1-pixel-wide quad along them covers
// (softpipe truncates their endpoints to whole pixels) gets each edge as
// such a quad, two triangles (GlDriverProbe::linesCoverTheirQuad).
//
// A scope: while it lives, the quads' vertices are drawn with Mode(), four
// a quad in their order; its end puts back the program and modes it
// changed. Polygons (closed outlines) go the same way, as the triangles of
// the driver's fan with the polygon's edges among theirs marked
// (AppendPolygonEdges), each edge offset by its triangle's slope. Where the driver's cures do not ask for it (outlinesAsLines:
// on llvmpipe the polygon mode gives the same pixels no slower), or the
// state is not one the program reproduces (a list being compiled, a
// polygon mode other than GL_LINE, culling, a colour material, a program
// of the caller's, or no geometry shaders), Mode() is GL_QUADS and nothing
// changes: the driver draws them in the polygon mode as before.
//
// Clipping a triangle as the driver does costs the shader several times
// what the rest does, in every quad of a draw (a software driver runs the
// shader's branches for all the quads it shades together): so the quads
// are drawn in runs of kEdgeBoxQuads with their bounds (EdgeBox), a run
// inside the view volume by the program without the clipping, a run that
// may cross it by the one with it, a run outside it not at all.
#pragma once
#include <GL/gl.h>

#include <functional>
#include <vector>

// The bounds of a run of quads' corners.
struct EdgeBox {
  float lo[3] = {1e38f, 1e38f, 1e38f};
  float hi[3] = {-1e38f, -1e38f, -1e38f};
  void Add(const float* p);
};
constexpr int kEdgeBoxQuads = 32;
// Corner indices a triangle of a polygon's fan (GL_TRIANGLES_ADJACENCY).
constexpr int kEdgeCorners = 6;

class CEdgeLines {
 public:
  enum Shape { kQuads, kPolygonEdges };
  explicit CEdgeLines(Shape shape = kQuads);
  ~CEdgeLines();
  CEdgeLines(const CEdgeLines&) = delete;
  CEdgeLines& operator=(const CEdgeLines&) = delete;

  // GL_LINES_ADJACENCY (GL_TRIANGLES_ADJACENCY for polygon edges), or
  // GL_QUADS (GL_POLYGON) where the outlines stay polygons.
  GLenum Mode() const;
  bool AsLines() const { return m_program != 0; }

  // The boxes of `quads` quads of four corners, `stride` floats from one
  // corner to the next (the position first), appended to `boxes`: one a
  // kEdgeBoxQuads quads.
  static void AppendBoxes(const float* vertices, int stride, long long quads, std::vector<EdgeBox>& boxes);
  // The fan triangles of polygons of counts[i] corners each, one after the
  // other in `vertices` (three floats a corner), as kEdgeCorners corner
  // indices a triangle appended to `corners`, `base` added to each: a
  // corner, then that corner again where the edge from it to the next is
  // drawn, else another. Their boxes, one a kEdgeBoxQuads triangles, to
  // `boxes`. A polygon of fewer than three corners has none.
  static void AppendPolygonEdges(const float* vertices, const std::vector<int>& counts, unsigned base,
                                 std::vector<unsigned>& corners, std::vector<EdgeBox>& boxes);
  // Draws `quads` quads (or fan triangles) by `draw(first, count)` (quads
  // of the caller's draw) in runs, each with the program its box asks for; quad 0 is quad
  // `boxFirst` of the quads `boxes` bound (none: every run may cross the
  // view volume). As polygons, one call of them all.
  void Draw(long long quads, const std::vector<EdgeBox>* boxes, long long boxFirst,
            const std::function<void(long long first, long long count)>& draw) const;

 private:
  enum Place { kInside, kCrossing, kOutside };
  Place Where(const EdgeBox& box) const;
  void Use(bool clipping) const;

  Shape m_shape;
  unsigned m_program = 0;           // the program with the clipping
  unsigned m_insideProgram = 0;     // the program for quads inside the volume
  mutable unsigned m_used = 0;      // the program bound
  double m_matrix[16] = {};         // clip coordinates of the model's (column-major)
  bool m_restoreFill = false;   // the polygon mode went to GL_FILL for the quads
  bool m_restoreOffset = false;  // GL_POLYGON_OFFSET_FILL was on
};
