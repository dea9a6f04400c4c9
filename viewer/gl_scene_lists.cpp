// What the three transform steps draw: a body (list 1), a satellite carried by
// it (list 2) and a marker further out (list 3). The field of view is narrow
// (5 degrees at a distance of 5), so everything is a few tenths of a unit in
// size. Light 0 is placed by the frame after step 2, so it turns with the body
// and the shading moves when the keys change the spins.
#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_view.h"

namespace {

struct Face {
  float Normal[3];
  float Corners[4][3];
  float Color[3];
};

// A cube of half-size 0.055, one colour per face.
constexpr float kH = 0.055f;
constexpr Face kCube[6] = {
    {{0, 0, 1}, {{-kH, -kH, kH}, {kH, -kH, kH}, {kH, kH, kH}, {-kH, kH, kH}}, {0.9f, 0.3f, 0.2f}},
    {{0, 0, -1}, {{-kH, -kH, -kH}, {-kH, kH, -kH}, {kH, kH, -kH}, {kH, -kH, -kH}}, {0.2f, 0.8f, 0.3f}},
    {{1, 0, 0}, {{kH, -kH, -kH}, {kH, kH, -kH}, {kH, kH, kH}, {kH, -kH, kH}}, {0.2f, 0.4f, 0.95f}},
    {{-1, 0, 0}, {{-kH, -kH, -kH}, {-kH, -kH, kH}, {-kH, kH, kH}, {-kH, kH, -kH}}, {0.95f, 0.85f, 0.2f}},
    {{0, 1, 0}, {{-kH, kH, -kH}, {-kH, kH, kH}, {kH, kH, kH}, {kH, kH, -kH}}, {0.8f, 0.3f, 0.9f}},
    {{0, -1, 0}, {{-kH, -kH, -kH}, {kH, -kH, -kH}, {kH, -kH, kH}, {-kH, -kH, kH}}, {0.3f, 0.9f, 0.9f}},
};

void BodyList() {
  glNewList(1, GL_COMPILE);
  glPushMatrix();
  // A fixed tilt shows three faces before any key is pressed.
  glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(40.0f, 0.0f, 1.0f, 0.0f);
  glBegin(GL_QUADS);
  for (const Face& face : kCube) {
    glColor3fv(face.Color);
    glNormal3fv(face.Normal);
    for (const auto& corner : face.Corners) glVertex3fv(corner);
  }
  glEnd();
  glPopMatrix();
  glEndList();
}

void SatelliteList(GLUquadric* quadric) {
  glNewList(2, GL_COMPILE);
  glPushMatrix();
  glTranslatef(0.13f, 0.04f, 0.0f);
  glColor3f(0.95f, 0.95f, 0.85f);
  gluSphere(quadric, 0.035, 20, 14);
  glPopMatrix();
  glEndList();
}

void MarkerList(GLUquadric* quadric) {
  glNewList(3, GL_COMPILE);
  glPushMatrix();
  glTranslatef(-0.12f, -0.09f, 0.0f);
  glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
  glColor3f(1.0f, 0.55f, 0.1f);
  gluCylinder(quadric, 0.03, 0.0, 0.08, 16, 2);
  glPopMatrix();
  glEndList();
}

}  // namespace

void GlBuildSceneLists() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // Light 0 comes from behind the scene; the ambient part keeps the faces
  // turned away from it readable.
  const float ambient[4] = {0.45f, 0.45f, 0.45f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  BodyList();
  GLUquadric* quadric = gluNewQuadric();
  if (quadric != nullptr) {
    gluQuadricNormals(quadric, GLU_SMOOTH);
    SatelliteList(quadric);
    MarkerList(quadric);
    gluDeleteQuadric(quadric);
  }
}
