#include "viewer/gl/gl_edge_lines.h"

#include <GL/glext.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "viewer/gl/gl_driver.h"
#include "viewer/gl/gl_errors.h"
#include "viewer/gl/gl_quad_lines.h"

namespace {

// The corner's clip position, and its colour as the fixed pipeline lights
// it: the scenes light with the global ambient light alone (no lamp is ever
// enabled), so a lit colour is the material's scene colour.
const char* const kVertexShader = R"(
uniform bool uLit;
#ifdef CORNER_IDS
flat out int vId;  // which corner: polygon edges are told by it
#endif
void main() {
#ifdef CORNER_IDS
  vId = gl_VertexID;
#endif
  gl_Position = ftransform();
  gl_FrontColor = clamp(uLit ? gl_FrontLightModelProduct.sceneColor : gl_Color, 0.0, 1.0);
}
)";

// Each quad is cut as the driver cuts it, into the triangles (0, 1, 3) and
// (1, 2, 3), and each triangle outlined as the driver's polygon pipeline
// does it: window coordinates as its viewport transform makes them
// (uScale, uTranslate); a triangle that crosses the view volume clipped
// against its planes in the driver's order, each new corner interpolated
// in clip space from the corner outside, the polygon then cut into a fan
// whose triangles each take their own offset (uOffset: the factor, and the
// units in depth) and draw the parts of the quad's edges that lie in them;
// a triangle of no area draws nothing. The offset depth is clamped to the
// depth range and put out in normalised coordinates (w = 1), which the
// driver turns back into the same window depth.
const char* const kGeometryCommon = R"(
uniform vec3 uScale;
uniform vec3 uTranslate;
uniform vec2 uOffset;
const int kMost = 10;  // a triangle clipped by six planes: nine corners, and the first again
// (Flags kept as int: zink of 22.3.6 over lavapipe fails to make a
// pipeline of arrays of bool.)
vec4 gClip[kMost];
vec3 gWindow[kMost];
int gFromCorner[kMost];  // the corner starts a drawn edge (no new corner leaving the volume)
int gEdge[kMost];        // the edge from this corner to the next is one of the quad's
vec4 gOutClip[kMost];
vec3 gOutWindow[kMost];
int gOutFromCorner[kMost];
int gOutEdge[kMost];
vec3 Window(vec4 c) {
  float iw = 1.0 / c.w;
  return c.xyz * iw * uScale + uTranslate;
}
float Det(vec3 v0, vec3 v1, vec3 v2) {
  return (v0.x - v2.x) * (v1.y - v2.y) - (v0.y - v2.y) * (v1.x - v2.x);
}
float Offset(vec3 v0, vec3 v1, vec3 v2) {
  float ex = v0.x - v2.x, ey = v0.y - v2.y, ez = v0.z - v2.z;
  float fx = v1.x - v2.x, fy = v1.y - v2.y, fz = v1.z - v2.z;
  float inv = 1.0 / (ex * fy - ey * fx);
  float a = ey * fz - ez * fy, b = ez * fx - ex * fz;
  return uOffset.y + max(abs(a * inv), abs(b * inv)) * uOffset.x;
}
int ClipMask(vec4 c) {
  int m = 0;
  if (c.x > c.w) m |= 1;
  if (c.x + c.w < 0.0) m |= 2;
  if (c.y > c.w) m |= 4;
  if (c.y + c.w < 0.0) m |= 8;
  if (c.z + c.w < 0.0) m |= 16;
  if (c.z > c.w) m |= 32;
  return m;
}
// A corner of an edge in normalised coordinates, at its offset depth.
vec4 Place(vec3 w, float o, vec4 c) {
  return vec4(c.xy * (1.0 / c.w), (clamp(w.z + o, 0.0, 1.0) - uTranslate.z) / uScale.z, 1.0);
}
void Edge(vec4 ci, vec3 wi, vec4 cj, vec3 wj, float o, vec4 colour);
// Corner k of the clipped polygon made anew, at t from `from`
// (outside) towards `to`.
void Interpolate(int k, float t, vec4 from, vec4 to) {
  vec4 c = from + t * (to - from);
  gOutClip[k] = c;
  gOutWindow[k] = Window(c);
}
void Triangle(int a, int b, int c, bool edgeA, bool edgeB, bool edgeC, vec4 colour) {
  vec4 p[3] = vec4[3](gl_in[a].gl_Position, gl_in[b].gl_Position, gl_in[c].gl_Position);
  int m0 = ClipMask(p[0]), m1 = ClipMask(p[1]), m2 = ClipMask(p[2]);
  int mask = m0 | m1 | m2;
  if ((m0 & m1 & m2) != 0) return;
#ifndef CLIPPING
  if (mask != 0) return;  // drawn by the program with the clipping
#endif
  if (mask == 0) {
    vec3 w0 = Window(p[0]), w1 = Window(p[1]), w2 = Window(p[2]);
    if (Det(w0, w1, w2) == 0.0) return;
    float o = Offset(w0, w1, w2);
    if (edgeC) Edge(p[2], w2, p[0], w0, o, colour);
    if (edgeA) Edge(p[0], w0, p[1], w1, o, colour);
    if (edgeB) Edge(p[1], w1, p[2], w2, o, colour);
    return;
  }
#ifdef CLIPPING
  int n = 3;
  for (int k = 0; k < 3; ++k) {
    gClip[k] = p[k];
    gWindow[k] = Window(p[k]);
    gFromCorner[k] = 1;
  }
  gEdge[0] = int(edgeA);
  gEdge[1] = int(edgeB);
  gEdge[2] = int(edgeC);
  for (int plane = 0; plane < 6 && n >= 3; ++plane) {
    if ((mask & (1 << plane)) == 0) continue;
    gClip[n] = gClip[0];
    gWindow[n] = gWindow[0];
    gFromCorner[n] = gFromCorner[0];
    gEdge[n] = gEdge[0];
    float dPrev = PlaneDistance(gClip[0], plane);
    int put = 0;
    for (int i = 1; i <= n; ++i) {
      float d = PlaneDistance(gClip[i], plane);
      bool crosses;
      if (dPrev >= 0.0) {
        gOutClip[put] = gClip[i - 1];
        gOutWindow[put] = gWindow[i - 1];
        gOutFromCorner[put] = gFromCorner[i - 1];
        gOutEdge[put] = gEdge[i - 1];
        ++put;
        crosses = d < 0.0;
      } else {
        crosses = !(d < 0.0);
      }
      if (crosses && put < kMost) {
        float denom = d - dPrev;
        if (d < 0.0) {  // leaving: no edge along the plane
          if (-d < dPrev) Interpolate(put, d / denom, gClip[i], gClip[i - 1]);
          else Interpolate(put, -dPrev / denom, gClip[i - 1], gClip[i]);
          gOutFromCorner[put] = 0;
        } else {  // coming back in
          if (-dPrev < d) Interpolate(put, -dPrev / denom, gClip[i - 1], gClip[i]);
          else Interpolate(put, d / denom, gClip[i], gClip[i - 1]);
          gOutFromCorner[put] = gFromCorner[i - 1];
        }
        gOutEdge[put] = gEdge[i - 1];
        ++put;
      }
      dPrev = d;
    }
    n = min(put, kMost - 1);
    for (int k = 0; k < n; ++k) {
      gClip[k] = gOutClip[k];
      gWindow[k] = gOutWindow[k];
      gFromCorner[k] = gOutFromCorner[k];
      gEdge[k] = gOutEdge[k];
    }
  }
  // The fan (i - 1, i, 0), its first triangle also drawing the edge from
  // corner 0, its last the edge back to corner 0.
  for (int i = 2; i < n; ++i) {
    vec3 w0 = gWindow[i - 1], w1 = gWindow[i], w2 = gWindow[0];
    if (Det(w0, w1, w2) == 0.0) continue;
    float o = Offset(w0, w1, w2);
    if (i == 2 && gEdge[0] != 0 && gFromCorner[0] != 0) Edge(gClip[0], w2, gClip[1], gWindow[1], o, colour);
    if (gEdge[i - 1] != 0 && gFromCorner[i - 1] != 0) Edge(gClip[i - 1], w0, gClip[i], w1, o, colour);
    if (i == n - 1 && gEdge[i] != 0 && gFromCorner[i] != 0) Edge(gClip[i], w1, gClip[0], w2, o, colour);
  }
#endif
}
)";

