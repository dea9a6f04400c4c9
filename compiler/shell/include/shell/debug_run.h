#pragma once
// The debug view's run of the compiled program on the machine. A successful
// compile loads the program; while the pointer rests on Run, every step
// executes the instructions of one source line (at most kStepBudget of them,
// the rest on the next steps) and moves PosSCL to the line that holds the
// next instruction. Without a compile of the source in memory the steps walk
// the lines as StepSourceLine does.
#include <cstdint>

#include "machine/machine.h"
#include "shell/compile_driver.h"
#include "shell/debug_step.h"
#include "shell/workbench_state.h"

// What one step may run: well within one timer tick, in instructions and in
// time (some instructions cost far more than others).
constexpr uint64_t kStepBudget = 20000;
constexpr uint64_t kStepTimeLimitNs = 4000000;
// A run in the view ends after this many instructions: stepping by hand, a
// program that never ends reaches it in minutes, not hours.
constexpr uint64_t kDebugRunStepLimit = 10000000;

constexpr int32_t kConsoleLines = 8;
constexpr int32_t kConsoleColumns = 36;
constexpr int32_t kStopTextRoom = 112;

// The last lines of the program's output as the register panel shows them,
// and why the run stopped (empty while it goes on).
struct RunConsole {
  char Lines[kConsoleLines][kConsoleColumns + 1];
  int32_t Column;  // where the next character goes on the last line
  char StopText[kStopTextRoom];
};

struct DebugRun {
  int32_t Ready;  // 1: a compiled program is loaded and the steps run it
  Machine Program;
  RunConsole Console;
  uint32_t Origin;  // where the program starts, and in which code size
  CodeSize Code;
};

extern DebugRun gDebugRun;

// After a successful compile: loads the program, fresh, and shows its first
// registers.
void StartDebugRun(const WorkbenchState& record, const CompileReport& report, SimRegisters& registers);
// After a failed compile or a new source: frees the machine, clears the
// console and the register slots (the code size stays).
void EndDebugRun(SimRegisters& registers);
// One step of the run: one source line, or the part of it the budget allows.
void StepDebugRun(WorkbenchState& record, SimRegisters& registers);

// Program output onto the console, as a terminal shows it: CR returns to the
// line's start, LF starts a new line, BS moves back, TAB moves on to the next
// multiple of 8, a full line wraps; other control bytes and bytes from 7F on
// show as '.'.
void PutConsoleText(RunConsole& console, const uint8_t* bytes, uint32_t count);
