// Number words: digits in a radix, and nasm's way of naming the radix.
#include "operands/number_words.h"

namespace {

// Each character's value as a digit; 99 for a character that is none.
struct DigitValues {
  uint8_t Of[256];
};

constexpr DigitValues MakeDigitValues() {
  DigitValues t{};
  for (int c = 0; c < 256; ++c) t.Of[c] = 99;
  for (int c = '0'; c <= '9'; ++c) t.Of[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t.Of[c] = t.Of[c - 'A' + 'a'] = static_cast<uint8_t>(c - 'A' + 10);
  return t;
}

constexpr DigitValues kDigitValues = MakeDigitValues();

// The radix a letter names before or after nasm's digits; 0 for none.
uint32_t RadixLetter(char c) {
  switch (c | 0x20) {
    case 'x': case 'h': return 16;
    case 'd': case 't': return 10;
    case 'o': case 'q': return 8;
    case 'b': case 'y': return 2;
    default: return 0;
  }
}

// nasm's digits after or before the letter that named their radix: '_' may
// stand anywhere, and none at all is 0 (0x, 0_h).
int32_t ReadNasmDigits(const char* p, int32_t length, uint32_t radix, WideDigits* value) {
  int32_t separators = 0;
  while (separators < length && p[separators] == '_') ++separators;
  if (separators == length) {
    *value = 0;
    return 1;
  }
  return ReadDigits(p, length, radix, value, true);
}

// The `length` digits at p in `Number`, checked for overflow at each digit
// when `mayOverflow`; 0 when a character is no digit of `radix` (or there is
// none), -1 when the value does not fit.
template <typename Number>
int32_t Accumulate(const char* p, int32_t length, uint32_t radix, bool mayOverflow, bool separators, Number* value) {
  Number v = 0;
  int32_t digits = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (separators && p[i] == '_') continue;
    const uint32_t d = kDigitValues.Of[static_cast<uint8_t>(p[i])];
    if (d >= radix) return 0;
    ++digits;
    if (!mayOverflow) {
      v = v * radix + d;
    } else if (__builtin_mul_overflow(v, radix, &v) || __builtin_add_overflow(v, d, &v)) {
      return -1;
    }
  }
  if (digits == 0) return 0;
  *value = v;
  return 1;
}

}  // namespace

int32_t ReadDigits(const char* p, int32_t length, uint32_t radix, WideDigits* value, bool separators) {
  if (length <= 0) return 0;
  if (length > 15) return Accumulate(p, length, radix, length > 31, separators, value);
  uint64_t small = 0;
  const int32_t read = Accumulate(p, length, radix, false, separators, &small);
  if (read == 1) *value = small;
  return read;
}

int32_t ReadNasmNumber(const char* p, int32_t length, WideDigits* value) {
  // A number word starts with a digit, or with '$' and a digit: '$' before
  // anything else marks a name.
  const char lead = length > 0 && p[0] == '$' && length > 1 ? p[1] : length > 0 ? p[0] : '\0';
  if (lead < '0' || lead > '9') return 0;
  uint32_t prefixRadix = 0;
  int32_t prefix = 0;
  if (length > 2 && p[0] == '0' && RadixLetter(p[1]) != 0) {
    prefixRadix = RadixLetter(p[1]);
    prefix = 2;
  } else if (length > 1 && p[0] == '$') {
    prefixRadix = 16;
    prefix = 1;
  }
  const uint32_t suffixRadix = length > 1 ? RadixLetter(p[length - 1]) : 0;
  if (prefixRadix > suffixRadix) return ReadNasmDigits(p + prefix, length - prefix, prefixRadix, value);
  if (suffixRadix > prefixRadix) return ReadNasmDigits(p, length - 1, suffixRadix, value);
  // Neither, or both naming one radix: decimal digits, or no number.
  return ReadDigits(p, length, 10, value, true);
}
