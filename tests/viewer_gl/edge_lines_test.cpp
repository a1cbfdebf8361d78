// Outlines as lines: runs of quads by the place of their bounds, closed
// outlines edge by edge, and the probe's findings on the renderers it was
// measured on.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "offscreen_gl.h"
#include "viewer/gl/gl_batches.h"
#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_edge_lines.h"

namespace {

constexpr int kSize = 64;

EdgeBox Box(float x0, float y0, float x1, float y1) {
  EdgeBox b;
  const float lo[3] = {x0, y0, 0}, hi[3] = {x1, y1, 0};
  b.Add(lo);
  b.Add(hi);
  return b;
}

// Outlines as lines forced on (the probe's findings kept), and an
// orthographic view of [lo, hi] squared.
void LinesOnAndOrtho(double lo, double hi) {
  setenv("OV_GL_CURES", "outlinesAsLines=on", 1);
  CGlDriver::Describe();
  unsetenv("OV_GL_CURES");
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(lo, hi, lo, hi, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Under an orthographic view of [-1, 1] squared, runs of boxes inside it,
// across its side and outside it: a run of one place is one draw, a run
// outside is not drawn, and the runs inside and across it go to two
// programs. The first quad of the draw lies inside the first box.
TEST(EdgeLines, QuadsAreDrawnInRunsByThePlaceOfTheirBounds) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  LinesOnAndOrtho(-1, 1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const std::vector<EdgeBox> boxes = {Box(-0.5f, -0.5f, 0.5f, 0.5f), Box(-0.9f, 0, 0.9f, 0.2f),
                                      Box(0.5f, 0, 1.5f, 0.2f), Box(2, 2, 3, 3), Box(-3, -0.5f, -2, 0.5f),
                                      Box(0, 0, 0.1f, 0.1f)};
  struct Run {
    long long first, count;
    GLint program;
  };
  std::vector<Run> runs;
  {
    const CEdgeLines edges;
    ASSERT_TRUE(edges.AsLines()) << CGlDriver::Current().Report();
    EXPECT_EQ(edges.Mode(), static_cast<GLenum>(GL_LINES_ADJACENCY));
    edges.Draw(6 * kEdgeBoxQuads - 10, &boxes, 10, [&](long long first, long long count) {
      GLint program = 0;
      glGetIntegerv(GL_CURRENT_PROGRAM, &program);
      runs.push_back({first, count, program});
    });
  }
  GLint after = -1, mode[2] = {0, 0};
  glGetIntegerv(GL_CURRENT_PROGRAM, &after);
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(mode[0], GL_LINE);
  const long long q = kEdgeBoxQuads;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_EQ(runs[0].count, 2 * q - 10);  // inside
  EXPECT_EQ(runs[1].first, 2 * q - 10);
  EXPECT_EQ(runs[1].count, q);  // across the side
  EXPECT_EQ(runs[2].first, 5 * q - 10);
  EXPECT_EQ(runs[2].count, q);  // inside again, the two outside skipped
  EXPECT_NE(runs[0].program, runs[1].program);
  EXPECT_EQ(runs[0].program, runs[2].program);

  // Without bounds every run may cross: one draw, by the clipping program.
  runs.clear();
  {
    const CEdgeLines edges;
    edges.Draw(100, nullptr, 0, [&](long long first, long long count) { runs.push_back({first, count, 0}); });
  }
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].count, 100);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  CGlDriver::Describe();
}

// Closed outlines where outlines are drawn as lines, directly and from a
// list's buffers: a line an edge (the polygon mode makes one primitive of a
// polygon, or its triangles) and no pixel away from the edges (the fan's
// inner edges that zink's line mode shows).
// A polygon across the view's side is clipped, its edges cut at the side.
TEST(EdgeLines, ClosedOutlinesAreDrawnEdgeByEdge) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  LinesOnAndOrtho(0, kSize);
  glDisable(GL_DEPTH_TEST);
  glColor3f(1, 1, 1);
  // A triangle, a pentagon across the right side, a round cap of 16 corners;
  // their edges as x0, y0, x1, y1.
  std::vector<float> v;
  std::vector<int> counts;
  std::vector<std::array<float, 4>> edges;
  for (const auto& [n, cx, cy, r] : {std::tuple{3, 14.3, 14.7, 9.1}, {5, 58.2, 48.6, 12.4}, {16, 26.4, 40.2, 17.3}}) {
    counts.push_back(n);
    const auto at = [&](int k) { return std::array<float, 2>{float(cx + r * std::cos(6.2832 * k / n + 0.2)),
                                                             float(cy + r * std::sin(6.2832 * k / n + 0.2))}; };
    for (int k = 0; k < n; ++k) {
      v.insert(v.end(), {at(k)[0], at(k)[1], 0.0f});
      edges.push_back({at(k)[0], at(k)[1], at(k + 1)[0], at(k + 1)[1]});
    }
  }
  auto distance = [](const std::array<float, 4>& e, float x, float y) {
    const float dx = e[2] - e[0], dy = e[3] - e[1];
    const float t = std::clamp(((x - e[0]) * dx + (y - e[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(e[0] + t * dx - x, e[1] + t * dy - y);
  };
  for (const bool fromList : {false, true}) {
    SCOPED_TRACE(fromList ? "from a list's buffers" : "directly");
    glClear(GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    if (fromList) {
      CListBatches batches;
      const GLuint list = glGenLists(1);
      batches.Build(list, [&] { EXPECT_TRUE(CListBatches::BuildDrawsPolygons(v.data(), counts)); });
      batches.Call(list);
      batches.DeleteAll();
      glDeleteLists(list, 1);
    } else {
      EXPECT_TRUE(CListBatches::DrawPolygonOutlines(v.data(), counts));
    }
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint generated = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
    glDeleteQueries(1, &query);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The pentagon's two edges outside are none (softpipe counts none of a
    // geometry shader's primitives).
    if (CGlDriver::Current().renderer.rfind("softpipe", 0) != 0) EXPECT_GE(generated, edges.size() - 2);
    std::vector<unsigned char> px(4 * kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int away = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float nearest = 1e9f;
        for (const auto& e : edges) nearest = std::min(nearest, distance(e, x + 0.5f, y + 0.5f));
        away += px[4 * static_cast<size_t>(y * kSize + x)] > 127 && nearest > 1.0f;
      }
    EXPECT_EQ(away, 0);
  }
  CGlDriver::Describe();
}

// The probe finds the line faults where they were measured: none on
// llvmpipe, lines off their quads on softpipe, line-mode quads showing
// their diagonal on zink of 22.3.6; outlines as lines only where it finds
// one; a polygon offset unit twice llvmpipe's on zink.
TEST(EdgeLines, TheProbeFindsTheLineFaultsWhereTheyWereMeasured) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  CGlDriver::Describe();
  const CGlDriver& d = CGlDriver::Current();
  ASSERT_TRUE(d.probe.ran);
  const auto starts = [&](const char* name) { return d.renderer.rfind(name, 0) == 0; };
  if (starts("llvmpipe") || starts("softpipe")) EXPECT_EQ(d.probe.offsetUnitSteps, 2);
  if (starts("llvmpipe")) {
    EXPECT_TRUE(d.probe.linesCoverTheirQuad);
    EXPECT_FALSE(d.probe.quadOutlinesShowDiagonal);
  }
  if (starts("softpipe")) {
    EXPECT_FALSE(d.probe.linesCoverTheirQuad);
  }
  if (starts("zink") && d.version.find("Mesa 22.3") != std::string::npos) {
    EXPECT_TRUE(d.probe.quadOutlinesShowDiagonal);
    EXPECT_EQ(d.probe.offsetUnitSteps, 4);
  }
  EXPECT_EQ(d.cures.outlinesAsLines, d.probe.quadOutlinesShowDiagonal || !d.probe.linesCoverTheirQuad) << d.Report();

  // Offsets set through PolygonOffset move faces by llvmpipe's steps.
  LinesOnAndOrtho(0, kSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  for (const double units : {-300.0, 40.0, 1000.0}) {
    glClear(GL_DEPTH_BUFFER_BIT);
    CGlDriver::PolygonOffset(0, units);
    glRectf(0, 0, kSize, kSize);  // at window depth 0.5
    float depth = 0;
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5 + 2 * units / 16777215.0, 1.5 / 16777215.0) << units;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  CGlDriver::Describe();
}

}  // namespace
