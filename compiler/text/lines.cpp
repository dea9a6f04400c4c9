// Line counting, line tables and line fetching over caller-owned texts.
#include <cstring>

#include "text/text.h"

int32_t CountLines(const char* text, int32_t size) {
  // The first byte is examined even when size is 0.
  int32_t count = 2;
  int32_t i = 0;
  do {
    if (text[i] == '\r') ++count;
    ++i;
  } while (i < size);
  return count;
}

int32_t BuildLineTable(const char* text, uint32_t* table, int32_t size, int32_t maxEntries) {
  if (maxEntries <= 0) return 0;
  table[0] = 0;
  int32_t entries = 1;
  for (int32_t i = 0; i < size && entries < maxEntries; ++i) {
    if (text[i] == '\n') table[entries++] = static_cast<uint32_t>(i + 1);
  }
  return entries;
}

int32_t LineStart(int32_t n, const uint32_t* table, int32_t count) {
  if (n <= 0 || n > count) return -1;
  return static_cast<int32_t>(table[n - 1]);
}

int32_t FindLineEnd(const char* p, int32_t max) {
  int32_t i = 0;
  do {
    if (p[i] == '\r' || p[i] == '\0') return i + 1;
    ++i;
  } while (i < max);
  return -1;
}

// Steps 3 to 5 shared by both fetches: end the line in the text itself with a
// NUL, turn its tabs into blanks, and copy the line with its NUL.
static int32_t TakeLine(char* line, char* dst, int32_t max) {
  int32_t k = FindLineEnd(line, max);
  if (k == -1) return -1;
  line[k - 1] = '\0';
  for (int32_t i = 0; i < k - 1; ++i) {
    if (line[i] == '\t') line[i] = ' ';
  }
  std::memcpy(dst, line, static_cast<size_t>(k));
  return k;
}

int32_t GetLine(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count) {
  if (n >= count) return -1;
  int32_t start = LineStart(n, table, count);
  if (start == -1) return -1;
  return TakeLine(text + start, dst, max);
}

int32_t GetLineByScan(int32_t n, char* text, char* dst, int32_t max, int32_t count) {
  if (n >= count) return -1;
  if (n == 0) n = 1;
  // The line begins right after the (n - 1)-th LF; at most max bytes are walked.
  int32_t start = 0;
  for (int32_t found = 0; found < n - 1; ++start) {
    if (start >= max) return -1;
    if (text[start] == '\n') ++found;
  }
  return TakeLine(text + start, dst, max);
}

int32_t NormalizeLine(char* buf, int32_t len) {
  if (len <= 0) return 0;
  int32_t s = 0;
  while (s < len && (buf[s] == ' ' || buf[s] == '\t')) ++s;
  if (s >= len || buf[s] == '\0') {
    std::memset(buf, 0, static_cast<size_t>(len));
    return 0;
  }
  const int32_t rest = len - s;
  int32_t n = rest;
  for (int32_t i = 0; i < rest && buf[s + i] != '\0'; ++i) {
    if (buf[s + i] == ';') {
      n = i;
      break;
    }
  }
  std::memmove(buf, buf + s, static_cast<size_t>(n));
  std::memset(buf + n, 0, static_cast<size_t>(len - n));
  return n;
}
