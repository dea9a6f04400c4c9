#pragma once
// morvek-asm --run: the assembled program on the machine, with the
// terminal's streams as its own.
#include <cstdint>

#include "shell/program_run.h"

constexpr int kExitStopped = 3;

// Runs the assembled program: its output on standard output (handle 2 on
// standard error), its input from standard input. With `trace`, one line per
// executed source line on standard error. Returns the program's exit code, or
// kExitStopped after a stop for another reason, reported as
// "SOURCE: stopped: REASON at line N".
int RunProgram(const CompiledProgram& program, const char* source, bool trace, uint64_t stepLimit);
