#pragma once
// morvek-asm's arguments: what to assemble, where to write it, what to print,
// whether to run it.
#include <cstdint>
#include <optional>
#include <vector>

#include "encoder/assembler.h"
#include "operands/syntax_family.h"
#include "run_options.h"

enum class UsageFault {
  kNone,
  kUnknownOption,  // `argument` is the option
  kMissingFile,    // -o without a FILE; `argument` is the option
  kTwiceOutput,    // -o given twice
  kNoSource,
  kTwoSources,     // `argument` is the second one
  kRunOption,      // a run option without its value: `runFault`, `argument`
  kLongTail,       // the program's arguments are longer than a command tail
  kMissingFolder,  // -I without a DIR; `argument` is the option
  kBadDefine,      // -D without NAME or NAME=VALUE; `argument` is what followed it
  kReservedDefine,  // -D of a register, instruction or keyword: `argument`, `nameFault`
  kTwiceDefine,     // a second -D of one name; `argument` is the second
  kBadFormat,       // -f names a format other than bin; `argument` is what followed it
  kBadOptimize,     // -O followed by other than 0, 1 or x; `argument` is the option
  kBadSyntax,       // --syntax without a family it knows; `argument` is what followed it
};

struct CommandLine {
  const char* source;
  const char* output;  // -o FILE, or nullptr for the name beside the source
  std::vector<const char*> includeFolders;  // -I DIR, in order
  std::vector<const char*> defines;         // -D NAME or NAME=VALUE
  const char* listFile;  // -l FILE: the listing written there, or nullptr
  std::optional<SyntaxFamily> syntax;  // --syntax morvek|masm|nasm
  bool listing;
  std::optional<Optimization> optimize;  // -O, -O0, -O1, -Ox; the family's default without
  bool run;      // --run, or --trace: run the program after a successful build
  RunOptions runOptions;
  char** programArguments;  // after `--` behind SOURCE: the program's arguments
  int programArgumentCount;
  bool help;     // --help: print the help and nothing else
  bool version;  // --version: print the version and nothing else
  UsageFault fault;
  RunOptionFault runFault;
  const char* argument;
  int32_t nameFault;  // kReservedDefine: why (MacroNameFault)
};

// Reads the arguments from left to right; --help or --version ends the
// reading, so later arguments do not matter. `--` ends the options, for a
// source whose name starts with '-'; after SOURCE, what follows `--` is the
// program's arguments.
CommandLine ReadCommandLine(int argc, char** argv);

// One line on standard error: what is wrong and how the command is used.
void PrintUsageFault(const CommandLine& line);

// The help: options, the listing's columns, the dialect in a few lines.
void PrintHelp();
