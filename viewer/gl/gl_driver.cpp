#include "viewer/gl/gl_driver.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "viewer/gl/gl_errors.h"

namespace {

CGlDriver g_driver;

std::string GlString(GLenum what) {
  const auto* s = reinterpret_cast<const char*>(glGetString(what));
  return s ? s : "";
}

// The cures by name, for OV_GL_CURES and the report.
struct Flag {
  const char* name;
  bool GlDriverCures::*member;
};
constexpr Flag kFlags[] = {{"breakPolygonRuns", &GlDriverCures::breakPolygonRuns},
                           {"stencilDrawnDirectly", &GlDriverCures::stencilDrawnDirectly},
                           {"listsDrawnDirectly", &GlDriverCures::listsDrawnDirectly},
                           {"cutOutlineDraws", &GlDriverCures::cutOutlineDraws},
                           {"outlinesAsLines", &GlDriverCures::outlinesAsLines},
                           {"linesAsQuads", &GlDriverCures::linesAsQuads}};

void SetAll(GlDriverCures& c, bool on) {
  for (const Flag& f : kFlags) c.*f.member = on;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Whether the version string names a Mesa older than major.minor.patch
// (false when it names none).
bool MesaBefore(const std::string& version, int major, int minor, int patch) {
  const size_t at = version.find("Mesa ");
  if (at == std::string::npos) return false;
  int parts[3] = {0, 0, 0};
  const char* p = version.c_str() + at + 5;
  const char* end = version.c_str() + version.size();
  for (int i = 0; i < 3 && p < end; ++i) {
    const auto r = std::from_chars(p, end, parts[i]);
    if (r.ec != std::errc()) break;
    p = r.ptr;
    if (p >= end || *p != '.') break;
    ++p;
  }
  const int have[3] = {parts[0], parts[1], parts[2]}, want[3] = {major, minor, patch};
  return std::lexicographical_compare(have, have + 3, want, want + 3);
}

// OV_GL_CURES applied to `c`, item by item.
void Force(GlDriverCures& c, const std::string& force) {
  size_t at = 0;
  while (at <= force.size()) {
    size_t end = force.find(',', at);
    if (end == std::string::npos) end = force.size();
    const std::string item = force.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    if (item == "on" || item == "off") {
      SetAll(c, item == "on");
      continue;
    }
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    bool known = false;
    for (const Flag& f : kFlags) {
      if (name != f.name || (value != "on" && value != "off")) continue;
      c.*f.member = value == "on";
      known = true;
    }
    if (!known)
      std::fprintf(stderr, "OV_GL_CURES: \"%s\" ignored (on, off or NAME=on|off, NAME one of the cures)\n",
                   item.c_str());
  }
}

// Lines ending between pixel centres, each drawn as GL_LINES and as the
// filled quad 1 pixel wide across its minor axis: whether the line lit the
// quad's pixels away from its ends (llvmpipe, zink: all; softpipe, which
// truncates the ends to whole pixels: a third of them missed). Into the
// bound framebuffer of `size` pixels square, white on black.
bool LinesCoverTheirQuads(int size) {
  constexpr float kLines[][4] = {{1.3f, 2.7f, 14.6f, 6.2f}, {2.8f, 14.1f, 6.4f, 1.6f}, {3.6f, 9.8f, 13.7f, 13.3f}};
  const float s = static_cast<float>(size) / 16.0f;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, size, 0, size, -1, 1);
  glColor3f(1, 1, 1);
  std::vector<unsigned char> drawn[2];
  for (int pass = 0; pass < 2; ++pass) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(pass == 0 ? GL_LINES : GL_QUADS);
    for (const auto& l : kLines) {
      const float x0 = l[0] * s, y0 = l[1] * s, x1 = l[2] * s, y1 = l[3] * s;
      if (pass == 0) {
        glVertex2f(x0, y0);
        glVertex2f(x1, y1);
        continue;
      }
      const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
      const float hx = xMajor ? 0.0f : 0.5f, hy = xMajor ? 0.5f : 0.0f;
      glVertex2f(x0 - hx, y0 - hy);
      glVertex2f(x1 - hx, y1 - hy);
      glVertex2f(x1 + hx, y1 + hy);
      glVertex2f(x0 + hx, y0 + hy);
    }
    glEnd();
    drawn[pass].resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, drawn[pass].data());
  }
  // Pixels away from the ends, where the two rules may differ.
  int differ = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool nearEnd = false;
      for (const auto& l : kLines)
        for (int e = 0; e < 2; ++e)
          nearEnd = nearEnd || (std::fabs(x + 0.5f - l[2 * e] * s) < 2.0f && std::fabs(y + 0.5f - l[2 * e + 1] * s) < 2.0f);
      const size_t at = 4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x));
      if (!nearEnd && (drawn[0][at] > 127) != (drawn[1][at] > 127)) ++differ;
    }
  return differ <= 2;
}

