// morvek-asm --run and --trace as a process: what programs print, read and
// return, and how each kind of stop is reported.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "sse_series.h"
#include "temp_dir.h"

namespace {

// What one finished process left behind; std::system waits for it, so both streams are complete
// when the files are read.
struct RunResult {
  // A status from 0 to 255, or -1 when the shell did not exit normally, which no expected code can
  // equal.
  int exitCode;
  std::string out;
  std::string err;
};

// Writes `source` (lines joined with CR LF) to prog.asm and runs morvek-asm
// on it with `options`, `input` as standard input.
RunResult AsmRun(const TempDir& dir, const std::string& source, const std::string& options = "--run",
           const std::string& input = "") {
  // The fixed name shows up in what the tests expect, such as C:\PROG.COM and the path that begins
  // a stop message. Each call overwrites the files of the call before, so one directory serves a
  // whole loop of cases.
  const std::string src = dir / "prog.asm";
  WriteAll(src, source);
  // Written even for empty input: the shell's '<' fails on a missing file, and the command would
  // then not run at all.
  WriteAll(dir / "stdin.txt", input);
  // Paths are quoted, but `options` is left bare so that the shell splits it into words. An option
  // value with a space needs its own quotes, as in --clock '2022-11-12 13:14:15'.
  const std::string command = std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' " + options + " '" + src +
                              "' <'" + (dir / "stdin.txt") + "' >'" + (dir / "stdout.txt") + "' 2>'" +
                              (dir / "stderr.txt") + "'";
  // This is a wait status, not an exit code, so it has to go through the macros below before it is
  // compared.
  const int status = std::system(command.c_str());
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "stdout.txt"), ReadAll(dir / "stderr.txt")};
}

// The last line gets its CR LF too, and an empty string still makes a line, so a position in the
// list, counted from 1, is the line number that messages report.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// A program that runs to its own end. Both output and exit code are compared, with --run as the
// only option.
struct ProgramCase {
  const char* what;
  std::string source;
  const char* input;
  const char* out;
  int exitCode;
};

