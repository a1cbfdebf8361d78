// The driver's cures: which driver gets them, and the scene drawn with all
// of them and with none, which must agree within an edge band, leave the
// same state behind and give back every list and buffer name.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "edge_band.h"
#include "offscreen_gl.h"
#include "support/pinned_renderer.h"
#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_scene.h"

namespace {

constexpr int kSize = 160;

// Each cure where its fault lives: Mesa's list faults on every Mesa driver
// but the list break on zink, the rasteriser's on llvmpipe and softpipe by
// their own names, zink's lists before the Mesa measured clean;
// OV_GL_CURES item by item.
TEST(DriverCures, EachWhereItsFaultLivesUnlessForced) {
  const char* const kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const char* const kMesa22 = "4.5 (Compatibility Profile) Mesa 22.3.6";
  struct Case {
    const char *renderer, *version;
    const char* force;
    const char* on;  // breakPolygonRuns, stencilDrawnDirectly, cutOutlineDraws, listsDrawnDirectly, outlinesAsLines,
                     // linesAsQuads
    GlDriverProbe probe = {};
  };
  GlDriverProbe diagonal, linesOff;
  diagonal.ran = linesOff.ran = true;
  diagonal.quadOutlinesShowDiagonal = true;
  linesOff.linesCoverTheirQuad = false;
  const Case cases[] = {
      {kLlvmpipe, kMesa22, nullptr, "111000"},
      {kLlvmpipe, "4.5 (Compatibility Profile) Mesa 25.0.7-2~bpo12+1", nullptr, "111000"},
      {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", nullptr, "111000"},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", "4.6 (Compatibility Profile) Mesa 22.3.6", nullptr, "010100"},
      {"zink Vulkan 1.4(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", "4.6 (Compatibility Profile) Mesa 25.0.7-2~bpo12+1", nullptr, "010000"},
      {"zink (Intel)", "4.6 (Compatibility Profile) Mesa 24.2.8", nullptr, "010100"},
      {"virgl (llvmpipe)", "4.3 (Compatibility Profile) Mesa 23.2.1", nullptr, "110000"},
      {"Mesa Intel(R) UHD Graphics 620", "4.6 (Compatibility Profile) Mesa 22.3.6", nullptr, "110000"},
      {"NVIDIA GeForce", "4.6.0 NVIDIA 535.54", nullptr, "000000"},
      {"NVIDIA GeForce", "4.6.0 NVIDIA 535.54", "on", "111111"},
      {kLlvmpipe, kMesa22, "off", "000000"},
      {kLlvmpipe, kMesa22, "cutOutlineDraws=off", "110000"},
      {kLlvmpipe, kMesa22, "off,cutOutlineDraws=on,breakPolygonRuns=on", "101000"},
      {kLlvmpipe, kMesa22, "off,on,stencilDrawnDirectly=off", "101111"},
      {kLlvmpipe, kMesa22, "maybe,cutOutlineDraws=sometimes,,compileThenCall=off", "111000"},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", "4.6 (Compatibility Profile) Mesa 22.3.6", nullptr, "010110", diagonal},
      {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", nullptr, "111011", linesOff},
      {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", "outlinesAsLines=off", "111001", linesOff},
      {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", "linesAsQuads=off", "111010", linesOff},
      {kLlvmpipe, kMesa22, "outlinesAsLines=on", "111010"},
  };
  for (const Case& c : cases) {
    const GlDriverCures k = CGlDriver::CuresFor(c.renderer, c.version, c.force, c.probe);
    std::string on;
    for (bool flag :
         {k.breakPolygonRuns, k.stencilDrawnDirectly, k.cutOutlineDraws, k.listsDrawnDirectly, k.outlinesAsLines,
          k.linesAsQuads})
      on += flag ? '1' : '0';
    EXPECT_EQ(on, c.on) << c.renderer << " / " << c.version << " / " << (c.force ? c.force : "-");
  }
}

// Shells of the four part kinds (one flagged), member faces along them
// (a triangle among them), a segment and a thick closed outline.
void Model(CDispModel& m) {
  std::vector<TestNode> nodes;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) nodes.push_back({1 + i + 3 * j, 10.0 * i, 10.0 * j + (i == 1 ? 2 : 0), 1.0 * i * j});
  BuildModel(m, nodes,
             {{1, 7, {1, 2, 5, 4}, 0, 1}, {2, 8, {2, 3, 6, 5}, 1, 0}, {3, 7, {4, 5, 8, 7}, 2, 0},
              {4, 8, {5, 6, 9, 8}, 3, 1}},
             {{7, 200, 60, 40}, {8, 30, 160, 90}}, 8, 8);
  for (int f = 0; f < 6; ++f) {
    DispFace face;
    face.nElem = 10 + f;
    face.nMat = f % 2 ? 7 : 8;
    face.nColorClass = f % 4;
    face.nMode1 = f % 2;
    face.nSide = 1;
    face.nCorners = f == 5 ? 3 : 4;
    const double x = 2 + 3 * f, p[4][3] = {{x, 3, 6}, {x + 2, 3, 6}, {x + 2, 7, 7}, {x, 7, 7}};
    m.AddFace(face, p);
  }
  AddLinePrimitive(m, {{0, 0, 3}, {20, 20, 3}}, 0, 0);
  AddLinePrimitive(m, {{1, 18, 2}, {9, 18, 2}, {9, 12, 2}, {1, 12, 2}}, 1, 1);
}

struct Frame {
  std::vector<unsigned char> first, second;  // the frame that builds the lists, the one that plays them
  std::vector<float> state;
};

std::vector<unsigned char> Pixels(int size) {
  std::vector<unsigned char> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

// The state a frame leaves that the next painter meets.
std::vector<float> State() {
  std::vector<float> s;
  for (GLenum cap : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_POLYGON_OFFSET_LINE,
                     GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
    s.push_back(glIsEnabled(cap));
  GLint v[2] = {};
  for (GLenum e : {GL_POLYGON_MODE, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_LIST_INDEX,
                   GL_MATRIX_MODE}) {
    glGetIntegerv(e, v);
    s.push_back(static_cast<float>(v[0]));
  }
  float f[4] = {};
  glGetFloatv(GL_LINE_WIDTH, f);
  s.push_back(f[0]);
  for (GLenum e : {GL_AMBIENT, GL_DIFFUSE}) {
    glGetMaterialfv(GL_FRONT, e, f);
    s.insert(s.end(), f, f + 4);
  }
  s.push_back(static_cast<float>(glGetError()));
  return s;
}

Frame Draw(const char* cures, int displayMode, bool stencil, bool surfaces, void (*model)(CDispModel&) = Model,
           int size = kSize, int zoom = 0) {
  // Null: the cures the driver gets.
  if (cures)
    setenv("OV_GL_CURES", cures, 1);
  else
    unsetenv("OV_GL_CURES");
  Frame out;
  OffscreenGl gl(size);
  if (!gl.Ok()) return out;
  const long lists = CGlListSet::LiveNames(), parts = CListBatches::LiveNames();
  CDispModel doc;
  model(doc);
  TempDir dir;
  CGlScene scene;
  EXPECT_EQ(scene.Setup(doc, {dir.Path(), dir.Path(), "none"}), CGlScene::kSetupOk);
  scene.displayMode = displayMode;
  scene.settings.stencil = stencil ? 1 : 0;
  scene.surfacesOn = surfaces ? 1 : 0;
  for (int i = 0; i < zoom; ++i) scene.Zoom(1);
  const SceneRect rect{0, 0, size, size};
  for (auto* px : {&out.first, &out.second}) {
    scene.SetProjection(doc, 0, 0, 0, rect, false);
    scene.Draw(doc, rect);
    *px = Pixels(size);
  }
  out.state = State();
  scene.DeleteLists();
  unsetenv("OV_GL_CURES");
  CGlDriver::Describe();
  EXPECT_EQ(CGlListSet::LiveNames(), lists) << (cures ? cures : "-");
  EXPECT_EQ(CListBatches::LiveNames(), parts) << (cures ? cures : "-");
  return out;
}

// The probe reads the split this driver's list playback makes and leaves
// the state it found, the framebuffer bound among it.
TEST(DriverCures, TheProbeReadsTheSplitAndLeavesTheState) {
  OffscreenGl gl(kSize);
  ASSERT_TRUE(gl.Ok());
  glEnable(GL_DEPTH_TEST);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glOrtho(0, 1, 0, 1, -1, 1);
  auto state = [] {
    std::vector<float> s = State();
    GLint v[5] = {};
    float f[20] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, v);
    glGetIntegerv(GL_VIEWPORT, v + 1);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    glGetFloatv(GL_MODELVIEW_MATRIX, f + 4);
    s.insert(s.end(), v, v + 5);
    s.insert(s.end(), f, f + 20);
    return s;
  };
  const std::vector<float> before = state();
  CGlDriver::Describe();
  EXPECT_EQ(state(), before);
  ASSERT_TRUE(CGlDriver::Current().probe.ran);
  // Every Mesa measured plays a list's quad back cut along (1, 3).
  if (CGlDriver::Current().version.find("Mesa") != std::string::npos) {
    EXPECT_TRUE(CGlDriver::ListsCutQuadsAcross()) << CGlDriver::Current().Report();
  }
}

// Every cure off but outlinesAsLines and linesAsQuads, which move the
// outlines' and lines' pixels on purpose where the driver gets them (onto
// llvmpipe's): as the driver has them.
std::string PlainCures() {
  {
    OffscreenGl gl(kSize);
    if (gl.Ok()) CGlDriver::Describe();
  }
  std::string plain = "off";
  if (CGlDriver::Cures().outlinesAsLines) plain += ",outlinesAsLines=on";
  if (CGlDriver::Cures().linesAsQuads) plain += ",linesAsQuads=on";
  return plain;
}

TEST(DriverCures, TheSceneWithAndWithoutCuresAgreesWithinAnEdgeBand) {
  const std::string plain = PlainCures();
  struct Case {
    int displayMode;
    bool stencil, surfaces;
  };
  const Case cases[] = {{0, false, true}, {0, true, true}, {1, false, true}, {1, true, true},
                        {2, false, true}, {2, true, true}, {0, false, false}};
  for (const Case& c : cases) {
    const Frame on = Draw(nullptr, c.displayMode, c.stencil, c.surfaces);
    const Frame off = Draw(plain.c_str(), c.displayMode, c.stencil, c.surfaces);
    ASSERT_FALSE(on.first.empty());
    const std::string what = "mode " + std::to_string(c.displayMode) + (c.stencil ? " stencil" : "") +
                             (c.surfaces ? "" : " wireframe");
    EXPECT_EQ(EdgeBandDifference(on.first, off.first, kSize, kSize), "") << what;
    EXPECT_EQ(EdgeBandDifference(on.second, off.second, kSize, kSize), "") << what;
    EXPECT_EQ(on.first, on.second) << what;  // a list built and then played draws the same
    EXPECT_EQ(on.state, off.state) << what;
  }
}

// A building frame of about 10^4 elements: twenty storeys of 10 x 10 slab
// shells, columns and beams as boxes of four faces along their axis lines,
// three materials, every colour class, one element in three flagged.
void TenThousandElements(CDispModel& m) {
  constexpr int kBays = 10, kStoreys = 20;
  constexpr double kBay = 6.0, kStorey = 3.5, kHalf = 0.25;
  std::vector<TestNode> nodes;
  auto node = [](int i, int j, int s) { return 1 + i + (kBays + 1) * (j + (kBays + 1) * s); };
  for (int s = 0; s <= kStoreys; ++s)
    for (int j = 0; j <= kBays; ++j)
      for (int i = 0; i <= kBays; ++i) nodes.push_back({node(i, j, s), kBay * i, kBay * j, kStorey * s});
  std::vector<TestQuad> shells;
  for (int s = 1; s <= kStoreys; ++s)
    for (int j = 0; j < kBays; ++j)
      for (int i = 0; i < kBays; ++i) {
        const int no = static_cast<int>(shells.size()) + 1;
        shells.push_back({no, 7 + no % 3, {node(i, j, s), node(i + 1, j, s), node(i + 1, j + 1, s), node(i, j + 1, s)},
                          no % 4, no % 3 == 0 ? 1 : 0});
      }
  const int columns = (kBays + 1) * (kBays + 1) * kStoreys, beams = 2 * kBays * (kBays + 1) * kStoreys;
  BuildModel(m, nodes, shells, {{7, 200, 60, 40}, {8, 30, 160, 90}, {9, 90, 90, 220}}, 4 * (columns + beams),
             2 * (columns + beams));
  int element = 100000;
  // A box of four faces around the axis from a to b (one of the three
  // axes), and the axis as a line.
  auto member = [&](const double a[3], const double b[3], int axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    ++element;
    for (int f = 0; f < 4; ++f) {
      double p[4][3];
      for (int k = 0; k < 4; ++k) {
        const int c = (f + (k == 1 || k == 2 ? 1 : 0)) % 4;
        for (int j = 0; j < 3; ++j) p[k][j] = (k < 2 ? a : b)[j];
        p[k][u] += kHalf * su[c];
        p[k][v] += kHalf * sv[c];
      }
      DispFace face;
      face.nElem = element;
      face.nMat = 7 + element % 3;
      face.nColorClass = element % 4;
      face.nMode1 = element % 3 == 0 ? 1 : 0;
      face.nSide = 1;
      face.nCorners = 4;
      m.AddFace(face, p);
    }
    AddLinePrimitive(m, {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}}, 0, element % 3 == 0 ? 1 : 0, element % 4);
  };
  for (int s = 0; s < kStoreys; ++s)
    for (int j = 0; j <= kBays; ++j)
      for (int i = 0; i <= kBays; ++i) {
        const double a[3] = {kBay * i, kBay * j, kStorey * s}, b[3] = {kBay * i, kBay * j, kStorey * (s + 1)};
        member(a, b, 2);
        if (s == 0) continue;
        const double h = kStorey * s;
        if (i < kBays) {
          const double c[3] = {kBay * i, kBay * j, h}, d[3] = {kBay * (i + 1), kBay * j, h};
          member(c, d, 0);
        }
        if (j < kBays) {
          const double c[3] = {kBay * i, kBay * j, h}, d[3] = {kBay * i, kBay * (j + 1), h};
          member(c, d, 1);
        }
      }
}

// Every cure off, the scene of 10^4 elements stays within the picture rule
// of the one with the driver's cures, in every display, with and without
// stencil outlines.
TEST(DriverCures, ThePlainPathAtTenThousandElementsHoldsThePictureRule) {
  constexpr int kLarge = 400;
  const std::string plainCures = PlainCures();
  for (int mode : {0, 1, 2})
    for (bool stencil : {false, true}) {
      const Frame cured = Draw(nullptr, mode, stencil, true, TenThousandElements, kLarge);
      const Frame plain = Draw(plainCures.c_str(), mode, stencil, true, TenThousandElements, kLarge);
      ASSERT_FALSE(cured.second.empty());
      for (const auto* px : {&plain.first, &plain.second})
        EXPECT_TRUE(WithinPictureRule(RgbaView(cured.second, kLarge, kLarge), RgbaView(*px, kLarge, kLarge)))
            << "mode " << mode << (stencil ? " stencil" : "");
    }
}

// Outlines as lines (a geometry shader outlining each quad's triangles as
// the polygon pipeline does, clipping those that cross the view volume)
// against the polygon mode, on a driver whose line-mode quads the probe
// finds sound: the whole model and zoomed in until its quads cross the
// sides, in each display, within the picture rule.
TEST(DriverCures, OutlinesAsLinesGiveThePolygonModesPixels) {
  {
    OffscreenGl gl(kSize);
    ASSERT_TRUE(gl.Ok());
    CGlDriver::Describe();
  }
  const GlDriverProbe& probe = CGlDriver::Current().probe;
  if (probe.quadOutlinesShowDiagonal || !probe.linesCoverTheirQuad)
    GTEST_SKIP() << "its line-mode quads are not the reference: " << CGlDriver::Current().Report();
  constexpr int kLarge = 240;
  for (int zoom : {0, 2})
    for (int mode : {0, 1, 2}) {
      const Frame lines = Draw("outlinesAsLines=on", mode, false, true, TenThousandElements, kLarge, zoom);
      const Frame quads = Draw("outlinesAsLines=off", mode, false, true, TenThousandElements, kLarge, zoom);
      ASSERT_FALSE(lines.second.empty());
      EXPECT_NE(quads.first, std::vector<unsigned char>(quads.first.size(), quads.first[0])) << "nothing drawn";
      for (const auto* px : {&lines.first, &lines.second})
        EXPECT_TRUE(WithinPictureRule(RgbaView(quads.second, kLarge, kLarge), RgbaView(*px, kLarge, kLarge)))
            << "mode " << mode << " zoom " << zoom;
      EXPECT_EQ(lines.state, quads.state) << "mode " << mode << " zoom " << zoom;
    }
}

}  // namespace
