#pragma once
// The compile driver: the workbench's adapter around the assembler. It hands
// the loaded source to the assembler and fills the record and the arena from
// what comes back: the image, a LineOutput record per line, the failing line;
// then writes the .com file beside the source.
#include <cstdint>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "encoder/code_size.h"
#include "operands/line_fault.h"
#include "shell/workbench_state.h"

// A line that an editor line brought in (a line of a file it included, or
// one that a macro call, REPT or IRP on it made): the listing shows it under
// that line.
struct BroughtLine {
  uint32_t EditorLine;  // 1-based
  std::string Text;     // as written in its file, or as expanded
  uint32_t Offset;      // in the image (its run-time address after a failure)
  uint32_t Count;
};

// What the last compilation found, for the error panel and the debug run.
struct CompileReport {
  // The first fault; with code 0 and state3 = 0 the .com file could not be
  // written, and Number is the errno of the write.
  LineFault Fault;
  uint32_t FaultCount;  // faults in the source: the panel counts them
  uint32_t Origin;      // in force at the image's first byte
  CodeSize Code;        // of the image's first byte
  uint8_t Refused;      // the load refused the source (Fault says why): every compile fails so
  std::vector<SymbolEntry> Symbols;  // the labels and constants, for the debugger
  // The first fault's file and line ("DOS.INC:7") when that line is in a file
  // the source included (the line the panel names is then the INCLUDE or
  // the macro call); "" when it is the editor's own.
  char FaultPlace[64];
  std::vector<BroughtLine> Brought;  // in the order of the lines that brought them
};

// Assembles the source the record describes (unless report.Refused). Leaves state2 = kCompileDone on
// success; on failure kCompileFailed and state3 = the first failing line (or
// the first line the workbench has no room for), or 0 when the .com file
// could not be written. A failed compilation writes no file. The LineOutput
// records hold each line's byte count and its offset in the image after a
// success, its run-time address after a failure.
void CompileSource(WorkbenchState& record, CompileReport& report);

// The output name for a source path (at most kSourcePathSize - 1 characters
// are read): the path up to the last '.' of its file name (the part after the
// last '\' or '/'), then ".com"; a file name without '.' gets ".com" appended.
// Writes at most `room` bytes with the NUL; returns the length, -1 when it
// does not fit.
int32_t FormOutputName(const char* sourcePath, char* dst, int32_t room);

// Points the record's region fields at an arena of kArenaSize bytes.
void UseArenaRegions(WorkbenchState& record, uint32_t arena);
// Takes the `size` bytes already in the source region as the source text, as
// loading a source does: a NUL behind them, Ukuran, the line count and the
// line table. `size` is at most kSourceReadMax.
void TakeSourceText(WorkbenchState& record, uint32_t size);
// Records at most `room` line starts of `size` bytes of text (a line ends at
// CR LF, LF or CR) and gives the line count to store: the starts recorded
// plus one, so no fetch reads a start that was not written for the current
// text.
uint32_t CountAndIndexLines(const char* text, uint32_t* table, uint32_t size, uint32_t room);
