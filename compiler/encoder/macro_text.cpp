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

// FNV-1a over the word upper-cased, so a word is hashed as it stands.
uint32_t HashWord(const char* p, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t n = 0; n < length; ++n) h = (h ^ static_cast<uint8_t>(UpperOf(p[n]))) * 16777619u;
  return h;
}

}  // namespace

NameTable MakeNameTable(std::vector<std::string> names) {
  NameTable table{std::move(names), {}};
  size_t room = 4;
  while (room < table.Names.size() * 2) room *= 2;  // at most half full
  table.Slots.assign(room, 0);
  for (size_t k = 0; k < table.Names.size(); ++k) {
    const std::string& name = table.Names[k];
    if (FindName(table, name.data(), name.size()) >= 0) continue;  // the first one stays
    size_t slot = HashWord(name.data(), name.size()) & (room - 1);
    while (table.Slots[slot] != 0) slot = (slot + 1) & (room - 1);
    table.Slots[slot] = static_cast<int32_t>(k + 1);
  }
  return table;
}

int32_t FindName(const NameTable& table, const char* p, size_t length) {
  const size_t mask = table.Slots.size() - 1;
  for (size_t slot = HashWord(p, length) & mask;; slot = (slot + 1) & mask) {
    const int32_t entry = table.Slots[slot];
    if (entry == 0) return -1;
    const std::string& name = table.Names[static_cast<size_t>(entry - 1)];
    if (name.size() != length) continue;
    size_t n = 0;
    while (n < length && UpperOf(p[n]) == name[n]) ++n;
    if (n == length) return entry - 1;
  }
}

std::string ReplaceWords(const std::string& line, const NameTable& names, const std::vector<std::string>& values,
                         size_t limit) {
  if (names.Names.empty()) return line;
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
    const int32_t k = FindName(names, line.data() + i, length);
    const bool ampBefore = i > 0 && line[i - 1] == '&';
    const bool ampAfter = i + length < line.size() && line[i + length] == '&';
    if (k < 0 || (quote != 0 && !ampBefore && !ampAfter)) {
      out.append(line, i, length);
      i += length;
      continue;
    }
    // The '&' joins: it goes on either side of a replaced name.
    if (ampBefore && !out.empty() && out.back() == '&') out.pop_back();
    out += values[static_cast<size_t>(k)];
    i += length + (ampAfter ? 1 : 0);
  }
  out.append(line, i, std::string::npos);
  if (out.size() > limit) out.resize(limit);
  return out;
}
