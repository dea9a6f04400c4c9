#pragma once
// What one assembly keeps from reading its source once: every line prepared
// into one text, a record per line, and the symbol table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "line_kinds.h"
#include "operands/symbols.h"

// Where a kept line comes from.
struct LineSource {
  int32_t File;
  int32_t Line;       // 1-based in its file
  int32_t Context;    // index in AssemblyRun::Contexts, -1 for a line of the set's files
  int32_t Expansion;  // index in AssemblyRun::Expanded, -1 for a line as written
};

// Lines that come one after the other from one file, in one context, as
// written: where the first of them comes from. A program's own lines are one
// run, so a source of millions of lines keeps a handful of these; each
// expanded line is a run of its own.
struct SourceRun {
  uint32_t First;  // its first line's index in Lines
  LineSource From;
};

// A line that failed while the lines were gathered (a missing file, an IF
// without ENDIF): the whole reason, which the passes report for it.
struct GatherFault {
  uint32_t Line;  // index in Lines
  LineFault Fault;
  std::string Reason;  // "" when the LineFault says it all
};

// A construct met that only some families have, and where.
struct FamilyMarker {
  uint8_t Families = 0;  // FamilyBit of each family that has it; 0: none met
  std::string Word;      // as written
  std::string Where;     // 'line 3' in the set's first file, 'NAME:3' in another
  int32_t File = 0;
  int32_t Line = 0;
};

// What the one reading of the lines finds out about the family of a source
// that no option names: its [SYNTAX] line, the first marker of each family,
// and whether it reads like nasm written for the Morvek family.
struct FamilyWatch {
  bool On = false;       // no option or [SYNTAX] line named the family: the markers say which
  SyntaxFamily Wanted = SyntaxFamily::kMorvek;  // the family the lines so far call for
  bool DirectiveSeen = false;  // a directive line was kept: a [SYNTAX] line after it comes late
  // The lines must be read again in the family found, or not at all: the
  // gathering stops.
  bool Stop = false;
  FamilyMarker SyntaxLine;  // the [SYNTAX] line that named the family
  FamilyMarker Masm;        // MASM alone has it
  FamilyMarker Nasm;        // nasm alone has it
  FamilyMarker NotMorvek;   // MASM and nasm have it, Morvek not (ORG as a line)
  // A source nothing marks whose instructions are in lower case and that
  // writes decimal-looking numbers gets a note.
  bool UpperSeen = false;
  bool LowerSeen = false;
  FamilyMarker Number;  // the first number of two or more decimal digits without '#'
  int64_t NumberValue = 0;
};

struct AssemblyRun {
  const SourceSet* Set = nullptr;  // what is read
  SyntaxFamily Family = SyntaxFamily::kMorvek;  // the lines are read in it
  FamilyWatch Watch;
  // The prepared lines, each NUL-terminated, in order: room for the set's
  // files is made once and left untouched until written, so what comments
  // and blanks leave out costs no memory; included and expanded lines make
  // more room as they come.
  std::unique_ptr<char[]> Text;
  size_t TextUsed;
  size_t TextRoom;
  std::vector<KeptLine> Lines;     // every line assembled, in order
  std::vector<SourceRun> Origins;  // in line order
  SymbolTable Symbols;
  size_t Defines;  // the first symbols: the -D constants
  std::vector<IncludedFile> Included;
  std::vector<SourceContext> Contexts;
  std::vector<std::string> Expanded;
  std::vector<GatherFault> Faults;  // in line order
};

// Prepares and classifies every line of the set, its included files and its
// expansions once, and declares the names of its label and constant lines.
void ScanSources(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run);

// Keeps one line: prepared, classified, its name declared. `keepCase` as the
// [CASE] lines before it say.
void KeepLine(AssemblyRun& run, const char* text, uint32_t length, bool keepCase, const LineSource& from);

// Where kept line `index` comes from.
LineSource SourceOfLine(const AssemblyRun& run, uint32_t index);

// Declares a constant before the first line, for -D: `value` is its
// expression.
void KeepDefine(AssemblyRun& run, const char* name, uint32_t nameLength, const char* value, uint32_t valueLength);
