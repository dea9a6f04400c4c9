// Rectangle copies between the images of two contexts.
#include <cstring>
#include "draw/draw_internal.h"

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop) {
  if (rop != SRCCOPY || width < 0 || height < 0) return 0;
  DrawObject* d = DrawLookup(dst, kDrawContext);
  DrawObject* s = DrawLookup(src, kDrawContext);
  if (d == nullptr || s == nullptr) return 0;
  DrawBitmap* to = nullptr;
  DrawBitmap* from = nullptr;
  // A context without an image copies nothing, which is no failure.
  if (DrawTarget(dst, &to) == nullptr || DrawTarget(src, &from) == nullptr) return 1;

  // Clip in 64 bits so that no coordinate can overflow on the way.
  int64_t dx = x, dy = y, sx = srcX, sy = srcY, w = width, h = height;
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (w > to->width - dx) w = to->width - dx;
  if (w > from->width - sx) w = from->width - sx;
  if (h > to->height - dy) h = to->height - dy;
  if (h > from->height - sy) h = from->height - sy;
  if (w <= 0 || h <= 0) return 1;

  d->context.dirty = 1;
  size_t bytes = static_cast<size_t>(w) * 4;
  // Within one image the rows go bottom-up when the copy moves down, so each
  // row is read before it is overwritten.
  bool upward = to == from && dy > sy;
  for (int64_t i = 0; i < h; i++) {
    int64_t r = upward ? h - 1 - i : i;
    std::memmove(to->pixels + (dy + r) * to->width + dx,
                 from->pixels + (sy + r) * from->width + sx, bytes);
  }
  return 1;
}
