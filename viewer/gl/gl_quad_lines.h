// Plain lines (GL_LINES, GL_LINE_LOOP, GL_LINE_STRIP) drawn as the quads
// along them that llvmpipe's lines cover, on a driver whose lines do not
// light those pixels (softpipe truncates their endpoints to whole pixels:
// about a third of a line's pixels a pixel off; GlDriverCures::linesAsQuads).
// A program of a geometry shader alone takes each line (a loop or strip is
// split into its lines by the driver), clips it to the view volume as the
// driver clips lines, and puts out the parallelogram `width` pixels wide
// across its minor axis as two triangles: the vertices are lit and the
// fragments coloured by the fixed-function stages, as the lines were.
//
// A scope around line draws, also inside a list being compiled (the list
// keeps the program's binding and the state it changes): between On() and
// Off() only line primitives are drawn. On() fills polygons, without
// culling, stipple or offset (lines take none), binds the program; Off()
// puts them back. Where the cure is off, or the context has no such
// program, neither does anything and the lines are drawn as lines.
#pragma once

#include <GL/gl.h>

class QOpenGLFunctions;

class CQuadLines {
 public:
  CQuadLines() = default;
  ~CQuadLines() { Off(); }
  CQuadLines(const CQuadLines&) = delete;
  CQuadLines& operator=(const CQuadLines&) = delete;

  // The lines drawn next are `width` pixels wide (the glLineWidth they are
  // drawn with; below 1 is 1). Again with another width switches programs.
  void On(float width = 1.0f);
  void Off();
  bool IsOn() const { return m_program != 0; }

  // The viewport of the current context, read after glViewport: the
  // programs of lists called later take its size.
  static void FollowViewport();

 private:
  unsigned m_program = 0;  // the program bound
  int m_width = 0;         // its width in pixels
};

// The GLSL shared by the programs that draw lines as quads: uHalfPixel
// (half a pixel in normalised device coordinates), PlaneDistance(c, plane)
// (inside the view volume's plane 0-5 where not negative), and
// LineQuad(a, b, d, width, ca, cb) putting out the quad along a to b
// (normalised device coordinates, w = 1; `d` their direction in window
// space) `width` pixels wide across its minor axis, with the colours ca, cb,
// by LineQuadCorner(p, colour).
extern const char* const kLineQuadGlsl;

// A shader compiled from `parts`, or 0 with the compiler's log and `failure`
// on standard error.
GLuint CompileShader(QOpenGLFunctions* f, GLenum type, const char* const* parts, int count, const char* failure);
