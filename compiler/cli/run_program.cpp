// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/machine.h"
#include "shell/program_run.h"

namespace {

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;
uint8_t gInput[4096];

// Writes and flushes `out`; false with errno set when the stream cannot
// take it.
bool Pass(MachineOutput& out, FILE* stream) {
  if (out.Count == 0) return true;
  const bool written = std::fwrite(out.Bytes, 1, out.Count, stream) == out.Count && std::fflush(stream) == 0;
  out.Count = 0;
  return written;
}

// The program's output to standard output and standard error; false when
// either cannot take it (errno says why), which ends the run.
bool Drain(Machine& machine) { return Pass(machine.Output, stdout) && Pass(machine.ErrorOutput, stderr); }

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

int RunProgram(const CompiledProgram& program, const char* source, bool trace, uint64_t stepLimit) {
  Machine& machine = gMachine;
  LoadCompiledProgram(machine, program, stepLimit);
  int32_t result = kRunStopped;
  do {
    uint32_t line = 0;
    const uint64_t before = machine.Steps;
    result = trace ? RunSourceLine(machine, program, ~uint64_t{0}, &line) : RunMachine(machine, ~uint64_t{0}, 0, 0);
    if (!Drain(machine)) {
      std::fprintf(stderr, "%s: stopped: cannot write the program's output: %s\n", source, std::strerror(errno));
      FreeMachine(machine);
      return kExitStopped;
    }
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
    const uint32_t line = LineOfOffset(program, StopOffset(machine));
    if (line != 0) {
      std::fprintf(stderr, "%s: stopped: %s at line %u\n", source, reason, line);
    } else {
      std::fprintf(stderr, "%s: stopped: %s\n", source, reason);
    }
  }
  FreeMachine(machine);
  return status;
}
