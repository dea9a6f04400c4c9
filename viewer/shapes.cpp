// Lines, gradients, blends and shaded discs, all in integer arithmetic over the
// current half; clipping is left to PixelIndex.
#include <cmath>

#include "framebuffer.h"
#include "primitives.h"

PolarOffset PolarPoint(int32_t radius, int32_t index) {
  // Angles from a full turn on wrap round once more; anything further out is
  // reduced the same way so the table is never left.
  uint32_t i = static_cast<uint32_t>(index);
  if (i >= static_cast<uint32_t>(kTrigEntries)) i %= kTrigEntries;
  // lrint rounds to nearest, ties to even, in the default rounding mode.
  long double c = static_cast<long double>(CosTable[i]) * radius;
  long double s = static_cast<long double>(SinTable[i]) * radius;
  return PolarOffset{static_cast<int32_t>(std::lrint(c)), static_cast<int32_t>(std::lrint(s))};
}

void DrawLine(const PixelBuffer& buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
  const int64_t dx = static_cast<int64_t>(x1) - x0;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  const int64_t n = std::llrint(length);
  if (n <= 0) return;
  // From the end point back towards the start; the start point itself is not drawn.
  for (int64_t c = n; c >= 1; --c) {
    WritePixel(buffer, static_cast<int32_t>(x0 + dx * c / n), static_cast<int32_t>(y0 + dy * c / n), color);
  }
}

void FillGradient(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  const ColorParts base = UnpackColor(color, buffer.Depth);
  // Bottom row in the base colour, each row above it brighter by base × i / h.
  for (int32_t i = 0; i < h; ++i) {
    const int32_t row = y + h - i;
    const uint32_t rowColor = PackColor(base.R + MulDivTrunc(i, h, base.R), base.G + MulDivTrunc(i, h, base.G),
                                        base.B + MulDivTrunc(i, h, base.B), buffer.Depth);
    DrawLine(buffer, x, row, x + w, row, rowColor);
  }
}

void BlendRect(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  const ColorParts s = UnpackColor(color, buffer.Depth);
  for (int32_t row = y; row < y + h; ++row) {
    for (int32_t column = x; column < x + w; ++column) {
      const ColorParts d = UnpackColor(ReadPixel(buffer, column, row), buffer.Depth);
      WritePixel(buffer, column, row, PackColor((s.R + d.R) >> 1, (s.G + d.G) >> 1, (s.B + d.B) >> 1, buffer.Depth));
    }
  }
}

void DrawShadedDisc(const PixelBuffer& buffer, int32_t cx, int32_t cy, int32_t r, uint32_t color) {
  const ColorParts base = UnpackColor(color, buffer.Depth);
  uint32_t current = color;
  int32_t k = 0;
  // Concentric circles from the rim inwards, each a little brighter; radius 0
  // is the centre point.
  for (int32_t rho = r; rho >= 0; --rho) {
    for (int32_t a = 900; a >= 1; --a) {
      const PolarOffset p = PolarPoint(rho, a);
      if (static_cast<int32_t>(current) > 0) {
        WritePixel(buffer, cx + p.S, cy + p.C, current);
        WritePixel(buffer, cx - p.S, cy + p.C, current);
        WritePixel(buffer, cx - p.S, cy - p.C, current);
        WritePixel(buffer, cx + p.S, cy - p.C, current);
      }
    }
    current = PackColor(base.R + MulDivTrunc(k, r, base.R), base.G + MulDivTrunc(k, r, base.G),
                        base.B + MulDivTrunc(k, r, base.B), buffer.Depth);
    ++k;
  }
}
