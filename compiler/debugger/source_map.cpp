/*
 * Finds the source line behind a code offset, and the offset or address behind a line or label.
 * Lines count from 1, so 0 means none. The text lookups fall back to an empty text or the plain
 * number for a line out of range.
 */
#include "debugger/source_map.h"

#include <strings.h>

#include <algorithm>

uint32_t LineAtOffset(const SourceMap& map, uint32_t offset) {
  // The last line starting at or before the offset; lines that made bytes
  // never overlap.
  const auto after = std::upper_bound(map.Lines.begin(), map.Lines.end(), offset,
                                      [](uint32_t at, const SourceLineBytes& line) { return at < line.Offset; });
  if (after == map.Lines.begin()) return 0;
  const SourceLineBytes& line = *(after - 1);
  // A line at offset 0x10 with a Count of 3 covers 0x10 to 0x12; 0x13 gives 0.
  return offset - line.Offset < line.Count ? line.Line : 0;
}

uint32_t CodeLineFrom(const SourceMap& map, uint32_t line, uint32_t* offset) {
  uint32_t found = 0;
  for (const SourceLineBytes& bytes : map.Lines) {
    if (bytes.Line >= line && (found == 0 || bytes.Line < found)) {
      found = bytes.Line;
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
