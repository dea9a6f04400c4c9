// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/machine.h"
#include "shell/program_run.h"

namespace {

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;
uint8_t gInput[4096];

void Drain(Machine& machine) {
  if (machine.Output.Count != 0) {
    std::fwrite(machine.Output.Bytes, 1, machine.Output.Count, stdout);
    machine.Output.Count = 0;
  }
  if (machine.ErrorOutput.Count != 0) {
    std::fflush(stdout);
    std::fwrite(machine.ErrorOutput.Bytes, 1, machine.ErrorOutput.Count, stderr);
    machine.ErrorOutput.Count = 0;
  }
}

// Whatever standard input has now (a line from a terminal), or its end.
void Refill(Machine& machine) {
  std::fflush(stdout);
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, gInput, sizeof gInput);
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    GiveMachineInput(machine, gInput, static_cast<uint32_t>(got));
  } else {
    EndMachineInput(machine);
  }
}

// "line 7  EIP=0108  EAX=00000005 ..."; "line -" outside the program's lines.
void PrintTrace(const Machine& machine, uint32_t line) {
  std::fflush(stdout);
  const MachineRegisters regs = ReadMachineRegisters(machine);
  if (line != 0) {
    std::fprintf(stderr, "line %u", line);
  } else {
    std::fputs("line -", stderr);
  }
  std::fprintf(stderr, machine.Bits == 32 ? "  EIP=%08X" : "  EIP=%04X", regs.EIP);
  std::fprintf(stderr, "  EAX=%08X EBX=%08X ECX=%08X EDX=%08X ESI=%08X EDI=%08X\n", regs.EAX, regs.EBX,
               regs.ECX, regs.EDX, regs.ESI, regs.EDI);
}

}  // namespace

int RunProgram(const WorkbenchState& record, const char* source, bool trace, uint64_t stepLimit) {
  Machine& machine = gMachine;
  LoadCompiledProgram(machine, record, FindProgramStart(record), stepLimit);
  int32_t result = kRunStopped;
  do {
    uint32_t line = 0;
    const uint64_t before = machine.Steps;
    result = trace ? RunSourceLine(machine, record, ~uint64_t{0}, &line) : RunMachine(machine, ~uint64_t{0}, 0, 0);
    Drain(machine);
    if (result == kRunNeedsInput) Refill(machine);
    // A line is traced once it is done; a line that did not begin (the step
    // limit, a program that could not be loaded) is not.
    const bool done = result == kRunLeftRange || result == kRunStopped;
    if (trace && done && machine.Steps != before) PrintTrace(machine, line);
  } while (result != kRunStopped);
  std::fflush(stdout);

  int status = kExitStopped;
  if (machine.Stop.Kind == kStopExit) {
    status = static_cast<int>(machine.Stop.Value & 0xFF);
  } else {
    char reason[128] = {};
    FormatMachineStop(machine.Stop, reason, sizeof reason);
    const uint32_t line = LineOfOffset(record, StopOffset(machine));
    if (line != 0) {
      std::fprintf(stderr, "%s: stopped: %s at line %u\n", source, reason, line);
    } else {
      std::fprintf(stderr, "%s: stopped: %s\n", source, reason);
    }
  }
  FreeMachine(machine);
  return status;
}