// A quad drawn in line mode into the bound framebuffer of `size` pixels
// square, white on black: whether a pixel inside it away from its edges is
// lit (its diagonal drawn).
bool QuadOutlineShowsDiagonal(int size) {
  const float lo = 4.5f, hi = static_cast<float>(size) - 4.5f;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, size, 0, size, -1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glVertex2f(lo, lo);
  glVertex2f(hi, lo);
  glVertex2f(hi, hi);
  glVertex2f(lo, hi);
  glEnd();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  std::vector<unsigned char> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (int y = 8; y < size - 8; ++y)
    for (int x = 8; x < size - 8; ++x)
      if (px[4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))] > 127) return true;
  return false;
}

// How far one unit of polygon offset moves a face, in steps of the bound
// framebuffer's 24-bit depth buffer: read over kUnits units and rounded,
// at a depth where a step is exact. The default where it reads nothing
// sensible.
int OffsetUnitSteps(int size) {
  constexpr float kUnits = 1000;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, size, 0, size, -1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  float depth[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    glClear(GL_DEPTH_BUFFER_BIT);
    if (pass == 1) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(0, kUnits);
    }
    const float s = static_cast<float>(size), z = 0.8f;  // window depth 0.1
    glBegin(GL_QUADS);
    glVertex3f(0, 0, z);
    glVertex3f(s, 0, z);
    glVertex3f(s, s, z);
    glVertex3f(0, s, z);
    glEnd();
    glReadPixels(size / 2, size / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[pass]);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  const double steps = (static_cast<double>(depth[1]) - depth[0]) / kUnits * (std::ldexp(1.0, 24) - 1.0);
  return steps >= 0.5 && steps < 64 ? static_cast<int>(std::lround(steps)) : GlDriverProbe().offsetUnitSteps;
}

// Draws a quad through a list into a small framebuffer of its own and reads
// back on which side of its diagonals the playback put a point: corner 0
// white, the others black, smooth shading. Cut along (1, 3), the point past
// that diagonal takes no white; cut along (0, 2), it takes about a quarter.
// Every state it touches comes back; without framebuffers it does not run.
GlDriverProbe Probe() {
  GlDriverProbe probe;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QOpenGLFunctions* f = context ? context->functions() : nullptr;
  if (!f || !f->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)) return probe;
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kSize = 32;
  GLint oldFramebuffer = 0, oldList = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
  glGetIntegerv(GL_LIST_INDEX, &oldList);
  if (oldList != 0) return probe;  // never inside a list being compiled
  GLuint framebuffer = 0, colour = 0, depth = 0;
  f->glGenFramebuffers(1, &framebuffer);
  f->glGenRenderbuffers(1, &colour);
  f->glGenRenderbuffers(1, &depth);
  f->glBindRenderbuffer(GL_RENDERBUFFER, colour);
  f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
  // Depth and stencil as the scene's windows have them.
  f->glBindRenderbuffer(GL_RENDERBUFFER, depth);
  f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
  f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  // Without the depth the rest is probed still.
  const bool hasDepth = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!hasDepth) f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  DrainGlErrors("the driver's probe");
  const GLuint list = glGenLists(1);
  if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && list != 0) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (GLenum m : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
      glMatrixMode(m);
      glPushMatrix();
      glLoadIdentity();
    }
    glViewport(0, 0, kSize, kSize);
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_BLEND, GL_CULL_FACE,
                       GL_TEXTURE_2D, GL_POLYGON_OFFSET_FILL, GL_ALPHA_TEST, GL_FOG})
      glDisable(cap);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      const float c = k == 0 ? 1.0f : 0.0f;
      glColor3f(c, c, c);
      glVertex2fv(corners[k]);
    }
    glEnd();
    glEndList();
    glCallList(list);
    // (24, 20): right of the diagonal (0, 2), past the diagonal (1, 3).
    unsigned char px[4] = {};
    glReadPixels(24, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    probe.listSplitsQuadsAcross = px[0] < 16;
    probe.linesCoverTheirQuad = LinesCoverTheirQuads(kSize);
    probe.quadOutlinesShowDiagonal = QuadOutlineShowsDiagonal(kSize);
    if (hasDepth) probe.offsetUnitSteps = OffsetUnitSteps(kSize);
    probe.ran = glGetError() == GL_NO_ERROR;
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
  }
  if (list != 0) glDeleteLists(list, 1);
  f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
  f->glDeleteRenderbuffers(1, &colour);
  f->glDeleteRenderbuffers(1, &depth);
  f->glDeleteFramebuffers(1, &framebuffer);
  DrainGlErrors("the end of the driver's probe");
  probe.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return probe;
}

}  // namespace

