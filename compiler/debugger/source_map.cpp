#include "debugger/source_map.h"

#include <strings.h>

#include <algorithm>

namespace {

// Where a line that is not one of the source's own stands.
std::string PlaceOf(const Program& program, const AssembledLine& span) {
  std::string place = span.File == 0 ? "" : ProgramFile(program, span.File).Name + ":";
  return place + std::to_string(span.Line) + (span.Expansion >= 0 ? "+" : "");
}

// A line as the map shows it, without the blanks at either end.
std::string Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string();
  return std::string(text.substr(start, text.find_last_not_of(" \t") + 1 - start));
}

// The entry of map.Lines whose bytes hold `offset`; -1 when none does.
int64_t EntryAt(const SourceMap& map, uint32_t offset) {
  // The last line starting at or before the offset; lines that made bytes
  // never overlap.
  const auto after = std::upper_bound(map.Lines.begin(), map.Lines.end(), offset,
                                      [](uint32_t at, const SourceLineBytes& line) { return at < line.Offset; });
  if (after == map.Lines.begin()) return -1;
  const SourceLineBytes& line = *(after - 1);
  return offset - line.Offset < line.Count ? after - 1 - map.Lines.begin() : -1;
}

}  // namespace

SourceMap SourceMapOf(const Program& program) {
  SourceMap map;
  if (program.Set == nullptr || program.Set->Files.empty()) return map;
  const SourceText& text = program.Set->Files[0];
  for (uint32_t n = 1; n <= text.LineStarts.size(); ++n) map.Texts.push_back(Trimmed(SourceLine(text, n)));
  map.Places.resize(map.Texts.size());
  for (uint32_t n = 1; n <= map.Texts.size(); ++n) map.OwnLines.push_back(n);
  for (const AssembledLine& span : program.Spans) {
    if (span.Count == 0) continue;
    uint32_t id = static_cast<uint32_t>(span.Line);
    if (span.File != 0 || span.Context >= 0) {
      map.Texts.push_back(Trimmed(SpanText(program, span)));
      map.Places.push_back(PlaceOf(program, span));
      id = static_cast<uint32_t>(map.Texts.size());
      const uint32_t own = OwnLineOf(program, span);
      map.OwnLines.push_back(own != 0 ? own : id);
    }
    map.Lines.push_back(SourceLineBytes{id, span.Offset, span.Count});
  }
  for (const SymbolEntry& symbol : program.Symbols) {
    if (symbol.Kind == kEntryLabel) map.Labels.push_back(SourceLabel{symbol.Name, static_cast<uint32_t>(symbol.Value)});
  }
  return map;
}

uint32_t LineAtOffset(const SourceMap& map, uint32_t offset) {
  const int64_t entry = EntryAt(map, offset);
  return entry < 0 ? 0 : map.Lines[static_cast<size_t>(entry)].Line;
}

uint32_t OwnLine(const SourceMap& map, uint32_t line) {
  return line >= 1 && line <= map.OwnLines.size() ? map.OwnLines[line - 1] : line;
}

bool LineBytesAt(const SourceMap& map, uint32_t offset, bool whole, SourceLineBytes* bytes) {
  const int64_t entry = EntryAt(map, offset);
  if (entry < 0) return false;
  size_t first = static_cast<size_t>(entry);
  *bytes = map.Lines[first];
  if (!whole) return true;
  // The lines a source line brought in follow it in the image, each
  // where the one before ended.
  const uint32_t own = OwnLine(map, bytes->Line);
  while (first > 0 && OwnLine(map, map.Lines[first - 1].Line) == own &&
         map.Lines[first - 1].Offset + map.Lines[first - 1].Count == map.Lines[first].Offset) {
    --first;
  }
  size_t last = static_cast<size_t>(entry);
  while (last + 1 < map.Lines.size() && OwnLine(map, map.Lines[last + 1].Line) == own &&
         map.Lines[last].Offset + map.Lines[last].Count == map.Lines[last + 1].Offset) {
    ++last;
  }
  *bytes = SourceLineBytes{own, map.Lines[first].Offset,
                           map.Lines[last].Offset + map.Lines[last].Count - map.Lines[first].Offset};
  return true;
}

uint32_t CodeLineFrom(const SourceMap& map, uint32_t line, uint32_t* offset) {
  // A line the map names itself, then the source's own lines from `line` on,
  // the first bytes each brought in standing for it.
  uint32_t found = 0, foundOwn = 0;
  for (const SourceLineBytes& bytes : map.Lines) {
    if (bytes.Line == line) {
      *offset = bytes.Offset;
      return line;
    }
    const uint32_t own = OwnLine(map, bytes.Line);
    if (own >= line && (found == 0 || own < foundOwn)) {
      found = bytes.Line;
      foundOwn = own;
      *offset = bytes.Offset;
    }
  }
  return found;
}

bool LabelAddress(const SourceMap& map, const std::string& name, uint32_t* address) {
  for (const SourceLabel& label : map.Labels) {
    if (strcasecmp(label.Name.c_str(), name.c_str()) == 0) {
      *address = label.Address;
      return true;
    }
  }
  return false;
}

const char* LineText(const SourceMap& map, uint32_t line) {
  return line >= 1 && line <= map.Texts.size() ? map.Texts[line - 1].c_str() : "";
}

std::string LineName(const SourceMap& map, uint32_t line) {
  const bool placed = line >= 1 && line <= map.Places.size() && !map.Places[line - 1].empty();
  return placed ? map.Places[line - 1] : std::to_string(line);
}

std::string LinePlace(const SourceMap& map, uint32_t line) {
  const bool placed = line >= 1 && line <= map.Places.size() && !map.Places[line - 1].empty();
  return placed ? map.Places[line - 1] : "line " + std::to_string(line);
}
