#include "viewer/gl/gl_quad_lines.h"

#include <GL/glext.h>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_errors.h"

const char* const kLineQuadGlsl = R"(
uniform vec2 uHalfPixel;
float PlaneDistance(vec4 c, int plane) {
  if (plane == 0) return c.w - c.x;
  if (plane == 1) return c.x + c.w;
  if (plane == 2) return c.w - c.y;
  if (plane == 3) return c.y + c.w;
  if (plane == 4) return c.z + c.w;
  return c.w - c.z;
}
void LineQuadCorner(vec4 p, vec4 colour) {
  gl_FrontColor = colour;
  gl_Position = p;
  EmitVertex();
}
// A side of the quad through pixel centres lights the pixels left of it and
// below it (in the window's own rows), as llvmpipe's lines do (a line at
// x = 100.0 lights column 99, drawn into a window or a framebuffer object);
// the driver's triangles take the other side in one or both: so the quad
// is drawn 1/1024 pixel down and to the left (less than llvmpipe's
// subpixel step).
void LineQuad(vec4 a, vec4 b, vec2 d, float width, vec4 ca, vec4 cb) {
  vec2 h = width * (abs(d.x) >= abs(d.y) ? vec2(0.0, uHalfPixel.y) : vec2(uHalfPixel.x, 0.0));
  vec2 tie = uHalfPixel * (-1.0 / 512.0);
  LineQuadCorner(vec4(a.xy + tie - h, a.zw), ca);
  LineQuadCorner(vec4(a.xy + tie + h, a.zw), ca);
  LineQuadCorner(vec4(b.xy + tie - h, b.zw), cb);
  LineQuadCorner(vec4(b.xy + tie + h, b.zw), cb);
  EndPrimitive();
}
)";

GLuint CompileShader(QOpenGLFunctions* f, GLenum type, const char* const* parts, int count, const char* failure) {
  const GLuint s = f->glCreateShader(type);
  if (s == 0) return 0;
  f->glShaderSource(s, count, const_cast<const char**>(parts), nullptr);
  f->glCompileShader(s);
  GLint ok = 0;
  f->glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    f->glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "OpenGL: %s: %s\n", failure, log);
    f->glDeleteShader(s);
    return 0;
  }
  return s;
}

namespace {

// Each line clipped to the view volume plane by plane (the colours along
// with it), its ends divided as the viewport transform divides them.
const char* const kGeometryHead = R"(#version 150 compatibility
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
)";
const char* const kGeometryMain = R"(
void main() {
  vec4 a = gl_in[0].gl_Position, b = gl_in[1].gl_Position;
  vec4 ca = gl_in[0].gl_FrontColor, cb = gl_in[1].gl_FrontColor;
  float t0 = 0.0, t1 = 1.0;
  for (int plane = 0; plane < 6; ++plane) {
    float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
    if (da < 0.0 && db < 0.0) return;
    if (da < 0.0) t0 = max(t0, da / (da - db));
    else if (db < 0.0) t1 = min(t1, da / (da - db));
  }
  if (t0 > t1) return;
  vec4 p = a, q = b, cp = ca, cq = cb;
  if (t0 > 0.0) {
    p = mix(a, b, t0);
    cp = mix(ca, cb, t0);
  }
  if (t1 < 1.0) {
    q = mix(a, b, t1);
    cq = mix(ca, cb, t1);
  }
  vec3 np = p.xyz * (1.0 / p.w), nq = q.xyz * (1.0 / q.w);
  LineQuad(vec4(np, 1.0), vec4(nq, 1.0), (nq.xy - np.xy) / uHalfPixel, kWidth, cp, cq);
}
)";

// The widths the scenes draw lines with (thin lines and outlines, and the
// members' 3-pixel lines): their programs are made with the viewport, so
// that a list compiled before any other draw finds them.
constexpr int kWidths[] = {1, 3};

struct Program {
  GLuint name = 0;
  GLint halfPixel = -1;
  float set[2] = {0, 0};  // the half pixel last given
};

struct ContextPrograms {
  bool usable = false;            // geometry shaders and separable programs
  std::map<int, Program> widths;  // by whole pixels
  float halfPixel[2] = {0, 0};    // of the viewport last followed
};

std::mutex g_mutex;
std::map<QOpenGLContext*, ContextPrograms> g_contexts;

