// Preparing and classifying source lines.
#include "operands/source_lines.h"

#include <cstring>
#include <initializer_list>

#include "operands/line_fault.h"
#include "operands/line_words.h"
#include "text/chars.h"

namespace {

// A character as a prepared line holds it: upper case, a tab as a blank; and
// the characters that end the quick copy: a comment's ';', a quote, a NUL.
struct PreparedChars {
  char Of[256];
  bool Stops[256];
};

constexpr PreparedChars MakePreparedChars() {
  PreparedChars t{};
  for (int c = 0; c < 256; ++c) t.Of[c] = UpperOf(static_cast<char>(c));
  t.Of[static_cast<uint8_t>('\t')] = ' ';
  for (const char c : {';', '\'', '"', '\0'}) t.Stops[static_cast<uint8_t>(c)] = true;
  return t;
}

constexpr PreparedChars kPrepared = MakePreparedChars();

// Whether any of the eight characters of v is one a prepared line holds
// otherwise (a lower-case letter, a tab) or one that ends the quick copy (a
// ';', a quote, or a NUL, which fails the line): a byte's high bit marks it.
// Bytes from 0x80 on are left as they are.
inline bool NeedsPreparing(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const uint64_t ascii = ~v & kHighs;  // the bytes below 0x80
  const uint64_t low = v & ~kHighs;    // their seven low bits
  const uint64_t aboveA = (low + kOnes * (0x80 - 'a')) & kHighs;      // >= 'a'
  const uint64_t aboveZ = (low + kOnes * (0x80 - 'z' - 1)) & kHighs;  // > 'z'
  uint64_t marked = aboveA & ~aboveZ;
  for (const char c : {'\0', '\t', ';', '\'', '"'}) {
    const uint64_t x = low ^ (kOnes * static_cast<uint8_t>(c));
    marked |= (x - kOnes) & ~x & kHighs;  // a byte equal to c
  }
  return (marked & ascii) != 0;
}

// A line that holds a NUL fails: it prepares to nothing.
int32_t NulInLine(char* dst) {
  dst[0] = '\0';
  return kFaultNulInLine;
}

}  // namespace

