#pragma once
// Integer drawing primitives over the framebuffer's current half. Colours are
// 0x00RRGGBB. There is one clipping rule: a pixel outside the picture maps to
// index 0, so stray writes land on the top-left pixel and stray reads return it.
#include <cstdint>

struct PixelBuffer {
  uint32_t* Pixels;  // first pixel of the current half
  int32_t Width;     // 1024
  int32_t Height;    // 768
  int32_t Depth;     // bits per pixel, always 32
};

struct ColorParts {
  uint32_t R;
  uint32_t G;
  uint32_t B;
};

// (c × a) / b over unsigned 32-bit operands with a 64-bit product, truncated;
// -1 when b is 0 or the quotient does not fit 32 bits.
int32_t MulDivTrunc(uint32_t a, uint32_t b, uint32_t c);
int32_t PixelIndex(int32_t x, int32_t y, int32_t width, int32_t height);
void WritePixel(const PixelBuffer& buffer, int32_t x, int32_t y, uint32_t color);
uint32_t ReadPixel(const PixelBuffer& buffer, int32_t x, int32_t y);
// Channels above 255 keep their low 8 bits. 32 is the only depth in use.
uint32_t PackColor(uint32_t r, uint32_t g, uint32_t b, int32_t depth);
ColorParts UnpackColor(uint32_t color, int32_t depth);

// Point at `radius` on the circle at angle index/10 degrees, from the tables.
struct PolarOffset {
  int32_t C;  // round(cos × radius)
  int32_t S;  // round(sin × radius)
};
PolarOffset PolarPoint(int32_t radius, int32_t index);

void DrawLine(const PixelBuffer& buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color);
void FillGradient(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
void BlendRect(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
void DrawShadedDisc(const PixelBuffer& buffer, int32_t cx, int32_t cy, int32_t r, uint32_t color);
