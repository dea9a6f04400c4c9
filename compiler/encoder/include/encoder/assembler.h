#pragma once
// The assembler: a source set and options in; the image, a record per source
// line, every fault, the symbols, and the origin and code size of the first
// byte out. It reads each line once, keeps what it read, and has no caps but
// memory. The workbench and the command line are adapters around it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encoder/code_size.h"
#include "operands/line_fault.h"
#include "operands/syntax_family.h"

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

// How short the encodings are, as nasm's -O0, -O1 and -Ox name the steps.
enum class Optimization : uint8_t {
  kNone,        // -O0: the family's fixed widths
  kImmediates,  // -O1: sign-extended byte immediates and short displacements; jumps keep their long form
  kShortest,    // -Ox (and Morvek's -O, [OPTIMIZE]): short jumps where they reach too
};

struct AssembleOptions {
  // The family the set is read in (--syntax); without it the source says
  // which, by a [SYNTAX] line or the constructs only one family has.
  std::optional<SyntaxFamily> Syntax;
  uint32_t Origin = 0;              // the origin until an ORG line
  CodeSize Code = CodeSize::k16;    // until a BITS line
  bool KeepCase = false;            // quoted text keeps its case from the first line ([CASE EXACT])
  // The encodings from the first line on (-O, -O0, -O1, -Ox); without it
  // the family's own default.
  std::optional<Optimization> Optimize;
  uint32_t FaultLimit = 0;          // stop once this many faults are found; 0: find them all
  // Where INCLUDE looks after the including file's folder, in order (-I).
  std::vector<std::string> IncludeFolders;
  // Constants known before the first line: "NAME" (1) or "NAME=VALUE" (-D).
  std::vector<std::string> Defines;
  // The lines that macros, REPT and IRP may make together; the line whose
  // expansion would pass it fails with its reason.
  uint32_t ExpandedLineLimit = 8000000;
  // What the lines of included files and expansions may take, their text
  // and records, each line counted as it is kept or made, and the most an
  // included file may hold; what passes it fails with its reason. At most
  // 2 GiB - 1.
  uint32_t TextLimit = uint32_t{256} << 20;
  // One AssembledLine per line in the result. Without them (a program only
  // written out) a large source takes much less memory; faults and symbols
  // still name their lines.
  bool LineRecords = true;
  // Called once every line of the set has been read: the passes do not read
  // the texts again, so their memory may go back for a while.
  std::function<void()> SourcesRead;
};

// How lines came to be assembled where they stand: a file an INCLUDE line
// read, a macro called, or a REPT or IRP block repeated at a line.
enum SourceContextKind : uint8_t { kContextInclude = 1, kContextMacro = 2, kContextRepeat = 3 };

struct SourceContext {
  uint8_t Kind;      // SourceContextKind
  int32_t File;      // the line that brought the lines in
  int32_t Line;
  int32_t Parent;    // that line's own context, -1 for a line of the set's files
  std::string Name;  // the macro's name, or REPT or IRP
};

// What one source line made: offset and run-time address of its first byte,
// and how many bytes it made (0 for a failing line).
struct AssembledLine {
  int32_t File;       // index in the source set, then in AssemblyResult::Included
  int32_t Line;       // 1-based in its file
  int32_t Context;    // index in AssemblyResult::Contexts, -1 for a line of the set's files
  int32_t Expansion;  // the line as expanded (AssemblyResult::Expanded), -1 when it stands as written
  uint32_t Offset;
  uint32_t Address;
  uint32_t Count;
};

struct AssemblyFault {
  int32_t File;
  int32_t Line;
  LineFault Fault;
  int32_t Context;     // as AssembledLine::Context
  int32_t Expansion;   // as AssembledLine::Expansion
  std::string Reason;  // the whole reason when it is longer than a LineFault holds ("" otherwise)
};

enum SymbolEntryKind : uint8_t { kEntryLabel = 1, kEntryConstant = 2 };

struct SymbolEntry {
  std::string Name;
  uint8_t Kind;   // SymbolEntryKind
  int64_t Value;  // a label's address, a constant's value (0 when it cannot be formed)
  int32_t File;
  int32_t Line;
};

// A file an INCLUDE line read: its name as the messages give it, and its text.
struct IncludedFile {
  SourceText Source;
  std::unique_ptr<char[]> Text;  // what Source points at
};

// A segment of a program that names its segments: its bytes in the image,
// which start on a paragraph, and the bytes it takes in memory (its
// uninitialised tail, a stack, are past the bytes written).
struct AssembledSegment {
  std::string Name;
  uint32_t Offset;  // in the image, a multiple of 16
  uint32_t Size;    // bytes in the image
  uint32_t Extent;  // bytes in memory, at least Size
};

// An address in a segment of the program (-1: the flat image, whose frame is
// where the program is loaded).
struct SegmentAddress {
  int32_t Segment = -1;
  uint32_t Offset = 0;
};

struct AssemblyResult {
  std::vector<uint8_t> Image;        // no bytes past the last line's
  std::vector<AssembledLine> Lines;  // every line assembled, in order: included and expanded ones where they go
                                     // (empty without AssembleOptions::LineRecords)
  std::vector<AssemblyFault> Faults; // in source order; empty when the image is good
  std::vector<SymbolEntry> Symbols;  // in order of declaration
  uint32_t Origin;                   // in force at the image's first byte
  CodeSize Code;                     // of the image's first byte
  std::vector<IncludedFile> Included;     // file set.Files.size() + k is Included[k]
  std::vector<SourceContext> Contexts;
  std::vector<std::string> Expanded;      // the text of expanded lines (parameters replaced)
  // A program of segments: where each lies, the image offsets of the words
  // that hold a segment's frame (the loader adds the load segment to each),
  // where it starts and where its stack is. A flat program has no segments
  // or relocations, starts at its origin and leaves the stack to its loader.
  std::vector<AssembledSegment> Segments;
  std::vector<uint32_t> Relocations;
  SegmentAddress Entry;
  SegmentAddress Stack;
  SyntaxFamily Family = SyntaxFamily::kMorvek;  // the family the set was read in
  // What chose it: "--syntax", "[SYNTAX MASM] at line 1", "'.MODEL' at line
  // 3"; "" for a Morvek source nothing marked.
  std::string FamilyChosenBy;
  std::vector<std::string> Notes;  // what the user should know though nothing failed ("note: ...")
};

// The file with index `file` (of the set, or one that was included).
const SourceText& SourceFileOf(const SourceSet& set, const AssemblyResult& result, int32_t file);

// The fault's reason as the user reads it.
std::string FaultReason(const AssemblyFault& fault);

void Assemble(const SourceSet& set, const AssembleOptions& options, AssemblyResult& result);

// Why a name (upper case) cannot be a macro's or a -D constant's: it is an
// instruction, a register or a keyword of the family (MacroNameFault); -1
// when it can.
int32_t ReservedNameFault(const std::string& name, SyntaxFamily family = SyntaxFamily::kMorvek);

// The names the set declares and where, without assembling it (values 0).
void ScanNames(const SourceSet& set, const AssembleOptions& options, std::vector<SymbolEntry>& names);
