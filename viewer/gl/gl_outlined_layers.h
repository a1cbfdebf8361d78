// The stencil-outlined polygons of a frame, drawn in layers rather than one
// by one. Each outlined polygon is three passes (its edges into the
// stencil, its fill inside them, its edges in the outline colour), and
// between passes the stencil state changes: one polygon at a time that is
// three state changes a polygon, which is most of such a frame's cost.
//
// Which outline shows where two polygons meet at equal depth depends on the
// order they are drawn in, so the order is kept where it matters: a polygon
// goes into the layer after the last one holding a polygon whose window
// area (with a margin for its edges) overlaps its own, and the layers are
// drawn in turn, each in three passes. Polygons of one layer share no pixel,
// so every pixel sees the same fragments in the same order as drawn one by
// one, and the picture is the same.
#pragma once
#include <cstddef>
#include <vector>

class COutlinedLayers {
 public:
  // Whether layers can be drawn now: the polygons are drawn as they come,
  // not compiled into a list (a list would keep one view's layers).
  static bool Usable();
  // Room for `polygons` polygons (those to come, at most), so that the
  // vertices are not held twice as they grow.
  void Reserve(std::size_t polygons);
  // One polygon of 3 or 4 corners, in drawing order, filled with `rgb`
  // (the material's ambient colour), outlined or not.
  void Add(const double p[4][3], int corners, bool outlined, const float rgb[3]);
  // Draws what was added, outlines in `lcolor` (0-255), with the stencil
  // test enabled by the caller and the state left as the last polygon
  // drawn one by one would leave it; then forgets the polygons.
  void Draw(const int lcolor[3]);
  std::size_t Layers() const { return m_nLayers; }

 private:
  std::vector<float> m_vertices;         // four a polygon (CListBatches's coloured face layout)
  std::vector<unsigned char> m_corners;  // 3 or 4, plus kOutlined
  std::size_t m_nLayers = 0;
  static constexpr unsigned char kOutlined = 0x80;
};
