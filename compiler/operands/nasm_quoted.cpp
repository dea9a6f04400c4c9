// nasm's quoted text and its escapes.
#include "operands/nasm_quoted.h"

namespace {

int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to `most` hex digits at p; their count.
int32_t ReadHexDigits(const char* p, const char* end, int32_t most, uint32_t* value) {
  int32_t n = 0;
  *value = 0;
  while (n < most && p + n < end && HexDigitValue(p[n]) >= 0) {
    *value = *value * 16 + static_cast<uint32_t>(HexDigitValue(p[n]));
    ++n;
  }
  return n;
}

// A code point as UTF-8, up to the six bytes 31 bits take.
void AppendUtf8(std::string* text, uint32_t code) {
  code &= 0x7FFFFFFF;
  if (code < 0x80) {
    *text += static_cast<char>(code);
    return;
  }
  const int32_t n = code < 0x800 ? 2 : code < 0x10000 ? 3 : code < 0x200000 ? 4 : code < 0x4000000 ? 5 : 6;
  *text += static_cast<char>(((0xFFu << (8 - n)) & 0xFFu) | (code >> (6 * (n - 1))));
  for (int32_t k = n - 2; k >= 0; --k) *text += static_cast<char>(0x80u | ((code >> (6 * k)) & 0x3Fu));
}

// The escape after a backslash at p; where it ends.
const char* ReadEscape(const char* p, const char* end, std::string* text) {
  const char c = *p;
  static constexpr char kSimple[][2] = {{'a', 7}, {'b', 8}, {'t', 9}, {'n', 10}, {'v', 11},
                                        {'f', 12}, {'r', 13}, {'e', 27}};
  for (const auto& simple : kSimple) {
    if (c == simple[0]) {
      *text += simple[1];
      return p + 1;
    }
  }
  if (c >= '0' && c <= '7') {
    // Up to three octal digits, kept to a byte.
    uint32_t value = 0;
    int32_t n = 0;
    while (n < 3 && p + n < end && p[n] >= '0' && p[n] <= '7') value = value * 8 + static_cast<uint32_t>(p[n++] - '0');
    *text += static_cast<char>(value & 0xFF);
    return p + n;
  }
  uint32_t value = 0;
  if (c == 'x') {
    const int32_t n = ReadHexDigits(p + 1, end, 2, &value);
    // '\x' with no digit is the letter.
    *text += n == 0 ? 'x' : static_cast<char>(value);
    return p + 1 + n;
  }
  if (c == 'u' || c == 'U') {
    const int32_t want = c == 'u' ? 4 : 8;
    if (ReadHexDigits(p + 1, end, want, &value) == want) {
      AppendUtf8(text, value);
      return p + 1 + want;
    }
  }
  // Any other character stands for itself: \\ \' \" \` \?
  *text += c;
  return p + 1;
}

}  // namespace

bool ReadNasmQuoted(const char* p, const char* end, std::string* text, int32_t* used) {
  const char quote = *p;
  text->clear();
  const char* q = p + 1;
  while (q < end && *q != quote) {
    if (quote == '`' && *q == '\\' && q + 1 < end) {
      q = ReadEscape(q + 1, end, text);
      continue;
    }
    *text += *q++;
  }
  if (q >= end) return false;
  *used = static_cast<int32_t>(q + 1 - p);
  return true;
}

bool NasmCharacterValue(const std::string& text, uint64_t* value) {
  if (text.size() > 8) return false;
  *value = 0;
  for (size_t i = text.size(); i-- > 0;) *value = *value << 8 | static_cast<uint8_t>(text[i]);
  return true;
}
