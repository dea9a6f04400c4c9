#pragma once
// How a program's bytes map to its source: which line made the bytes at an
// image offset, where a line's bytes start, where a label points, and each
// line as written. The debugger asks only this; SourceMapOf makes it from
// the assembled program (a program without source leaves it empty).
#include <cstdint>
#include <string>
#include <vector>

#include "program/program.h"

// The bytes line `Line` made: `Count` of them from image offset `Offset`.
struct SourceLineBytes {
  uint32_t Line;
  uint32_t Offset;
  uint32_t Count;
};

// A label and its run-time address (the offset in its segment in 16-bit
// code, the linear address in 32-bit code).
struct SourceLabel {
  std::string Name;
  uint32_t Address;
};

struct SourceMap {
  std::vector<SourceLineBytes> Lines;  // the lines that made bytes, in image order
  std::vector<SourceLabel> Labels;
  std::vector<std::string> Texts;      // line N as written at N - 1, blanks at either end cut
  // Beside Texts: where a line stands when it is not line N of the source
  // itself ("INC/DOS.INC:7", "12+" for a line a macro made); "" for line N.
  std::vector<std::string> Places;
  // Beside Texts: the source's own line that brought line N in (the
  // INCLUDE line, the macro call), N itself for one of its own. Missing
  // entries are the line itself.
  std::vector<uint32_t> OwnLines;
};

// The map of an assembled program: line N of the set's first file as
// written is line N; a line of an included file or of an expansion that
// made bytes is a line after the source's own, named by its place
// ("INC/DOS.INC:7", "12+"). The labels come with it.
SourceMap SourceMapOf(const Program& program);

// The line whose bytes hold image offset `offset`; 0 when none does.
uint32_t LineAtOffset(const SourceMap& map, uint32_t offset);
// The bytes of that line in *bytes (false when no line holds the offset);
// with `whole`, of the source's own line with every line it brought in, and
// that line's number.
bool LineBytesAt(const SourceMap& map, uint32_t offset, bool whole, SourceLineBytes* bytes);
// The source's own line that stands for line N (OwnLines).
uint32_t OwnLine(const SourceMap& map, uint32_t line);
// The first line from `line` on that made bytes (a blank or comment line
// stands for the code after it; a line that made none itself, the first
// line it brought in), and its first offset; 0 when there is none.
uint32_t CodeLineFrom(const SourceMap& map, uint32_t line, uint32_t* offset);
// A label's address by its name, in any case; false when there is none.
bool LabelAddress(const SourceMap& map, const std::string& name, uint32_t* address);
// Line N as written; "" when the map does not have it.
const char* LineText(const SourceMap& map, uint32_t line);
// How messages name line N: "7", or where it stands in another file or an
// expansion ("INC/DOS.INC:7").
std::string LineName(const SourceMap& map, uint32_t line);
// "line 7", or "INC/DOS.INC:7" for a line the map names by its place.
std::string LinePlace(const SourceMap& map, uint32_t line);
