// Lines drawn as the quads along them: the pixels llvmpipe's lines light.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "offscreen_gl.h"
#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_quad_lines.h"

namespace {

constexpr int kSize = 96;

struct Line {
  float x0, y0, x1, y1;
  int width;
};

// Whether the quad `width` pixels wide across the line's minor axis covers
// the pixel centre (x, y): 1, 0, or -1 where the rules of lines and quads
// may part (a centre next to a side, or by an end, where a line keeps the
// diamond rule). A centre right on a side is covered below and left of the
// line, as by llvmpipe's lines, where `ties`.
int Covers(const Line& l, float x, float y, bool ties) {
  const bool xMajor = std::fabs(l.x1 - l.x0) >= std::fabs(l.y1 - l.y0);
  const float a0 = xMajor ? l.x0 : l.y0, a1 = xMajor ? l.x1 : l.y1, b0 = xMajor ? l.y0 : l.x0,
              b1 = xMajor ? l.y1 : l.x1, along = xMajor ? x : y, across = xMajor ? y : x;
  const float lo = std::fmin(a0, a1), hi = std::fmax(a0, a1);
  if (along < lo - 1.5f || along > hi + 1.5f) return 0;
  const float centre = b0 + (along - a0) * (b1 - b0) / (a1 - a0);
  const float side = std::fabs(across - centre) - 0.5f * l.width;
  if (std::fabs(side) < 0.02f && !(side == 0 && ties)) return -1;
  if (side == 0 ? across >= centre : side > 0) return 0;
  return along < lo + 1.5f || along > hi - 1.5f ? -1 : 1;
}

// Segments of every slope, a 3-pixel one, one running off the view, two
// through pixel centres and a loop (its lines split by the driver),
// compiled into a list as the scene's are, with the line walk's polygon
// mode, an offset and culling on: every pixel away from the lines' ends is
// lit as the quads cover it, in the lit colour, and the state comes back.
// Where the driver snaps vertices coarser than the quads' shift (llvmpipe,
// zink) ties may go the other way.
TEST(QuadLines, LinesLightThePixelsTheirQuadsCoverButNearTheirEnds) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  setenv("OV_GL_CURES", "linesAsQuads=on", 1);
  CGlDriver::Describe();
  unsetenv("OV_GL_CURES");
  glClear(GL_COLOR_BUFFER_BIT);
  glOrtho(0, kSize, 0, kSize, -1, 1);
  CQuadLines::FollowViewport();
  glEnable(GL_LIGHTING);
  const float white[4] = {1, 1, 1, 1}, material[4] = {0.2f, 0.6f, 0.4f, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, -1000);
  glEnable(GL_CULL_FACE);
  std::vector<Line> lines = {{3.3f, 5.6f, 90.2f, 17.4f, 1},   {8.7f, 88.1f, 40.4f, 30.6f, 1},
                             {60.2f, 3.9f, 71.6f, 61.3f, 1},  {12.4f, 60.2f, 84.6f, 82.7f, 3},
                             {-30.0f, 40.3f, 50.6f, 49.2f, 1}, {70.0f, 20.4f, 70.0f, 55.3f, 1},
                             {15.2f, 70.0f, 55.7f, 70.0f, 1}};
  const float loop[3][2] = {{20.6f, 20.3f}, {50.2f, 26.7f}, {30.3f, 50.8f}};
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  bool asQuads = true;
  for (const Line& l : lines) {
    CQuadLines quads;
    quads.On(static_cast<float>(l.width));
    asQuads = asQuads && quads.IsOn();
    glBegin(GL_LINES);
    glVertex2f(l.x0, l.y0);
    glVertex2f(l.x1, l.y1);
    glEnd();
  }
  CQuadLines quads;
  quads.On();
  glBegin(GL_LINE_LOOP);
  for (int k = 0; k < 3; ++k) {
    glVertex2fv(loop[k]);
    lines.push_back({loop[k][0], loop[k][1], loop[(k + 1) % 3][0], loop[(k + 1) % 3][1], 1});
  }
  glEnd();
  quads.Off();
  glEndList();
  glCallList(list);
  if (!asQuads) GTEST_SKIP() << "no program for lines as quads: " << CGlDriver::Current().Report();

  const bool ties = !CGlDriver::Current().probe.linesCoverTheirQuad;
  std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  int lit = 0, differ = 0, otherColour = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const unsigned char* p = px.data() + 4 * (static_cast<size_t>(y) * kSize + static_cast<size_t>(x));
      const bool on = p[0] != 0 || p[1] != 0 || p[2] != 0;
      int covered = 0;
      for (const Line& l : lines)
        if (const int c = Covers(l, x + 0.5f, y + 0.5f, ties); c != 0)
          covered = covered == 0 ? c : std::min(covered, c);
      lit += on;
      otherColour += on && (p[0] != 51 || p[1] != 153 || p[2] != 102);
      differ += covered >= 0 && on != (covered == 1);
    }
  EXPECT_GT(lit, 400);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(otherColour, 0);
  GLint mode[2] = {0, 0}, program = -1;
  glGetIntegerv(GL_POLYGON_MODE, mode);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_TRUE(mode[0] == GL_LINE && program == 0 && glIsEnabled(GL_POLYGON_OFFSET_FILL) && glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteLists(list, 1);
  CGlDriver::Describe();
}

}  // namespace