int32_t PrepareLine(const char* text, uint32_t length, bool keepCase, char* dst, uint32_t* written) {
  *written = 0;
  dst[0] = '\0';
  if (length > kLongestLine) return kFaultLineTooLong;
  uint32_t i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  uint32_t j = 0;
  // Up to the first comment or quote, eight characters at a time while none
  // of them needs changing, else one table read a character.
  while (i < length) {
    uint64_t v = 0;
    if (i + 8 <= length && (std::memcpy(&v, text + i, 8), !NeedsPreparing(v))) {
      std::memcpy(dst + j, &v, 8);
      i += 8, j += 8;
      continue;
    }
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (kPrepared.Stops[c]) break;
    dst[j++] = kPrepared.Of[c];
    ++i;
  }
  char quote = 0;
  for (; i < length && (quote != 0 || text[i] != ';'); ++i) {
    const char c = text[i];
    if (c == '\0') return NulInLine(dst);
    // A ';' inside quotes is text; a doubled quote closes and opens again.
    if (quote != 0) {
      if (c == quote) quote = 0;
      dst[j++] = c == '\t' ? ' ' : keepCase ? c : UpperOf(c);
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    dst[j++] = kPrepared.Of[static_cast<uint8_t>(c)];
  }
  // What is left is the comment, where a NUL fails the line as well.
  if (i < length && std::memchr(text + i, '\0', length - i) != nullptr) return NulInLine(dst);
  while (j > 0 && dst[j - 1] == ' ') --j;
  dst[j] = '\0';
  *written = j;
  return kFaultNone;
}

namespace {

// The length of a line's first word: up to a blank, a colon or the line's end.
int32_t FirstWordLength(const char* line) {
  int32_t n = 0;
  while (!HasClass(line[n], kCharWordEnd) && line[n] != ':') ++n;
  return n;
}

LineShape Faulty(int32_t fault) { return LineShape{kLineFaulty, 0, fault, 0, 0}; }

// The row of a word the filter looks for, in that place; nullptr for any
// other word. Most words start as none of those do.
const LineWord* FilteredWord(const char* word, int32_t length, SyntaxFamily family, WordPlace place,
                             WordFilter filter) {
  if (!MayStartWord(StartsOfWords(family, place, filter), *word)) return nullptr;
  const LineWord* row = FindLineWord(word, length, family, place);
  return row != nullptr && WordInFilter(*row, filter) ? row : nullptr;
}

// A word that makes a declaring line, and a directive word.
const LineWord* DeclaringWord(const char* word, int32_t length, SyntaxFamily family, WordPlace place) {
  return FilteredWord(word, length, family, place, kFilterDeclaring);
}
const LineWord* DirectiveWord(const char* word, int32_t length, SyntaxFamily family, WordPlace place) {
  return FilteredWord(word, length, family, place, kFilterDirective);
}

}  // namespace

LineShape ClassifyLine(const char* line, SyntaxFamily family) {
  const char first = line[0];
  if (first == '\0') return LineShape{kLineEmpty, 0, kFaultNone, 0, 0};
  if (first == '[') return LineShape{kLineDirective, 0, kFaultNone, 0, 0};
  if (first == '@') {
    // "@@" is the anonymous label; an instruction may follow it on its line.
    if (line[1] != '@' || (line[2] != '\0' && line[2] != ':' && line[2] != ' ')) {
      return Faulty(kFaultNotAnInstruction);
    }
    const char* body = SkipBlanks(line + 2 + (line[2] == ':' ? 1 : 0));
    return LineShape{static_cast<uint8_t>(*body == '\0' ? kLineEmpty : kLineStatement), 1, kFaultNone, 0,
                     static_cast<int32_t>(body - line)};
  }
  const int32_t n = FirstWordLength(line);
  if (family != SyntaxFamily::kMorvek) {
    // A directive word, first ('.MODEL') or after a name ('CODE SEGMENT').
    if (DirectiveWord(line, n, family, kPlaceFirst) != nullptr) return LineShape{kLineWord, 0, kFaultNone, 0, 0};
    const char* next = SkipBlanks(line + n);
    if (line[n] == ' ' && DirectiveWord(next, WordLength(next), family, kPlaceSecond) != nullptr) {
      return LineShape{kLineWord, 0, kFaultNone, 0, static_cast<int32_t>(next - line)};
    }
  }
  if (first < 'A' || first > 'Z') return Faulty(kFaultNotAnInstruction);
  if (line[n] == ':') {
    const char* body = SkipBlanks(line + n + 1);
    // 'DONE: .EXIT': a directive word after the label.
    if (family != SyntaxFamily::kMorvek && DirectiveWord(body, WordLength(body), family, kPlaceFirst) != nullptr) {
      return LineShape{kLineWord, 0, kFaultNone, n, static_cast<int32_t>(body - line)};
    }
    return LineShape{static_cast<uint8_t>(*body == '\0' ? kLineEmpty : kLineStatement), 0, kFaultNone, n,
                     static_cast<int32_t>(body - line)};
  }
  // The first word ends at a blank or the line's end from here on.
  const LineWord* word = DeclaringWord(line, n, family, kPlaceFirst);
  if (word != nullptr && word->Kind == kWordEnd) {
    return LineShape{kLineEnd, 0, kFaultNone, 0, static_cast<int32_t>(SkipBlanks(line + n) - line)};
  }
  // 'DB DB' is data, the byte DB: a data word is never the name of its line.
  if (word != nullptr && word->Kind == kWordData) return LineShape{kLineStatement, 0, kFaultNone, 0, 0};
  const char* second = line[n] == ' ' ? SkipBlanks(line + n) : line + n;
  const int32_t m = WordLength(second);
  const LineWord* named = m == 0 ? nullptr : DeclaringWord(second, m, family, kPlaceSecond);
  switch (named != nullptr ? named->Kind : static_cast<uint8_t>(kWordReserved)) {
    case kWordLabel: return LineShape{kLineEmpty, 0, kFaultNone, n, 0};
    case kWordProcEnd: return LineShape{kLineEmpty, 0, kFaultNone, 0, 0};
    case kWordData: return LineShape{kLineStatement, 0, kFaultNone, n, static_cast<int32_t>(second - line)};
    case kWordConstant: {
      const char* expression = SkipBlanks(second + m);
      return LineShape{kLineConstant, 0, kFaultNone, n, static_cast<int32_t>(expression - line)};
    }
    default: return LineShape{kLineStatement, 0, kFaultNone, 0, 0};
  }
}

namespace {

// Skips `word` (upper case) at p when it stands there as a whole word in any
// case; the position after it, or nullptr.
const char* SkipWord(const char* p, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (UpperOf(*p) != *word) return nullptr;
  }
  return *p == ' ' || *p == '\t' || *p == '\0' || *p == ';' || *p == ']' || *p == '\r' ? p : nullptr;
}

}  // namespace

int32_t CaseDirective(const char* line) {
  const char* p = SkipBlanks(line);
  if (*p != '[') return kNoCaseDirective;
  p = SkipWord(SkipBlanks(p + 1), "CASE");
  if (p == nullptr) return kNoCaseDirective;
  p = SkipBlanks(p);
  const char* exact = SkipWord(p, "EXACT");
  const char* upper = SkipWord(p, "UPPER");
  const char* end = exact ? SkipBlanks(exact) : upper ? SkipBlanks(upper) : nullptr;
  if (end == nullptr || (*end != ']' && *end != '\0' && *end != ';' && *end != '\r')) return kCaseUnknown;
  return exact ? kCaseExact : kCaseUpper;
}
