// The assembler's number literals and the number formats of the views.
#include "text/text.h"

// Turns the assembler's number literals into 32-bit values and values back into text. ParseNumber
// picks the base from the first characters and hands the rest to ParseHex, ParseDecimal or
// ParseBinary, which read until a NUL, blank or CR and return -1 at a character outside their
// base. Empty digits give 0. The two formatters write into the caller's buffer, and nothing here
// keeps state between calls.
static bool IsBlankEnd(char c) { return c == '\0' || c == ' ' || c == '\r'; }

int32_t ParseHex(const char* p) {
  uint32_t value = 0;
  for (;; ++p) {
    const char c = *p;
    if (IsBlankEnd(c) || c == ':') return static_cast<int32_t>(value);
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else return -1;
    // Tested before the shift, so leading zeros cost nothing: 012345678 is accepted, while
    // 123456789 fails at its ninth digit.
    if (value & 0xF0000000u) return -1;  // a set bit would be shifted out
    value = (value << 4) | digit;
  }
}

int32_t ParseDecimal(const char* p) {
  uint32_t value = 0;
  for (;; ++p) {
    const char c = *p;
    if (IsBlankEnd(c)) return static_cast<int32_t>(value);
    if (c < '0' || c > '9') return -1;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
}

int32_t ParseBinary(const char* p) {
  uint32_t value = 0;
  for (;; ++p) {
    const char c = *p;
    if (IsBlankEnd(c)) return static_cast<int32_t>(value);
    if (c != '0' && c != '1') return -1;
    value = value * 2u + static_cast<uint32_t>(c - '0');
  }
}

// Subtracts in unsigned arithmetic, so 0x80000000 maps to itself without signed overflow.
static int32_t Negate(int32_t value) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}

// The prefix sets the base: -10 gives -16, #-10 gives -10 and #B101 gives 5.
int32_t ParseNumber(const char* p) {
  switch (p[0]) {
    case '-':
      return Negate(ParseHex(p + 1));
    case '#':
      if (p[1] == '-') return Negate(ParseDecimal(p + 2));
      if (p[1] == 'B') return ParseBinary(p + 2);
      return ParseDecimal(p + 1);
    case '\'': {
      // A four-character constant, the first character most significant.
      uint32_t value = 0;
      for (int i = 1; i <= 4; ++i) value = (value << 8) | static_cast<unsigned char>(p[i]);
      return static_cast<int32_t>(value);
    }
    default:
      return ParseHex(p);
  }
}

int32_t FormatDecimal(uint32_t value, char* dst) {
  char digits[10];
  int32_t n = 0;
  // Runs at least once, so 0 is written as "0"; the digits come out lowest first and are reversed
  // below.
  do {
    digits[n++] = static_cast<char>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  for (int32_t i = 0; i < n; ++i) dst[i] = digits[n - 1 - i];
  dst[n] = '\0';
  return n;
}

void FormatHex8(uint32_t value, char* dst) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) {
    dst[i] = kDigits[value & 0xFu];
    value >>= 4;
  }
  dst[8] = '\0';
}
