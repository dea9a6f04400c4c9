#pragma once
// The debugger's console on the terminal: a prompt, commands one a line from
// standard input, answers on standard output. Shared by morvek-run --debug
// and morvek-asm --debug.
#include "debugger/source_map.h"
#include "machine/machine.h"

// Runs the console on a loaded machine until Q or the end of input;
// returns the exit status: 0, or 1 when standard output could not take the
// session (said on standard error).
int DebugWithTerminal(Machine& machine, const SourceMap& source);
