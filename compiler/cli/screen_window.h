#pragma once
// The window of `--window`, which morvek-run and morvek-asm load at run time
// (libmorvek_screen_window.so beside them), so that a run without a window
// loads no window system. A plain table of calls, for dlsym.
#include <cstdint>

struct ScreenWindowCalls {
  // False when no window can be opened (no display); *error says why.
  bool (*Open)(const char* title, uint32_t width, uint32_t height, const char** error);
  // The picture (0x00RRGGBB, rows top-down, `stride` pixels apart), scaled by
  // the largest whole number that fits the window.
  void (*Show)(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
  // The keys pressed and released since the last call as scan codes (set 1,
  // E0h before the extended keys), at most `room`; *closed once the close
  // box was used.
  uint32_t (*Poll)(uint8_t* codes, uint32_t room, bool* closed);
  // The pointer over the picture, in its pixels (as Show drew it), and the
  // buttons (bit 0 left, 1 right, 2 middle); false until it first moved.
  bool (*Pointer)(int32_t* x, int32_t* y, uint32_t* buttons);
  void (*Close)();
};

// The library's one entry point.
extern "C" const ScreenWindowCalls* MorvekScreenWindow();
using ScreenWindowEntry = const ScreenWindowCalls* (*)();
