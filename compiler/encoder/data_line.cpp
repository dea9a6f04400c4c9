// Data lines DB, DW, DD: a list of numbers and double-quoted strings, in
// order. A number gives its low unit-size bytes, little-endian; a string gives
// its characters one byte each whatever the unit size, so 'DB "ABC",0' keeps
// the terminator a zero-terminated string needs.
#include "encoder/line_encoder.h"
#include "text/text.h"

namespace {

// The longest string a data line may hold.
constexpr int32_t kMaxDataString = 200;

bool IsSeparator(char c) { return c == ' ' || c == ','; }

}  // namespace

int32_t EncodeData(AsmLineContext& ctx, char* line, int32_t unit) {
  AsmLineContext work = ctx;
  const int32_t start = work.ByteCount;
  int32_t i = FindChar(line, ' ');  // one past the first blank
  if (i == -1) return 0;            // no operands: nothing emitted
  for (;;) {
    while (IsSeparator(line[i])) ++i;
    if (line[i] == '\0') break;
    if (line[i] == '"') {
      // The characters up to the closing quote; an unclosed string takes the
      // rest of the line and the line's NUL.
      ++i;
      int32_t n = 0;
      while (line[i + n] != '"' && line[i + n] != '\0') ++n;
      const bool closed = line[i + n] == '"';
      const int32_t bytes = closed ? n : n + 1;
      if (n > kMaxDataString || work.ByteCount + bytes > kLineBytesRoom) {
        ctx.ByteCount = start;
        ctx.Error = -1;
        return -1;
      }
      for (int32_t k = 0; k < bytes; ++k) work.Bytes[work.ByteCount++] = static_cast<uint8_t>(line[i + k]);
      if (!closed) break;
      i += n + 1;
      continue;
    }
    // A number ends at a blank, a comma or the line's end; the comma is
    // blanked so that the number reader stops there.
    int32_t end = i;
    while (line[end] != '\0' && !IsSeparator(line[end])) ++end;
    const char separator = line[end];
    if (separator == ',') line[end] = ' ';
    const uint32_t value = static_cast<uint32_t>(ParseNumber(line + i));
    if (work.ByteCount + unit > kLineBytesRoom) {
      ctx.ByteCount = start;
      ctx.Error = -1;
      return -1;
    }
    for (int32_t k = 0; k < unit; ++k) work.Bytes[work.ByteCount++] = static_cast<uint8_t>(value >> (8 * k));
    if (separator == '\0') break;
    i = end + 1;
  }
  ctx = work;
  return 0;
}
