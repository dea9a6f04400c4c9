#pragma once
// The assembled program as one value, between the assembler and whoever
// writes, lists, runs or debugs it: its format, its image and segments,
// where it starts, the words the loader relocates, the bytes each source
// line made and the symbols. Made once from an AssemblyResult, which it
// takes over (the texts of included files and expansions come with it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/assembler.h"
#include "encoder/code_size.h"

// How the program is written and loaded: a flat .com image at its origin, a
// boot sector or disk image, or an MZ .exe of segments.
enum class ProgramFormat : uint8_t { kCom, kBoot, kMz };

// A segment's bytes: from image offset Offset, Size written and Extent taken
// in memory. Its frame is Offset / 16 paragraphs past the load segment.
struct ProgramSegment {
  uint32_t Offset;
  uint32_t Size;
  uint32_t Extent;
};

// A segment:offset whose segment counts paragraphs from the load segment.
struct FarAddress {
  uint32_t Segment;
  uint32_t Offset;
};

struct Program {
  ProgramFormat Format = ProgramFormat::kCom;
  std::vector<uint8_t> Image;
  std::vector<ProgramSegment> Segments;  // empty for a flat image
  uint32_t Origin = 0;                   // in force at the image's first byte
  CodeSize Code = CodeSize::k16;         // of the image's first byte
  uint32_t Extent = 0;                   // bytes the loaded program takes, at least the image
  FarAddress Entry{};                    // CS:IP
  FarAddress Stack{};                    // SS:SP (a flat program's is its loader's)
  std::vector<uint32_t> Relocations;     // image offsets of words that hold a frame, in order
  // The bytes each line made, the assembler's records (their run-time
  // address is what a failed assembly still knows): every line assembled,
  // in order (empty without line records).
  std::vector<AssembledLine> Spans;
  std::vector<SymbolEntry> Symbols;      // in order of declaration
  // What the spans name: the set's files then the included ones (the set
  // is not owned: it must outlive the program), how lines came to be where
  // they stand, the text of expanded lines.
  const SourceSet* Set = nullptr;
  std::vector<IncludedFile> Included;
  std::vector<SourceContext> Contexts;
  std::vector<std::string> Expanded;
  SyntaxFamily Family = SyntaxFamily::kMorvek;  // the family its source was read in
  std::string FamilyChosenBy;                   // what chose it ("" for a Morvek source nothing marked)
};

// The program the assembly of `set` made, taking over `result`'s parts: MZ
// when it names segments, else .com.
Program MakeProgram(const SourceSet& set, AssemblyResult&& result);

// The file with index `file` of the program's sources.
const SourceText& ProgramFile(const Program& program, int32_t file);

// Line n (1-based) of the text as written, up to its line end; empty for a
// line outside the text.
std::string_view SourceLine(const SourceText& text, uint32_t n);

// A span's line as written, or as expanded in a macro; its file's line
// otherwise.
std::string_view SpanText(const Program& program, const AssembledLine& span);

// The line of the set's first file that brought a span in: its own line,
// or the INCLUDE line or macro call (REPT, IRP) its outermost context
// stands at; 0 for a line another file of the set brought.
uint32_t OwnLineOf(const Program& program, const AssembledLine& span);
