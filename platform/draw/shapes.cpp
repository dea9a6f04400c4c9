// Rectangles, ellipses and rounded rectangles: a 1-pixel outline in the pen,
// the inside in the brush; right and bottom edges are exclusive.
#include <algorithm>
#include <cmath>
#include "draw/draw_internal.h"

namespace {

struct Paint {
  DrawContext* ctx;
  DrawBitmap* bitmap;
  int64_t pen;    // colour, -1 for none
  int64_t brush;  // colour, -1 for none
};

// The context's image with its pen and brush colours; false when nothing can be drawn.
bool PaintOf(HDC dc, Paint* p) {
  p->ctx = DrawTarget(dc, &p->bitmap);
  if (p->ctx == nullptr) return false;
  DrawObject* pen = DrawLookup(p->ctx->pen, kDrawPen);
  p->pen = (pen == nullptr || pen->isNull) ? int64_t{-1} : int64_t{pen->color};
  p->brush = DrawBrushColor(p->ctx->brush);
  p->ctx->dirty = 1;
  return true;
}

void Order(int64_t* a, int64_t* b) {
  if (*a > *b) std::swap(*a, *b);
}

// The pixels of row y whose centres lie inside the box [l, r) × [t, b) with
// corners rounded by quarter ellipses of radii rx, ry; false when none do.
// What a shape call finds before it draws: no context at all (the call
// fails), a context with nothing to draw into (it succeeds doing nothing), or
// its paint and its box with the edges in order.
constexpr int kShapeNoContext = 0;
constexpr int kShapeNothing = 1;
constexpr int kShapeDraws = 2;

int ShapeOf(HDC dc, int left, int top, int right, int bottom, Paint* p, int64_t* l, int64_t* t,
            int64_t* r, int64_t* b) {
  if (DrawLookup(dc, kDrawContext) == nullptr) return kShapeNoContext;
  if (!PaintOf(dc, p)) return kShapeNothing;
  *l = left, *t = top, *r = right, *b = bottom;
  Order(l, r);
  Order(t, b);
  return kShapeDraws;
}

bool RoundedSpan(double l, double t, double r, double b, double rx, double ry, int64_t y,
                 int64_t* x0, int64_t* x1) {
  double yc = static_cast<double>(y) + 0.5;
  if (yc <= t || yc >= b || r <= l) return false;
  double inset = 0;
  if (rx > 0 && ry > 0) {
    double d = 0;
    if (yc < t + ry) d = (t + ry - yc) / ry;
    else if (yc > b - ry) d = (yc - (b - ry)) / ry;
    if (d > 1) return false;
    inset = rx * (1 - std::sqrt(1 - d * d));
  }
  *x0 = static_cast<int64_t>(std::ceil(l + inset - 0.5));
  *x1 = static_cast<int64_t>(std::floor(r - inset - 0.5)) + 1;
  return *x0 < *x1;
}

// A rounded box as a ring: the outline is what lies inside the box but not
// inside the box shrunk by one pixel on every side, so it stays connected
// where the curve is steep as well as where it is flat.
void DrawRounded(Paint& p, int64_t l, int64_t t, int64_t r, int64_t b, double rx, double ry) {
  int64_t first = std::max<int64_t>(t, 0);
  int64_t last = std::min<int64_t>(b, p.bitmap->height);
  double irx = std::max(rx - 1, 0.0), iry = std::max(ry - 1, 0.0);
  for (int64_t y = first; y < last; y++) {
    int64_t o0, o1, i0, i1;
    if (!RoundedSpan(l, t, r, b, rx, ry, y, &o0, &o1)) continue;
    if (!RoundedSpan(l + 1, t + 1, r - 1, b - 1, irx, iry, y, &i0, &i1)) {
      i0 = i1 = o1;
    }
    if (p.brush >= 0) DrawFillRect(p.bitmap, i0, y, i1, y + 1, static_cast<uint32_t>(p.brush));
    if (p.pen >= 0) {
      DrawFillRect(p.bitmap, o0, y, i0, y + 1, static_cast<uint32_t>(p.pen));
      DrawFillRect(p.bitmap, std::max(i1, i0), y, o1, y + 1, static_cast<uint32_t>(p.pen));
    }
  }
}

}  // namespace

