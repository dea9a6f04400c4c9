/*
 * Cuts raw macro text into words and arguments and puts arguments in place of parameter names.
 * Splitting trims the whole list first, which drops its comment, then trims each piece again.
 * Replacement walks a line once, tracking quotes by the same rule as the trimming, and pairs names
 * with values by index.
 */
#include "macro_text.h"

#include "text/chars.h"

std::string UpperWord(const char* at, size_t length) {
  std::string word(at, length);
  for (char& c : word) c = UpperOf(c);
  return word;
}

std::string TrimmedRaw(const char* p, const char* end) {
  // A ';' inside quotes is text, so the quote state decides where the comment starts; an unclosed
  // quote runs to the end.
  const char* stop = p;
  char quote = 0;
  for (; stop < end && (quote != 0 || *stop != ';'); ++stop) {
    if (quote != 0 && *stop == quote) {
      quote = 0;
    } else if (quote == 0 && (*stop == '\'' || *stop == '"')) {
      quote = *stop;
    }
  }
  while (p < stop && IsBlank(*p)) ++p;
  while (stop > p && IsBlank(stop[-1])) --stop;
  return std::string(p, static_cast<size_t>(stop - p));
}

std::vector<std::string> SplitArguments(const char* p, const char* end) {
  std::vector<std::string> arguments;
  const std::string text = TrimmedRaw(p, end);
  if (text.empty()) return arguments;
  std::string current;
  char quote = 0;
  // Depth of '<': just the outermost pair is dropped, so '<<a>,b>' gives the one argument '<a>,b'.
  int32_t angle = 0;
  for (const char c : text) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      current += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      current += c;
    } else if (c == '<' && angle++ == 0) {
      // The brackets only group: they are not part of the argument.
    } else if (c == '>' && angle > 0 && --angle == 0) {
    } else if (c == ',' && angle == 0) {
      arguments.push_back(TrimmedRaw(current.data(), current.data() + current.size()));
      current.clear();
    } else {
      current += c;
    }
  }
  // No comma closes the last argument, so 'a,' gives 'a' and an empty one.
  arguments.push_back(TrimmedRaw(current.data(), current.data() + current.size()));
  return arguments;
}

namespace {

// The index in `names` of the word of `length` characters at p, -1 none.
int32_t NameIndex(const char* p, size_t length, const std::vector<std::string>& names) {
  // Only the text is upper-cased here, so the names must already be in upper case.
  for (size_t k = 0; k < names.size(); ++k) {
    if (names[k].size() != length) continue;
    size_t n = 0;
    while (n < length && UpperOf(p[n]) == names[k][n]) ++n;
    if (n == length) return static_cast<int32_t>(k);
  }
  return -1;
}

}  // namespace

std::string ReplaceWords(const std::string& line, const std::vector<std::string>& names,
                         const std::vector<std::string>& values, size_t limit) {
  if (names.empty()) return line;
  std::string out;
  out.reserve(line.size() + 16);
  char quote = 0;
  size_t i = 0;
  while (i < line.size() && out.size() <= limit) {
    const char c = line[i];
    if (quote == 0 && c == ';') break;
    if (!IsNameChar(c)) {
      if (quote != 0 && c == quote) {
        quote = 0;
      } else if (quote == 0 && (c == '\'' || c == '"')) {
        quote = c;
      }
      out += c;
      ++i;
      continue;
    }
    size_t length = 0;
    while (i + length < line.size() && IsNameChar(line[i + length])) ++length;
    const int32_t k = NameIndex(line.data() + i, length, names);
    const bool ampBefore = i > 0 && line[i - 1] == '&';
    const bool ampAfter = i + length < line.size() && line[i + length] == '&';
    if (k < 0 || (quote != 0 && !ampBefore && !ampAfter)) {
      out.append(line, i, length);
      i += length;
      continue;
    }
    // The '&' joins: it goes on either side of a replaced name.
    if (ampBefore && !out.empty() && out.back() == '&') out.pop_back();
    // The value goes in unscanned, so names inside it stay. With X = 1, 'A&X&B' becomes 'A1B'.
    out += values[static_cast<size_t>(k)];
    i += length + (ampAfter ? 1 : 0);
  }
  // Adds the comment, or what the limit left unread; one long value can overshoot the limit, hence
  // the final cut.
  out.append(line, i, std::string::npos);
  if (out.size() > limit) out.resize(limit);
  return out;
}
