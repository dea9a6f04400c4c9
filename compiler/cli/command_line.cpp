#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kUsage[] = "usage: morvek-asm [-o FILE] [--listing] [--run] [--trace] [--steps N] SOURCE";

const char kHelp[] =
    "Assembles SOURCE into a flat binary named like SOURCE with .com in place of\n"
    "its extension. SOURCE may be a pipe, or - for standard input (with -o).\n"
    "The binary is written whole or not at all: a failed run keeps an older one.\n"
    "  -o FILE     write the binary to FILE instead\n"
    "  --listing   print one line for every source line that produced bytes:\n"
    "              line number<TAB>offset (8 hex digits)<TAB>bytes as hex pairs\n"
    "              <TAB>the line as written\n"
    "  --run       then run the program: a 16-bit program as DOS runs a .com file,\n"
    "              a 32-bit one ([BITS 20] above its first byte) in flat protected\n"
    "              mode; its output on standard output, its input from standard\n"
    "              input (INT 21h AH=01 02 08 09 30 40 4C, INT 20h, INT 10h AH=0E,\n"
    "              INT 16h AH=00)\n"
    "  --trace     run, and print on standard error one line per executed source\n"
    "              line: its number, then EIP and EAX to EDI after it, in hex\n"
    "  --steps N   stop a run after N instructions (default 10000000)\n"
    "  --version   print the version\n"
    "  --help      print this help\n"
    "The dialect (8086 to Pentium Pro, x87, MMX, SSE, SSE2;\n"
    "data/compiler/OpCode.mvk lists every form):\n"
    "  numbers are hexadecimal unless written #decimal, #Bbinary or 'ABCD'\n"
    "  (so [BITS 20] selects 32-bit code and [BITS 10] 16-bit code; [ORG 100])\n"
    "  a size letter before a memory operand: B.[SI] byte, W.[SI] word, D.[SI] dword,\n"
    "  Q.[SI] qword, T.[SI] ten bytes, O.[SI] 128 bits; FW.[SI] an x87 64-bit real\n"
    "  or 16-bit integer; SSE memory needs no letter (XMM0-XMM7, Intel's order)\n"
    "  for MOVZX/MOVSX the letter names the source's size\n"
    "  memory: [BX+SI+4], [EBX+ESI*4+8], [NAME], [NAME+BX], ES:[DI]\n"
    "  jumps to labels are near; JMP SHORT NAME asks for the two-byte form\n"
    "  LOCK, REP, REPE, REPNE stand before the instruction on its line\n"
    "  labels are 'NAME:' (an instruction may follow) or 'NAME PROC' / 'NAME DATA' /\n"
    "  'NAME LABEL'; NAME EQU expression defines a constant\n"
    "  expressions: + - * / % << >> & | ^ ~ ( ), labels, constants, $ (the line)\n"
    "  DB, DW, DD take expressions, \"strings\", 'strings', ? and N DUP (items);\n"
    "  [CASE EXACT] keeps the case of quoted text; ';' starts a comment\n"
    "A failing line prints SOURCE:N: error: REASON, then the line.\n"
    "Exit status: 0 assembled, 1 a failing line or file, 2 bad usage; after\n"
    "--run the program's exit code, or 3 when it stopped for another reason.\n";

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

CommandLine Fault(CommandLine line, UsageFault fault, const char* argument) {
  line.fault = fault;
  line.argument = argument;
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line{};
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      if (line.source != nullptr) return Fault(line, UsageFault::kTwoSources, argument);
      line.source = argument;
    } else if (Is(argument, "--")) {
      optionsEnded = true;
    } else if (Is(argument, "--help")) {
      line.help = true;
      return line;
    } else if (Is(argument, "--version")) {
      line.version = true;
      return line;
    } else if (Is(argument, "--listing")) {
      line.listing = true;
    } else if (Is(argument, "--run")) {
      line.run = true;
    } else if (Is(argument, "--trace")) {
      line.run = true;
      line.trace = true;
    } else if (Is(argument, "--steps")) {
      const char* count = i + 1 < argc ? argv[i + 1] : "";
      char* end = nullptr;
      errno = 0;
      const unsigned long long steps = std::strtoull(count, &end, 10);
      if (count[0] < '0' || count[0] > '9' || *end != '\0' || errno == ERANGE || steps == 0) {
        return Fault(line, UsageFault::kBadSteps, count);
      }
      line.stepLimit = steps;
      ++i;
    } else if (Is(argument, "-o")) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fault(line, UsageFault::kMissingFile, argument);
      if (line.output != nullptr) return Fault(line, UsageFault::kTwiceOutput, argument);
      line.output = argv[++i];
    } else {
      return Fault(line, UsageFault::kUnknownOption, argument);
    }
  }
  if (line.source == nullptr) return Fault(line, UsageFault::kNoSource, nullptr);
  return line;
}

void PrintUsageFault(const CommandLine& line) {
  if (line.fault == UsageFault::kNone) return;
  std::fputs("morvek-asm: error: ", stderr);
  switch (line.fault) {
    case UsageFault::kNone:
      break;
    case UsageFault::kUnknownOption:
      std::fprintf(stderr, "unknown option %s", line.argument);
      break;
    case UsageFault::kMissingFile:
      std::fprintf(stderr, "%s needs a FILE", line.argument);
      break;
    case UsageFault::kTwiceOutput:
      std::fputs("-o given twice", stderr);
      break;
    case UsageFault::kNoSource:
      std::fputs("no SOURCE given", stderr);
      break;
    case UsageFault::kTwoSources:
      std::fprintf(stderr, "a second SOURCE %s", line.argument);
      break;
    case UsageFault::kBadSteps:
      std::fprintf(stderr, "--steps needs a count from 1 on, not '%s'", line.argument);
      break;
  }
  std::fprintf(stderr, " (%s)\n", kUsage);
}

void PrintHelp() {
  std::printf("%s\n", kUsage);
  std::fputs(kHelp, stdout);
}
