#include "viewer/gl/gl_primitives.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "viewer/gl/gl_batches.h"
#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_edge_lines.h"
#include "viewer/gl/gl_quad_lines.h"

void Vertex(const double p[3]) { glVertex3d(p[0], p[1], p[2]); }

void CQuadStaging::Add(const double p[4][3]) {
  if (m_aVertices.empty()) m_aVertices.resize(static_cast<size_t>(kChunkQuads) * 12);
  float* v = m_aVertices.data() + static_cast<size_t>(m_nQuads) * 12;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) v[3 * k + j] = static_cast<float>(p[k][j]);
  ++m_nQuads;
}

void CQuadStaging::Draw(int first, int count) const {
  if (count <= 0 || first < 0 || first + count > m_nQuads) return;
  // Inside a list build the vertices go to a buffer object rather than into
  // the list.
  if (CListBatches::BuildDraws(m_aVertices.data(), 4 * first, 4 * count, m_bFilled)) return;
  if (m_bFilled) {
    // Cut as a list's playback cuts them, so that a list drawn directly
    // gives the picture its playback gives.
    CListBatches::DrawQuadArrays(m_aVertices.data() + static_cast<size_t>(first) * 12, count);
    return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, m_aVertices.data());
  const CEdgeLines edges;
  std::vector<EdgeBox> boxes;
  if (edges.AsLines()) CEdgeLines::AppendBoxes(m_aVertices.data() + static_cast<size_t>(first) * 12, 3, count, boxes);
  edges.Draw(count, &boxes, 0, [&](long long q, long long n) {
    glDrawArrays(edges.Mode(), 4 * (first + static_cast<int>(q)), 4 * static_cast<int>(n));
  });
  glDisableClientState(GL_VERTEX_ARRAY);
}

long long CFaceStaging::Add(const double p[4][3], int corners, const double n[3], const float rgb[3]) {
  if (corners < 3) return -1;  // a polygon of fewer corners draws nothing
  constexpr int kFloats = CListBatches::kFaceFloats;
  if (m_aVertices.empty()) m_aVertices.resize(static_cast<size_t>(kChunkFaces) * 4 * kFloats);
  float* v = m_aVertices.data() + static_cast<size_t>(m_nFaces) * 4 * kFloats;
  // The colour's bytes are made once a colour (faces come in runs of one)
  // and copied into every corner.
  if (m_nStaged == 0 || !std::equal(rgb, rgb + 3, m_lastColour)) {
    CListBatches::PutFaceColour(rgb, &m_lastColourBytes);
    std::copy(rgb, rgb + 3, m_lastColour);
  }
  if (m_nFaces == 0) std::copy(rgb, rgb + 3, m_firstColour);
  else if (m_bOneColour) m_bOneColour = std::equal(rgb, rgb + 3, m_firstColour);
  for (int k = 0; k < 4; ++k, v += kFloats) {
    const double* c = p[std::min(k, std::min(corners, 4) - 1)];
    for (int j = 0; j < 3; ++j) v[j] = static_cast<float>(c[j]);
    std::memcpy(v + 3, &m_lastColourBytes, sizeof m_lastColourBytes);
  }
  m_bLastNormalMade = n != nullptr;
  if (n)
    for (int j = 0; j < 3; ++j) m_lastNormal[j] = static_cast<float>(n[j]);
  else
    std::copy(&p[0][0], &p[0][0] + 12, &m_lastCorners[0][0]);
  ++m_nFaces;
  return m_nStaged++;
}

void CFaceStaging::Draw() {
  if (m_nFaces == 0) return;
  constexpr int kFloats = CListBatches::kFaceFloats;
  constexpr int kPlain = CListBatches::kPlainFaceFloats;
  const size_t vertices = static_cast<size_t>(m_nFaces) * 4;
  if (m_bOneColour) {
    // Positions only, packed in place.
    for (size_t i = 1; i < vertices; ++i)
      std::copy_n(m_aVertices.data() + i * kFloats, kPlain, m_aVertices.data() + i * kPlain);
  }
  const bool coloured = !m_bOneColour;
  if (!m_bLastNormalMade) {
    double n[3];
    FlatNormal(m_lastCorners, n);
    for (int j = 0; j < 3; ++j) m_lastNormal[j] = static_cast<float>(n[j]);
    m_bLastNormalMade = true;
  }
  // The last face's colour and normal are left current.
  if (!CListBatches::BuildDrawsFaces(m_aVertices.data(), m_nFaces, coloured, m_lastColour, m_lastNormal)) {
    CListBatches::DrawFaceArrays(m_aVertices.data(), m_nFaces, coloured, m_lastColour, m_lastNormal);
    m_bAllInBuffers = false;
  }
  m_nFaces = 0;
  m_bOneColour = true;
}

void CPolygonRun::Polygon(const double p[4][3], int corners, const double n[3]) {
  glBegin(GL_POLYGON);
  glNormal3dv(n);
  for (int k = 0; k < corners; ++k) Vertex(p[k]);
  glEnd();
  Drawn(p[0]);
}

void CPolygonRun::Drawn(const double corner[3]) {
  if (!CGlDriver::Cures().breakPolygonRuns) return;
  std::copy(corner, corner + 3, m_last);
  // The driver also ends a run where its buffers fill: a line every few
  // polygons leaves such a run only a few to keep.
  if (++m_nPolygons >= kLineEvery) End();
}

void CPolygonRun::End() {
  // A run of one polygon is one draw, of which the driver keeps nothing.
  if (m_nPolygons > 1) {
    // An incomplete primitive: GL draws nothing of it.
    glBegin(GL_LINES);
    Vertex(m_last);
    glEnd();
  }
  m_nPolygons = 0;
}

void DrawOutlinedPolygon(const double p[4][3], int corners, const double n[3], bool outlined,
                         const std::function<void()>& fill, const std::function<void()>& outline,
                         const std::function<void(int)>& cornerColour) {
  // The outlines are line loops, not the polygon in line mode: the same
  // edges from the same corners (culling is never on), but a layered driver
  // that cuts a polygon into triangles before its line mode (zink of Mesa
  // 22.3) would draw the triangles' inner edges too.
  auto draw = [&](GLenum mode, const std::function<void()>* colour, bool byCorner = false) {
    CQuadLines quads;
    if (mode == GL_LINE_LOOP) quads.On();
    glBegin(mode);
    glNormal3dv(n);
    if (colour) (*colour)();
    for (int k = 0; k < corners; ++k) {
      if (byCorner) cornerColour(k);
      Vertex(p[k]);
    }
    glEnd();
  };
  const bool byCorner = static_cast<bool>(cornerColour);
  if (!outlined) {
    draw(GL_POLYGON, &fill, byCorner);
    return;
  }
  glStencilFunc(GL_NEVER, 1, 1);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  draw(GL_LINE_LOOP, nullptr);
  glStencilFunc(GL_EQUAL, 0, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  draw(GL_POLYGON, &fill, byCorner);
  glStencilFunc(GL_ALWAYS, 0, 1);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  draw(GL_LINE_LOOP, &outline);
}
