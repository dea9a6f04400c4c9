// morvek-asm --run and --trace as a process: what programs print, read and
// return, and how each kind of stop is reported.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_bytes.h"
#include "sse_series.h"
#include "temp_dir.h"

namespace {

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Writes `source` (lines joined with CR LF) to prog.asm and runs morvek-asm
// on it with `options`, `input` as standard input.
RunResult AsmRun(const TempDir& dir, const std::string& source, const std::string& options = "--run",
           const std::string& input = "") {
  const std::string src = dir / "prog.asm";
  WriteAll(src, source);
  WriteAll(dir / "stdin.txt", input);
  const std::string command = std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' " + options + " '" + src +
                              "' <'" + (dir / "stdin.txt") + "' >'" + (dir / "stdout.txt") + "' 2>'" +
                              (dir / "stderr.txt") + "'";
  const int status = std::system(command.c_str());
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "stdout.txt"), ReadAll(dir / "stderr.txt")};
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

struct ProgramCase {
  const char* what;
  std::string source;
  const char* input;
  const char* out;
  int exitCode;
};

TEST(MorvekAsmRun, ProgramsPrintReadAndReturn) {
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
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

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
      {"a loop without end, the default limit", Lines({"[ORG 100]", "AGAIN:", "        JMP AGAIN"}), "--run",
       "stopped after 10000000 instructions at line 3"},
      {"HLT", Lines({"[ORG 100]", "        NOP", "        HLT"}), "--run", "HLT at 0101 at line 3"},
      {"a program that writes a HLT over itself",
       Lines({"[ORG 100]", "        MOV BX,OFFSET NEXT", "        MOV B.[BX],F4", "NEXT:", "        NOP",
              "        RET"}),
       "--run", "HLT at 0106 at line 5"},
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
    EXPECT_EQ(run.exitCode, 3) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, dir / "prog.asm" + ": stopped: " + c.message + "\n") << c.what;
  }
}

TEST(MorvekAsmRun, TraceShowsEveryExecutedLine) {
  TempDir dir;
  const RunResult run = AsmRun(dir,
                         Lines({"[ORG 100]", "        MOV CX,2", "AGAIN:", "        INC AX", "        LOOP AGAIN",
                                "        RET"}),
                         "--trace");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  const char* zero = " EDX=00000000 ESI=00000000 EDI=00000000\n";
  // After each line: where the next instruction is, and the registers. The
  // RET leaves for the program segment prefix, whose INT 20h ends the run.
  const std::string want = std::string("line 2  EIP=0103  EAX=00000000 EBX=00000000 ECX=00000002") + zero +
                           "line 4  EIP=0104  EAX=00000001 EBX=00000000 ECX=00000002" + zero +
                           "line 5  EIP=0103  EAX=00000001 EBX=00000000 ECX=00000001" + zero +
                           "line 4  EIP=0104  EAX=00000002 EBX=00000000 ECX=00000001" + zero +
                           "line 5  EIP=0106  EAX=00000002 EBX=00000000 ECX=00000000" + zero +
                           "line 6  EIP=0000  EAX=00000002 EBX=00000000 ECX=00000000" + zero +
                           "line -  EIP=0000  EAX=00000002 EBX=00000000 ECX=00000000" + zero;
  EXPECT_EQ(run.err, want);
}

TEST(MorvekAsmRun, TheSampleGreets) {
  TempDir dir;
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
  EXPECT_EQ(run.out.substr(0, 3), "314");  // the series gives pi
}

TEST(MorvekAsmRun, BadStepCountsAreBadUsage) {
  TempDir dir;
  for (const char* options : {"--run --steps 0", "--run --steps x", "--run --steps -5", "--run --steps",
                              "--run --steps 99999999999999999999999"}) {
    const RunResult run = AsmRun(dir, Lines({"NOP"}), options);
    EXPECT_EQ(run.exitCode, 2) << options;
    EXPECT_NE(run.err.find("--steps needs a count"), std::string::npos) << options << ": " << run.err;
  }
}

TEST(MorvekAsmRun, OutputThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  // Prints without end: only the failing output can end it before the limit.
  WriteAll(src, Lines({"[ORG 100]", "AGAIN:", "        MOV DX,OFFSET MSG", "        MOV AH,9", "        INT 21",
                       "        JMP AGAIN", "MSG DATA", "        DB \"HELLO$\""}));
  const struct {
    const char* redirect;
    const char* reason;
  } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const auto& c : cases) {
    const std::string command = std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' --run --steps 10000000 '" + src +
                                "' " + c.redirect + " 2>'" + (dir / "stderr.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.redirect;
    EXPECT_EQ(ReadAll(dir / "stderr.txt"),
              src + ": stopped: cannot write the program's output: " + c.reason + "\n") << c.redirect;
  }
}

TEST(MorvekAsmRun, AFailingLineIsNotRun) {
  TempDir dir;
  const RunResult run = AsmRun(dir, Lines({"[ORG 100]", "        MOV AH,9", "        MOV FOO,1"}));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find("stopped"), std::string::npos);
}

}  // namespace