void DrawFillRect(DrawBitmap* bitmap, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t color) {
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, bitmap->width);
  y1 = std::min<int64_t>(y1, bitmap->height);
  if (x0 >= x1 || y0 >= y1) return;
  int64_t stride = bitmap->width;
  if (x0 == 0 && x1 == stride) {
    DrawFillPixels(bitmap->pixels + y0 * stride, (y1 - y0) * stride, color);
    return;
  }
  for (int64_t y = y0; y < y1; y++) DrawFillPixels(bitmap->pixels + y * stride + x0, x1 - x0, color);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Paint p;
  int64_t l, t, r, b;
  const int shape = ShapeOf(dc, left, top, right, bottom, &p, &l, &t, &r, &b);
  if (shape != kShapeDraws) return shape == kShapeNoContext ? 0 : 1;
  if (r - l <= 0 || b - t <= 0) return 1;
  if (p.pen >= 0 && p.pen == p.brush) {  // one colour: a single fill
    DrawFillRect(p.bitmap, l, t, r, b, static_cast<uint32_t>(p.pen));
    return 1;
  }
  // Row by row, each row written once from left to right.
  int64_t width = p.bitmap->width;
  int64_t x0 = std::max<int64_t>(l, 0), x1 = std::min<int64_t>(r, width);
  int64_t y0 = std::max<int64_t>(t, 0), y1 = std::min<int64_t>(b, p.bitmap->height);
  if (x0 >= x1) return 1;
  uint32_t pen = static_cast<uint32_t>(p.pen), brush = static_cast<uint32_t>(p.brush);
  for (int64_t y = y0; y < y1; y++) {
    uint32_t* row = p.bitmap->pixels + y * width;
    if (y == t || y == b - 1) {
      if (p.pen >= 0) DrawFillPixels(row + x0, x1 - x0, pen);
      continue;
    }
    if (p.pen >= 0 && l >= 0) row[l] = pen;
    if (p.brush >= 0) {
      int64_t i0 = std::max(l + 1, x0), i1 = std::min(r - 1, x1);
      if (i0 < i1) DrawFillPixels(row + i0, i1 - i0, brush);
    }
    if (p.pen >= 0 && r - 1 < width && r - 1 > l) row[r - 1] = pen;
  }
  return 1;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Paint p;
  int64_t l, t, r, b;
  const int shape = ShapeOf(dc, left, top, right, bottom, &p, &l, &t, &r, &b);
  if (shape != kShapeDraws) return shape == kShapeNoContext ? 0 : 1;
  DrawRounded(p, l, t, r, b, static_cast<double>(r - l) / 2, static_cast<double>(b - t) / 2);
  return 1;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight) {
  Paint p;
  int64_t l, t, r, b;
  const int shape = ShapeOf(dc, left, top, right, bottom, &p, &l, &t, &r, &b);
  if (shape != kShapeDraws) return shape == kShapeNoContext ? 0 : 1;
  // The corner ellipse is cornerWidth × cornerHeight, at most the box itself.
  double rx = std::clamp(static_cast<double>(cornerWidth) / 2, 0.0, static_cast<double>(r - l) / 2);
  double ry = std::clamp(static_cast<double>(cornerHeight) / 2, 0.0, static_cast<double>(b - t) / 2);
  DrawRounded(p, l, t, r, b, rx, ry);
  return 1;
}

BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr || DrawLookup(dc, kDrawContext) == nullptr) return 0;
  int64_t color = DrawBrushColor(brush);
  if (color < 0) return DrawLookup(brush, kDrawBrush) != nullptr;  // a null brush paints nothing
  DrawBitmap* bitmap = nullptr;
  DrawContext* ctx = DrawTarget(dc, &bitmap);
  if (ctx == nullptr) return 1;
  ctx->dirty = 1;
  DrawFillRect(bitmap, rect->left, rect->top, rect->right, rect->bottom, static_cast<uint32_t>(color));
  return 1;
}
