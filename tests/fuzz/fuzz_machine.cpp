// Runs arbitrary bytes as a guest program on the machine, with a small step
// limit, in a run folder of its own, and checks that every run ends in a
// stop the machine can name, within its steps, having touched no file
// outside the run folder.
//
// The input is the image, then the keys the program reads, then the
// debugger's commands, then three bytes: the keys' length, the commands'
// length and the mode (the lengths are cut to what there is):
//
//   mode bits 0-1  0 .com at 100h, 1 boot image, 2 32-bit flat at 400000h,
//                  3 .com with a command tail
//   mode bit 2     the debugger's console runs the commands instead
//   mode bit 3     the run starts in small budgets, pausing when it leaves
//                  the image's first 32 bytes
//   mode bit 4     standard input is a terminal that has no key for a while
//                  once the keys are taken
//
// Inputs shorter than three bytes are images alone, run as a .com.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "debugger/source_map.h"
#include "fuzz_debug.h"
#include "fuzz_folder.h"
#include "machine/machine.h"

namespace {

// Enough for a loop to write a file, read keys and print; small enough that
// most guests end within milliseconds.
constexpr uint64_t kStepLimit = 20000;
// What the guest's files may grow by: a few of its largest writes.
constexpr uint64_t kWriteLimit = 1 << 20;
// Code that writes over itself at every step costs a fresh emulator a step:
// the time limit ends such a run well inside the fuzzer's own timeout,
// which is left to catch what the machine's clock cannot.
constexpr uint64_t kTimeLimitNs = uint64_t{5} * 1000000000;
// Pauses of one run: output drained, input asked for, budgets spent. A run
// that pauses more often than this does not end.
constexpr int kMostPauses = 100000;
// Runs in small budgets go on in one budget after this many: a pause for
// code outside the range costs the emulator its translations.
constexpr int kSmallBudgets = 256;

constexpr int kModeKind = 3;
constexpr int kModeBoot = 1;
constexpr int kModeFlat = 2;
constexpr int kModeTail = 3;
constexpr int kModeDebug = 4;
constexpr int kModeSmallBudgets = 8;
constexpr int kModeTerminal = 16;

struct GuestInput {
  std::string_view Image, Keys, Commands;
  int Mode = 0;
};

GuestInput Split(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  GuestInput input;
  if (bytes.size() < 3) {
    input.Image = bytes;
    return input;
  }
  input.Mode = static_cast<uint8_t>(bytes[bytes.size() - 1]);
  size_t commands = static_cast<uint8_t>(bytes[bytes.size() - 2]);
  size_t keys = static_cast<uint8_t>(bytes[bytes.size() - 3]);
  bytes.remove_suffix(3);
  commands = std::min(commands, bytes.size());
  input.Commands = bytes.substr(bytes.size() - commands);
  bytes.remove_suffix(commands);
  keys = std::min(keys, bytes.size());
  input.Keys = bytes.substr(bytes.size() - keys);
  bytes.remove_suffix(keys);
  input.Image = bytes;
  return input;
}

// The sandbox holds the run folder and nothing else; the run folder starts
// each run with the committed files.
std::string gSandbox, gRunFolder;
// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

void RunPlainly(Machine& machine, const GuestInput& input) {
  machine.Console.Terminal = (input.Mode & kModeTerminal) != 0;
  machine.Console.AsGiven = !machine.Console.Terminal;  // as morvek-run sets it
  GiveMachineInput(machine, reinterpret_cast<const uint8_t*>(input.Keys.data()),
                   static_cast<uint32_t>(input.Keys.size()));
  bool idleOnce = machine.Console.Terminal;
  for (int pauses = 0;; ++pauses) {
    const bool small = (input.Mode & kModeSmallBudgets) && pauses < kSmallBudgets;
    if (RunMachine(machine, small ? 97 : ~uint64_t{0}, 0, small ? 32 : 0) == kRunStopped) break;
    if (pauses == kMostPauses) std::abort();
    machine.Output.Count = machine.ErrorOutput.Count = 0;
    if (machine.InputUsed < machine.InputSize || machine.InputEnded) continue;
    if (idleOnce) {
      NoMachineInputNow(machine);
      idleOnce = false;
    } else {
      EndMachineInput(machine);
    }
  }
  if (machine.Stop.Kind == StopKind::kNone) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gSandbox = MakeFuzzFolder();
  gRunFolder = gSandbox + "/run";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GuestInput input = Split(data, size);
  RefillFolder(gRunFolder, MORVEK_FUZZ_RUN_FOLDER);
  const int kind = input.Mode & kModeKind;
  const bool debug = (input.Mode & kModeDebug) != 0;
  MachineProgram program{};
  program.Image = reinterpret_cast<const uint8_t*>(input.Image.data());
  program.Size = static_cast<uint32_t>(input.Image.size());
  program.Origin = kind == kModeFlat ? 0x400000 : 0x100;
  // A DOS program is told by its contents, as morvek-run tells it: an image
  // that begins with MZ goes through the .exe header's checks.
  program.Kind = kind == kModeFlat   ? ProgramKind::kFlat32
                 : kind == kModeBoot ? ProgramKind::kBoot
                                     : DosProgramKind(program.Image, program.Size);
  program.StepLimit = debug ? kDebugStepLimit : kStepLimit;
  program.CommandTail = kind == kModeTail ? "HELLO.TXT SUB\\NEW.TXT /X" : nullptr;
  program.Folder = gRunFolder.c_str();
  program.WriteLimit = kWriteLimit;
  program.TimeLimitNs = kTimeLimitNs;
  Machine& machine = gMachine;
  LoadMachine(machine, program);
  if (debug) {
    RunDebugScript(machine, SourceMap{}, input.Commands);
  } else {
    RunPlainly(machine, input);
  }
  // The emulator aborts on a few instructions it cannot translate, and the
  // machine stops for them; any other crash it caught is news.
  if (machine.Stop.Kind == StopKind::kEmulatorCrashed && machine.Stop.Value != SIGABRT) std::abort();
  if (machine.Steps > program.StepLimit) std::abort();
  char reason[160] = {};
  const int32_t length = FormatMachineStop(machine.Stop, reason, sizeof reason);
  if (length < 0 || length >= static_cast<int32_t>(sizeof reason) || std::strlen(reason) != size_t(length)) {
    std::abort();
  }
  uint8_t screen[kScreenRows][kScreenColumns];
  ReadMachineScreen(machine, screen);
  FreeMachine(machine);
  if (FolderListing(gSandbox) != "run\n") std::abort();
  return 0;
}
