/*
 * Turns argv into one CommandLine record and prints the help or the one-line complaint about a bad
 * command. ReadCommandLine walks the arguments once, with small helpers that take an option's
 * value and check it. The first mistake ends the walk through Fault, which stores a code and the
 * argument to quote. PrintUsageFault later turns that pair into text, so reading itself prints
 * nothing. The record mostly keeps pointers into argv rather than copies, so argv must outlive it.
 */
#include "command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "debugger/debugger.h"
#include "encoder/assembler.h"
#include "machine/machine.h"
#include "text/chars.h"

namespace {

// One line without a line end, because the help prints it alone and PrintUsageFault puts it in
// brackets after the error.
const char kUsage[] =
    "usage: morvek-asm [-o FILE] [-O|-O0|-O1|-Ox] [-f bin] [-l FILE] [-I DIR] [-D NAME[=VALUE]] [--listing] [--run] [--debug] [--trace] [--steps N] [--dir DIR] [--screen] [--boot] "
    "SOURCE [-- ARGS...]";

// The help is cut in two because the run options' own text is printed between the halves. This
// half must end with the --run entry, whose last words point to the options below it.
const char kHelp[] =
    "Assembles SOURCE into a flat binary named like SOURCE with .com in place of\n"
    "its extension (.bin with --boot). SOURCE may be a pipe, or - for standard\n"
    "input (with -o).\n"
    "The binary is written whole or not at all: a failed run keeps an older one.\n"
    "  -o FILE     write the binary to FILE instead (a regular file or a new name)\n"
    "  -O          the shortest encodings, as [OPTIMIZE] at the top of SOURCE:\n"
    "              short jumps where they reach, sign-extended byte immediates,\n"
    "              the shortest displacements, D0-D3 for shifts by 1\n"
    "  -O0, -O1, -Ox  as nasm names them: no shortening; byte immediates and\n"
    "              displacements only, jumps kept long; everything, as -O\n"
    "  -f bin      the flat binary, the one format (as nasm's build scripts ask it)\n"
    "  -l FILE     write the listing (as --listing prints it) to FILE too\n"
    "  -I DIR      look for INCLUDE files in DIR too, after the including file's\n"
    "              folder (-I may be given more than once; they are tried in order)\n"
    "  -D NAME[=VALUE]  define the constant NAME (1 without a VALUE) before the\n"
    "              first line, for IF, IFDEF and IFNDEF\n"
    "  --syntax morvek|masm|nasm  read SOURCE in that family; without it a\n"
    "              [SYNTAX MORVEK|MASM|NASM] line as the first directive decides,\n"
    "              else what only one family writes: MASM's dot directives (.MODEL,\n"
    "              .CODE, .386 ...), SEGMENT/ENDS, ASSUME, STRUC, PTR, @DATA, TITLE,\n"
    "              PAGE, COMMENT, %OUT; nasm's %define and other % lines, section,\n"
    "              bits, global, resb, incbin, .local labels, byte [..], [es:di],\n"
    "              strict, backquotes; a bare org is either of them. A source with\n"
    "              none is Morvek (below); one with both fails. MASM: numbers are\n"
    "              decimal (.RADIX n; suffixes h, b or y, o or q, d or t), quoted\n"
    "              text keeps its case, a data name is the memory at it sized by\n"
    "              its type (OFFSET NAME its address, BYTE PTR ... a size), NAME[BX],\n"
    "              .8086-.686P, the shortest encodings; segments (.MODEL, SEGMENT,\n"
    "              GROUP, ASSUME, SEG X) make an MZ .exe, TINY a .com. nasm: not\n"
    "              read yet\n"
    "  --listing   print one line for every source line that produced bytes\n"
    "              (after a line '; MASM syntax: ...' naming the family and what\n"
    "              chose it, unless the source is Morvek because nothing marked it):\n"
    "              line number<TAB>offset (8 hex digits)<TAB>bytes as hex pairs\n"
    "              <TAB>the line as written; a line of another file shows as\n"
    "              FILE:LINE, a line a macro or REPT made has a + after its number\n"
    "  --run       then run the program as morvek-run does: a 16-bit program as DOS\n"
    "              runs a .com file (ARGS after -- are its command line), a 32-bit\n"
    "              one ([BITS 20] above its first byte) in flat protected mode; its\n"
    "              output on standard output, its input from standard input\n"
    "              (morvek-run --help lists the services); the options below run it\n";

const char kHelpRest[] =
    "  --version   print the version\n"
    "  --help      print this help\n"
    "The Morvek family (8086 to Pentium Pro, x87, MMX, SSE, SSE2;\n"
    "data/compiler/OpCode.mvk lists every form):\n"
    "  numbers are hexadecimal unless written #decimal, #Bbinary or 'ABCD': 10 is\n"
    "  sixteen, #10 ten; 21h, 0AH and 0x21 are hexadecimal too\n"
    "  ([BITS 16] or [BITS 10] selects 16-bit code, [BITS 32] or [BITS 20] 32-bit\n"
    "  code; [ORG 100])\n"
    "  a size letter before a memory operand: B.[SI] byte, W.[SI] word, D.[SI] dword,\n"
    "  Q.[SI] qword, T.[SI] ten bytes, O.[SI] 128 bits; FW.[SI] an x87 64-bit real\n"
    "  or 16-bit integer; SSE memory needs no letter (XMM0-XMM7, Intel's order)\n"
    "  for MOVZX/MOVSX the letter names the source's size\n"
    "  memory: [BX+SI+4], [EBX+ESI*4+8], [NAME], [NAME+BX], ES:[DI]\n"
    "  jumps to labels are near; JMP SHORT NAME asks for the two-byte form,\n"
    "  JMP NEAR NAME keeps the near one under -O\n"
    "  [CPU 8086], [CPU 186] ... [CPU 686] (the default) refuse what that\n"
    "  processor cannot run; [OPTIMIZE] and [OPTIMIZE OFF] switch -O on and off\n"
    "  one of LOCK, REP, REPE, REPNE may stand before the instruction on its line\n"
    "  labels are 'NAME:' (an instruction may follow), 'NAME PROC' / 'NAME DATA' /\n"
    "  'NAME LABEL', or 'NAME DB ...' naming its data; NAME EQU expression defines\n"
    "  a constant; '@@:' an anonymous label, @B the nearest before, @F after\n"
    "  expressions: + - * / % << >> & | ^ ~ ( ), labels, constants, $ (the line),\n"
    "  $$ (the image's first byte)\n"
    "  DB, DW, DD, DQ, DT take expressions, \"strings\", 'strings', ? and\n"
    "  N DUP (items); TIMES N line repeats a line; ALIGN N and EVEN pad with NOP\n"
    "  INCLUDE \"FILE\"; NAME MACRO P1,P2 ... ENDM (LOCAL, EXITM); REPT N ... ENDM;\n"
    "  IRP P,<A,B> ... ENDM; IF expr / ELSEIF / ELSE / ENDIF, IFDEF NAME, IFNDEF NAME\n"
    "  [CASE EXACT] keeps the case of quoted text; ';' outside quotes starts a\n"
    "  comment; END ends the source\n"
    "A failing line prints SOURCE:N: error: REASON, then the line.\n"
    "Exit status: 0 assembled, 1 a failing line or file, 2 bad usage; after\n"
    "--run the program's exit code, or 125 when it stopped for another reason.\n";

// Compares the whole argument, so --run matches but --runs does not and goes on to the later
// tests.
bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// -O alone is Morvek's; -O0, -O1 and -Ox are nasm's steps (-O2 to -O9 as -Ox,
// as nasm takes them). False for any other.
bool ReadOptimize(const char* argument, Optimization* level) {
  // The caller has already seen the O, so this index is at worst the terminating zero.
  const char step = argument[2];
  // The next character is read only when this one is not the end. -O and -O3 both give kShortest,
  // while -O22 fails on its extra character.
  if (step == '\0' || ((step == 'x' || (step >= '2' && step <= '9')) && argument[3] == '\0')) {
    *level = Optimization::kShortest;
  } else if ((step == '0' || step == '1') && argument[3] == '\0') {
    *level = step == '0' ? Optimization::kNone : Optimization::kImmediates;
  } else {
    // The level is left untouched here, and the caller reports the whole argument.
    return false;
  }
  return true;
}

// The value of an option written joined (-fbin) or as the next argument
// (-f bin); "" when there is none.
const char* OptionValue(int argc, char** argv, int* i) {
  // The index is the caller's loop counter: taking the next argument moves it on, so the loop does
  // not read the value again as an option. With -o out.com it advances by one, with -oout.com it
  // stays.
  const char* argument = argv[*i];
  if (argument[2] != '\0') return argument + 2;
  // The next argument is taken whatever it looks like, even if it starts with a dash. The bounds
  // test must come first, since the increment happens only when an argument is left.
  return *i + 1 < argc ? argv[++*i] : "";
}

// NAME or NAME=VALUE: a name as a label line writes one, a value not empty.
bool IsDefine(const char* text) {
  const char* equals = std::strchr(text, '=');
  // Only the first equals sign splits the text: for A=B=C the name length is 1 and the value is
  // B=C.
  const size_t nameLength = equals != nullptr ? static_cast<size_t>(equals - text) : std::strlen(text);
  // The cast is needed because isalpha is undefined for a negative char, which a byte above 127
  // can be. A length of 0 covers both an empty text and one like =5.
  if (nameLength == 0 || (!std::isalpha(static_cast<unsigned char>(text[0])) && text[0] != '_')) return false;
  for (size_t i = 0; i < nameLength; ++i) {
    if (!IsNameChar(text[i])) return false;
  }
  // NAME alone passes and NAME= does not. The value's own characters are not checked here.
  return equals == nullptr || equals[1] != '\0';
}

// The name a -D argument defines, upper case as the source's names are.
std::string DefinedName(const char* define) {
  // Gives the form used for the reserved-name and duplicate checks, so abc=1 and ABC=2 both become
  // ABC and collide.
  std::string name;
  for (const char* c = define; *c != '\0' && *c != '='; ++c) name += UpperOf(*c);
  return name;
}

// The length of the name as written.
int NameLength(const char* define) { return static_cast<int>(std::strcspn(define, "=")); }

// Works on a copy and returns it, so whatever was read before the mistake stays in the result. The
// argument may be nullptr for faults whose message quotes nothing.
CommandLine Fault(CommandLine line, UsageFault fault, const char* argument) {
  line.fault = fault;
  line.argument = argument;
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  // The empty braces matter: they set the plain pointers to null and the flags to false, and the
  // tests below for a first SOURCE or -o rely on that.
  CommandLine line{};
  bool optionsEnded = false;
  std::set<std::string> definedNames;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone dash is not an option, so it can serve as SOURCE for standard input. After an ending
    // -- each further argument counts as a bare one.
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      if (line.source != nullptr) return Fault(line, UsageFault::kTwoSources, argument);
      line.source = argument;
    } else if (Is(argument, "--") && line.source != nullptr) {
      // For "morvek-asm a.asm -- x y", argc is 5 and i is 2, so this points at x and the count is
      // 2.
      line.programArguments = argv + i + 1;
      line.programArgumentCount = argc - i - 1;
      // Leaves the loop rather than the function, because the length check on these arguments
      // comes after it.
      break;
    } else if (Is(argument, "--")) {
      optionsEnded = true;
    } else if (Is(argument, "--help")) {
      line.help = true;
      // Returns before the check for a missing SOURCE, so --help works alone. A mistake further
      // left has already been returned as a fault.
      return line;
    } else if (Is(argument, "--version")) {
      line.version = true;
      return line;
    } else if (Is(argument, "--listing")) {
      line.listing = true;
    } else if (Is(argument, "--syntax")) {
      const char* name = i + 1 < argc ? argv[++i] : "";
      SyntaxFamily family = SyntaxFamily::kMorvek;
      if (!FamilyNamed(name, static_cast<int32_t>(std::strlen(name)), &family)) {
        return Fault(line, UsageFault::kBadSyntax, name);
      }
      line.syntax = family;
    } else if (argument[1] == 'O') {
      Optimization level = Optimization::kShortest;
      if (!ReadOptimize(argument, &level)) return Fault(line, UsageFault::kBadOptimize, argument);
      // A later -O replaces an earlier one. Without any the optional stays empty, which differs
      // from an explicit -O0.
      line.optimize = level;
    } else if (argument[1] == 'f') {
      const char* format = OptionValue(argc, argv, &i);
      // Nothing is stored on success, since bin is the one format; the option is only checked.
      if (!Is(format, "bin")) return Fault(line, UsageFault::kBadFormat, format);
    } else if (Is(argument, "-l")) {
      // Only the separate form is taken here. The bounds test guards the look at the next
      // argument's first character.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fault(line, UsageFault::kMissingFile, argument);
      line.listFile = argv[++i];
    } else if (Is(argument, "--run")) {
      line.run = true;
    } else if (argument[1] == 'I' && (argument[2] != '\0' || i + 1 < argc)) {
      // -I DIR or -IDIR
      const char* folder = argument[2] != '\0' ? argument + 2 : argv[++i];
      if (folder[0] == '\0') return Fault(line, UsageFault::kMissingFolder, argument);
      line.includeFolders.push_back(folder);
    } else if (Is(argument, "-I")) {
      // Reached only by a bare -I at the very end, as the branch above takes the other forms.
      return Fault(line, UsageFault::kMissingFolder, argument);
    } else if (argument[1] == 'D') {
      // -D NAME[=VALUE] or -DNAME[=VALUE]
      const char* define = OptionValue(argc, argv, &i);
      if (!IsDefine(define)) return Fault(line, UsageFault::kBadDefine, define);
      const std::string name = DefinedName(define);
      // Stored before the test because PrintUsageFault needs the number to say what kind of name
      // it is. A negative value means the name is free; the field has a meaning only with
      // kReservedDefine.
      line.nameFault = ReservedNameFault(name);
      if (line.nameFault >= 0) return Fault(line, UsageFault::kReservedDefine, define);
      // insert reports false in second when the name was already there, so one call both checks
      // and records it.
      if (!definedNames.insert(name).second) return Fault(line, UsageFault::kTwiceDefine, define);
      // The argument is kept as written, value included; the upper-case name served only the
      // checks.
      line.defines.push_back(define);
    } else if (argument[1] == 'o') {
      // -o FILE or -oFILE
      const char* output = OptionValue(argc, argv, &i);
      if (output[0] == '\0') return Fault(line, UsageFault::kMissingFile, "-o");
      if (line.output != nullptr) return Fault(line, UsageFault::kTwiceOutput, "-o");
      line.output = output;
    } else {
      const char* value = nullptr;
      // Tried last, so an option starting with -O, -f, -I, -D or -o never gets here. The index is
      // passed by address so that an option's value can be consumed too.
      line.runFault = ReadRunOption(argc, argv, &i, line.runOptions, &value);
      if (line.runFault == RunOptionFault::kNotRunOption) return Fault(line, UsageFault::kUnknownOption, argument);
      if (line.runFault != RunOptionFault::kNone) return Fault(line, UsageFault::kRunOption, value);
      // The or keeps a --run given earlier.
      line.run = line.run || line.runOptions.trace || line.runOptions.debug;  // --trace and --debug run the program
    }
  }
  // Can be judged only after the loop, since SOURCE may stand behind the options.
  if (line.source == nullptr) return Fault(line, UsageFault::kNoSource, nullptr);
  // Applied with or without --run. When no -- followed SOURCE, the pointer is null and the count
  // 0.
  if (!FitsCommandTail(line.programArguments, line.programArgumentCount)) {
    return Fault(line, UsageFault::kLongTail, nullptr);
  }
  return line;
}

