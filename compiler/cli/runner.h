#pragma once
// A loaded machine run with the terminal's streams as its own: its output on
// standard output (handle 2 on standard error), its keys from standard input,
// and the trace, the final screen and the report of a stop as the options
// ask. Shared by morvek-run and morvek-asm --run.
#include <cstdint>
#include <string>

#include "debugger/source_map.h"
#include "machine/machine.h"
#include "run_options.h"

// A stop's exit status: any other reason than the program's own exit; the
// window's close box; a window that could not be opened.
constexpr int kExitStopped = 125;
constexpr int kExitWindowClosed = 130;
constexpr int kExitNoWindow = 126;

// Runs until the machine stops (with --window, in the window). Returns the
// program's exit code, or kExitStopped after a stop for another reason, reported on standard error as
// "NAME: stopped: REASON" (with " at line N", or " at FILE:N" for a line of
// an included file, when the source has the line),
// then the place and the registers. `source` (how the image maps to source
// lines, for morvek-asm) may be nullptr.
int RunWithTerminal(Machine& machine, const char* name, const RunOptions& options, const SourceMap* source);
