// Reading a number operand and telling a real literal from a misspelt word:
// ParseNumber gives -1 both for a bad digit and for FFFFFFFF, and a jump must
// not turn a misspelt label into a jump to FFFFFFFF.
#include "line_draft.h"
#include "text/text.h"

namespace {

int32_t DigitValue(char c, int32_t radix) {
  int32_t v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < radix ? v : -1;
}

// At least one digit, every byte up to the terminator a digit, and for
// hexadecimal no set bit shifted out of 32 bits.
int32_t WellFormedDigits(const char* p, int32_t radix) {
  int32_t digits = 0;
  uint32_t value = 0;
  for (;; ++p) {
    char c = *p;
    if (c == '\0' || c == ' ' || c == '\r' || (radix == 16 && c == ':')) break;
    int32_t d = DigitValue(c, radix);
    if (d < 0) return 0;
    if (radix == 16 && (value >> 28) != 0) return 0;
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
    ++digits;
  }
  return digits > 0 ? 1 : 0;
}

}  // namespace

int32_t ReadNumber(const char* p, int32_t* valid) {
  if (p[0] == '\'') {
    // Four characters, the first most significant; bytes beyond the NUL count
    // as 0, as they read in the zero-filled line buffer.
    uint32_t value = 0;
    int32_t present = 1;
    for (int32_t i = 1; i <= 4; ++i) {
      uint8_t c = 0;
      if (present && p[i] != '\0') c = static_cast<uint8_t>(p[i]);
      else present = 0;
      value = (value << 8) | c;
    }
    *valid = present;
    return static_cast<int32_t>(value);
  }
  if (p[0] == '-') *valid = WellFormedDigits(p + 1, 16);
  else if (p[0] == '#' && p[1] == '-') *valid = WellFormedDigits(p + 2, 10);
  else if (p[0] == '#' && p[1] == 'B') *valid = WellFormedDigits(p + 2, 2);
  else if (p[0] == '#') *valid = WellFormedDigits(p + 1, 10);
  else *valid = WellFormedDigits(p, 16);
  return ParseNumber(p);
}
