// Pixel addressing and the colour format.
#include "primitives.h"

int32_t MulDivTrunc(uint32_t a, uint32_t b, uint32_t c) {
  // The divide faults on a zero divisor or a quotient wider than 32 bits;
  // both come back as the failure value instead.
  if (b == 0) return -1;
  uint64_t quotient = (static_cast<uint64_t>(c) * a) / b;
  if (quotient > 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(quotient));
}

int32_t PixelIndex(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Compared unsigned so negative coordinates fall outside too; everything
  // outside is sent to pixel 0.
  if (static_cast<uint32_t>(y) < static_cast<uint32_t>(height) &&
      static_cast<uint32_t>(x) < static_cast<uint32_t>(width)) {
    return x + y * width;
  }
  return 0;
}

void WritePixel(const PixelBuffer& buffer, int32_t x, int32_t y, uint32_t color) {
  buffer.Pixels[PixelIndex(x, y, buffer.Width, buffer.Height)] = color;
}

uint32_t ReadPixel(const PixelBuffer& buffer, int32_t x, int32_t y) {
  return buffer.Pixels[PixelIndex(x, y, buffer.Width, buffer.Height)];
}

uint32_t PackColor(uint32_t r, uint32_t g, uint32_t b, int32_t /*depth*/) {
  return ((r & 0xFF) << 16) + ((g & 0xFF) << 8) + (b & 0xFF);
}

ColorParts UnpackColor(uint32_t color, int32_t /*depth*/) {
  return ColorParts{(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF};
}
