#pragma once
// Finding operands by position in an upper-case line, without reading past
// its NUL: the first operand is the text after the first blank, the second the
// text after the first comma, leading blanks and tabs skipped.
#include <cstdint>

#include "text/text.h"

// The first byte at p that is neither a blank nor a tab (a NUL stops it).
inline const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}
inline char* SkipBlanks(char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Position of the first `ch` before the line's end (CR or NUL), or nullptr.
inline const char* FindInLine(const char* p, char ch) {
  int32_t at = FindChar(p, ch);
  return at == -1 ? nullptr : p + at - 1;
}
inline char* FindInLine(char* p, char ch) {
  int32_t at = FindChar(p, ch);
  return at == -1 ? nullptr : p + at - 1;
}

inline const char* FirstOperand(const char* text) {
  const char* blank = FindInLine(text, ' ');
  return blank ? SkipBlanks(blank + 1) : nullptr;
}

inline const char* SecondOperand(const char* text) {
  const char* comma = FindInLine(text, ',');
  return comma ? SkipBlanks(comma + 1) : nullptr;
}

// ParseNumber, except that a quoted constant cut short by the line's end reads
// zeros for the bytes past the NUL instead of reading them (the value is the
// one ParseNumber gives in a zero-filled line buffer).
inline int32_t NumberAt(const char* p) {
  if (p[0] != '\'') return ParseNumber(p);
  uint32_t value = 0;
  bool ended = false;
  for (int32_t i = 1; i <= 4; ++i) {
    ended = ended || p[i] == 0;
    value = (value << 8) | (ended ? 0u : static_cast<uint8_t>(p[i]));
  }
  return static_cast<int32_t>(value);
}