const char* const kQuadsIn = "layout(lines_adjacency) in;\n";
const char* const kQuadsMain = R"(
void main() {
  // Triangle (0, 1, 3) draws the edges 3-0 and 0-1, (1, 2, 3) the edges 1-2 and 2-3.
  Triangle(0, 1, 3, true, false, true, gl_in[0].gl_FrontColor);
  Triangle(1, 2, 3, true, true, false, gl_in[0].gl_FrontColor);
}
)";

// A triangle of the driver's fan of a polygon, its corners 0, 2 and 4 in
// the driver's order; the corner after each is that corner again where
// the edge from it is one of the polygon's.
const char* const kEdgesIn = "layout(triangles_adjacency) in;\nflat in int vId[];\n";
const char* const kEdgesMain = R"(
void main() { Triangle(0, 2, 4, vId[1] == vId[0], vId[3] == vId[2], vId[5] == vId[4], gl_in[0].gl_FrontColor); }
)";

const char* const kGeometryLines = R"(
layout(line_strip, max_vertices = 8) out;
)";
const char* const kGeometryLinesEdge = R"(
void Edge(vec4 ci, vec3 wi, vec4 cj, vec3 wj, float o, vec4 colour) {
  LineQuadCorner(Place(wi, o, ci), colour);
  LineQuadCorner(Place(wj, o, cj), colour);
  EndPrimitive();
}
)";