void PrintUsageFault(const CommandLine& line) {
  // Makes the call harmless for a line that was read without a fault.
  if (line.fault == UsageFault::kNone) return;
  std::fputs("morvek-asm: error: ", stderr);
  switch (line.fault) {
    // Listed although the return above excludes it. With each enumerator named and no default, a
    // compiler that warns about switches can point out a new fault that has no message.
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
    case UsageFault::kRunOption:
      PrintRunOptionFault(line.runFault, line.argument);
      break;
    case UsageFault::kMissingFolder:
      std::fprintf(stderr, "%s needs a DIR", line.argument);
      break;
    case UsageFault::kBadDefine:
      std::fprintf(stderr, "-D takes NAME or NAME=VALUE, not '%s'", line.argument);
      break;
    case UsageFault::kReservedDefine:
      // The precision cuts the text at the equals sign, so abc=1 is quoted as abc, in the case the
      // user typed.
      std::fprintf(stderr, "-D cannot define '%.*s': it is %s", NameLength(line.argument), line.argument,
                   MacroNameKind(line.nameFault));
      break;
    case UsageFault::kTwiceDefine:
      std::fprintf(stderr, "-D defines '%.*s' twice", NameLength(line.argument), line.argument);
      break;
    case UsageFault::kBadFormat:
      std::fprintf(stderr, "-f takes bin, the one output format, not '%s'", line.argument);
      break;
    case UsageFault::kBadOptimize:
      std::fprintf(stderr, "%s: -O takes nothing, 0, 1, x or 2 to 9", line.argument);
      break;
    case UsageFault::kBadSyntax:
      std::fprintf(stderr, "--syntax takes morvek, masm or nasm, not '%s'", line.argument);
      break;
    case UsageFault::kLongTail:
      std::fprintf(stderr, "the program's arguments are longer than %u characters", kCommandTailRoom - 1);
      break;
  }
  // Ends the line that the prefix and the case began, so the messages above carry no line end of
  // their own.
  std::fprintf(stderr, " (%s)\n", kUsage);
}

void PrintHelp() {
  std::printf("%s\n", kUsage);
  // fputs and not printf, because the text holds percent signs such as %OUT and %define that
  // printf would take as conversions.
  std::fputs(kHelp, stdout);
  std::fputs(kRunOptionsHelp, stdout);
  std::fputs(kHistoryHelp, stdout);
  std::fputs(kHelpRest, stdout);
}
