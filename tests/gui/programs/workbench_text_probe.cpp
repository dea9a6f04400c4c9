// workbench_text_probe WINDOW X,Y,TEXT...: whether the window shows the
// texts as the workbench draws them: all of them drawn together, in this
// order, in the workbench's font and text yellow (so that touching glyphs
// blend as they do in the window), and every pixel they cover fully is
// yellow in the window too. Prints "yes" or "no"; exits 0 for yes.
// The platform's names come before Xlib's macros (None, Bool, Status).
#include "platform/draw.h"
#include "platform/window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kYellow = 0xFFFF00;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: workbench_text_probe WINDOW X,Y,TEXT...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 2;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 2;

  // The reference drawing needs no window system.
  PlatformUseHeadless();
  const HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Lucida Console");
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateCompatibleBitmap(0, kWidth, kHeight);
  SelectObject(dc, bitmap);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  for (int i = 2; i < argc; ++i) {
    int x = 0, y = 0, consumed = 0;
    if (std::sscanf(argv[i], "%d,%d,%n", &x, &y, &consumed) < 2 || consumed == 0) {
      std::fprintf(stderr, "workbench_text_probe: not X,Y,TEXT: %s\n", argv[i]);
      return 2;
    }
    const char* text = argv[i] + consumed;
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
  }
  int width = 0, height = 0;
  const uint32_t* expected = ContextPixels(dc, &width, &height);
  int covered = 0;
  bool same = true;
  for (int p = 0; p < width * height; ++p) {
    if (expected[p] != kYellow) continue;
    ++covered;
    const int px = p % width, py = p / width;
    const bool inside = px < attributes.width && py < attributes.height;
    if (!inside || (XGetPixel(image, px, py) & 0xFFFFFF) != kYellow) same = false;
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
  const bool shown = covered > 0 && same;
  std::printf("%s\n", shown ? "yes" : "no");
  DeleteObject(font);
  XDestroyImage(image);
  XCloseDisplay(display);
  return shown ? 0 : 1;
}
