// OpenGL contexts on our windows through GLX. Every window carries the
// double-buffered, depth-buffered visual chosen at connection time, so the
// one pixel format there is always that visual.
#include "window/x11/x11_internal.h"

namespace {

constexpr int kMaxContexts = 16;
GLXContext gContexts[kMaxContexts];

// Handles are the table index plus one, which leaves 0 to mean no context. An emptied entry gives
// null, like a number out of range.
GLXContext ContextOf(HGLRC context) {
  if (context == 0 || context > kMaxContexts) return nullptr;
  return gContexts[context - 1];
}

}  // namespace

int X11ChoosePixelFormat(HWND window) {
  return X11FindWindow(window) != nullptr && gX11.visualIsGlx ? 1 : 0;
}

HGLRC X11CreateGlContext(HWND window) {
  // Passing this test also means the display is open and gX11.visual came from GLX.
  if (X11ChoosePixelFormat(window) == 0) return 0;
  for (int i = 0; i < kMaxContexts; ++i) {
    if (gContexts[i] != nullptr) continue;
    // The null argument means that contexts share no display lists or textures.
    GLXContext context = glXCreateContext(gX11.display, &gX11.visual, nullptr, True);
    if (context == nullptr) return 0;
    gContexts[i] = context;
    return static_cast<HGLRC>(i + 1);
  }
  return 0;
}

BOOL X11MakeGlCurrent(HWND window, HGLRC context) {
  if (gX11.display == nullptr) return 0;
  // Context 0 releases the current one, whatever the window is.
  if (context == 0) return glXMakeCurrent(gX11.display, None, nullptr) ? 1 : 0;
  X11Window* native = X11FindWindow(window);
  GLXContext glx = ContextOf(context);
  if (native == nullptr || glx == nullptr) return 0;
  return glXMakeCurrent(gX11.display, native->xid, glx) ? 1 : 0;
}

BOOL X11SwapBuffers(HWND window) {
  X11Window* native = X11FindWindow(window);
  if (native == nullptr || !gX11.visualIsGlx) return 0;
  glXSwapBuffers(gX11.display, native->xid);
  // From now on an Expose event no longer puts the window's own image over the OpenGL frame.
  native->glShown = 1;
  return 1;
}

void X11DeleteGlContext(HGLRC context) {
  GLXContext glx = ContextOf(context);
  if (glx == nullptr) return;
  // GLX puts off destroying a context while it is current, so it is released first.
  if (glXGetCurrentContext() == glx) glXMakeCurrent(gX11.display, None, nullptr);
  glXDestroyContext(gX11.display, glx);
  gContexts[context - 1] = nullptr;
}