// An edge as the quad 1 pixel wide across its minor axis.
const char* const kGeometryQuads = R"(
layout(triangle_strip, max_vertices = 16) out;
)";
const char* const kGeometryQuadsEdge = R"(
void Edge(vec4 ci, vec3 wi, vec4 cj, vec3 wj, float o, vec4 colour) {
  LineQuad(Place(wi, o, ci), Place(wj, o, cj), wj.xy - wi.xy, 1.0, colour, colour);
}
)";

const char* const kFragmentShader = R"(#version 150 compatibility
void main() { gl_FragColor = gl_Color; }
)";

struct Program {
  GLuint name = 0;  // 0: none (no geometry shaders, or it did not build)
  bool quads = false;
  GLint lit = -1, scale = -1, translate = -1, offset = -1, halfPixel = -1;
};

// A context's programs, a pair a shape: without the clipping, and with it.
struct Programs {
  Program inside[2], clipping[2];
};

std::mutex g_mutex;
std::map<QOpenGLContext*, Programs> g_programs;


constexpr const char* kCompileFailure = "the outline shader did not compile, outlines drawn as polygons";

Program Build(QOpenGLFunctions* f, bool quads, bool clipping, CEdgeLines::Shape shape) {
  Program p;
  p.quads = quads;
  const bool edges = shape == CEdgeLines::kPolygonEdges;
  const char* vertex[] = {edges ? "#version 150 compatibility\n#define CORNER_IDS\n" : "#version 150 compatibility\n",
                          kVertexShader};
  const char* geometry[] = {clipping ? "#version 150 compatibility\n#define CLIPPING\n" : "#version 150 compatibility\n",
                            quads ? kGeometryQuads : kGeometryLines,
                            edges ? kEdgesIn : kQuadsIn,
                            kLineQuadGlsl,
                            kGeometryCommon,
                            quads ? kGeometryQuadsEdge : kGeometryLinesEdge,
                            edges ? kEdgesMain : kQuadsMain};
  const char* fragment[] = {kFragmentShader};
  const GLuint shaders[3] = {CompileShader(f, GL_VERTEX_SHADER, vertex, 2, kCompileFailure),
                             CompileShader(f, GL_GEOMETRY_SHADER, geometry, 7, kCompileFailure),
                             CompileShader(f, GL_FRAGMENT_SHADER, fragment, 1, kCompileFailure)};
  const bool compiled = shaders[0] && shaders[1] && shaders[2];
  GLuint program = compiled ? f->glCreateProgram() : 0;
  if (program != 0) {
    for (GLuint s : shaders) f->glAttachShader(program, s);
    f->glLinkProgram(program);
    GLint ok = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      std::fprintf(stderr, "OpenGL: the outline program did not link, outlines drawn as polygons\n");
      f->glDeleteProgram(program);
      program = 0;
    }
  }
  for (GLuint s : shaders)
    if (s != 0) f->glDeleteShader(s);
  if (program == 0) return p;
  p.name = program;
  p.lit = f->glGetUniformLocation(program, "uLit");
  p.scale = f->glGetUniformLocation(program, "uScale");
  p.translate = f->glGetUniformLocation(program, "uTranslate");
  p.offset = f->glGetUniformLocation(program, "uOffset");
  p.halfPixel = f->glGetUniformLocation(program, "uHalfPixel");
  return p;
}

