#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own and the source's lines in the trace and in
// the report of a stop.
#include "debugger/source_map.h"
#include "program/program.h"
#include "run_options.h"

// How the assembled program runs: its file (the name its environment ends
// with, as for a program DOS starts), the run options and its arguments.
struct AssembledRun {
  const char* File;
  const RunOptions* Options;
  const char* Arguments;
};

// Runs the program, its lines from `map`; `name` is the source's name as
// the messages give it. Returns the program's exit code, or 125 after a
// stop for another reason.
int RunProgram(const Program& program, const SourceMap& map, const char* name, const AssembledRun& run);

// --debug: the program in the debugger's console, its lines and labels from
// `map`. Returns 0.
int DebugProgram(const Program& program, const SourceMap& map, const AssembledRun& run);
