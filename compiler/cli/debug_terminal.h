#pragma once
// The debugger's console on the terminal: a prompt, commands one a line from
// standard input, answers on standard output. Shared by morvek-run --debug
// and morvek-asm --debug.
#include "debugger/source_map.h"
#include "machine/machine.h"
#include "run_options.h"

// Runs the console on a loaded machine until Q or the end of the commands
// (standard input, or --commands FILE), the program's input from --input
// FILE; returns the exit status: 0, 1 when standard output could not take
// the session, 2 for --input - without --commands, 126 when --input or
// --commands cannot be read (said on standard error).
int DebugWithTerminal(Machine& machine, const SourceMap& source, const RunOptions& options);
