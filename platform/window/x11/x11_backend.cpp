// The x11 backend: Xlib windows, events and presentation. (Being built out.)
#include "window/backend.h"

namespace {

BOOL CreateNative(HWND, const char*, const char*, int, int, int, int) { return 0; }
void DestroyNative(HWND) {}
void ShowNative(HWND, int) {}
void SetNativeTitle(HWND, const char*) {}
void NativeClientSize(HWND, int* width, int* height) { *width = 0; *height = 0; }
void NativeWindowRect(HWND, RECT* rect) { *rect = RECT{0, 0, 0, 0}; }
void PresentNative(HWND, const uint32_t*, int, int) {}
int PumpNative(int) { return -1; }
HWND FindNative(const char*) { return 0; }
int NativeTitle(HWND, char* buffer, int room) {
  if (room > 0) buffer[0] = 0;
  return -1;
}
DWORD NowMs() { return 0; }

}  // namespace

const Backend& X11Backend() {
  static const Backend backend = {
      "x11",       CreateNative, DestroyNative, ShowNative, SetNativeTitle,
      NativeClientSize, NativeWindowRect, PresentNative, PumpNative, FindNative,
      NativeTitle, NowMs,        nullptr,       nullptr,    nullptr,
      nullptr,     nullptr};
  return backend;
}
