#pragma once
// morvek-asm's arguments: what to assemble, where to write it, what to print,
// whether to run it.
#include <cstdint>

enum class UsageFault {
  kNone,
  kUnknownOption,  // `argument` is the option
  kMissingFile,    // -o without a FILE; `argument` is the option
  kTwiceOutput,    // -o given twice
  kNoSource,
  kTwoSources,     // `argument` is the second one
  kBadSteps,       // --steps without a count from 1 on; `argument` is what followed
};

struct CommandLine {
  const char* source;
  const char* output;  // -o FILE, or nullptr for the name beside the source
  bool listing;
  bool run;      // --run, or --trace: run the program after a successful build
  bool trace;    // --trace: one line per executed source line on standard error
  uint64_t stepLimit;  // --steps N; 0 for the machine's default
  bool help;     // --help: print the help and nothing else
  bool version;  // --version: print the version and nothing else
  UsageFault fault;
  const char* argument;
};

// Reads the arguments from left to right; --help or --version ends the
// reading, so later arguments do not matter. `--` ends the options, for a
// source whose name starts with '-'.
CommandLine ReadCommandLine(int argc, char** argv);

// One line on standard error: what is wrong and how the command is used.
void PrintUsageFault(const CommandLine& line);

// The help: options, the listing's columns, the dialect in a few lines.
void PrintHelp();
