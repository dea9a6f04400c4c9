#pragma once
// The lexical classes every reader of source text shares: blanks, the
// characters of a name, digits. One table, so the line scan, the operand
// reader, the expression evaluator and the data lines agree on what a word is.
#include <cstdint>
#include <initializer_list>

enum CharClass : uint8_t {
  kCharBlank = 1,   // a blank or a tab
  kCharName = 2,    // letters, digits, '_', '@', '.', '?' and every byte from 0x80
  kCharDigit = 4,   // 0-9
  kCharHex = 8,     // 0-9, A-F, a-f
  kCharLower = 16,  // a-z
  kCharWordEnd = 32,  // a blank, a tab or the NUL that ends a line: where a word of a line ends
};

struct CharTable {
  uint8_t Of[256];
};

constexpr CharTable MakeCharTable() {
  CharTable t{};
  t.Of[0] = kCharWordEnd;
  t.Of[static_cast<uint8_t>(' ')] = kCharBlank | kCharWordEnd;
  t.Of[static_cast<uint8_t>('\t')] = kCharBlank | kCharWordEnd;
  for (int c = '0'; c <= '9'; ++c) t.Of[c] = kCharName | kCharDigit | kCharHex;
  for (int c = 'A'; c <= 'Z'; ++c) t.Of[c] = kCharName | (c <= 'F' ? kCharHex : 0);
  for (int c = 'a'; c <= 'z'; ++c) t.Of[c] = kCharName | kCharLower | (c <= 'f' ? kCharHex : 0);
  for (char c : {'_', '@', '.', '?'}) t.Of[static_cast<uint8_t>(c)] = kCharName;
  for (int c = 0x80; c < 256; ++c) t.Of[c] = kCharName;
  return t;
}

inline constexpr CharTable kChars = MakeCharTable();

constexpr bool HasClass(char c, uint8_t cls) { return (kChars.Of[static_cast<uint8_t>(c)] & cls) != 0; }
constexpr bool IsBlank(char c) { return HasClass(c, kCharBlank); }
constexpr bool IsNameChar(char c) { return HasClass(c, kCharName); }
// Operand text reads '$' (the current address) as part of the word it stands in.
constexpr bool IsOperandChar(char c) { return c == '$' || HasClass(c, kCharName); }
constexpr bool IsDigit(char c) { return HasClass(c, kCharDigit); }
constexpr bool IsHexDigit(char c) { return HasClass(c, kCharHex); }
constexpr char UpperOf(char c) { return HasClass(c, kCharLower) ? static_cast<char>(c - 'a' + 'A') : c; }

// Quoted text at p (p[0] is its quote) runs to the next lone quote of the
// same kind; a doubled quote inside stands for one quote ('it''s'). The
// length up to and with the closing quote, or 0 when none comes before `end`
// or a NUL.
inline int32_t QuotedLength(const char* p, const char* end) {
  const char quote = p[0];
  for (const char* q = p + 1; q < end && *q != '\0'; ++q) {
    if (*q != quote) continue;
    if (q + 1 < end && q[1] == quote) {
      ++q;
      continue;
    }
    return static_cast<int32_t>(q - p + 1);
  }
  return 0;
}

// The length of the word at p: up to a blank or the line's NUL.
inline int32_t WordLength(const char* p) {
  int32_t n = 0;
  while (!HasClass(p[n], kCharWordEnd)) ++n;
  return n;
}

// The first character at p that is not a blank (a NUL stops it).
inline const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}
inline char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}
