// workbench_text_probe WINDOW X,Y,TEXT...: whether the window shows the
// texts as the workbench draws them: all of them drawn together, in this
// order, in the workbench's font and text yellow (so that touching glyphs
// blend as they do in the window), over one of the colours around them, give
// every pixel they touch. Edge pixels count as much as strokes, so no face
// needs fully covered pixels. Prints "yes" or "no"; exits 0 for yes.
// The platform's names come before Xlib's macros (None, Bool, Status).
#include "platform/draw.h"
#include "platform/window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kBlack = 0;

struct Placed {
  int x, y;
  const char* text;
};

// The texts in `font` and text yellow over an image of one colour.
std::vector<uint32_t> DrawnAlone(HFONT font, const std::vector<Placed>& texts, uint32_t fill) {
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateCompatibleBitmap(0, kWidth, kHeight);
  SelectObject(dc, bitmap);
  int width = 0, height = 0;
  uint32_t* pixels = ContextPixels(dc, &width, &height);
  std::fill_n(pixels, width * height, fill);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  for (const Placed& t : texts) TextOutA(dc, t.x, t.y, t.text, static_cast<int>(std::strlen(t.text)));
  std::vector<uint32_t> drawn(pixels, pixels + width * height);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return drawn;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: workbench_text_probe WINDOW X,Y,TEXT...\n");
    return 2;
  }
  std::vector<Placed> texts;
  for (int i = 2; i < argc; ++i) {
    int x = 0, y = 0, consumed = 0;
    if (std::sscanf(argv[i], "%d,%d,%n", &x, &y, &consumed) < 2 || consumed == 0) {
      std::fprintf(stderr, "workbench_text_probe: not X,Y,TEXT: %s\n", argv[i]);
      return 2;
    }
    texts.push_back({x, y, argv[i] + consumed});
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 2;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 2;
  const auto shown = [&](int px, int py) {
    return px < attributes.width && py < attributes.height ? static_cast<uint32_t>(XGetPixel(image, px, py) & 0xFFFFFF)
                                                           : 0xFFFFFFFFu;
  };

  // The reference drawing needs no window system.
  PlatformUseHeadless();
  const HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Lucida Console");
  const std::vector<uint32_t> alone = DrawnAlone(font, texts, kBlack);
  // The backgrounds: the commonest colours of the untouched pixels right
  // beside the touched ones.
  std::map<uint32_t, int> seen;
  bool touched = false;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (alone[i] == kBlack) continue;
    touched = true;
    const int x = i % kWidth, y = i / kWidth;
    for (int py = std::max(y - 1, 0); py <= std::min(y + 1, kHeight - 1); ++py) {
      for (int px = std::max(x - 1, 0); px <= std::min(x + 1, kWidth - 1); ++px) {
        if (alone[py * kWidth + px] == kBlack) ++seen[shown(px, py)];
      }
    }
  }
  std::vector<std::pair<int, uint32_t>> byCount;
  for (const auto& [colour, count] : seen) byCount.push_back({count, colour});
  std::sort(byCount.rbegin(), byCount.rend());
  if (byCount.size() > 3) byCount.resize(3);
  std::vector<std::vector<uint32_t>> expected;
  for (const auto& candidate : byCount) expected.push_back(DrawnAlone(font, texts, candidate.second));
  bool same = touched && !expected.empty();
  for (int i = 0; same && i < kWidth * kHeight; ++i) {
    if (alone[i] == kBlack) continue;
    const uint32_t got = shown(i % kWidth, i / kWidth);
    bool any = false;
    for (const std::vector<uint32_t>& e : expected) any = any || got == e[i];
    same = any;
  }
  std::printf("%s\n", same ? "yes" : "no");
  DeleteObject(font);
  XDestroyImage(image);
  XCloseDisplay(display);
  return same ? 0 : 1;
}
