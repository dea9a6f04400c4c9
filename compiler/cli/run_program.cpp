// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include "debug_terminal.h"
#include "debugger/program_run.h"
#include "machine/machine.h"
#include "runner.h"

namespace {

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

void Load(const Program& program, const AssembledRun& assembled) {
  const RunOptions& options = *assembled.Options;
  MachineProgram run{};
  ApplyRunOptions(options, run);
  run.CommandTail = assembled.Arguments;
  run.Name = assembled.File;
  run.Folder = options.folder ? options.folder : ".";
  LoadProgram(gMachine, program, run);
}

}  // namespace

int RunProgram(const Program& program, const SourceMap& map, const char* name, const AssembledRun& run) {
  Load(program, run);
  const int status = RunWithTerminal(gMachine, name, *run.Options, &map);
  FreeMachine(gMachine);
  return status;
}

int DebugProgram(const Program& program, const SourceMap& map, const AssembledRun& run) {
  Load(program, run);
  const int status = DebugWithTerminal(gMachine, map, *run.Options);
  FreeMachine(gMachine);
  return status;
}
