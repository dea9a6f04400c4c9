// The window of --window through the platform layer: the machine's picture
// drawn into the window's context, scaled by a whole number; its key
// messages turned back into the PC's scan codes; the close box noted.
#include "screen_window.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/window.h"

namespace {

// An extended key takes two of these places, since its E0h prefix is stored as a code of its own.
constexpr uint32_t kPending = 64;

struct WindowState {
  HWND Window;
  uint8_t Codes[kPending];
  uint32_t Count;
  bool Closed;
  bool Pointed;
  int32_t X, Y;          // in the window
  uint32_t Buttons;
  // Scale stays 0 until Show has drawn once, which Pointer takes as no picture to measure against.
  uint32_t Scale, Left, Top;  // how Show placed the picture
};
WindowState gState;

// Codes wait here in order of arrival until Poll takes them; one that finds the array full is
// dropped.
void Note(uint8_t code) {
  if (gState.Count < kPending) gState.Codes[gState.Count++] = code;
}

// The platform gives the key's evdev code (the X key code less 8), which is
// the scan code for the main keys; the extended ones have codes of their
// own there and go out after E0h.
void NoteKey(uint32_t evdev, bool up) {
  // These evdev codes all lie above 0x58, so the table and the direct range below never claim the
  // same key. Evdev 103 goes out as E0h 48h when pressed and E0h C8h when released.
  static const struct {
    uint32_t Evdev;
    uint8_t Code;
  } kExtended[] = {{96, 0x1C},  {97, 0x1D},  {98, 0x35},  {100, 0x38}, {102, 0x47}, {103, 0x48},
                   {104, 0x49}, {105, 0x4B}, {106, 0x4D}, {107, 0x4F}, {108, 0x50}, {109, 0x51},
                   {110, 0x52}, {111, 0x53}};
  const uint8_t release = up ? 0x80 : 0x00;
  for (const auto& key : kExtended) {
    if (key.Evdev == evdev) {
      Note(0xE0);
      Note(static_cast<uint8_t>(key.Code | release));
      return;
    }
  }
  // A release is the same code with bit 7 set: evdev 30 gives 1Eh down and 9Eh up. Keys outside
  // both ranges send nothing.
  if (evdev >= 1 && evdev <= 0x58) Note(static_cast<uint8_t>(evdev | release));
}

// Runs inside Poll's DispatchMessageA and only records in gState what happened; the caller learns
// of it through Poll and Pointer.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      NoteKey(static_cast<uint32_t>(lParam >> 16) & 0xFF, message == WM_KEYUP);
      return 0;
    case WM_CLOSE:
      // Kept from DefWindowProcA, which by custom destroys the window on WM_CLOSE; here it stays
      // until Close is called.
      gState.Closed = true;
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      gState.Pointed = true;
      // Each half of lParam is a signed 16-bit coordinate, so FFFFh must read as -1 and not 65535.
      gState.X = static_cast<int16_t>(lParam & 0xFFFF);
      gState.Y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
      const uint32_t bit = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? 1u : 2u;
      if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) gState.Buttons |= bit;
      if (message == WM_LBUTTONUP || message == WM_RBUTTONUP) gState.Buttons &= ~bit;
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool Open(const char* title, uint32_t width, uint32_t height, const char** error) {
  if (!PlatformHasDisplay()) {
    *error = "no display (DISPLAY is not set)";
    return false;
  }
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = "MorvekScreen";
  RegisterClassExA(&windowClass);
  // Cleared before the window is made, so messages that arrive during its creation are noted in
  // fresh state.
  gState = WindowState{};
  gState.Window = CreateWindowExA(0, "MorvekScreen", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, static_cast<int>(width), static_cast<int>(height), 0, 0, 0, nullptr);
  if (gState.Window == 0) {
    *error = "the window could not be made";
    return false;
  }
  ShowWindow(gState.Window, SW_SHOW);
  return true;
}

void Show(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride) {
  HDC dc = GetDC(gState.Window);
  int clientWidth = 0, clientHeight = 0;
  uint32_t* client = ContextPixels(dc, &clientWidth, &clientHeight);
  if (client != nullptr && width > 0 && height > 0) {
    const uint32_t cw = static_cast<uint32_t>(clientWidth), ch = static_cast<uint32_t>(clientHeight);
    // A 640 by 400 picture in a 1500 by 1000 client area gets min(2, 2) = 2, with left 110 and top
    // 100. In a smaller area the scale stays 1 and the picture is cut off at the right and bottom.
    const uint32_t scale = std::max<uint32_t>(1, std::min(cw / width, ch / height));
    const uint32_t left = cw > width * scale ? (cw - width * scale) / 2 : 0;
    const uint32_t top = ch > height * scale ? (ch - height * scale) / 2 : 0;
    gState.Scale = scale;
    gState.Left = left;
    gState.Top = top;
    for (uint32_t y = 0; y < ch; ++y) {
      for (uint32_t x = 0; x < cw; ++x) {
        // The differences are unsigned, so left and top are compared first. With left 110 and
        // scale 2, client column 113 shows picture column 1; the border is black.
        const bool inside = x >= left && y >= top && (x - left) / scale < width && (y - top) / scale < height;
        client[y * cw + x] = inside ? pixels[(y - top) / scale * stride + (x - left) / scale] : 0;
      }
    }
  }
  ReleaseDC(gState.Window, dc);
  PresentWindow(gState.Window);
}

uint32_t Poll(uint8_t* codes, uint32_t room, bool* closed) {
  MSG message{};
  while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  const uint32_t count = std::min(room, gState.Count);
  std::copy(gState.Codes, gState.Codes + count, codes);
  // Codes beyond the caller's room move to the front and go out first next time.
  std::copy(gState.Codes + count, gState.Codes + gState.Count, gState.Codes);
  gState.Count -= count;
  *closed = gState.Closed;
  return count;
}

// Undoes Show's placement: with left 110 and scale 2, window x 150 is picture column 20. Over the
// border the result can be negative or past the picture's edge, as nothing is clamped.
bool Pointer(int32_t* x, int32_t* y, uint32_t* buttons) {
  if (!gState.Pointed || gState.Scale == 0) return false;
  *x = (gState.X - static_cast<int32_t>(gState.Left)) / static_cast<int32_t>(gState.Scale);
  *y = (gState.Y - static_cast<int32_t>(gState.Top)) / static_cast<int32_t>(gState.Scale);
  *buttons = gState.Buttons;
  return true;
}

void Close() {
  if (gState.Window != 0) DestroyWindow(gState.Window);
  gState.Window = 0;
}

// Filled by position, so the order must match the members of ScreenWindowCalls.
constexpr ScreenWindowCalls kCalls = {Open, Show, Poll, Pointer, Close};

}  // namespace

extern "C" const ScreenWindowCalls* MorvekScreenWindow() { return &kCalls; }
