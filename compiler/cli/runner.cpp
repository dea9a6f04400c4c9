#include "runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "debugger/program_run.h"
#include "machine/disassembly.h"
#include "run_report.h"
#include "screenshot.h"
#include "terminal.h"

namespace {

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
// either cannot take it (errno says why).
bool Drain(Machine& machine) { return Pass(machine.Output, stdout) && Pass(machine.ErrorOutput, stderr); }

// What standard input has. A program that only looks whether a key waits
// does not wait for one at a terminal; input from a file or pipe is always
// waited for, so a run never depends on how fast it arrives.
void Refill(Machine& machine) {
  if (machine.Console.Terminal && machine.Console.OnlyLooking) {
    pollfd keys{STDIN_FILENO, POLLIN, 0};
    if (poll(&keys, 1, 0) <= 0) {
      NoMachineInputNow(machine);
      return;
    }
  }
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

// One step of a traced run: an instruction, or a source line's
// instructions; its line once it is done.
int32_t TraceStep(Machine& machine, const SourceMap* source) {
  const MachineRegisters before = ReadMachineRegisters(machine);
  const uint64_t at = NextInstructionAddress(machine);
  const uint64_t steps = machine.Steps;
  SourceLineBytes line{0, 0, 0};
  const int32_t result =
      source ? RunSourceLine(machine, *source, ~uint64_t{0}, false, &line) : RunMachine(machine, 1, 0, 0);
  if (machine.Steps == steps) return result;
  char place[24] = {};
  FormatPlace(machine, before.CS, before.EIP, place, sizeof place);
  uint8_t bytes[16] = {};
  char text[128] = {};
  if (line.Line != 0) {
    // The line as written, as far as the trace line's text takes it.
    std::snprintf(text, sizeof text, "%s", LineText(*source, line.Line));
    const uint8_t* lineBytes = MachineMemory(machine, uint64_t{machine.ImageStart} + line.Offset, line.Count);
    PrintTraceLine(stderr, machine, place, lineBytes ? lineBytes : bytes, lineBytes ? line.Count : 0, text);
  } else {
    const uint32_t count = ReadMachineCode(machine, at, bytes);
    const int32_t length = DisassembleInstruction(bytes, count, machine.Bits, before.EIP, text, sizeof text);
    PrintTraceLine(stderr, machine, place, bytes, length > 0 ? static_cast<uint32_t>(length) : count, text);
  }
  return result;
}

void ReportStop(const Machine& machine, const char* name, const SourceMap* source) {
  char reason[160] = {};
  FormatMachineStop(machine.Stop, reason, sizeof reason);
  const int32_t offset = StopOffset(machine);
  const uint32_t line = source && offset >= 0 ? LineAtOffset(*source, static_cast<uint32_t>(offset)) : 0;
  if (line != 0) {
    const std::string place = LinePlace(*source, line);
    std::fprintf(stderr, "%s: stopped: %s at %s\n", name, reason, place.c_str());
  } else {
    std::fprintf(stderr, "%s: stopped: %s\n", name, reason);
  }
  // A program that never started has no registers to show.
  if (machine.Engine == nullptr) return;
  char place[24] = {};
  FormatPlace(machine, machine.Stop.Segment, machine.Stop.Address, place, sizeof place);
  std::fprintf(stderr, "  %s  ", place);
  PrintRegisters(stderr, machine);
  std::fputc('\n', stderr);
}

}  // namespace

int RunWithTerminal(Machine& machine, const char* name, const RunOptions& options, const SourceMap* source) {
  machine.Console.Terminal = UseKeysFromTerminal();
  machine.Console.AsGiven = !machine.Console.Terminal;
  int32_t result = kRunStopped;
  do {
    result = options.trace ? TraceStep(machine, source) : RunMachine(machine, ~uint64_t{0}, 0, 0);
    if (!Drain(machine)) {
      StopMachineForOutput(machine, errno);
      break;
    }
    if (result == kRunNeedsInput) Refill(machine);
  } while (result != kRunStopped);
  RestoreTerminal();

  if (options.screen || (machine.Console.Drawn && !machine.Console.Streamed)) {
    PrintScreen(stdout, machine);
    if (std::fflush(stdout) != 0) StopMachineForOutput(machine, errno);
  }
  if (options.screenshot != nullptr) {
    std::string error;
    if (!WriteScreenshot(machine, options.screenshot, &error)) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: error: cannot write the screenshot %s: %s\n", name, options.screenshot, error.c_str());
      return kExitStopped;
    }
  }
  if (machine.Stop.Kind == StopKind::kExit) return static_cast<int>(machine.Stop.Value & 0xFF);
  std::fflush(stdout);
  ReportStop(machine, name, source);
  return kExitStopped;
}
