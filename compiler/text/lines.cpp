// Line counting, line tables and line fetching over caller-owned texts.
#include <cstring>

#include "text/text.h"

namespace {

// What a byte means to a line walk. Plain bytes are 0, so the walks spend one
// table read and one test on most of a line.
enum : uint8_t { kPlain = 0, kEnd = 1, kBlank = 2, kTab = 3, kSemicolon = 4 };

struct ByteClasses {
  uint8_t Of[256];
};

constexpr ByteClasses MakeClasses() {
  ByteClasses c{};
  c.Of[0] = kEnd;
  c.Of[static_cast<unsigned char>('\r')] = kEnd;
  // A line written with LF alone ends there too.
  c.Of[static_cast<unsigned char>('\n')] = kEnd;
  c.Of[static_cast<unsigned char>(' ')] = kBlank;
  c.Of[static_cast<unsigned char>('\t')] = kTab;
  c.Of[static_cast<unsigned char>(';')] = kSemicolon;
  return c;
}

constexpr ByteClasses kClasses = MakeClasses();

// For the copy of a prepared line: the bytes that stop the copy (a line end,
// a ';', a tab to be noted) and the upper-case of every other byte.
struct CopyTables {
  uint8_t Stops[256];
  char Upper[256];
};

constexpr CopyTables MakeCopyTables() {
  CopyTables t{};
  t.Stops[0] = 1;
  t.Stops[static_cast<unsigned char>('\r')] = 1;
  t.Stops[static_cast<unsigned char>('\n')] = 1;
  t.Stops[static_cast<unsigned char>(';')] = 1;
  t.Stops[static_cast<unsigned char>('\t')] = 1;
  for (int ch = 0; ch < 256; ++ch) {
    t.Upper[ch] = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  }
  return t;
}

constexpr CopyTables kCopy = MakeCopyTables();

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

// Steps 3 to 5 shared by both fetches: end the line in the text itself with a
// NUL, turn its tabs into blanks, and copy the line with its NUL. The text is
// changed only once the line end is known to lie within max bytes.
static int32_t TakeLine(char* line, char* dst, int32_t max) {
  bool tabs = false;
  int32_t i = 0;
  for (;;) {
    const uint8_t c = ClassOf(line[i]);
    if (c == kEnd) break;
    tabs = tabs || c == kTab;
    if (++i >= max) return -1;
  }
  line[i] = '\0';
  if (tabs) {
    for (int32_t t = 0; t < i; ++t) {
      if (line[t] == '\t') line[t] = ' ';
    }
  }
  std::memcpy(dst, line, static_cast<size_t>(i + 1));
  return i + 1;
}

int32_t GetLine(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count) {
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

int32_t GetLineByScan(int32_t n, char* text, char* dst, int32_t max, int32_t count) {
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

// The walk behind both normalising fetches. With keepQuotes, text between
// quotes is copied as written; the plain fetch is compiled without the quote
// tracking, so its lines pay nothing for it.
template <bool keepQuotes>
static int32_t NormalizedFetch(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count,
                               int32_t* fetched) {
  *fetched = -1;
  if (n >= count) return -1;
  const int32_t start = LineStart(n, table, count);
  if (start == -1) return -1;
  char* line = text + start;
  // The first byte is examined even for max 0: only a line end fits there.
  if (max <= 0 && ClassOf(line[0]) != kEnd) return -1;
  int32_t i = 0;
  int32_t j = 0;  // bytes written to dst
  bool tabs = false;
  uint8_t c = ClassOf(line[0]);
  // Leading blanks (and tabs, which GetLine makes blanks) are not copied.
  while (c == kBlank || c == kTab) {
    tabs = tabs || c == kTab;
    if (++i >= max) return -1;
    c = ClassOf(line[i]);
  }
  const bool empty = c == kEnd;
  // The rest up to a ';' or the line end, upper-cased.
  [[maybe_unused]] uint8_t quote = 0;
  for (;;) {
    const uint8_t ch = static_cast<uint8_t>(line[i]);
    if (kCopy.Stops[ch] == 0) {
      if constexpr (keepQuotes) {
        if (quote != 0) {
          if (ch == quote) quote = 0;
          dst[j++] = static_cast<char>(ch);
        } else {
          if (ch == '\'' || ch == '"') quote = ch;
          dst[j++] = kCopy.Upper[ch];
        }
      } else {
        dst[j++] = kCopy.Upper[ch];
      }
    } else if (ch == '\t') {
      tabs = true;
      dst[j++] = ' ';
    } else {
      break;
    }
    if (++i >= max) {
      std::memset(dst, 0, static_cast<size_t>(j));
      return -1;
    }
  }
  c = ClassOf(line[i]);
  const bool cut = c == kSemicolon;
  // The comment is not copied, but the line end still has to be found.
  while (c != kEnd) {
    tabs = tabs || c == kTab;
    if (++i >= max) {
      std::memset(dst, 0, static_cast<size_t>(j));
      return -1;
    }
    c = ClassOf(line[i]);
  }
  line[i] = '\0';
  if (tabs) {
    for (int32_t t = 0; t < i; ++t) {
      if (line[t] == '\t') line[t] = ' ';
    }
  }
  *fetched = i + 1;
  if (empty) return 0;
  // Without a comment the result counts the NUL behind the text.
  return cut ? j : j + 1;
}

int32_t GetNormalizedLine(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count,
                          int32_t* fetched) {
  return NormalizedFetch<false>(n, text, table, dst, max, count, fetched);
}

int32_t GetNormalizedLineKeepingQuotes(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max,
                                       int32_t count, int32_t* fetched) {
  return NormalizedFetch<true>(n, text, table, dst, max, count, fetched);
}
