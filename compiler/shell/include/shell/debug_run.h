#pragma once
// The debug view's run of the compiled program on the machine. A successful
// compile loads the program; while the pointer rests on Run, every step
// executes the instructions of one source line (at most kStepBudget of them,
// the rest on the next steps) and moves PosSCL to the line that holds the
// next instruction. A breakpoint stops the steps until the pointer has left
// Run and come back. Without a compile of the source in memory the steps
// walk the lines as StepSourceLine does. The debugger and the Command view's
// console work on the same machine.
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/console.h"
#include "debugger/debugger.h"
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
// A command typed in the Command view runs at most this long (the window
// waits for it): a long T or a G on a program that never ends stops with the
// time limit, and BACK can take the stop back.
constexpr uint64_t kCommandTimeLimitNs = 2000000000;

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

// A breakpoint by the editor line it stands on, kept across a compile.
struct KeptBreakpoint {
  uint32_t Line;
  BreakCondition Condition;
};

struct DebugRun {
  int32_t Ready;  // 1: a compiled program is loaded and the steps run it
  Machine Program;
  RunConsole Console;
  SourceMap Source;
  Debugger Debug;
  DebugConsole Commands;     // the Command view's console
  uint64_t ShownOutput;      // of all the program wrote, what the panel's console has
  int32_t AtBreakpoint;      // the steps wait until the pointer has rested on Run and left it
  int32_t SeenOnRun;         // the pointer rested on Run since the stop
  uint64_t PassAt;           // the breakpoint the run stopped at last, which the next step passes
  int32_t Waiting;           // the program waits for a key: the steps try again once one is typed
  // The breakpoints of the last run by their lines, and the source they
  // stand in: a compile of the same source sets them again where the line
  // still makes bytes.
  std::vector<KeptBreakpoint> Kept;
  std::string KeptSource;
};

extern DebugRun gDebugRun;

// After a successful compile: loads the program, fresh, and shows its first
// registers.
void StartDebugRun(const CompileReport& report, SimRegisters& registers);
// After a failed compile or a new source: frees the machine, clears the
// console and the register slots (the code size stays).
void EndDebugRun(SimRegisters& registers);
// One step of the run: one source line, or the part of it the budget allows.
void StepDebugRun(WorkbenchState& record, SimRegisters& registers);
// The pointer is off Run: a run stopped at a breakpoint may go on.
void LeaveRun();
// A key typed while the pointer rests on Run: the program's input (an
// INT 16h or INT 21h read), kept with the step it came at, as the Command
// view's I keeps its text.
void GiveRunKey(uint8_t key);
// After the Command view's console moved the machine: the registers, the
// line, the output and the stop as they are now; a run that the console
// stopped at a breakpoint waits there as one the steps stopped.
void FollowConsole(WorkbenchState& record, SimRegisters& registers);
// Line N's breakpoint on or off (a line without bytes: the next that has).
void ToggleLineBreakpoint(uint32_t line);
// Whether line N has a breakpoint; the line of the next instruction.
bool HasLineBreakpoint(uint32_t line);
uint32_t CurrentLine();

// Program output onto the console, as a terminal shows it: CR returns to the
// line's start, LF starts a new line, BS moves back, TAB moves on to the next
// multiple of 8, a full line wraps; other control bytes and bytes from 7F on
// show as '.'.
void PutConsoleText(RunConsole& console, const uint8_t* bytes, uint32_t count);
