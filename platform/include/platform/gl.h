#pragma once
// The OpenGL context binding. Windows are created with a GLX-capable
// double-buffered visual with a depth buffer, so a pixel format is always found
// on x11; the headless backend has none (ChoosePixelFormat gives 0).
// Programs include <GL/gl.h> and <GL/glu.h> for the drawing calls themselves.
#include "platform/types.h"

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize;
  uint16_t nVersion;
  DWORD dwFlags;
  uint8_t iPixelType;
  uint8_t cColorBits;
  uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
  uint8_t cAlphaBits, cAlphaShift;
  uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  uint8_t cDepthBits;
  uint8_t cStencilBits;
  uint8_t cAuxBuffers;
  uint8_t iLayerType;
  uint8_t bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};

int ChoosePixelFormat(HDC windowDc, const PIXELFORMATDESCRIPTOR* wanted);
BOOL SetPixelFormat(HDC windowDc, int format, const PIXELFORMATDESCRIPTOR* wanted);
HGLRC wglCreateContext(HDC windowDc);
BOOL wglMakeCurrent(HDC windowDc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
// Shows the back buffer of the window's OpenGL drawing. The window's software
// image is presented only when something was drawn into it since its last
// present, so OpenGL frames are not painted over.
BOOL SwapBuffers(HDC windowDc);
