#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own and the source's lines in the trace and in
// the report of a stop.
#include "debugger/source_map.h"
#include "program/program.h"
#include "run_options.h"

// Runs the program with the program's arguments, its lines from `map`;
// `name` is the source's name as the messages give it. Returns the
// program's exit code, or 125 after a stop for another reason.
int RunProgram(const Program& program, const SourceMap& map, const char* name, const RunOptions& options,
               const char* arguments);

// --debug: the program in the debugger's console, its lines and labels from
// `map`. Returns 0.
int DebugProgram(const Program& program, const SourceMap& map, const RunOptions& options, const char* arguments);