// The current context's program, built at the first ask (a context too old
// for geometry shaders gets none, and says nothing: its outlines stay
// polygons).
const Programs& CurrentPrograms(QOpenGLContext* context, QOpenGLFunctions* f) {
  std::lock_guard lock(g_mutex);
  const auto it = g_programs.find(context);
  if (it != g_programs.end()) return it->second;
  Programs p;
  const QSurfaceFormat format = context->format();
  const bool geometry = !context->isOpenGLES() && format.version() >= qMakePair(3, 2) &&
                        format.profile() != QSurfaceFormat::CoreProfile;
  DrainGlErrors("the outline programs");
  if (geometry) {
    const GlDriverProbe& probe = CGlDriver::Current().probe;
    const bool quads = probe.ran && !probe.linesCoverTheirQuad;
    for (CEdgeLines::Shape shape : {CEdgeLines::kQuads, CEdgeLines::kPolygonEdges}) {
      Program& inside = p.inside[shape];
      Program& clipping = p.clipping[shape];
      inside = Build(f, quads, false, shape);
      clipping = inside.name != 0 ? Build(f, quads, true, shape) : Program();
      if (clipping.name == 0 && inside.name != 0) {
        f->glDeleteProgram(inside.name);
        inside = Program();
      }
    }
  }
  DrainGlErrors("the outline programs' first use");
  // The program goes with the context; its entry goes when the context does.
  QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] {
    std::lock_guard inner(g_mutex);
    g_programs.erase(context);
  });
  return g_programs.emplace(context, p).first->second;
}

}  // namespace

void EdgeBox::Add(const float* p) {
  for (int j = 0; j < 3; ++j) {
    lo[j] = std::min(lo[j], p[j]);
    hi[j] = std::max(hi[j], p[j]);
  }
}

void CEdgeLines::AppendBoxes(const float* vertices, int stride, long long quads, std::vector<EdgeBox>& boxes) {
  for (long long q = 0; q < quads; q += kEdgeBoxQuads) {
    EdgeBox box;
    const long long end = std::min<long long>(quads, q + kEdgeBoxQuads);
    for (long long v = 4 * q; v < 4 * end; ++v) box.Add(vertices + v * stride);
    boxes.push_back(box);
  }
}

