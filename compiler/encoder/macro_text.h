#pragma once
// Macro text as written: the words of a raw line, a call's arguments, and a
// body line with its parameters replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/chars.h"

// A word of raw text (name characters).
struct RawWord {
  const char* At;
  uint32_t Length;  // 0: no word there
};

// The word after the blanks at p (nothing past `end`, nothing after ';').
// Inline: the gathering asks it of every line.
inline RawWord NextRawWord(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  const char* start = p;
  while (p < end && IsNameChar(*p)) ++p;
  return RawWord{start, static_cast<uint32_t>(p - start)};
}

// The word is `upper` (written in upper case) in any case. Most words asked
// about are of another length, which settles it at once.
template <size_t N>
bool RawWordIs(const RawWord& word, const char (&upper)[N]) {
  if (word.Length != N - 1) return false;
  for (uint32_t n = 0; n < word.Length; ++n) {
    if (UpperOf(word.At[n]) != upper[n]) return false;
  }
  return true;
}

// The word upper-cased.
std::string UpperWord(const char* at, size_t length);

// The text between p and end without the blanks at either end and without a
// comment.
std::string TrimmedRaw(const char* p, const char* end);

// A call's arguments: separated by commas outside quotes and '<' '>'; an
// argument written in '<' '>' loses them and keeps its commas; blanks around
// each are left out; a comment ends the list.
std::vector<std::string> SplitArguments(const char* p, const char* end);

// Names a word of raw text is looked up among, in any case, with one probe
// a word however many there are: a macro's parameters and LOCAL names.
struct NameTable {
  std::vector<std::string> Names;  // upper case, in order; a name given twice is found as its first
  std::vector<int32_t> Slots;      // open addressing: 1 + the name's index, 0 free
};

// The table of `names` (upper case).
NameTable MakeNameTable(std::vector<std::string> names);

// The index in table.Names of the `length` characters at p in any case, -1
// when they are none of them.
int32_t FindName(const NameTable& table, const char* p, size_t length);

// The line with every whole word that is one of `names` replaced by the
// value beside it. Inside quotes a name is replaced only when written with
// '&' before or after it; outside quotes a '&' beside a replaced name joins
// it to what stands there, and goes. A comment stays as written. What would
// go past `limit` characters is left out.
std::string ReplaceWords(const std::string& line, const NameTable& names, const std::vector<std::string>& values,
                         size_t limit);