Program Build(QOpenGLContext* context, int width) {
  Program p;
  QOpenGLExtraFunctions* f = context->extraFunctions();
  const std::string constant = "const float kWidth = " + std::to_string(width) + ".0;\n";
  const char* parts[] = {kGeometryHead, kLineQuadGlsl, constant.c_str(), kGeometryMain};
  const GLuint shader = CompileShader(f, GL_GEOMETRY_SHADER, parts, 4, "the line shader did not compile, lines drawn as lines");
  if (shader == 0) return p;
  // Separable, so that the vertices and fragments stay the fixed stages'.
  const GLuint program = f->glCreateProgram();
  if (program != 0) {
    f->glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    f->glAttachShader(program, shader);
    f->glLinkProgram(program);
    GLint ok = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) {
      p.name = program;
      p.halfPixel = f->glGetUniformLocation(program, "uHalfPixel");
    } else {
      std::fprintf(stderr, "OpenGL: the line program did not link, lines drawn as lines\n");
      f->glDeleteProgram(program);
    }
  }
  f->glDeleteShader(shader);
  return p;
}

// The current context's programs; their entry goes with the context.
ContextPrograms* Current() {
  if (!CGlDriver::Cures().linesAsQuads) return nullptr;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return nullptr;
  const auto it = g_contexts.find(context);
  if (it != g_contexts.end()) return it->second.usable ? &it->second : nullptr;
  ContextPrograms c;
  const QSurfaceFormat format = context->format();
  c.usable = !context->isOpenGLES() && format.profile() != QSurfaceFormat::CoreProfile &&
             format.version() >= qMakePair(3, 2) &&
             (format.version() >= qMakePair(4, 1) || context->hasExtension("GL_ARB_separate_shader_objects"));
  QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] {
    std::lock_guard inner(g_mutex);
    g_contexts.erase(context);
  });
  ContextPrograms& held = g_contexts.emplace(context, c).first->second;
  return held.usable ? &held : nullptr;
}

// The program of `width`, built at the first ask; none where it did not build.
Program* ProgramOf(ContextPrograms& c, int width) {
  auto it = c.widths.find(width);
  if (it == c.widths.end()) {
    DrainGlErrors("the line programs");
    it = c.widths.emplace(width, Build(QOpenGLContext::currentContext(), width)).first;
    DrainGlErrors("the line programs' first use");
  }
  return it->second.name != 0 ? &it->second : nullptr;
}

// Gives the program the half pixel followed, unless it has it. Never while
// a list is compiled: the list would keep the value and put it back at
// every call.
void GiveHalfPixel(const ContextPrograms& c, Program& p) {
  if (p.set[0] == c.halfPixel[0] && p.set[1] == c.halfPixel[1]) return;
  QOpenGLContext::currentContext()->extraFunctions()->glProgramUniform2f(p.name, p.halfPixel, c.halfPixel[0],
                                                                         c.halfPixel[1]);
  std::copy(c.halfPixel, c.halfPixel + 2, p.set);
}

bool Compiling() {
  GLint list = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  return list != 0;
}

void Follow(ContextPrograms& c) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return;
  c.halfPixel[0] = 1.0f / static_cast<float>(viewport[2]);
  c.halfPixel[1] = 1.0f / static_cast<float>(viewport[3]);
}

}  // namespace

void CQuadLines::FollowViewport() {
  std::lock_guard lock(g_mutex);
  ContextPrograms* c = Current();
  if (!c || Compiling()) return;
  Follow(*c);
  for (int width : kWidths) ProgramOf(*c, width);
  for (auto& [width, p] : c->widths)
    if (p.name != 0) GiveHalfPixel(*c, p);
}

void CQuadLines::On(float width) {
  if (!CGlDriver::Cures().linesAsQuads) return;
  const int pixels = std::isfinite(width) && width > 1.0f ? static_cast<int>(std::lround(std::min(width, 64.0f))) : 1;
  if (m_program != 0 && pixels == m_width) return;
  std::lock_guard lock(g_mutex);
  ContextPrograms* c = Current();
  if (!c) return;
  const bool compiling = Compiling();
  // A program not yet made is not made inside a list: it would have no
  // viewport until the next one followed (lines drawn as lines there).
  if (compiling && c->widths.find(pixels) == c->widths.end()) return;
  Program* p = ProgramOf(*c, pixels);
  if (!p) return;
  if (!compiling) {
    Follow(*c);
    GiveHalfPixel(*c, *p);
  }
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  if (m_program == 0) {
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  f->glUseProgram(p->name);
  m_program = p->name;
  m_width = pixels;
}

void CQuadLines::Off() {
  if (m_program == 0) return;
  if (QOpenGLContext* context = QOpenGLContext::currentContext()) context->functions()->glUseProgram(0);
  glPopAttrib();
  m_program = 0;
}
