#include "run_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine.h"

const char kRunOptionsHelp[] =
    "  --trace     print on standard error one line per executed instruction (per\n"
    "              source line for morvek-asm): CS:IP, the bytes, the instruction,\n"
    "              AX BX CX DX SI DI BP SP DS ES SS after it, and the flags\n"
    "  --steps N   stop after N instructions (default 1000000000; 0: no limit)\n"
    "  --max-written N\n"
    "              let the program's files grow by N bytes in all (default\n"
    "              67108864, 64 MiB; 0: no limit); past it DOS writes fewer\n"
    "              bytes, then fails with error 5, as on a full disk\n"
    "  --time-limit SECONDS\n"
    "              stop once the program has run that long (default: no limit;\n"
    "              with --debug 60 seconds a command; 0: no limit)\n"
    "  --dir DIR   the folder the program's files live in (default: the current\n"
    "              folder); names that leave it fail with DOS error 5\n"
    "  --screen    print the final 80x25 text screen when the run ends\n"
    "  --boot      run a boot sector or disk image as a BIOS boots it\n"
    "  --debug     load the program into the debugger: its commands, one a line,\n"
    "              come from standard input (? lists them), its answers go to\n"
    "              standard output\n"
    "  --input FILE\n"
    "              with --debug (which it implies): the program's keys and lines\n"
    "              (- for standard input, with --commands); I in the console gives\n"
    "              more; a read with none left stops the session's run there\n"
    "  --commands FILE\n"
    "              the debugger's commands from FILE instead of standard input\n";

namespace {

// The options that take a count: the fault for a bad one and the most it
// may be.
struct CountOption {
  const char* Name;
  RunOptionFault Fault;
  const char* What;
  uint64_t Most;
  bool RunOptions::*Given;
  uint64_t RunOptions::*Value;
};

constexpr uint64_t kMostCount = ~uint64_t{0};
constexpr uint64_t kMostSeconds = 0xFFFFFFFFu;

const CountOption kCountOptions[] = {
    {"--steps", RunOptionFault::kBadSteps, "a count", kMostCount, &RunOptions::stepsGiven, &RunOptions::stepLimit},
    {"--max-written", RunOptionFault::kBadWriteLimit, "a count of bytes", kMostCount, &RunOptions::writeLimitGiven,
     &RunOptions::writeLimit},
    {"--time-limit", RunOptionFault::kBadTimeLimit, "a count of seconds", kMostSeconds,
     &RunOptions::timeLimitGiven, &RunOptions::timeLimit},
};

// A decimal count from 0 to `most`; false for anything else.
bool ReadCount(const char* value, uint64_t most, uint64_t* count) {
  if (value == nullptr || value[0] < '0' || value[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long read = std::strtoull(value, &end, 10);
  if (*end != '\0' || errno == ERANGE || read > most) return false;
  *count = read;
  return true;
}

}  // namespace

RunOptionFault ReadRunOption(int argc, char** argv, int* i, RunOptions& options, const char** argument) {
  const char* option = argv[*i];
  const char* value = *i + 1 < argc ? argv[*i + 1] : nullptr;
  for (const CountOption& counted : kCountOptions) {
    if (std::strcmp(option, counted.Name) != 0) continue;
    *argument = value ? value : "";
    if (!ReadCount(value, counted.Most, &(options.*counted.Value))) return counted.Fault;
    options.*counted.Given = true;
    ++*i;
    return RunOptionFault::kNone;
  }
  if (std::strcmp(option, "--trace") == 0) {
    options.trace = true;
  } else if (std::strcmp(option, "--screen") == 0) {
    options.screen = true;
  } else if (std::strcmp(option, "--boot") == 0) {
    options.boot = true;
  } else if (std::strcmp(option, "--debug") == 0) {
    options.debug = true;
  } else if (std::strcmp(option, "--input") == 0 || std::strcmp(option, "--commands") == 0) {
    *argument = option;
    if (value == nullptr || value[0] == '\0') return RunOptionFault::kMissingFile;
    (option[2] == 'i' ? options.input : options.commands) = value;
    options.debug = true;
    ++*i;
  } else if (std::strcmp(option, "--dir") == 0) {
    *argument = option;
    if (value == nullptr || value[0] == '\0') return RunOptionFault::kMissingFolder;
    options.folder = value;
    ++*i;
  } else {
    return RunOptionFault::kNotRunOption;
  }
  return RunOptionFault::kNone;
}

void PrintRunOptionFault(RunOptionFault fault, const char* argument) {
  for (const CountOption& counted : kCountOptions) {
    if (fault == counted.Fault) {
      std::fprintf(stderr, "%s needs %s from 0 to %llu, not '%s'", counted.Name, counted.What,
                   static_cast<unsigned long long>(counted.Most), argument);
    }
  }
  if (fault == RunOptionFault::kMissingFolder) std::fprintf(stderr, "%s needs a DIR", argument);
  if (fault == RunOptionFault::kMissingFile) std::fprintf(stderr, "%s needs a FILE", argument);
}

uint64_t StepLimitOf(const RunOptions& options) {
  if (!options.stepsGiven) return kDefaultStepLimit;
  return options.stepLimit == 0 ? kNoStepLimit : options.stepLimit;
}

uint64_t WriteLimitOf(const RunOptions& options) {
  if (!options.writeLimitGiven) return kDefaultWriteLimit;
  return options.writeLimit == 0 ? kNoWriteLimit : options.writeLimit;
}

uint64_t TimeLimitNsOf(const RunOptions& options) {
  constexpr uint64_t kSecond = 1000000000;
  constexpr uint64_t kDebugCommandSeconds = 60;
  if (!options.timeLimitGiven) return options.debug ? kDebugCommandSeconds * kSecond : 0;
  return options.timeLimit * kSecond;
}

std::string JoinArguments(char** arguments, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) {
    if (i != 0) joined += ' ';
    joined += arguments[i];
  }
  return joined;
}

bool FitsCommandTail(char** arguments, int count) {
  return count == 0 || JoinArguments(arguments, count).size() + 1 <= kCommandTailRoom;
}
