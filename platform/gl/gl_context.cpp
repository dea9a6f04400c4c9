// The OpenGL context binding: pixel format, context creation, making it
// current and showing the back buffer, each on the window behind a drawing
// context and carried out by the active backend (GLX on x11; none headless).
#include "platform/gl.h"
#include "window/backend.h"

namespace {

// Every window has the one visual made at start; a request must at least ask
// for OpenGL drawing into a window for it to match.
constexpr DWORD kNeededFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

HWND WindowOf(HDC windowDc) { return windowDc != 0 ? WindowCoreDcWindow(windowDc) : 0; }

}  // namespace

int ChoosePixelFormat(HDC windowDc, const PIXELFORMATDESCRIPTOR* wanted) {
  const Backend& backend = ActiveBackend();
  HWND window = WindowOf(windowDc);
  if (window == 0 || wanted == nullptr || backend.choose_pixel_format == nullptr) return 0;
  if ((wanted->dwFlags & kNeededFlags) != kNeededFlags || wanted->iPixelType != PFD_TYPE_RGBA) {
    return 0;
  }
  return backend.choose_pixel_format(window);
}

BOOL SetPixelFormat(HDC windowDc, int format, const PIXELFORMATDESCRIPTOR* wanted) {
  (void)wanted;  // the format number alone decides
  const Backend& backend = ActiveBackend();
  HWND window = WindowOf(windowDc);
  if (window == 0 || format <= 0 || backend.choose_pixel_format == nullptr) return 0;
  return backend.choose_pixel_format(window) == format ? 1 : 0;
}

HGLRC wglCreateContext(HDC windowDc) {
  const Backend& backend = ActiveBackend();
  HWND window = WindowOf(windowDc);
  if (window == 0 || backend.create_gl_context == nullptr) return 0;
  return backend.create_gl_context(window);
}

// A null context releases the current one, whatever the drawing context.
BOOL wglMakeCurrent(HDC windowDc, HGLRC context) {
  const Backend& backend = ActiveBackend();
  if (backend.make_gl_current == nullptr) return 0;
  if (context == 0) return backend.make_gl_current(0, 0);
  HWND window = WindowOf(windowDc);
  if (window == 0) return 0;
  return backend.make_gl_current(window, context);
}

BOOL wglDeleteContext(HGLRC context) {
  const Backend& backend = ActiveBackend();
  if (context == 0 || backend.delete_gl_context == nullptr) return 0;
  backend.delete_gl_context(context);
  return 1;
}

BOOL SwapBuffers(HDC windowDc) {
  const Backend& backend = ActiveBackend();
  HWND window = WindowOf(windowDc);
  if (window == 0 || backend.swap_buffers == nullptr) return 0;
  return backend.swap_buffers(window);
}
