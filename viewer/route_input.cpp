// Every window message passes here first: pointer position, keys, the mode
// toggle, clicks and size changes.
#include "gl_view.h"
#include "platform/window.h"
#include "viewer_state.h"

void RouteInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Screen coordinates: right and bottom are the window's size only while it
  // sits at the screen origin, where it is created.
  RECT rect{};
  GetWindowRect(window, &rect);
  switch (message) {
    case WM_MOUSEMOVE:
      Viewer.MouseX = static_cast<uint32_t>(lParam) & 0xFFFF;
      Viewer.MouseY = static_cast<uint32_t>(lParam) >> 16;
      break;
    case WM_USER:
      if (lParam == kRecomposeParam) Recompose();
      break;
    case WM_RBUTTONUP:
      Viewer.ViewMode = Viewer.ViewMode == 0 ? 1 : 0;
      break;
    case WM_LBUTTONUP:
      // The click goes to the layer last in focus, wherever the pointer is now.
      SendMessageA(window, WM_USER, static_cast<WPARAM>(Viewer.FocusIndex), kClickParam);
      break;
    case WM_SIZE:
      GlSetProjection(rect.right, rect.bottom);
      break;
    case WM_KEYDOWN:
      Viewer.HeldKey = wParam;
      // On the desktop the panel polls HeldKey on its ticks instead.
      if (Viewer.ViewMode == 1) GlKey();
      break;
    case WM_KEYUP:
      Viewer.HeldKey = 0;
      break;
    default:
      break;
  }
}
