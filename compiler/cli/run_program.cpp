// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include "debug_terminal.h"
#include "debugger/program_run.h"
#include "machine/machine.h"
#include "runner.h"

namespace {

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

void Load(const Program& program, const RunOptions& options, const char* arguments) {
  MachineProgram run{};
  run.StepLimit = StepLimitOf(options);
  run.WriteLimit = WriteLimitOf(options);
  run.TimeLimitNs = TimeLimitNsOf(options);
  run.CommandTail = arguments;
  run.Folder = options.folder ? options.folder : ".";
  LoadProgram(gMachine, program, run);
}

}  // namespace

int RunProgram(const Program& program, const SourceMap& map, const char* name, const RunOptions& options,
               const char* arguments) {
  Load(program, options, arguments);
  const int status = RunWithTerminal(gMachine, name, options, &map);
  FreeMachine(gMachine);
  return status;
}

int DebugProgram(const Program& program, const SourceMap& map, const RunOptions& options, const char* arguments) {
  Load(program, options, arguments);
  const int status = DebugWithTerminal(gMachine, map, options);
  FreeMachine(gMachine);
  return status;
}
