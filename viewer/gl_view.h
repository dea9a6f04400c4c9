#pragma once
// The OpenGL view: the context on the window, the projection, the frame of
// three chained transform steps, and the keys that change spins and the field
// of view.
#include <cstdint>

#include "platform/types.h"

struct GlScene {
  double FieldOfView;  // degrees, not limited
  double Aspect;       // fixed, not taken from the window
  double NearPlane;
  double FarPlane;
  float Light0Position[4];
  float Translate1[3];
  float Spin1[3];  // degrees added per frame
  float Angles1[3];
  float Translate2[3];  // shared by steps 2 and 3
  float Spin2[3];
  float Angles2[3];  // accumulated by steps 2 and 3 alike
  float Spin3[3];
};

extern GlScene Scene;

// Back to the start-up values.
void ResetGlScene();
// 0 when the context is made and current; -1 when no pixel format could be set
// (the quit message with code 0 is then posted).
int32_t GlInitContext(HDC windowDc);
// Display lists 1-3: the body, its satellite and a marker, lit by light 0.
void GlBuildSceneLists();
void GlSetProjection(int32_t w, int32_t h);
void GlTransformStep(uint32_t list, const float translation[3], const float spin[3], float angles[3]);
void GlRenderFrame();
void GlKey();