void CEdgeLines::AppendPolygonEdges(const float* vertices, const std::vector<int>& counts, unsigned base,
                                    std::vector<unsigned>& corners, std::vector<EdgeBox>& boxes) {
  // The driver fans a polygon of n corners into the triangles (i + 1, i + 2,
  // 0), each drawing its edge (i + 1, i + 2), the first also the edge 0-1,
  // the last the edge n-1 to 0.
  const size_t start = corners.size();
  unsigned at = 0;
  for (int n : counts) {
    if (n < 3) {
      at += static_cast<unsigned>(std::max(n, 0));
      continue;
    }
    const unsigned m = static_cast<unsigned>(n);
    for (unsigned i = 0; i + 2 < m; ++i) {
      const unsigned a = base + at + i + 1, b = a + 1, c = base + at;
      const bool last = i + 3 == m, first = i == 0;
      for (unsigned k : {a, a, b, last ? b : c, c, first ? c : a}) corners.push_back(k);
    }
    at += m;
  }
  constexpr size_t kRun = kEdgeCorners * kEdgeBoxQuads;
  for (size_t t = start; t < corners.size(); t += kRun) {
    EdgeBox box;
    const size_t end = std::min(corners.size(), t + kRun);
    for (size_t k = t; k < end; k += 2) box.Add(vertices + 3 * static_cast<size_t>(corners[k] - base));
    boxes.push_back(box);
  }
}

CEdgeLines::Place CEdgeLines::Where(const EdgeBox& box) const {
  // Each corner of the box in clip coordinates, with the sum of the
  // magnitudes of its terms: a margin of 1e-5 of it stands for the
  // rounding of the driver's float transform.
  bool inside = true;
  int outsideAll = 0x3f;
  for (int k = 0; k < 8; ++k) {
    const double p[4] = {k & 1 ? box.hi[0] : box.lo[0], k & 2 ? box.hi[1] : box.lo[1], k & 4 ? box.hi[2] : box.lo[2],
                         1.0};
    double c[4] = {0, 0, 0, 0}, size[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double term = m_matrix[j * 4 + i] * p[j];
        c[i] += term;
        size[i] += std::fabs(term);
      }
    const double margin[3] = {1e-5 * (size[0] + size[3]), 1e-5 * (size[1] + size[3]), 1e-5 * (size[2] + size[3])};
    int outside = 0;
    for (int i = 0; i < 3; ++i) {
      if (c[3] - std::fabs(c[i]) <= margin[i]) inside = false;
      if (c[3] - c[i] < -margin[i]) outside |= 1 << (2 * i);
      if (c[i] + c[3] < -margin[i]) outside |= 2 << (2 * i);
    }
    if (!std::isfinite(c[0] + c[1] + c[2] + c[3])) return kCrossing;
    outsideAll &= outside;
  }
  if (outsideAll != 0) return kOutside;
  return inside ? kInside : kCrossing;
}

void CEdgeLines::Use(bool clipping) const {
  const unsigned program = clipping ? m_program : m_insideProgram;
  if (program == m_used) return;
  QOpenGLContext::currentContext()->functions()->glUseProgram(program);
  m_used = program;
}

void CEdgeLines::Draw(long long quads, const std::vector<EdgeBox>* boxes, long long boxFirst,
                      const std::function<void(long long first, long long count)>& draw) const {
  if (quads <= 0) return;
  if (m_program == 0) {
    draw(0, quads);
    return;
  }
  // Runs of one place, each drawn whole.
  long long runFirst = 0;
  Place runPlace = kOutside;
  auto flush = [&](long long end) {
    if (end > runFirst && runPlace != kOutside) {
      Use(runPlace == kCrossing);
      draw(runFirst, end - runFirst);
    }
    runFirst = end;
  };
  for (long long q = 0; q < quads;) {
    const long long box = (boxFirst + q) / kEdgeBoxQuads;
    const long long end = std::min(quads, (box + 1) * kEdgeBoxQuads - boxFirst);
    const Place place =
        boxes && box >= 0 && box < static_cast<long long>(boxes->size()) ? Where((*boxes)[static_cast<size_t>(box)])
                                                                         : kCrossing;
    if (place != runPlace) {
      flush(q);
      runPlace = place;
    }
    q = end;
  }
  flush(quads);
}

