/*
 * Gathers outlined and plain polygons through Add, then Draw sorts them into layers whose window
 * boxes do not overlap and draws each layer with indexed arrays in three stencil passes. Add and
 * Draw share the vertex and corner arrays, and Draw empties both afterwards. Reserve, if used,
 * comes before the Adds.
 */
#include "viewer/gl/gl_outlined_layers.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "viewer/gl/gl_batches.h"
#include "viewer/gl/gl_quad_lines.h"

namespace {

// Each vertex takes this many floats: three for the position, then one whose four bytes hold the
// colour.
constexpr int kFloats = CListBatches::kFaceFloats;
// Window tiles of kTile x kTile pixels hold the last layer drawn there.
constexpr int kTile = 8;
// Pixels around a polygon's corners that its edges may light.
constexpr double kMargin = 1.0;

}  // namespace

bool COutlinedLayers::Usable() {
  GLint compiling = 0;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  // GL_LIST_INDEX is 0 when no display list is being compiled.
  return compiling == 0;
}

void COutlinedLayers::Reserve(std::size_t polygons) {
  m_vertices.reserve(polygons * 4 * kFloats);
  m_corners.reserve(polygons);
}

void COutlinedLayers::Add(const double p[4][3], int corners, bool outlined, const float rgb[3]) {
  if (corners < 3) return;  // a polygon of fewer corners draws nothing
  corners = std::min(corners, 4);
  float colour = 0;
  CListBatches::PutFaceColour(rgb, &colour);
  // Every polygon takes four vertex records, and a triangle repeats its last corner: corners = 3
  // gives p[0], p[1], p[2], p[2].
  for (int k = 0; k < 4; ++k) {
    const double* c = p[std::min(k, corners - 1)];
    for (int j = 0; j < 3; ++j) m_vertices.push_back(static_cast<float>(c[j]));
    m_vertices.push_back(colour);
  }
  // The low bits hold the corner count and kOutlined is the high bit, so a mask recovers each
  // part.
  m_corners.push_back(static_cast<unsigned char>(corners | (outlined ? kOutlined : 0)));
}

