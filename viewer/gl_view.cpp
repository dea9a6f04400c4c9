// Fixed-function OpenGL: projection, the chained transform steps and the keys.
#include "gl_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/gl.h"
#include "platform/window.h"
#include "viewer_state.h"

namespace {
// Keeps one scene state and turns it into pictures. GlInitContext must succeed first, since the
// lists, the projection and the frames need a current context. GlSetProjection leaves an identity
// modelview matrix, on which GlRenderFrame chains its steps, advancing the stored angles as it
// draws. GlKey changes the spins or the field of view in that same state.
constexpr GlScene kStartScene = {5.0, 1.0, 3.0, 7.0, {-2.0f, -2.0f, -4.0f, 0.0f}, {0.0f, 0.0f, -5.0f}, {0, 0, 0},
                                 {0, 0, 0}, {0.01f, 0.0f, 0.12f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
}

GlScene Scene = kStartScene;

void ResetGlScene() { Scene = kStartScene; }

int32_t GlInitContext(HDC windowDc) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 8;
  wanted.cDepthBits = 16;
  const int format = ChoosePixelFormat(windowDc, &wanted);
  if (!SetPixelFormat(windowDc, format, &wanted)) {
    PostQuitMessage(0);
    return -1;
  }
  // The context stays current on this thread for the program's life.
  wglMakeCurrent(windowDc, wglCreateContext(windowDc));
  GlBuildSceneLists();
  return 0;
}

void GlSetProjection(int32_t w, int32_t h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(Scene.FieldOfView, Scene.Aspect, Scene.NearPlane, Scene.FarPlane);
  // Ends with the modelview matrix selected, because the transform steps act on whichever matrix
  // is current.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The spin is added before rotating, so from 0 a spin of 0.1 gives 0.1 degrees in the first frame
// and 0.2 in the second. Entries 0, 1 and 2 turn about y, x and z.
void GlTransformStep(uint32_t list, const float translation[3], const float spin[3], float angles[3]) {
  glTranslatef(translation[0], translation[1], translation[2]);
  angles[0] += spin[0];
  glRotatef(angles[0], 0.0f, 1.0f, 0.0f);
  angles[1] += spin[1];
  glRotatef(angles[1], 1.0f, 0.0f, 0.0f);
  angles[2] += spin[2];
  glRotatef(angles[2], 0.0f, 0.0f, 1.0f);
  glCallList(list);
}

void GlRenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  // No pushes between the steps: each is placed relative to the one before.
  GlTransformStep(1, Scene.Translate1, Scene.Spin1, Scene.Angles1);
  GlTransformStep(2, Scene.Translate2, Scene.Spin2, Scene.Angles2);
  glLightfv(GL_LIGHT0, GL_POSITION, Scene.Light0Position);
  // Angles2 advances twice a frame: from 0, with Spin2 at 1 and Spin3 at 2, step 2 turns by 1 and
  // this one by 3, then by 4 and 6.
  GlTransformStep(3, Scene.Translate2, Scene.Spin3, Scene.Angles2);
  glPopMatrix();
  SwapBuffers(Viewer.WindowDc);
}

namespace {

// The step is 10 / 100 in the FPU's extended precision, added to the float.
float SpinStep(float value, long double direction) {
  return static_cast<float>(static_cast<long double>(value) + direction * (10.0L / 100.0L));
}

void ProjectOnWindow() {
  RECT rect{};
  GetWindowRect(Viewer.Window, &rect);
  GlSetProjection(rect.right, rect.bottom);
}

}  // namespace

void GlKey() {
  switch (Viewer.HeldKey) {
    case 'A':
      Scene.Spin1[0] = SpinStep(Scene.Spin1[0], -1.0L);
      // Drawing here also advances the angles, in addition to the timer's frames; W and S show at
      // the next tick.
      GlRenderFrame();
      break;
    case 'D':
      Scene.Spin1[0] = SpinStep(Scene.Spin1[0], 1.0L);
      GlRenderFrame();
      break;
    case 'W':
      Scene.Spin1[1] = SpinStep(Scene.Spin1[1], 1.0L);
      break;
    case 'S':
      Scene.Spin1[1] = SpinStep(Scene.Spin1[1], -1.0L);
      break;
    case 'X':
      Scene.FieldOfView -= 500.0 / 100.0;
      ProjectOnWindow();
      break;
    case 'Z':
      // From 5 to 10 degrees everything shrinks to about half its size.
      Scene.FieldOfView += 500.0 / 100.0;
      ProjectOnWindow();
      break;
    default:
      break;
  }
}
