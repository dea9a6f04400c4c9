#pragma once
// Window classes, windows, the message queue, timers and the lookup of other
// programs' windows. One backend serves the whole process: x11 when DISPLAY is
// set, otherwise (or after PlatformUseHeadless) the in-process headless one.
#include "platform/types.h"

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

// Virtual-key codes (letters are their upper-case ASCII codes 0x41-0x5A,
// digits 0x30-0x39).
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Icons and cursors: only the defaults exist.
constexpr uint32_t IDI_APPLICATION = 32512;
constexpr uint32_t IDC_ARROW = 32512;
uint32_t LoadIconA(uint32_t instance, uint32_t id);
uint32_t LoadCursorA(uint32_t instance, uint32_t id);

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, uintptr_t id, DWORD time);

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  uint32_t hInstance;
  uint32_t hIcon;
  uint32_t hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  uint32_t hIconSm;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Returns a non-zero class atom, 0 when the class exists or the data is bad.
uint16_t RegisterClassExA(const WNDCLASSEXA* windowClass);
// Creates a top-level window of a registered class with the given outer size.
// WM_CREATE reaches the window procedure before this returns. 0 on failure.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, uint32_t menu,
                     uint32_t instance, void* param);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// The message loop. GetMessage blocks until a message (or a due timer) is
// there; it returns 0 for WM_QUIT (whose wParam is the exit code), -1 on a
// fatal backend failure, else 1.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
// Calls the window procedure (or the timer callback of a WM_TIMER with one);
// the window's drawing context reaches the screen when it returns.
LRESULT DispatchMessageA(const MSG* message);
// Synchronous: runs the window procedure now, nested in the current message.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Default handling: WM_CLOSE destroys the window; everything else returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Outer rectangle on the screen, and the client rectangle (origin 0, 0).
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);

// A window's drawing context is a client-sized 32-bit image that reaches the
// screen at the end of each dispatched message (and on PresentWindow).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
void PresentWindow(HWND window);

// Timers: periods below 10 ms become 10 ms; ticks that fall due while a
// message is handled merge into one. With a callback the tick calls it,
// otherwise WM_TIMER (wParam = id) goes to the window procedure.
uintptr_t SetTimer(HWND window, uintptr_t id, UINT periodMs, TIMERPROC callback);
BOOL KillTimer(HWND window, uintptr_t id);
DWORD GetTickCount();

// Finds a top-level window (ours or another program's) by its class name;
// 0 when there is none. GetWindowTextA copies at most room - 1 bytes of the
// title and a NUL, and returns the number of bytes copied before the NUL.
HWND FindWindowA(const char* className, const char* title);
int GetWindowTextA(HWND window, char* buffer, int room);
BOOL SetWindowTextA(HWND window, const char* title);

// Backend selection: forces the headless backend (tests, the command-line
// assembler). Must be called before the first window call.
void PlatformUseHeadless();
// 1 when the x11 backend is in use.
BOOL PlatformHasDisplay();
