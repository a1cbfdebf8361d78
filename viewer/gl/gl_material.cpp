/*
 * Turns colour types, material numbers, raw 0-255 colours and contour values into OpenGL material
 * colours. The two colour helpers compute a four-float colour without any GL call, and the setters
 * built on them write that colour as both ambient and diffuse. The colour-type and material-number
 * setters change front faces only; SetFlatMaterial and SetGLMaterial change front and back.
 */
#include "viewer/gl/gl_material.h"

#include <GL/gl.h>

#include "viewer/contour_bar.h"
#include "viewer/display_model.h"

void MaterialColorOf(int type, int r, int g, int b, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = 0.0f;
  rgba[3] = 1.0f;
  switch (type) {
    case 0:
      // Each channel is scaled by 1/255, so r = 128 gives about 0.502.
      rgba[0] = static_cast<float>(r / 255.0);
      rgba[1] = static_cast<float>(g / 255.0);
      rgba[2] = static_cast<float>(b / 255.0);
      break;
    case 1:
      rgba[2] = 1.0f;
      break;
    case 2:
      rgba[0] = rgba[1] = 1.0f;
      break;
    case -1:
      break;
    default:
      rgba[0] = 1.0f;
      break;
  }
}

void SetGLMaterialColor(int type, int r, int g, int b) {
  float c[4];
  MaterialColorOf(type, r, g, b, c);
  glMaterialfv(GL_FRONT, GL_AMBIENT, c);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, c);
}

void SetGLMaterialColor(int type, const int rgb[3]) {
  SetGLMaterialColor(type, rgb[0], rgb[1], rgb[2]);
}

void MaterialColourByMatNo(const CDispModel& doc, int matNo, float c[4]) {
  c[0] = c[1] = c[2] = 0.0f;
  c[3] = 1.0f;
  // A material number with no record keeps the black, alpha 1 colour set above.
  if (const DispMaterial* m = doc.FindMaterial(matNo)) {
    c[0] = static_cast<float>(m->r / 255.0);
    c[1] = static_cast<float>(m->g / 255.0);
    c[2] = static_cast<float>(m->b / 255.0);
  }
}

void SetGLMaterialByMatNo(const CDispModel& doc, int matNo) {
  float c[4];
  MaterialColourByMatNo(doc, matNo, c);
  glMaterialfv(GL_FRONT, GL_AMBIENT, c);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, c);
}

void SetFlatMaterial(const int rgb[3]) {
  const float c[4] = {static_cast<float>(rgb[0] / 255.0), static_cast<float>(rgb[1] / 255.0),
                      static_cast<float>(rgb[2] / 255.0), 1.0f};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Unlike the other setters, this one also sets specular and shininess, on both faces.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);
}

bool SetGLMaterial(const CContourBar& bar, double value) {
  float c[4];
  const bool inRange = bar.GetMaterialColor(value, c);
  // The bar's colour is written whatever the returned flag says; the flag only reports whether the
  // value lay within the bar.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
  return inRange;
}
