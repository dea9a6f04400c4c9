#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own and the source's lines in the trace and in
// the report of a stop.
#include <vector>

#include "debugger/source_map.h"
#include "encoder/assembler.h"
#include "run_options.h"
#include "shell/program_run.h"

// Runs the assembled program with the program's arguments: `ids` gives the
// line of `map` for each of the program's lines, `name` is the source's name
// as the messages give it. Returns the program's exit code, or 125 after a
// stop for another reason.
int RunProgram(const CompiledProgram& program, const SourceMap& map, const std::vector<uint32_t>& ids,
               const char* name, const RunOptions& options, const char* arguments);

// --debug: the assembled program in the debugger's console, its lines and
// labels from `map`. Returns 0.
int DebugProgram(const CompiledProgram& program, const SourceMap& map, const RunOptions& options,
                 const char* arguments);
