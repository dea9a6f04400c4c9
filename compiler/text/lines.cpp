// Line counting, line tables and line fetching over caller-owned texts.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/text.h"

namespace {

// What a byte means to a line walk: the bytes that end a line are 1, so the
// walks spend one table read and one test on each byte.
enum : uint8_t { kPlain = 0, kEnd = 1 };

struct ByteClasses {
  uint8_t Of[256];
};

constexpr ByteClasses MakeClasses() {
  ByteClasses c{};
  c.Of[0] = kEnd;
  c.Of[static_cast<unsigned char>('\r')] = kEnd;
  // A line written with LF alone ends there too.
  c.Of[static_cast<unsigned char>('\n')] = kEnd;
  return c;
}

constexpr ByteClasses kClasses = MakeClasses();

inline uint8_t ClassOf(char c) { return kClasses.Of[static_cast<uint8_t>(c)]; }

}  // namespace

int32_t CountLines(const char* text, int32_t size) {
  // The first byte is examined even when size is 0.
  if (size <= 0) return text[0] == '\r' ? 3 : 2;
  // A sum without a branch, so the compiler can count many bytes at a time.
  int32_t count = 2;
  for (int32_t i = 0; i < size; ++i) count += text[i] == '\r' ? 1 : 0;
  return count;
}

int32_t BuildLineTable(const char* text, uint32_t* table, int32_t size, int32_t maxEntries) {
  if (maxEntries <= 0) return 0;
  table[0] = 0;
  int32_t entries = 1;
  int32_t i = 0;
  while (i < size && entries < maxEntries) {
    const void* lf = std::memchr(text + i, '\n', static_cast<size_t>(size - i));
    if (lf == nullptr) break;
    i = static_cast<int32_t>(static_cast<const char*>(lf) - text) + 1;
    table[entries++] = static_cast<uint32_t>(i);
  }
  return entries;
}

namespace {

// A line starts after an LF, and after a CR that no LF follows: a CR LF pair
// ends its line once, at the LF.
inline bool StartsAfter(const char* text, uint32_t size, uint32_t q) {
  return text[q] == '\n' || (text[q] == '\r' && (q + 1 == size || text[q + 1] != '\n'));
}

inline void AddStart(uint32_t at, uint32_t* starts, uint32_t room, uint32_t& count) {
  if (count < room) starts[count] = at;
  ++count;
}

}  // namespace

uint32_t IndexLineStarts(const char* text, uint32_t size, uint32_t* starts, uint32_t room) {
  uint32_t count = 0;
  AddStart(0, starts, room, count);
  uint32_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a bit for each byte a line starts after.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const auto crs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    const auto lfs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    // The byte after the sixteenth decides whether a CR there ends its line.
    const uint32_t next = i + 16 < size && text[i + 16] == '\n' ? 1u : 0u;
    uint32_t marks = lfs | (crs & ~((lfs >> 1) | (next << 15)));
    for (; marks != 0; marks &= marks - 1) AddStart(i + static_cast<uint32_t>(__builtin_ctz(marks)) + 1, starts, room, count);
  }
#endif
  for (; i < size; ++i) {
    if (StartsAfter(text, size, i)) AddStart(i + 1, starts, room, count);
  }
  return count;
}

int32_t LineStart(int32_t n, const uint32_t* table, int32_t count) {
  if (n <= 0 || n > count) return -1;
  return static_cast<int32_t>(table[n - 1]);
}

int32_t FindLineEnd(const char* p, int32_t max) {
  int32_t i = 0;
  do {
    if (ClassOf(p[i]) == kEnd) return i + 1;
    ++i;
  } while (i < max);
  return -1;
}

// Shared by both fetches: copies the line, its tabs made blanks, and a NUL
// into dst, once its end is known to lie within max bytes. The text itself
// is never changed.
static int32_t TakeLine(const char* line, char* dst, int32_t max) {
  int32_t i = 0;
  while (ClassOf(line[i]) != kEnd) {
    if (++i >= max) return -1;
  }
  for (int32_t t = 0; t < i; ++t) dst[t] = line[t] == '\t' ? ' ' : line[t];
  dst[i] = '\0';
  return i + 1;
}

int32_t GetLine(int32_t n, const char* text, const uint32_t* table, char* dst, int32_t max, int32_t count) {
  if (n >= count) return -1;
  int32_t start = LineStart(n, table, count);
  if (start == -1) return -1;
  return TakeLine(text + start, dst, max);
}

int32_t LineStartByScan(int32_t n, const char* text, int32_t max) {
  if (n == 0) n = 1;
  // The line begins right after the (n - 1)-th LF; at most max bytes are walked.
  int32_t start = 0;
  for (int32_t found = 0; found < n - 1; ++start) {
    if (start >= max) return -1;
    if (text[start] == '\n') ++found;
  }
  return start;
}

int32_t GetLineByScan(int32_t n, const char* text, char* dst, int32_t max, int32_t count) {
  if (n >= count) return -1;
  const int32_t start = LineStartByScan(n, text, max);
  if (start == -1) return -1;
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
