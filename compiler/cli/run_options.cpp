/*
 * Turns the words of a run's command line into a RunOptions record, and that record into the
 * limits and clock of a MachineProgram. A caller walks argv with ReadRunOption, one option and its
 * value at a time, and hands a fault to PrintRunOptionFault to finish its message. Options that
 * take a count share one table, which drives both the reading and the message. ApplyRunOptions
 * belongs after the last option, because --debug changes the default time limit. The remaining
 * helpers join the program's arguments and test their length.
 */
#include "run_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
    "              the debugger's commands from FILE instead of standard input\n"
    "  --mhz N     the machine's speed in virtual time: N million instructions a\n"
    "              second (default 25); its clock, timer and screen follow it\n"
    "  --clock 'YYYY-MM-DD HH:MM:SS'\n"
    "              the date and time the machine's clock starts at (default: the\n"
    "              host's local date and time)\n"
    "  --window    show the screen in a window, which takes the keys; its close\n"
    "              box ends the run (exit status 130)\n"
    "  --screenshot FILE.png\n"
    "              write the final screen as a PNG picture, as the window shows it\n";

namespace {

// The options that take a count: the fault for a bad one and the most it
// may be.
struct CountOption {
  const char* Name;
  RunOptionFault Fault;
  // Completes the message "--steps needs a count from 0 to ...".
  const char* What;
  // Both bounds are themselves allowed.
  uint64_t Least, Most;
  // Set once a value was read well, which tells an explicit 0 from an option not given.
  bool RunOptions::*Given;
  uint64_t RunOptions::*Value;
};

// With this as the top, a count is too large only when strtoull itself overflows.
constexpr uint64_t kMostCount = ~uint64_t{0};
// Keeps the product in TimeLimitNsOf within 64 bits: 4294967295 * 10^9 is about 4.3 * 10^18, and
// 64 bits reach about 1.8 * 10^19.
constexpr uint64_t kMostSeconds = 0xFFFFFFFFu;
// Must stay within 32 bits, since ApplyRunOptions narrows the value.
constexpr uint64_t kMostMhz = 100000;

// Each row needs a fault of its own, because PrintRunOptionFault finds the row by its fault.
const CountOption kCountOptions[] = {
    {"--steps", RunOptionFault::kBadSteps, "a count", 0, kMostCount, &RunOptions::stepsGiven, &RunOptions::stepLimit},
    {"--max-written", RunOptionFault::kBadWriteLimit, "a count of bytes", 0, kMostCount,
     &RunOptions::writeLimitGiven, &RunOptions::writeLimit},
    {"--time-limit", RunOptionFault::kBadTimeLimit, "a count of seconds", 0, kMostSeconds,
     &RunOptions::timeLimitGiven, &RunOptions::timeLimit},
    {"--mhz", RunOptionFault::kBadMhz, "a count of millions", 1, kMostMhz, &RunOptions::mhzGiven, &RunOptions::mhz},
};

// A decimal count from `least` to `most`; false for anything else.
bool ReadCount(const char* value, uint64_t least, uint64_t most, uint64_t* count) {
  // strtoull would skip blanks and accept a sign, turning "-1" into 2^64 - 1. Asking for a digit
  // first refuses those, and an empty value too.
  if (value == nullptr || value[0] < '0' || value[0] > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it. The result alone cannot tell, as 2^64 -
  // 1 is also a valid count.
  errno = 0;
  const unsigned long long read = std::strtoull(value, &end, 10);
  if (*end != '\0' || errno == ERANGE || read < least || read > most) return false;
  *count = read;
  return true;
}

// "YYYY-MM-DD HH:MM:SS" (or with a T between) as seconds since 1970, taken
// as UTC; false unless it is a date and time that exists, from 1980 on (what
// DOS's dates reach).
bool ReadClock(const char* value, int64_t* seconds) {
  if (value == nullptr) return false;
  tm at{};
  char between = 0;
  int used = 0;
  // %n stores how far the scan got and is not among the seven conversions counted, so value[used]
  // exposes trailing text.
  if (std::sscanf(value, "%4d-%2d-%2d%c%2d:%2d:%2d%n", &at.tm_year, &at.tm_mon, &at.tm_mday, &between, &at.tm_hour,
                  &at.tm_min, &at.tm_sec, &used) != 7 ||
      value[used] != '\0' || (between != ' ' && between != 'T')) {
    return false;
  }
  // Kept as typed, because timegm rewrites `at` with the normalized date.
  const tm asked = at;
  at.tm_year -= 1900;
  at.tm_mon -= 1;
  // timegm reads the fields as UTC, so the host's time zone and summer time do not shift them.
  const time_t read = timegm(&at);
  *seconds = read;
  // timegm carries impossible fields over: 2023-02-30 comes back as March 2, so month and day
  // differ and it is refused. *seconds is already written by then, so callers must heed the
  // result.
  return asked.tm_year >= 1980 && asked.tm_year <= 2099 && at.tm_year == asked.tm_year - 1900 &&
         at.tm_mon == asked.tm_mon - 1 && at.tm_mday == asked.tm_mday && at.tm_hour == asked.tm_hour &&
         at.tm_min == asked.tm_min && at.tm_sec == asked.tm_sec;
}

}  // namespace

// On success *i rests on the last word taken, for the caller's loop to step past; on a fault it
// does not move. An option given twice keeps its last value.
RunOptionFault ReadRunOption(int argc, char** argv, int* i, RunOptions& options, const char** argument) {
  const char* option = argv[*i];
  const char* value = *i + 1 < argc ? argv[*i + 1] : nullptr;
  for (const CountOption& counted : kCountOptions) {
    if (std::strcmp(option, counted.Name) != 0) continue;
    *argument = value ? value : "";
    // The value is stored only when it is good, and the Given flag only after that.
    if (!ReadCount(value, counted.Least, counted.Most, &(options.*counted.Value))) return counted.Fault;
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
    // An empty name counts as missing. Any other word is taken as it is, so "-" gets through as a
    // value.
    if (value == nullptr || value[0] == '\0') return RunOptionFault::kMissingFile;
    (option[2] == 'i' ? options.input : options.commands) = value;
    // Both files serve the debugger, so naming either one turns it on.
    options.debug = true;
    ++*i;
  } else if (std::strcmp(option, "--window") == 0) {
    options.window = true;
  } else if (std::strcmp(option, "--clock") == 0) {
    *argument = value ? value : "";
    if (!ReadClock(value, &options.clockStart)) return RunOptionFault::kBadClock;
    ++*i;
  } else if (std::strcmp(option, "--screenshot") == 0) {
    *argument = option;
    if (value == nullptr || value[0] == '\0') return RunOptionFault::kMissingFile;
    options.screenshot = value;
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

// Writes no newline and no program name; the caller adds both. For a bad count or clock `argument`
// must not be null, which is why ReadRunOption gives "" for a missing value.
void PrintRunOptionFault(RunOptionFault fault, const char* argument) {
  for (const CountOption& counted : kCountOptions) {
    if (fault == counted.Fault) {
      std::fprintf(stderr, "%s needs %s from %llu to %llu, not '%s'", counted.Name, counted.What,
                   static_cast<unsigned long long>(counted.Least), static_cast<unsigned long long>(counted.Most),
                   argument);
    }
  }
  if (fault == RunOptionFault::kMissingFolder) std::fprintf(stderr, "%s needs a DIR", argument);
  if (fault == RunOptionFault::kMissingFile) std::fprintf(stderr, "%s needs a FILE", argument);
  if (fault == RunOptionFault::kBadClock) {
    std::fprintf(stderr, "--clock needs a date and time as YYYY-MM-DD HH:MM:SS from 1980 to 2099, not '%s'", argument);
  }
}

// Without --steps the default holds, --steps 0 lifts the limit, and another count is used as it
// is.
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
  // Here 0 means no limit and needs no translation, so --time-limit 0 also lifts the debugger's 60
  // seconds.
  if (!options.timeLimitGiven) return options.debug ? kDebugCommandSeconds * kSecond : 0;
  return options.timeLimit * kSecond;
}

void ApplyRunOptions(const RunOptions& options, MachineProgram& program) {
  program.StepLimit = StepLimitOf(options);
  program.WriteLimit = WriteLimitOf(options);
  program.TimeLimitNs = TimeLimitNsOf(options);
  program.Mhz = options.mhzGiven ? static_cast<uint32_t>(options.mhz) : kDefaultMhz;
  // Needs no Given flag: a valid --clock starts at 1980, 315532800 seconds or more, so 0 can only
  // mean that none was given.
  program.ClockStart = options.clockStart;
}

// Nothing is quoted: the single argument "a b" and the two arguments a and b give the same text.
std::string JoinArguments(char** arguments, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) {
    if (i != 0) joined += ' ';
    joined += arguments[i];
  }
  return joined;
}

bool FitsCommandTail(char** arguments, int count) {
  // The 1 is for the blank that goes before the text: "one two" has 7 characters and needs 8.
  // Without arguments there is no blank to count.
  return count == 0 || JoinArguments(arguments, count).size() + 1 <= kCommandTailRoom;
}
