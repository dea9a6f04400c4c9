#pragma once
// A few lines of a fuzzer's input as commands of the debugger's console on a
// loaded machine, their answers thrown away: the console must take any line
// on any program without crashing or running away.
#include <cstdint>
#include <string_view>

#include "debugger/source_map.h"
#include "machine/machine.h"

// A debugged run's step limit: every command may show the registers after
// each step, and a step through code never run before costs the emulator a
// translation of its own.
constexpr uint64_t kDebugStepLimit = 1000;

// Runs up to 16 command lines of `commands` (one a line) and ends the
// debugger; the machine stays loaded.
void RunDebugScript(Machine& machine, const SourceMap& source, std::string_view commands);
