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
