#pragma once
// The compile driver: the workbench's adapter around the assembler. It hands
// the loaded source to the assembler, keeps the program it made, and fills
// the record and the arena from it: the image, a LineOutput record per line,
// the failing line; then writes the program beside the source.
#include <cstdint>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "encoder/code_size.h"
#include "operands/line_fault.h"
#include "program/program.h"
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
  // The first fault; with code 0 and state3 = 0 the program could not be
  // written, and Number is the errno of the write.
  LineFault Fault;
  uint32_t FaultCount;  // faults in the source: the panel counts them
  uint8_t Refused;      // the load refused the source (Fault says why): every compile fails so
  // The first fault's file and line ("DOS.INC:7") when that line is in a file
  // the source included (the line the panel names is then the INCLUDE or
  // the macro call); "" when it is the editor's own.
  char FaultPlace[64];
  std::vector<BroughtLine> Brought;  // in the order of the lines that brought them
  // What the compile made, for the debug run (its spans hold run-time
  // addresses after a failure), and the source set it names.
  SourceSet Sources;
  Program Compiled;
};

// Assembles the source the record describes (unless report.Refused). Leaves state2 = kCompileDone on
// success; on failure kCompileFailed and state3 = the first failing line (or
// the first line the workbench has no room for), or 0 when the program
// could not be written. A failed compilation writes no file. The LineOutput
// records hold each line's byte count and its offset in the image after a
// success, its run-time address after a failure.
void CompileSource(WorkbenchState& record, CompileReport& report);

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