// The PC's devices from programs in the Morvek dialect (their nasm twins
// are in tests/unit/machine): each ends with what it found as its exit code.
TEST(MorvekAsmRun, ProgramsUseThePcsDevices) {
  // Numbers in these sources are hexadecimal unless marked with '#': ORG 100 is 256, while [#321]
  // is decimal, the pixel at row 1, column 1 of a 320-byte row (1 * 320 + 1).
  const struct {
    const char* what;
    std::string source;
    // Part of the case: at the text mode's 70 retraces a second, 35 take 0.5 s, and at 18.2 ticks
    // a second that is 9 whole ticks.
    const char* options;
    // Keys arrive as scan codes, so "xy" and Esc give four codes, a press and a release for each
    // letter, before Esc's press code 1 ends the loop.
    const char* input;
    // The program's finding, left in AL for AH=4C. The clock case adds BCD values as plain bytes:
    // minutes 14h and day 12h give 26h. Colour 4 comes from bit 2, the one plane that mask 04 lets
    // through.
    int exitCode;
  } cases[] = {
      {"INT 1Ch hooked, five ticks counted, waited for with HLT",
       Lines({"[ORG 100]", "        XOR AX,AX", "        MOV ES,AX", "        CLI", "        MOV W.ES:[70],OFFSET TICK",
              "        MOV ES:[72],CS", "        STI", "AGAIN:", "        HLT", "        CMP B.[COUNT],5",
              "        JB AGAIN", "        MOV AL,[COUNT]", "        MOV AH,4C", "        INT 21", "TICK:",
              "        INC B.CS:[COUNT]", "        IRET", "COUNT DB 0"}),
       "--run", "", 5},
      {"port 60h polled (the keyboard's line masked) until Esc: the codes before it",
       Lines({"[ORG 100]", "        IN AL,21", "        OR AL,2", "        OUT 21,AL", "        XOR BL,BL", "POLL:",
              "        IN AL,64", "        TEST AL,1", "        JZ POLL", "        IN AL,60", "        CMP AL,1",
              "        JE DONE", "        INC BL", "        JMP POLL", "DONE:", "        MOV AL,BL", "        MOV AH,4C",
              "        INT 21"}),
       "--run", "xy\x1b", 4},
      {"mode 13h: a pixel drawn into A000 read back by the BIOS",
       Lines({"[ORG 100]", "        MOV AX,13", "        INT 10", "        MOV AX,A000", "        MOV ES,AX",
              "        MOV B.ES:[#321],2A", "        MOV AH,0D", "        MOV CX,1", "        MOV DX,1", "        INT 10",
              "        MOV AH,4C", "        INT 21"}),
       "--run", "", 0x2A},
      {"a palette change at 3C8h/3C9h read back at 3C7h/3C9h",
       Lines({"[ORG 100]", "        MOV DX,3C8", "        MOV AL,10", "        OUT DX,AL", "        INC DX",
              "        MOV AL,3F", "        OUT DX,AL", "        MOV AL,20", "        OUT DX,AL", "        MOV AL,1",
              "        OUT DX,AL", "        MOV DX,3C7", "        MOV AL,10", "        OUT DX,AL", "        MOV DX,3C9",
              "        IN AL,DX", "        MOV BL,AL", "        IN AL,DX", "        ADD BL,AL", "        IN AL,DX",
              "        ADD AL,BL", "        MOV AH,4C", "        INT 21"}),
       "--run", "", 0x3F + 0x20 + 1},
      {"mode 12h: plane 2 written through the map mask, a pixel of colour 4",
       Lines({"[ORG 100]", "        MOV AX,12", "        INT 10", "        MOV DX,3C4", "        MOV AX,0402",
              "        OUT DX,AX", "        MOV AX,A000", "        MOV ES,AX", "        MOV B.ES:[0],80",
              "        MOV AH,0D", "        XOR CX,CX", "        XOR DX,DX", "        INT 10", "        MOV AH,4C",
              "        INT 21"}),
       "--run", "", 4},
      {"the 3DAh wait loop: 35 retraces at 1 MHz take half a second of virtual time (9 ticks)",
       Lines({"[ORG 100]", "        MOV AH,0", "        INT 1A", "        MOV SI,DX", "        MOV CX,#35",
              "        MOV DX,3DA", "FRAME:", "ENDS:", "        IN AL,DX", "        TEST AL,8", "        JNZ ENDS",
              "STARTS:", "        IN AL,DX", "        TEST AL,8", "        JZ STARTS", "        LOOP FRAME",
              "        MOV AH,0", "        INT 1A", "        SUB DX,SI", "        MOV AL,DL", "        MOV AH,4C",
              "        INT 21"}),
       "--run --mhz 1", "", 9},
      {"INT 1Ah AH=02h and 04h: the pinned clock's minutes and day",
       Lines({"[ORG 100]", "        MOV AH,2", "        INT 1A", "        MOV BL,CL", "        MOV AH,4",
              "        INT 1A", "        MOV AL,DL", "        ADD AL,BL", "        MOV AH,4C", "        INT 21"}),
       "--run --clock '2022-11-12 13:14:15'", "", 0x14 + 0x12},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const RunResult run = AsmRun(dir, c.source, c.options, c.input);
    // EXPECT lets the remaining cases run after a failure, and stderr is shown because a stopped
    // program gives its reason there.
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
  }
}

