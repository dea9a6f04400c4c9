#pragma once
// The assembler: a source set and options in; the image, a record per source
// line, every fault, the symbols, and the origin and code size of the first
// byte out. It reads each line once, keeps what it read, and has no caps but
// memory. The workbench and the command line are adapters around it.
#include <cstdint>
#include <string>
#include <vector>

#include "encoder/code_size.h"
#include "operands/line_fault.h"

// One named text. Lines end at CR LF, LF alone or CR alone.
struct SourceText {
  std::string Name;
  const char* Text;  // not owned: it must outlive the assembly
  uint32_t Size;
  std::vector<uint32_t> LineStarts;  // where each line starts; one empty text is one empty line
};

// The texts assembled one after the other, as one program.
struct SourceSet {
  std::vector<SourceText> Files;
};

// A text named `name` with its line starts.
SourceText MakeSourceText(std::string name, const char* text, uint32_t size);

struct AssembleOptions {
  uint32_t Origin = 0;              // the origin until an ORG line
  CodeSize Code = CodeSize::k16;    // until a BITS line
  bool KeepCase = false;            // quoted text keeps its case from the first line ([CASE EXACT])
  bool Optimize = false;            // the shortest encodings from the first line ([OPTIMIZE], -O)
  uint32_t FaultLimit = 0;          // stop once this many faults are found; 0: find them all
};

// What one source line made: offset and run-time address of its first byte,
// and how many bytes it made (0 for a failing line).
struct AssembledLine {
  int32_t File;  // index in the source set
  int32_t Line;  // 1-based in its file
  uint32_t Offset;
  uint32_t Address;
  uint32_t Count;
};

struct AssemblyFault {
  int32_t File;
  int32_t Line;
  LineFault Fault;
};

enum SymbolEntryKind : uint8_t { kEntryLabel = 1, kEntryConstant = 2 };

struct SymbolEntry {
  std::string Name;
  uint8_t Kind;   // SymbolEntryKind
  int64_t Value;  // a label's address, a constant's value (0 when it cannot be formed)
  int32_t File;
  int32_t Line;
};

struct AssemblyResult {
  std::vector<uint8_t> Image;        // no bytes past the last line's
  std::vector<AssembledLine> Lines;  // every line of every file, in order
  std::vector<AssemblyFault> Faults; // in source order; empty when the image is good
  std::vector<SymbolEntry> Symbols;  // in order of declaration
  uint32_t Origin;                   // in force at the image's first byte
  CodeSize Code;                     // of the image's first byte
};

void Assemble(const SourceSet& set, const AssembleOptions& options, AssemblyResult& result);

// The names the set declares and where, without assembling it (values 0).
void ScanNames(const SourceSet& set, const AssembleOptions& options, std::vector<SymbolEntry>& names);
