// A window that reports what reaches it, for the Xvfb tests of the x11
// backend. Usage:
//   x11_probe CLASS TITLE [--size W H] [--fill RRGGBB] [--timer MS] [--redraw]
//             [--seconds S] [--gl]
// Prints "ready" once shown, one line per input message, and on the way out
// "ticks N elapsed_ms E cpu_ms C".
#include <GL/gl.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/draw.h"
#include "platform/gl.h"
#include "platform/window.h"

namespace {

struct Options {
  const char* className;
  const char* title;
  long fill;       // -1: leave the image as it is
  int timerMs;     // 0: no timer
  int redraw;      // repaint the whole image on every tick
  int seconds;     // 0: run until closed
  int gl;
  int width, height;
};

// The initializer is positional, so it must follow the field order of Options: fill is -1, the
// next four are off, and the size is 320x240.
Options gOptions = {"", "", -1, 0, 0, 0, 0, 320, 240};
int gTicks = 0;
// Set after setup, just before the timer starts, so elapsed_ms leaves out the start-up time.
DWORD gStart = 0;

// User and system time of the whole process. The microseconds are added before dividing, so 0.7 s
// and 0.6 s give 1300 ms.
long CpuMs() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

// Paints the whole client area with 0x00RRGGBB through the drawing layer, so
// the window core knows the image changed and presents it.
void Fill(HWND window, uint32_t color) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  // Only the low byte of each argument counts: 0x112233 passes 0x11, 0x1122 and 0x112233, giving
  // red 0x11, green 0x22, blue 0x33.
  HBRUSH brush = CreateSolidBrush(RGB(color >> 16, color >> 8, color));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

// Clears to one colour and draws a red square in the middle, then reads the
// frame back before showing it.
void RenderGl(HWND window) {
  HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR format;
  memset(&format, 0, sizeof format);
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.cColorBits = 8;
  format.cDepthBits = 16;
  int chosen = ChoosePixelFormat(dc, &format);
  BOOL set = SetPixelFormat(dc, chosen, &format);
  // The context and making it current are each tried only if the step before worked, and stay 0
  // otherwise. The line below is printed either way, so a test can see which step failed.
  HGLRC context = set ? wglCreateContext(dc) : 0;
  BOOL current = context ? wglMakeCurrent(dc, context) : 0;
  printf("gl format %d set %d context %d current %d\n", chosen, set, context != 0, current);
  if (!current) return;
  RECT client;
  GetClientRect(window, &client);
  glViewport(0, 0, client.right, client.bottom);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With both matrices at identity the vertices are clip coordinates, so the square covers the
  // middle half of each side: in a 320x240 client, x 80 to 240 and y 60 to 180.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_QUADS);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0.5f, 0.5f);
  glVertex2f(-0.5f, 0.5f);
  glEnd();
  glFinish();
  unsigned char centre[4] = {0, 0, 0, 0}, corner[4] = {0, 0, 0, 0};
  // Read before the swap, since the back buffer is undefined afterwards. The centre should be red,
  // 255 0 0, and the corner the clear colour, about 64 128 191 with 8 bits per channel.
  glReadPixels(client.right / 2, client.bottom / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
  glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  printf("gl centre %d %d %d corner %d %d %d\n", centre[0], centre[1], centre[2], corner[0],
         corner[1], corner[2]);
  printf("gl swap %d\n", SwapBuffers(dc));
}

// Takes one unsigned 16-bit half of lParam: 0x00780140 gives 320 with shift 0 and 120 with shift
// 16.
int Coordinate(LPARAM lParam, int shift) {
  return static_cast<int>((static_cast<uint32_t>(lParam) >> shift) & 0xFFFFu);
}

// Handled messages return 0 after printing. WM_CLOSE falls through to DefWindowProcA, whose
// default is to destroy the window; WM_DESTROY then prints the totals and posts the quit that ends
// the loop in main.
LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // Bit 30 of lParam is the previous key state: 0 for a fresh press, 1 for a repeat while
      // held.
      printf("KEYDOWN 0x%02X repeat %u\n", wParam, (static_cast<uint32_t>(lParam) >> 30) & 1u);
      return 0;
    case WM_KEYUP: printf("KEYUP 0x%02X\n", wParam); return 0;
    case WM_CHAR: printf("CHAR 0x%02X\n", wParam); return 0;
    case WM_MOUSEMOVE: printf("MOUSEMOVE %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_LBUTTONDOWN: printf("LBUTTONDOWN %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_LBUTTONUP: printf("LBUTTONUP %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_RBUTTONDOWN: printf("RBUTTONDOWN %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_RBUTTONUP: printf("RBUTTONUP %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_SIZE: printf("SIZE %d %d\n", Coordinate(lParam, 0), Coordinate(lParam, 16)); return 0;
    case WM_CLOSE: printf("CLOSE\n"); break;
    case WM_TIMER:
      ++gTicks;
      // Consecutive ticks get different colours, 0x010203 then 0x020406, so each repaint really
      // changes the image.
      if (gOptions.redraw) Fill(window, static_cast<uint32_t>(gTicks) * 0x010203u);
      // The time limit is checked only on a tick, so --seconds needs --timer to take effect. The
      // unsigned subtraction stays right when the tick count wraps.
      if (gOptions.seconds > 0 && GetTickCount() - gStart >= static_cast<DWORD>(gOptions.seconds) * 1000u) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      printf("ticks %d elapsed_ms %u cpu_ms %ld\n", gTicks, GetTickCount() - gStart, CpuMs());
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Returns 0, which makes main print the usage, for missing names, an unknown option or a missing
// value. Each value is consumed with ++i so the loop doesn't take it for an option.
int ParseOptions(int argc, char** argv) {
  if (argc < 3) return 0;
  gOptions.className = argv[1];
  gOptions.title = argv[2];
  for (int i = 3; i < argc; ++i) {
    const char* option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // The two flags are tested before the null check on value, so either may be the last argument.
    if (strcmp(option, "--redraw") == 0) gOptions.redraw = 1;
    else if (strcmp(option, "--gl") == 0) gOptions.gl = 1;
    else if (value == nullptr) return 0;
    else if (strcmp(option, "--fill") == 0) gOptions.fill = strtol(argv[++i], nullptr, 16);
    else if (strcmp(option, "--timer") == 0) gOptions.timerMs = atoi(argv[++i]);
    else if (strcmp(option, "--seconds") == 0) gOptions.seconds = atoi(argv[++i]);
    else if (strcmp(option, "--size") == 0 && i + 2 < argc) {
      gOptions.width = atoi(argv[++i]);
      gOptions.height = atoi(argv[++i]);
    }
    else return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Output to a pipe is fully buffered by default; line buffering lets a waiting test see "ready"
  // and each message at once.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!ParseOptions(argc, argv)) {
    fprintf(stderr, "usage: x11_probe CLASS TITLE [--size W H] [--fill RRGGBB] [--timer MS] "
                    "[--redraw] [--seconds S] [--gl]\n");
    return 2;
  }
  WNDCLASSEXA windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.lpszClassName = gOptions.className;
  if (RegisterClassExA(&windowClass) == 0) return 1;
  HWND window = CreateWindowExA(0, gOptions.className, gOptions.title, WS_OVERLAPPEDWINDOW, 0, 0,
                                gOptions.width, gOptions.height, 0, 0, 0, nullptr);
  if (window == 0) return 1;
  // Painted before the window is shown, so the image already has its colour when first presented.
  if (gOptions.fill >= 0) Fill(window, static_cast<uint32_t>(gOptions.fill));
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  PresentWindow(window);
  if (gOptions.gl) RenderGl(window);
  gStart = GetTickCount();
  if (gOptions.timerMs > 0) SetTimer(window, 1, static_cast<UINT>(gOptions.timerMs), nullptr);
  printf("ready\n");
  MSG message;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageA(&message, 0, 0, 0) > 0) {
    // Turns key presses into the WM_CHAR messages behind the CHAR lines.
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // After WM_QUIT, wParam holds the code given to PostQuitMessage, here 0.
  return static_cast<int>(message.wParam);
}
