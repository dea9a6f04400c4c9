#pragma once
// What one assembly keeps from reading its source once: every line prepared
// into one text, a record per line, and the symbol table.
#include <cstdint>
#include <memory>
#include <vector>

#include "encoder/assembler.h"
#include "line_kinds.h"
#include "operands/symbols.h"

struct AssemblyRun {
  // The prepared lines, each NUL-terminated, in order: room for them all is
  // made once and left untouched until written, so what comments and blanks
  // leave out costs no memory.
  std::unique_ptr<char[]> Text;
  size_t TextUsed;
  std::vector<KeptLine> Lines;   // every line of every file, in order
  std::vector<uint32_t> FirstLine;  // per file: the index of its first line in Lines
  SymbolTable Symbols;
};

// Prepares and classifies every line of the set once, and declares the names
// of its label and constant lines.
void ScanSources(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run);

// The file a line (index in run.Lines) belongs to.
int32_t FileOfLine(const AssemblyRun& run, uint32_t index);
