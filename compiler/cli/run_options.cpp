/*
 * Reads the options of a run one per call, and turns the program's arguments into the single
 * string of its command tail. The caller owns the index: ReadRunOption leaves it on the last
 * argument it used, so the caller's loop does the final step. On a fault, the text it stores in
 * argument is what PrintRunOptionFault expects for that fault.
 */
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
    "  --dir DIR   the folder the program's files live in (default: the current\n"
    "              folder); names that leave it fail with DOS error 5\n"
    "  --screen    print the final 80x25 text screen when the run ends\n"
    "  --boot      run a boot sector or disk image as a BIOS boots it\n"
    "  --debug     load the program into the debugger: its commands, one a line,\n"
    "              come from standard input (? lists them), its answers go to\n"
    "              standard output; the program gets no keyboard input\n";

RunOptionFault ReadRunOption(int argc, char** argv, int* i, RunOptions& options, const char** argument) {
  const char* option = argv[*i];
  const char* value = *i + 1 < argc ? argv[*i + 1] : nullptr;
  if (std::strcmp(option, "--trace") == 0) {
    options.trace = true;
  } else if (std::strcmp(option, "--screen") == 0) {
    options.screen = true;
  } else if (std::strcmp(option, "--boot") == 0) {
    options.boot = true;
  } else if (std::strcmp(option, "--debug") == 0) {
    options.debug = true;
  } else if (std::strcmp(option, "--steps") == 0) {
    *argument = value ? value : "";
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good count.
    errno = 0;
    const unsigned long long steps = value ? std::strtoull(value, &end, 10) : 0;
    // The null test must come first, since end is set only when there is a value. The digit test
    // is needed because strtoull takes blanks and signs: "-1" would become 18446744073709551615.
    // The *end test refuses "10x".
    if (value == nullptr || value[0] < '0' || value[0] > '9' || *end != '\0' || errno == ERANGE) {
      return RunOptionFault::kBadSteps;
    }
    options.stepsGiven = true;
    options.stepLimit = steps;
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
  if (fault == RunOptionFault::kBadSteps) {
    std::fprintf(stderr, "--steps needs a count from 0 to 18446744073709551615, not '%s'", argument);
  } else if (fault == RunOptionFault::kMissingFolder) {
    std::fprintf(stderr, "%s needs a DIR", argument);
  }
}

uint64_t StepLimitOf(const RunOptions& options) {
  if (!options.stepsGiven) return kDefaultStepLimit;
  // Without --steps the default holds, --steps 0 lifts the limit, and --steps 5 gives 5.
  return options.stepLimit == 0 ? kNoStepLimit : options.stepLimit;
}

std::string JoinArguments(char** arguments, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) {
    // Blanks go only between arguments, and their bounds are lost: "a" and "b c" become "a b c".
    if (i != 0) joined += ' ';
    joined += arguments[i];
  }
  return joined;
}

bool FitsCommandTail(char** arguments, int count) {
  // One byte beyond the joined text is counted: "A" and "BC" make 4 characters and need room for
  // 5.
  return count == 0 || JoinArguments(arguments, count).size() + 1 <= kCommandTailRoom;
}