GLenum CEdgeLines::Mode() const {
  if (m_shape == kPolygonEdges) return m_program != 0 ? GL_TRIANGLES_ADJACENCY : GL_POLYGON;
  return m_program != 0 ? GL_LINES_ADJACENCY : GL_QUADS;
}

CEdgeLines::CEdgeLines(Shape shape) : m_shape(shape) {
  if (!CGlDriver::Cures().outlinesAsLines) return;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return;
  QOpenGLFunctions* f = context->functions();
  GLint list = 0, mode[2] = {0, 0}, current = 0;
  glGetIntegerv(GL_LIST_INDEX, &list);
  glGetIntegerv(GL_POLYGON_MODE, mode);
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  if (list != 0 || mode[0] != GL_LINE || mode[1] != GL_LINE || current != 0 || glIsEnabled(GL_CULL_FACE) ||
      glIsEnabled(GL_COLOR_MATERIAL))
    return;
  const GlDriverProbe& probe = CGlDriver::Current().probe;
  const Programs& all = CurrentPrograms(context, f);
  const Program& inside = all.inside[shape];
  const Program& clipping = all.clipping[shape];
  if (clipping.name == 0) return;
  // The edges as quads 1 pixel wide have that width alone.
  GLfloat lineWidth = 1;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  if (clipping.quads && lineWidth > 1.5f) return;
  GLint viewport[4] = {0, 0, 0, 0}, framebuffer = 0, depthBits = 0;
  GLfloat depthRange[2] = {0, 1}, factor = 0, units = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetFloatv(GL_DEPTH_RANGE, depthRange);
  if (glIsEnabled(GL_POLYGON_OFFSET_LINE)) {
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  }
  if (viewport[2] <= 0 || viewport[3] <= 0) return;
  // Mesa's window system framebuffers have their rows top down: the
  // viewport transform turns y over there.
  const float w = static_cast<float>(viewport[2]), h = static_cast<float>(viewport[3]);
  float sy = h * 0.5f, ty = static_cast<float>(viewport[1]) + h * 0.5f;
  if (framebuffer == 0) {
    sy = -sy;
    ty = static_cast<float>(viewport[1] + viewport[3]) - ty;
  }
  // The smallest depth step of the buffer (24 bits where it tells none).
  const int bits = depthBits > 0 && depthBits <= 32 ? depthBits : 24;
  const double resolution = 1.0 / (std::ldexp(1.0, bits) - 1.0);
  const GLint lit = glIsEnabled(GL_LIGHTING) ? 1 : 0;
  for (const Program* p : {&inside, &clipping}) {
    f->glUseProgram(p->name);
    f->glUniform1i(p->lit, lit);
    f->glUniform3f(p->scale, w * 0.5f, sy, (depthRange[1] - depthRange[0]) * 0.5f);
    f->glUniform3f(p->translate, static_cast<float>(viewport[0]) + w * 0.5f, ty,
                   (depthRange[1] + depthRange[0]) * 0.5f);
    f->glUniform2f(p->offset, factor, static_cast<float>(units * resolution * probe.offsetUnitSteps));
    f->glUniform2f(p->halfPixel, 1.0f / w, 1.0f / h);
  }
  m_program = clipping.name;
  m_insideProgram = inside.name;
  m_used = m_program;
  double modelview[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * modelview[c * 4 + k];
      m_matrix[c * 4 + r] = sum;
    }
  if (clipping.quads) {
    // The edges are triangles now: filled, and offset only by the shader.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    m_restoreFill = true;
    if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
      glDisable(GL_POLYGON_OFFSET_FILL);
      m_restoreOffset = true;
    }
  }
}

CEdgeLines::~CEdgeLines() {
  if (m_program == 0) return;
  if (QOpenGLContext* context = QOpenGLContext::currentContext()) context->functions()->glUseProgram(0);
  if (m_restoreFill) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  if (m_restoreOffset) glEnable(GL_POLYGON_OFFSET_FILL);
}
