#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own.
#include <cstdint>

#include "operands/workbench_state.h"

constexpr int kExitStopped = 3;

// Runs the program a successful compilation left in the record: its output
// on standard output (handle 2 on standard error), its input from standard
// input. With `trace`, one line per executed source line on standard error.
// Returns the program's exit code, or kExitStopped after a stop for another
// reason, reported as "SOURCE: stopped: REASON at line N".
int RunProgram(const WorkbenchState& record, const char* source, bool trace, uint64_t stepLimit);