void COutlinedLayers::Draw(const int lcolor[3]) {
  const size_t n = m_corners.size();
  // Reset first so that Layers() reports 0 after an empty Draw.
  m_nLayers = 0;
  if (n == 0) return;
  double mv[16], pr[16], pm[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      // Column-major product projection × modelview, as GL stores both matrices: pm[4c+r] = Σk
      // pr[4k+r]·mv[4c+k].
      for (int k = 0; k < 4; ++k) s += pr[4 * k + r] * mv[4 * c + k];
      pm[4 * c + r] = s;
    }
  const int width = std::max(vp[2], 1), height = std::max(vp[3], 1);
  // Rounds up, so a width of 801 pixels gives 101 tiles.
  const int tx = (width + kTile - 1) / kTile, ty = (height + kTile - 1) / kTile;
  std::vector<int> last(static_cast<size_t>(tx) * static_cast<size_t>(ty), -1);
  std::vector<int> layer(n);
  for (size_t q = 0; q < n; ++q) {
    // The polygon's window box, the whole view where a corner lies at or
    // behind the eye (or is not a number).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool whole = false;
    for (int k = 0; k < 4 && !whole; ++k) {
      const float* v = m_vertices.data() + (4 * q + static_cast<size_t>(k)) * kFloats;
      double clip[4];
      for (int r = 0; r < 4; ++r) clip[r] = pm[r] * v[0] + pm[4 + r] * v[1] + pm[8 + r] * v[2] + pm[12 + r];
      // A w at or below 1e-12, or NaN (the comparison is then false), makes the polygon cover
      // every tile.
      if (!(clip[3] > 1e-12)) {
        whole = true;
        break;
      }
      // Normalised device coordinates are turned into pixels relative to the viewport's corner,
      // the same frame as the tiles.
      const double x = (clip[0] / clip[3] + 1) * 0.5 * width, y = (clip[1] / clip[3] + 1) * 0.5 * height;
      if (!std::isfinite(x) || !std::isfinite(y)) whole = true;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    int a0 = 0, b0 = 0, a1 = tx - 1, b1 = ty - 1;
    if (!whole) {
      if (x1 + kMargin < 0 || y1 + kMargin < 0 || x0 - kMargin > width || y0 - kMargin > height) {
        layer[q] = 0;  // off the view: no pixel to share
        continue;
      }
      const auto tile = [](double w, int most) {
        // Tile index of a pixel coordinate, clamped to the grid: x = 19.3 gives tile 2.
        return std::clamp(static_cast<int>(std::floor(w / kTile)), 0, most);
      };
      a0 = tile(x0 - kMargin, tx - 1), a1 = tile(x1 + kMargin, tx - 1);
      b0 = tile(y0 - kMargin, ty - 1), b1 = tile(y1 + kMargin, ty - 1);
    }
    int l = -1;
    // The layer is one above the highest layer recorded in any tile of the box; a box over
    // untouched tiles gets layer 0.
    for (int b = b0; b <= b1; ++b)
      for (int a = a0; a <= a1; ++a) l = std::max(l, last[static_cast<size_t>(b) * tx + a]);
    ++l;
    // Overwriting is enough, because l exceeds every value already held in these tiles.
    for (int b = b0; b <= b1; ++b) std::fill_n(last.begin() + static_cast<std::ptrdiff_t>(b) * tx + a0, a1 - a0 + 1, l);
    layer[q] = l;
  }
  last = std::vector<int>();
  // n > 0 here, so the maximum exists.
  const int layers = *std::max_element(layer.begin(), layer.end()) + 1;
  m_nLayers = static_cast<size_t>(layers);
  // The polygons by layer, each layer in drawing order.
  std::vector<unsigned> start(static_cast<size_t>(layers) + 1, 0), order(n);
  // Counting sort: start ends as each layer's first slot, and the order is stable because q
  // ascends. Layers {0, 1, 0} give start {0, 2, 3} and order {0, 2, 1}.
  for (int l : layer) ++start[static_cast<size_t>(l) + 1];
  for (size_t l = 0; l < static_cast<size_t>(layers); ++l) start[l + 1] += start[l];
  {
    std::vector<unsigned> at(start.begin(), start.end() - 1);
    for (size_t q = 0; q < n; ++q) order[at[static_cast<size_t>(layer[q])]++] = static_cast<unsigned>(q);
  }
  layer = std::vector<int>();

  // The vertices in layer order, so that each layer's draws read its own
  // vertices alone (a driver copies the range a draw from memory reads);
  // moved in place, along the cycles of the order.
  {
    constexpr size_t kRecord = 4 * kFloats;
    std::vector<bool> placed(n, false);
    float held[kRecord];
    // Slot j receives polygon order[j]'s record, following each cycle and saving record i in held
    // because its slot is overwritten first. With order {0, 2, 1}, slot 1 takes record 2 and slot
    // 2 takes the held record 1.
    for (size_t i = 0; i < n; ++i) {
      if (placed[i]) continue;
      std::copy_n(m_vertices.data() + i * kRecord, kRecord, held);
      for (size_t j = i;;) {
        placed[j] = true;
        const size_t from = order[j];
        float* to = m_vertices.data() + j * kRecord;
        if (from == i) {
          std::copy_n(held, kRecord, to);
          break;
        }
        std::copy_n(m_vertices.data() + from * kRecord, kRecord, to);
        j = from;
      }
    }
  }
  const GLsizei stride = kFloats * static_cast<GLsizei>(sizeof(float));
  // The colour arrays change the current colour and the colour-material
  // state: both come back after.
  glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, m_vertices.data());
  // The colour float's four bytes are read as RGBA unsigned bytes.
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, m_vertices.data() + 3);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const float line[4] = {static_cast<float>(lcolor[0] / 255.0), static_cast<float>(lcolor[1] / 255.0),
                         static_cast<float>(lcolor[2] / 255.0), 1.0f};
  std::vector<GLuint> fills, edges;
  bool anyOutlined = false;
  for (size_t l = 0; l < static_cast<size_t>(layers); ++l) {
    fills.clear();
    edges.clear();
    for (unsigned i = start[l]; i < start[l + 1]; ++i) {
      const unsigned q = order[i];
      // Vertex indices follow the sorted slot i, while corner flags are still indexed by the
      // original polygon q.
      const GLuint v = 4 * i;
      const int corners = m_corners[q] & ~kOutlined;
      // As the driver cuts a polygon: (1, 2, 0), (2, 3, 0).
      for (GLuint k : {1u, 2u, 0u}) fills.push_back(v + k);
      if (corners == 4)
        for (GLuint k : {2u, 3u, 0u}) fills.push_back(v + k);
      if (m_corners[q] & kOutlined)
        for (int k = 0; k < corners; ++k) {
          edges.push_back(v + static_cast<GLuint>(k));
          edges.push_back(v + static_cast<GLuint>((k + 1) % corners));
        }
    }
    // The range covers only this layer's records, which the reordering made contiguous.
    const GLuint first = 4 * start[l], lastVertex = 4 * start[l + 1] - 1;
    const auto draw = [&](GLenum mode, const std::vector<GLuint>& indices) {
      glDrawRangeElements(mode, first, lastVertex, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                          indices.data());
    };
    const auto drawEdges = [&] {
      CQuadLines quads;
      quads.On();
      draw(GL_LINES, edges);
    };
    if (!edges.empty()) {
      anyOutlined = true;
      // GL_NEVER colours nothing while REPLACE on failure writes 1 where the edges fall; the fill
      // then passes only where the stencil is still 0.
      glStencilFunc(GL_NEVER, 1, 1);
      glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
      drawEdges();
      glStencilFunc(GL_EQUAL, 0, 1);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    // The colour array and colour material are on only for the fill, so the edges take the line
    // material.
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_COLOR_MATERIAL);
    draw(GL_TRIANGLES, fills);
    glDisable(GL_COLOR_MATERIAL);
    glDisableClientState(GL_COLOR_ARRAY);
    if (!edges.empty()) {
      // The outline pass writes 0 back into the stencil under its edges, so the next layer starts
      // from a cleared stencil.
      glStencilFunc(GL_ALWAYS, 0, 1);
      glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, line);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, line);
      drawEdges();
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
  // glPopAttrib restored the pushed material, so the line material and the stencil state of a last
  // outlined polygon are set again.
  if (anyOutlined) {
    glStencilFunc(GL_ALWAYS, 0, 1);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, line);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, line);
  }
  // Swapping with empty vectors releases the memory, which clear() would keep.
  m_vertices = std::vector<float>();
  m_corners = std::vector<unsigned char>();
}
