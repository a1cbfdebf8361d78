// Outlines of quads drawn as line primitives. A quad drawn in the polygon
// mode GL_LINE goes through the driver's polygon pipeline (software
// rasterisers: a triangle set-up, an offset and an unfilled stage a
// triangle), which costs far more than the lines it ends in; and zink draws
// such a quad with the inner edges of its triangles. Here the quads' four
// vertices are drawn as GL_LINES_ADJACENCY and a geometry shader emits
// their four edges, offset in depth as the polygon offset moves the quad's
// outline: each edge by its triangle's (0, 1, 3) or (1, 2, 3) window-space
// slope times the factor, plus the units times twice the depth buffer's
// resolution, added to its two window depths, as Mesa's offset stage does.
// On llvmpipe (22.3.6 and 25.0.7) and zink the pixels are those of the
// polygon-mode outline (a probe program: 1 pixel of 1.4 M differed over 12
// views of offset-outlined boxes whose faces lie on each other). A driver
// whose lines do not light the pixels a 1-pixel-wide quad along them covers
// (softpipe truncates their endpoints to whole pixels) gets each edge as
// such a quad, two triangles (GlDriverProbe::linesCoverTheirQuad).
//
// A scope: while it lives, the quads' vertices are drawn with Mode(), four
// a quad in their order; its end puts back the program and modes it
// changed. Where the state is not one the program reproduces (a list being
// compiled, a polygon mode other than GL_LINE, culling, a colour material,
// a program of the caller's, or no geometry shaders), Mode() is GL_QUADS
// and nothing changes: the driver draws them in the polygon mode as before.
#pragma once
#include <GL/gl.h>

class CEdgeLines {
 public:
  CEdgeLines();
  ~CEdgeLines();
  CEdgeLines(const CEdgeLines&) = delete;
  CEdgeLines& operator=(const CEdgeLines&) = delete;

  // GL_LINES_ADJACENCY, or GL_QUADS where the outlines stay polygons.
  GLenum Mode() const;
  bool AsLines() const { return m_program != 0; }

  // Off: every outline is drawn as polygons (the tests compare the two).
  static void SetEnabled(bool on);
  // Whether the current context has the program (made at the first ask).
  static bool Available();

 private:
  unsigned m_program = 0;
  bool m_restoreFill = false;   // the polygon mode went to GL_FILL for the quads
  bool m_restoreOffset = false;  // GL_POLYGON_OFFSET_FILL was on
};
