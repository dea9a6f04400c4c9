// workbench_probe WINDOW WHERE...: reads the window's pixels once and prints
// one line per WHERE: "X,Y" gives the pixel as rrggbb; "X,Y,W,H" gives how
// many pixels of that rectangle are text yellow (ffff00). Much faster than a
// screenshot tool per pixel, so the workbench scenario stays short.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: workbench_probe WINDOW X,Y[,W,H]...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 1;
  auto pixel = [&](int x, int y) -> unsigned long {
    if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return 0;
    return XGetPixel(image, x, y) & 0xFFFFFF;
  };
  for (int i = 2; i < argc; ++i) {
    int x = 0, y = 0, w = 0, h = 0;
    const int n = std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h);
    if (n == 2) {
      std::printf("%06lx\n", pixel(x, y));
    } else if (n == 4) {
      int yellow = 0;
      for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) yellow += pixel(col, row) == 0xFFFF00;
      std::printf("%d\n", yellow);
    } else {
      std::printf("?\n");
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