const CGlDriver& CGlDriver::Current() { return g_driver; }

GlDriverCures CGlDriver::CuresFor(const std::string& renderer, const std::string& version, const char* force,
                                  const GlDriverProbe& probe) {
  GlDriverCures c;
  // Faults of Mesa's display lists, which all its drivers share.
  const bool mesa = version.find("Mesa") != std::string::npos;
  // A layered driver by its own name: "zink (llvmpipe ...)" is zink.
  const bool zink = StartsWith(renderer, "zink");
  const bool softwareRasteriser = StartsWith(renderer, "llvmpipe") || StartsWith(renderer, "softpipe");
  c.breakPolygonRuns = mesa && !zink;
  c.stencilDrawnDirectly = mesa;
  c.listsDrawnDirectly = zink && MesaBefore(version, 25, 0, 7);
  c.cutOutlineDraws = softwareRasteriser;
  // Faults in pixels, found by the probe.
  c.outlinesAsLines = probe.quadOutlinesShowDiagonal || (probe.ran && !probe.linesCoverTheirQuad);
  c.linesAsQuads = probe.ran && !probe.linesCoverTheirQuad;
  if (force) Force(c, force);
  return c;
}

void CGlDriver::PolygonOffset(double factor, double units) {
  const int steps = Current().probe.offsetUnitSteps;
  const double scale = steps > 0 ? static_cast<double>(GlDriverProbe().offsetUnitSteps) / steps : 1.0;
  glPolygonOffset(static_cast<float>(factor), static_cast<float>(units * scale));
}

std::string CGlDriver::Report() const {
  std::string on;
  for (const Flag& f : kFlags)
    if (cures.*f.member) on += (on.empty() ? "" : ", ") + std::string(f.name);
  char ms[32];
  const auto end = std::to_chars(ms, ms + sizeof ms, probe.milliseconds, std::chars_format::fixed, 1).ptr;
  const std::string cut = probe.listSplitsQuadsAcross ? "(1, 3)" : "(0, 2)";
  return "OpenGL: " + renderer + ", " + version + "; cures: " + (on.empty() ? "none" : on) + "; lists cut quads along " +
         cut + (probe.linesCoverTheirQuad ? "" : ", lines off their quads") +
         (probe.quadOutlinesShowDiagonal ? ", line-mode quads show their diagonal" : "") +
         (probe.ran ? ", probed in " + std::string(ms, end) + " ms" : ", not probed");
}

void CGlDriver::Describe() {
  if (glGetString(GL_VERSION) == nullptr) return;
  g_driver.vendor = GlString(GL_VENDOR);
  g_driver.renderer = GlString(GL_RENDERER);
  g_driver.version = GlString(GL_VERSION);
  g_driver.probe = Probe();
  g_driver.cures = CuresFor(g_driver.renderer, g_driver.version, std::getenv("OV_GL_CURES"), g_driver.probe);
  if (const char* report = std::getenv("OV_GL_REPORT"); report && std::strcmp(report, "1") == 0)
    std::fprintf(stderr, "%s\n", g_driver.Report().c_str());
}
