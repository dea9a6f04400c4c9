#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own and the source's lines in the trace and in
// the report of a stop.
#include "debugger/source_map.h"
#include "encoder/assembler.h"
#include "run_options.h"
#include "shell/program_run.h"

// Runs the assembled program (`text` is its source as written, named as
// the messages name it) with the program's arguments. Returns the program's
// exit code, or 125 after a stop for another reason.
int RunProgram(const CompiledProgram& program, const SourceText& text, const RunOptions& options,
               const char* arguments);

// --debug: the assembled program in the debugger's console, its lines and
// labels from `map`. Returns 0.
int DebugProgram(const CompiledProgram& program, const SourceMap& map, const RunOptions& options,
                 const char* arguments);
