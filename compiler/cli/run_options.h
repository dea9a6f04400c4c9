#pragma once
// The options of a run, the same for morvek-run and morvek-asm --run:
// --trace, --steps N, --max-written N, --time-limit SECONDS, --dir DIR,
// --screen, --boot, --debug, --input FILE, --commands FILE.
#include <cstdint>
#include <string>

#include "machine/machine.h"

struct RunOptions {
  bool trace;      // one line per executed instruction (or source line) on standard error
  bool screen;     // print the final text screen when the run ends
  bool boot;       // the image is a boot sector or disk image
  bool debug;      // run the debugger's console on the program instead
  bool stepsGiven;
  uint64_t stepLimit;  // --steps N; 0 stands for no limit
  bool writeLimitGiven;
  uint64_t writeLimit;  // --max-written N, in bytes; 0 stands for no limit
  bool timeLimitGiven;
  uint64_t timeLimit;   // --time-limit SECONDS; 0 stands for no limit
  const char* folder;  // --dir DIR: the run folder (nullptr: the current folder)
  const char* input;     // --input FILE: the debugged program's keys ("-": standard input); nullptr: none
  const char* commands;  // --commands FILE: the debugger's commands; nullptr: standard input
  bool mhzGiven;
  uint64_t mhz;            // --mhz N: virtual millions of instructions a second
  int64_t clockStart;      // --clock 'YYYY-MM-DD HH:MM:SS': seconds since 1970 as if UTC; 0: the host's
  const char* screenshot;  // --screenshot FILE.png: the final screen as a picture; nullptr: none
  bool window;             // --window: show the screen in a window, which gives the keys
};

enum class RunOptionFault {
  kNone,
  kNotRunOption,  // the argument is no run option
  kBadSteps,      // --steps without a count from 0 to 2^64 - 1
  kBadWriteLimit, // --max-written without a count from 0 to 2^64 - 1
  kBadTimeLimit,  // --time-limit without a count from 0 to 2^32 - 1
  kMissingFolder, // --dir without a DIR
  kMissingFile,   // --input or --commands without a FILE
  kBadMhz,        // --mhz without a count from 1 to 100000
  kBadClock,      // --clock without a date and time as YYYY-MM-DD HH:MM:SS
};

// Reads the run option at argv[*i] and its value, moving *i past what it
// took. On a bad count, *argument is what followed; on kMissingFolder and
// kMissingFile, the option.
RunOptionFault ReadRunOption(int argc, char** argv, int* i, RunOptions& options, const char** argument);

// The fault as the rest of a usage message ("--steps needs a count ...").
void PrintRunOptionFault(RunOptionFault fault, const char* argument);

// Whether the program's arguments, joined by blanks behind one blank, fit
// DOS's command tail; and that text without the leading blank.
bool FitsCommandTail(char** arguments, int count);
std::string JoinArguments(char** arguments, int count);

// The machine's step limit, write limit and time limit for the options.
// Without --time-limit a run has none, and the debugger 60 seconds a command.
uint64_t StepLimitOf(const RunOptions& options);
uint64_t WriteLimitOf(const RunOptions& options);
uint64_t TimeLimitNsOf(const RunOptions& options);
// The limits above, the clock's rate and start, into the machine's program.
void ApplyRunOptions(const RunOptions& options, MachineProgram& program);

// The help's lines for the run options.
extern const char kRunOptionsHelp[];
