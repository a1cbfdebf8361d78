// Outlines as lines: runs of quads by the place of their bounds, and the
// probe's findings on the renderers it was measured on.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "offscreen_gl.h"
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

// Under an orthographic view of [-1, 1] squared, runs of boxes inside it,
// across its side and outside it: a run of one place is one draw, a run
// outside is not drawn, and the runs inside and across it go to two
// programs. The first quad of the draw lies inside the first box.
TEST(EdgeLines, QuadsAreDrawnInRunsByThePlaceOfTheirBounds) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  setenv("OV_GL_CURES", "outlinesAsLines=on", 1);
  CGlDriver::Describe();
  unsetenv("OV_GL_CURES");
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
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

// The probe finds the line faults where they were measured: none on
// llvmpipe, lines off their quads on softpipe, line-mode quads showing
// their diagonal on zink of 22.3.6; outlines as lines only where it finds one.
TEST(EdgeLines, TheProbeFindsTheLineFaultsWhereTheyWereMeasured) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  CGlDriver::Describe();
  const CGlDriver& d = CGlDriver::Current();
  ASSERT_TRUE(d.probe.ran);
  const auto starts = [&](const char* name) { return d.renderer.rfind(name, 0) == 0; };
  if (starts("llvmpipe")) {
    EXPECT_TRUE(d.probe.linesCoverTheirQuad);
    EXPECT_FALSE(d.probe.quadOutlinesShowDiagonal);
  }
  if (starts("softpipe")) {
    EXPECT_FALSE(d.probe.linesCoverTheirQuad);
  }
  if (starts("zink") && d.version.find("Mesa 22.3") != std::string::npos) {
    EXPECT_TRUE(d.probe.quadOutlinesShowDiagonal);
  }
  EXPECT_EQ(d.cures.outlinesAsLines, d.probe.quadOutlinesShowDiagonal || !d.probe.linesCoverTheirQuad) << d.Report();
}

}  // namespace