TEST(MorvekAsmRun, ProgramsPrintReadAndReturn) {
  // The decimal printer divides by 10 and pushes each remainder: 5050 gives 0, 5, 0, 5, and
  // popping reverses them. DX is cleared before each DIV because the dividend is DX:AX. The 32-bit
  // case pushes its sum, 55, because the print call needs EAX, and pops it for the exit code. A
  // program that ends with a bare RET is expected to return 0.
  const ProgramCase cases[] = {
      {"hello world by INT 21h AH=09",
       Lines({"[ORG 100]", "        MOV DX,OFFSET MSG", "        MOV AH,9", "        INT 21", "        MOV AX,4C00",
              "        INT 21", "MSG DATA", "        DB \"HELLO, WORLD\",0D,0A,\"$\""}),
       "", "HELLO, WORLD\r\n", 0},
      {"a computed number printed in decimal: 1 + 2 + ... + 100",
       Lines({"[ORG 100]", "        MOV CX,#100", "        MOV AX,0", "SUM:", "        ADD AX,CX",
              "        LOOP SUM", "        MOV BX,#10", "        MOV CX,0", "DIGITS:", "        MOV DX,0",
              "        DIV BX              ; DX = the last digit", "        PUSH DX", "        INC CX",
              "        CMP AX,0", "        JNZ DIGITS", "PRINT:", "        POP DX", "        ADD DL,30",
              "        MOV AH,2", "        INT 21", "        LOOP PRINT", "        RET"}),
       "", "5050", 0},
      {"string instructions with REP",
       Lines({"[ORG 100]", "        CLD", "        MOV SI,OFFSET SRC", "        MOV DI,OFFSET DST",
              "        MOV CX,5", "        REP MOVSB", "        MOV AL,21", "        MOV CX,3", "        REP STOSB",
              "        MOV AL,24", "        STOSB", "        MOV DX,OFFSET DST", "        MOV AH,9",
              "        INT 21", "        RET", "SRC DATA", "        DB \"HELLO\"", "DST DATA",
              "        DB 0,0,0,0,0,0,0,0,0,0"}),
       "", "HELLO!!!", 0},
      {"a CALL and RET chain",
       Lines({"[ORG 100]", "        CALL ONE", "        MOV AX,4C00", "        INT 21", "ONE PROC",
              "        MOV DL,41", "        CALL PUT", "        CALL TWO", "        MOV DL,45", "        CALL PUT",
              "        RET", "TWO PROC", "        MOV DL,42", "        CALL PUT", "        CALL THREE",
              "        MOV DL,44", "        CALL PUT", "        RET", "THREE PROC", "        MOV DL,43",
              "        CALL PUT", "        RET", "PUT PROC", "        MOV AH,2", "        INT 21", "        RET"}),
       "", "ABCDE", 0},
      {"a 32-bit program: 1 + ... + 10 as the exit code",
       Lines({"[BITS 20]", "[ORG 400000]", "        XOR EAX,EAX", "        MOV ECX,#10", "SUM32:",
              "        ADD EAX,ECX", "        LOOP SUM32", "        PUSH EAX", "        MOV EDX,OFFSET MSG",
              "        MOV ECX,6", "        MOV EBX,1", "        MOV AH,40", "        INT 21", "        POP EAX",
              "        MOV AH,4C", "        INT 21", "MSG DATA", "        DB \"32-BIT\""}),
       "", "32-BIT", 55},
      {"an origin computed from a constant",
       Lines({"BASE EQU 180+80", "[ORG BASE]", "        MOV DX,OFFSET MSG", "        MOV AH,9", "        INT 21",
              "        RET", "MSG DATA", "        DB \"AT 200$\""}),
       "", "AT 200", 0},
      {"input from standard input",
       Lines({"[ORG 100]", "        MOV CX,3", "NEXT:", "        MOV AH,8", "        INT 21", "        MOV DL,AL",
              "        INC DL", "        MOV AH,2", "        INT 21", "        LOOP NEXT", "        MOV AX,4C07",
              "        INT 21"}),
       "HAL", "IBM", 7},
  };
  TempDir dir;
  for (const ProgramCase& c : cases) {
    const RunResult run = AsmRun(dir, c.source, "--run", c.input);
    // An exact match, carriage returns included; the '$' that ends an AH=09 string is not printed.
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    // A program that ends by itself must leave stderr empty, so even a stray note fails the case.
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// The program's environment ends with its file's name, as for a program DOS
// starts: the file morvek-asm wrote.
TEST(MorvekAsmRun, TheEnvironmentNamesTheFileWritten) {
  TempDir dir;
  // The word at 2Ch of the program segment prefix is the environment's segment. LODSB has already
  // moved SI on, so the OR tests two neighbouring bytes and leaves SI on the second zero. Adding 3
  // skips that zero and the two-byte count before the file name.
  const std::string source = Lines({"[ORG 100]", "        MOV AX,[2C]", "        MOV DS,AX", "        MOV SI,0",
                                    "FIND:   LODSB", "        OR AL,[SI]          ; two zeros end the variables",
                                    "        JNZ FIND", "        ADD SI,3", "PRINT:  LODSB", "        CMP AL,0",
                                    "        JZ DONE", "        MOV DL,AL", "        MOV AH,2", "        INT 21",
                                    "        JMP PRINT", "DONE:   MOV AX,4C00", "        INT 21"});
  // Without -o the output takes the source's name with .COM, which the next check sees through the
  // program itself.
  const RunResult beside = AsmRun(dir, source);
  EXPECT_EQ(beside.exitCode, 0) << beside.err;
  EXPECT_EQ(beside.out, "C:\\PROG.COM");
  // With -o the name must follow the option, in upper case as DOS would show it. The path is
  // quoted here because AsmRun passes options on as they are.
  const RunResult named = AsmRun(dir, source, "--run -o '" + (dir / "Other.bin") + "'");
  EXPECT_EQ(named.out, "C:\\OTHER.BIN");
}

// A program that must be cut short. It prints nothing first, so stdout has to stay empty.
struct StopCase {
  const char* what;
  std::string source;
  const char* options;
  const char* message;  // after "SOURCE: stopped: "
};

TEST(MorvekAsmRun, EveryStopIsReportedWithItsLine) {
  const StopCase cases[] = {
      {"an invalid instruction", Lines({"[ORG 100]", "        DB FF,FF"}), "--run",
       "invalid instruction at 0100: FF FF at line 2"},
      {"a jump into data", Lines({"[ORG 100]", "        JMP THERE", "THERE DATA", "        DB FE,FF"}), "--run",
       "invalid instruction at 0103: FE FF at line 4"},
      {"a write outside memory",
       Lines({"[ORG 100]", "        MOV BX,FFFF", "        MOV DS,BX", "        MOV DI,FFFF", "        MOV B.[DI],AL"}),
       "--run", "write outside memory at 0108 (address 10FFEF) at line 5"},
      {"a loop without end, a step limit given", Lines({"[ORG 100]", "AGAIN:", "        JMP AGAIN"}),
       "--run --steps 1000", "stopped after 1000 instructions at line 3"},
      {"a breakpoint", Lines({"[ORG 100]", "        NOP", "        INT 3"}), "--run", "breakpoint at 0101 at line 3"},
      {"HLT with interrupts off", Lines({"[ORG 100]", "        CLI", "        HLT"}), "--run",
       "HLT with interrupts off at 0101 at line 3"},
      {"a program that writes a HLT over itself",
       Lines({"[ORG 100]", "        CLI", "        MOV BX,OFFSET NEXT", "        MOV B.[BX],F4", "NEXT:", "        NOP",
              "        RET"}),
       "--run", "HLT with interrupts off at 0107 at line 6"},
      {"a service that is not provided", Lines({"[ORG 100]", "        MOV AH,2", "        INT 13"}), "--run",
       "interrupt 13h AH=02h is not provided at line 3"},
      {"a division by zero", Lines({"[ORG 100]", "        MOV CX,0", "        DIV CX"}), "--run",
       "division overflow at 0103 at line 3"},
      {"a read with no input left", Lines({"[ORG 100]", "        MOV AH,1", "        INT 21"}), "--run",
       "interrupt 21h AH=01h reads input and none is left at line 3"},
  };
  TempDir dir;
  for (const StopCase& c : cases) {
    const RunResult run = AsmRun(dir, c.source, c.options);
    // A stop gives 125, while source that does not assemble gives 1 and bad options give 2. A
    // program can return such numbers too, so the message is checked as well.
    EXPECT_EQ(run.exitCode, 125) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // The reason, then where and the registers.
    const size_t end = run.err.find('\n');
    // The newline is part of the comparison, so nothing may follow the message on its line. With
    // no newline at all, end + 1 wraps to 0 and the check fails on an empty string instead of
    // throwing.
    EXPECT_EQ(run.err.substr(0, end + 1), dir / "prog.asm" + ": stopped: " + c.message + "\n") << c.what;
    // Eight characters: two spaces, the segment, the colon and the offset's first digit, which is
    // 0 because these programs all stop below 1000h.
    EXPECT_EQ(run.err.compare(end + 1, 8, "  1000:0"), 0) << c.what << ": " << run.err;
  }
  // The registers as they were at the stop.
  const RunResult run = AsmRun(dir, Lines({"[ORG 100]", "        MOV CX,0", "        DIV CX"}));
  // The address is that of the DIV itself, 0103 after a three-byte MOV, not of the instruction
  // after it. AX and DX still hold their starting values.
  EXPECT_EQ(run.err.substr(run.err.find('\n') + 1),
            "  1000:0103  AX=0000 BX=0000 CX=0000 DX=1000 SI=0100 DI=FFFE BP=091C SP=FFFE DS=1000 ES=1000 SS=1000 "
            " NV UP EI PL NZ NA PO NC\n");
}

TEST(MorvekAsmRun, TraceShowsEveryExecutedLine) {
  TempDir dir;
  const RunResult run = AsmRun(dir,
                         Lines({"[ORG 100]", "        MOV CX,2", "AGAIN:", "        INC AX", "        LOOP AGAIN",
                                "        RET"}),
                         "--trace");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  // Each line: where it began, its bytes, its text, and the registers and
  // flags after it. The RET leaves for the program segment prefix, whose
  // INT 20h (no source line: disassembled) ends the run.
  const auto line = [](const char* place, const char* bytes, const char* text, const char* ax, const char* cx,
                       const char* sp) {
    // A row takes about 170 characters; snprintf would cut a longer one, and the comparison would
    // then fail.
    char row[256];
    // The flags can be fixed text: INC AX gives 1 and then 2, each with a single bit set (NZ, PL,
    // PO), and the other instructions leave the flags alone. The widths put the source text at
    // column 29, where the test of included lines also looks for it.
    std::snprintf(row, sizeof row,
                  "%s  %-17s %-28s AX=%s BX=0000 CX=%s DX=1000 SI=0100 DI=FFFE BP=091C SP=%s DS=1000 ES=1000 "
                  "SS=1000  NV UP EI PL NZ NA PO NC\n",
                  place, bytes, text, ax, cx, sp);
    return std::string(row);
  };
  // LOOP appears twice: CX goes from 2 to 1 and jumps, then to 0 and falls through. Its byte FD is
  // -3, from 0106 back to 0103. RET pops the zero word at FFFE, so SP wraps to 0000 and execution
  // goes to offset 0.
  const std::string want = line("1000:0100", "B90200", "MOV CX,2", "0000", "0002", "FFFE") +
                           line("1000:0103", "40", "INC AX", "0001", "0002", "FFFE") +
                           line("1000:0104", "E2FD", "LOOP AGAIN", "0001", "0001", "FFFE") +
                           line("1000:0103", "40", "INC AX", "0002", "0001", "FFFE") +
                           line("1000:0104", "E2FD", "LOOP AGAIN", "0002", "0000", "FFFE") +
                           line("1000:0106", "C3", "RET", "0002", "0000", "0000") +
                           line("1000:0000", "CD20", "int 0x20", "0002", "0000", "0000");
  // All of stderr is compared, so a missing, extra or reordered row fails.
  EXPECT_EQ(run.err, want);
}

TEST(MorvekAsmRun, TheSampleGreets) {
  TempDir dir;
  // The sample is copied to prog.asm in the temporary directory, so what the assembler writes
  // beside its source stays out of the source tree.
  const RunResult run = AsmRun(dir, ReadAll(std::string(MORVEK_SOURCE_DIR) + "/data/compiler/TheFile.asm"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Hello from Morvek!\r\nThe table adds up to 150\r\n");
  EXPECT_EQ(run.err, "");
}

// Doubles through SSE2 in 32-bit code: what the program prints is what the
// same operations give on the host (and what its nasm twin prints on the
// machine, in the machine's tests).
TEST(MorvekAsmRun, ComputesWithSse2Doubles) {
  TempDir dir;
  const RunResult run = AsmRun(dir, SeriesProgram(false));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, SeriesExpectedOutput());
  // A fixed value besides the computed one: the program and the host's calculation could otherwise
  // agree on a wrong result.
  EXPECT_EQ(run.out.substr(0, 3), "314");  // the series gives pi
}

TEST(MorvekAsmRun, BadStepCountsAreBadUsage) {
  TempDir dir;
  // Not a number, negative, missing, one past the largest 64-bit value, and far past it. In the
  // missing case the source's path comes next on the command line and lands where the count should
  // be. The large values must be refused, not wrapped to a small count.
  for (const char* options : {"--run --steps x", "--run --steps -5", "--run --steps",
                              "--run --steps 18446744073709551616", "--run --steps 99999999999999999999999"}) {
    const RunResult run = AsmRun(dir, Lines({"NOP"}), options);
    EXPECT_EQ(run.exitCode, 2) << options;
    // The message must state the range, so a different usage error with the same exit code does
    // not pass.
    EXPECT_NE(run.err.find("--steps needs a count from 0 to 18446744073709551615"), std::string::npos)
        << options << ": " << run.err;
  }
}

TEST(MorvekAsmRun, TheRunsLimitsAreMorvekRunsOptions) {
  TempDir dir;
  // The time limit ends a loop that never ends, at its line.
  const RunResult timed = AsmRun(dir, Lines({"[ORG 100]", "AGAIN:", "        JMP AGAIN"}), "--run --steps 0 --time-limit 1");
  EXPECT_EQ(timed.exitCode, 125);
  // Here the text is taken up to the newline without it, unlike in the stop cases. With --steps 0
  // the run must last until the time limit, so 0 may not mean stopping at once.
  EXPECT_EQ(timed.err.substr(0, timed.err.find('\n')),
            dir / "prog.asm" + ": stopped: time limit of 1 second reached at line 3");
  // The write limit: of 3 bytes asked for 2 are written, AX = 2 the exit code.
  const RunResult written = AsmRun(
      dir,
      Lines({"[ORG 100]", "        MOV DX,OFFSET NAME", "        MOV CX,0", "        MOV AH,3C", "        INT 21",
             "        MOV BX,AX", "        MOV DX,100", "        MOV CX,3", "        MOV AH,40", "        INT 21",
             "        MOV AH,4C", "        INT 21", "NAME DATA", "        DB \"OUT.BIN\",0"}),
      "--run --max-written 2 --dir " + dir.path.string());
  // AH=40 returns the count written in AX; loading AH with 4C leaves AL alone, so 2 becomes the
  // exit code.
  EXPECT_EQ(written.exitCode, 2) << written.err;
  // --dir makes the temporary directory the program's own, so the file it creates can be read
  // here. Its size shows that the limit held on disk and not just in AX.
  EXPECT_EQ(ReadAll(dir / "OUT.BIN").size(), 2u);
}

TEST(MorvekAsmRun, OutputThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  // Built by hand because AsmRun always sends stdout to a regular file, and this test needs one
  // that fails.
  const std::string src = dir / "prog.asm";
  // Prints without end: only the failing output can end it before the limit.
  WriteAll(src, Lines({"[ORG 100]", "AGAIN:", "        MOV DX,OFFSET MSG", "        MOV AH,9", "        INT 21",
                       "        JMP AGAIN", "MSG DATA", "        DB \"HELLO$\""}));
  const struct {
    // /dev/full opens normally but refuses each write for lack of space; >&- starts the process
    // with stdout closed.
    const char* redirect;
    // The system's own text for the error, which the stop message has to pass on.
    const char* reason;
  } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const auto& c : cases) {
    // The step limit is a backstop: if the failed write went unnoticed, the run would still end,
    // with a different message, instead of hanging the test.
    const std::string command = std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' --run --steps 10000000 '" + src +
                                "' " + c.redirect + " 2>'" + (dir / "stderr.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 125) << c.redirect;
    const std::string err = ReadAll(dir / "stderr.txt");
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              src + ": stopped: cannot write the program's output: " + c.reason + " at line 5\n")
        << c.redirect;
  }
}

TEST(MorvekAsmRun, AFailingLineIsNotRun) {
  TempDir dir;
  const RunResult run = AsmRun(dir, Lines({"[ORG 100]", "        MOV AH,9", "        MOV FOO,1"}));
  // The first two lines are valid, yet one bad line must keep the whole program from starting.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // Empty output alone proves little, as the valid lines print nothing; a stop message would show
  // that the program had run.
  EXPECT_EQ(run.err.find("stopped"), std::string::npos);
}

}  // namespace

namespace {

// Conditional jumps farther than a short jump reaches, both ways.
std::string LongJumps(const char* head) {
  // The 200 one-byte NOPs put both targets beyond a short jump's reach of -128 to +127. CX counts
  // 5 down to 0, so A to E are printed before JZ leaves the loop; until then JNZ goes back. An
  // empty `head` leaves a blank line.
  return Lines({"[ORG 100]", head, "        MOV CX,5", "        MOV DL,'A'", "TOP:    MOV AH,2", "        INT 21",
                "        INC DL", "        DEC CX", "        JZ DONE", "        DB #200 DUP (90)", "        CMP CX,0",
                "        JNZ TOP", "DONE:   MOV AX,4C00", "        INT 21"});
}

// On an 8086 those jumps fail with what to write instead; with -O the
// assembler writes the opposite jump over a JMP, and the program runs as the
// 386's near jumps run it.
TEST(MorvekAsmRun, LongConditionalJumpsOnAn8086RunAsNearOnes) {
  TempDir dir;
  // With no CPU line the far targets are reached directly, which gives the result that the -O run
  // is measured against.
  const RunResult near = AsmRun(dir, LongJumps(""), "--run");
  EXPECT_EQ(near.out, "ABCDE");
  EXPECT_EQ(near.exitCode, 0) << near.err;
  const RunResult refused = AsmRun(dir, LongJumps("[CPU 8086]"), "--run");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("conditional jump out of range on an 8086: use the opposite jump over a JMP"),
            std::string::npos) << refused.err;
  const RunResult pairs = AsmRun(dir, LongJumps("[CPU 8086]"), "-O --run");
  // Compared with the first run, whose output is already checked, so the rewritten jumps must take
  // the same paths in both directions.
  EXPECT_EQ(pairs.out, near.out);
  EXPECT_EQ(pairs.exitCode, near.exitCode) << pairs.err;
}

}  // namespace

