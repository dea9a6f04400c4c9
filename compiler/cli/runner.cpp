#include "runner.h"

#include <dlfcn.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "debugger/program_run.h"
#include "machine/disassembly.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "run_report.h"
#include "screen_window.h"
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

// The window's library, beside the program that runs it.
const ScreenWindowCalls* LoadScreenWindow(std::string* error) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string();
  path = path.substr(0, path.rfind('/') + 1) + "libmorvek_screen_window.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry = library ? reinterpret_cast<ScreenWindowEntry>(dlsym(library, "MorvekScreenWindow")) : nullptr;
  if (entry == nullptr) {
    *error = "cannot load " + path;
    return nullptr;
  }
  return entry();
}

// --window: the run in slices of a frame of virtual time (1/70 s), each
// paced to the wall clock, the screen shown after each and the window's keys
// given to the keyboard controller. False when no window could be opened.
bool RunInWindow(Machine& machine, const char* name) {
  std::string error;
  const ScreenWindowCalls* window = LoadScreenWindow(&error);
  const char* refusal = nullptr;
  std::unique_ptr<MachineScreenImage> image(new MachineScreenImage{});
  if (window == nullptr || !window->Open(name, kScreenImageWidth, 400, &refusal)) {
    std::fprintf(stderr, "%s: error: cannot open the window: %s\n", name, window ? refusal : error.c_str());
    return false;
  }
  machine.Console.Window = 1;
  GiveMachineMouse(machine, 0, 0, 0);  // the window's mouse is there from the start
  const uint64_t frame = uint64_t{machine.Mhz} * 1000000 / 70;
  const auto wallUs = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
  };
  const uint64_t startUs = wallUs();
  const uint64_t startVirtualUs = MachineMicroseconds(machine);
  int32_t result = kRunBudgetUsed;
  while (result != kRunStopped) {
    result = RunMachine(machine, frame, 0, 0);
    if (!Drain(machine)) {
      StopMachineForOutput(machine, errno);
      break;
    }
    uint8_t codes[64];
    bool closed = false;
    const uint32_t count = window->Poll(codes, sizeof codes, &closed);
    for (uint32_t i = 0; i < count; ++i) GiveMachineScanCode(machine, codes[i]);
    if (closed) {
      StopMachineForWindow(machine);
      break;
    }
    // The driver's rows are the picture's halved, but in 480-line mode 12h.
    int32_t x = 0, y = 0;
    uint32_t buttons = 0;
    if (window->Pointer(&x, &y, &buttons)) GiveMachineMouse(machine, x, image->Height == 480 ? y : y / 2, buttons);
    if (DrawMachineScreen(machine, *image)) window->Show(image->Pixels, image->Width, image->Height, kScreenImageWidth);
    // Waiting for a key, the program's time goes on: its timer ticks, its
    // cursor blinks.
    if (result == kRunNeedsInput) WaitMachineTime(machine, 1000000 / 70);
    const uint64_t due = startUs + (MachineMicroseconds(machine) - startVirtualUs);
    const uint64_t now = wallUs();
    if (due > now) usleep(static_cast<useconds_t>(std::min<uint64_t>(due - now, 100000)));
  }
  window->Close();
  return true;
}

}  // namespace

int RunWithTerminal(Machine& machine, const char* name, const RunOptions& options, const SourceMap* source) {
  if (options.window) {
    if (!RunInWindow(machine, name)) return kExitNoWindow;
  } else {
    machine.Console.Terminal = UseKeysFromTerminal();
    machine.Console.AsGiven = !machine.Console.Terminal;
    // Input from a file or pipe is there from the start, also for a program
    // that reads it only as keys at port 60h, which asks for none.
    if (!machine.Console.Terminal) Refill(machine);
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
  }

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
  return machine.Stop.Kind == StopKind::kWindowClosed ? kExitWindowClosed : kExitStopped;
}
