#pragma once
// The VGA's fonts in code page 437, a byte a row, the leftmost pixel in bit
// 7: 16 rows a character for 400 and 480 lines, 8 for 200.
#include <cstdint>

extern const uint8_t kVgaFont8x16[256 * 16];
extern const uint8_t kVgaFont8x8[256 * 8];