// Lines of an included file and of a macro are traced with their own text,
// and a stop in one is reported at its file and line.
TEST(MorvekAsmRun, TraceAndStopsNameIncludedAndExpandedLines) {
  TempDir dir;
  // Placed beside prog.asm, as INCLUDE names it without a directory and the process does not run
  // in this one.
  WriteAll(dir / "STOP.INC", "CLI\nHLT\n");
  const RunResult run = AsmRun(dir, Lines({"[ORG 100]", "TWICE MACRO R", " INC R", " INC R", "ENDM", "TWICE AX",
                                           "INCLUDE STOP.INC"}),
                               "--trace");
  EXPECT_EQ(run.exitCode, 125);
  std::vector<std::string> texts;
  std::istringstream rows(run.err);
  for (std::string row; std::getline(rows, row);) {
    // Trace rows begin like "1000:0100", with the colon at index 4. The register line is indented
    // by two spaces, which moves its colon, and the message begins with a path. The length test
    // keeps substr in range.
    if (row.size() > 48 && row[4] == ':') texts.push_back(row.substr(29, 28));
  }
  // The macro's R is replaced by AX and the padding to 28 columns is kept. HLT has no row, because
  // the run stops on it.
  const std::vector<std::string> want = {"INC AX                      ", "INC AX                      ",
                                         "CLI                         "};
  EXPECT_EQ(texts, want) << run.err;
  EXPECT_NE(run.err.find(dir / "prog.asm" + ": stopped: HLT with interrupts off at 0103 at " + dir / "STOP.INC:2\n"), std::string::npos)
      << run.err;
}
