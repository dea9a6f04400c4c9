// Character scans and byte helpers for NUL-terminated lines and caption lists.
#include <cstring>

#include "text/text.h"

const char* SkipChar(const char* p, char ch) {
  while ((*p == ch || *p == '\t') && *p != '\0') ++p;
  // A line that ends in blanks yields the byte after its NUL; line buffers are
  // zero-filled, so that byte reads as 0.
  if (*p == '\0' || *p == '\r') return p + 1;
  return p;
}

char* SkipChar(char* p, char ch) {
  return const_cast<char*>(SkipChar(static_cast<const char*>(p), ch));
}

int32_t FindChar(const char* p, char ch) {
  for (int32_t i = 0;; ++i) {
    // Compare before testing for the end, so NUL and CR can be found.
    if (p[i] == ch) return i + 1;
    if (p[i] == '\r' || p[i] == '\0') return -1;
  }
}

int32_t SameBytes(const void* a, const void* b, int32_t n) {
  if (n <= 0) return 1;
  return std::memcmp(a, b, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

void ZeroBytes(void* p, int32_t n) {
  if (n > 0) std::memset(p, 0, static_cast<size_t>(n));
}

void CopyBytes(void* dst, const void* src, int32_t n) {
  if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
}

int32_t GetListItem(const char* list, char* dst, int32_t n) {
  int32_t length = 0;
  for (int32_t item = 1; item <= n; ++item) {
    // An item that starts at the closing NUL is empty, and nothing lies beyond it.
    if (*list == '\0') return 0;
    length = 0;
    while (static_cast<unsigned char>(list[length]) >= 16) ++length;
    std::memcpy(dst, list, static_cast<size_t>(length + 1));
    dst[length + 1] = '\0';
    if (list[length] == '\0') {
      dst[length] = '\0';
      if (item < n) return 0;
      break;
    }
    list += length + 2;
  }
  return length;
}
