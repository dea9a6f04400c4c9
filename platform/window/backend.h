#pragma once
// What a window-system backend provides to the generic window core
// (window_core.cpp owns classes, windows, the queue, SendMessage and timers).
// Exactly one backend is active; backend_select.cpp picks it.
#include <cstdint>
#include "platform/types.h"

struct Backend {
  const char* name;
  // Creates the native window for core window `window` (outer size w × h at x, y).
  // Returns 1 on success.
  BOOL (*create_window)(HWND window, const char* className, const char* title,
                        int x, int y, int width, int height);
  void (*destroy_window)(HWND window);
  void (*show_window)(HWND window, int command);
  void (*set_title)(HWND window, const char* title);
  // Client size of the window as the backend knows it.
  void (*client_size)(HWND window, int* width, int* height);
  // Outer rectangle on the screen.
  void (*window_rect)(HWND window, RECT* rect);
  // Shows `pixels` (0x00RRGGBB, rows top-down, width × height) in the window.
  void (*present)(HWND window, const uint32_t* pixels, int width, int height);
  // Turns pending native events into core messages (WindowCorePost) and waits
  // at most timeoutMs for the first one when none is pending (-1: no limit,
  // 0: do not wait). Returns -1 when the backend can go on no longer.
  int (*pump_events)(int timeoutMs);
  // Another program's top-level window by class; 0 when none. Handles returned
  // here are core handles for external windows (WindowCoreExternal).
  HWND (*find_window)(const char* className);
  int (*get_external_title)(HWND external, char* buffer, int room);
  // Milliseconds of a monotonic clock.
  DWORD (*now_ms)();
  // OpenGL binding; may be null (no OpenGL).
  int (*choose_pixel_format)(HWND window);
  HGLRC (*create_gl_context)(HWND window);
  BOOL (*make_gl_current)(HWND window, HGLRC context);
  BOOL (*swap_buffers)(HWND window);
  void (*delete_gl_context)(HGLRC context);
};

const Backend& ActiveBackend();
const Backend& HeadlessBackend();
const Backend& X11Backend();  // defined by window/x11/

// Services of the window core that backends call.
void WindowCorePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The core handle of a native external window (stable per native id).
HWND WindowCoreExternal(uint64_t nativeId);
uint64_t WindowCoreNativeId(HWND external);
// Client size changed: resizes the window's drawing image, then posts WM_SIZE.
void WindowCoreResized(HWND window, int width, int height);
// The window whose drawing context (GetDC) `dc` is; 0 when `dc` is no window's.
// The OpenGL binding (platform/gl/) binds contexts to windows through it.
HWND WindowCoreDcWindow(HDC dc);
