// morvek-asm as a process on real files: exit codes, messages, listing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "reference.h"
#include "file_bytes.h"
#include "temp_dir.h"

namespace {

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

struct AsmRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs morvek-asm with the arguments (already quoted for the shell), after the
// shell commands of `before` (limits, a pipe's writer).
AsmRun Asm(const TempDir& dir, const std::string& args, const std::string& before = "") {
  const std::string out = dir / "stdout.txt";
  const std::string err = dir / "stderr.txt";
  const std::string command = before + std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' " + args + " >'" + out +
                              "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  AsmRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool operator==(const AsmRun& a, const AsmRun& b) { return a.exitCode == b.exitCode && a.out == b.out && a.err == b.err; }

// A program nasm built, run on morvek-run as dir/twin.com: its exit code
// and what it wrote.
AsmRun RunTwin(const TempDir& dir, const ByteList& twin) {
  WriteAll(dir / "twin.com", std::string(twin.begin(), twin.end()));
  const std::string command = Quote(std::string(MORVEK_BUILD_DIR) + "/morvek-run") + " " + Quote(dir / "twin.com") +
                              " >" + Quote(dir / "twin.txt") + " 2>" + Quote(dir / "twin.err") + " </dev/null";
  const int status = std::system(command.c_str());
  return AsmRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "twin.txt"), ReadAll(dir / "twin.err")};
}

TEST(MorvekAsm, AssemblesAndWritesBesideTheSource) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "[ORG 100]\r\nMSG DATA\r\n\tdb \"Hi\",0 ; text\r\ndw 1234\r\n");
  const AsmRun run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadAll(dir / "prog.com"), std::string("HI\0\x34\x12", 5));
}

// --boot makes a boot image: written beside the source as .bin, and run as a
// BIOS boots it.
TEST(MorvekAsm, ABootImageIsWrittenAsBinAndBooted) {
  TempDir dir;
  const std::string src = dir / "boot.asm";
  WriteAll(src, "[ORG 7C00]\nMOV AX,0E41\nINT 10\nCLI\nHLT\nTIMES 1FE-($-7C00) DB 0\nDW 0AA55\n");
  const AsmRun run = Asm(dir, "--boot --run " + Quote(src));
  EXPECT_EQ(run.exitCode, 125) << run.err;
  EXPECT_EQ(run.out, "A");
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), src + ": stopped: HLT with interrupts off at 0000:7C06 at line 5");
  const std::string image = ReadAll(dir / "boot.bin");
  ASSERT_EQ(image.size(), 512u);
  EXPECT_EQ(image.substr(0, 5), "\xB8\x41\x0E\xCD\x10");
  EXPECT_FALSE(std::filesystem::exists(dir / "boot.com"));
}

// A whole program through both passes, forward and backward labels, in
// 16- and 32-bit code, against the same program assembled by nasm.
// A source written with LF alone, as Linux editors write it, has every one of
// its lines assembled, as one written with CR LF has.
TEST(MorvekAsm, LinesEndedByLfAloneAllAssemble) {
  TempDir dir;
  for (const char* end : {"\n", "\r\n"}) {
    const std::string src = dir / "lf.asm";
    WriteAll(src, std::string("[ORG 100]") + end + "START: NOP" + end + "JMP START" + end + "DB 1,2" + end);
    const AsmRun run = Asm(dir, "--listing " + Quote(src));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(dir / "lf.com"), "\x90\xE9\xFC\xFF\x01\x02") << (end[0] == '\n' ? "LF" : "CR LF");
    EXPECT_EQ(run.out, "2\t00000000\t90\tSTART: NOP\n3\t00000001\tE9 FC FF\tJMP START\n4\t00000004\t01 02\tDB 1,2\n");
  }
}

TEST(MorvekAsm, WholeProgramMatchesTheReference) {
  TempDir dir;
  const std::string src = dir / "whole.asm";
  WriteAll(src,
           "[ORG 100]\r\n"
           "START:\r\n"
           "    mov ax,[bx]\r\n"
           "    add ax,5\r\n"
           "    jz FWD          ; forward: stale in pass 1\r\n"
           "    call HELPER\r\n"
           "    loop START\r\n"
           "    jmp FWD\r\n"
           "HELPER PROC\r\n"
           "    push ax\r\n"
           "    pop bx\r\n"
           "    ret\r\n"
           "FWD:\r\n"
           "    mov si,OFFSET MSG\r\n"
           "    int 21\r\n"
           "[BITS 20]\r\n"
           "    mov eax,[ebx+esi*4+10]\r\n"
           "    jnz START\r\n"
           "MSG DATA\r\n"
           "    db \"OK\",0D,0A,\"$\"\r\n");
  const ByteList want = ReferenceAssembleProgram(
      "org 0x100\n"
      "start: mov ax,[bx]\n add ax,strict word 5\n jz near fwd\n call helper\n loop start\n jmp near fwd\n"
      "helper: push ax\n pop bx\n ret\n"
      "fwd: mov si,msg\n int 0x21\n"
      "bits 32\n mov eax,[ebx+esi*4+0x10]\n jnz near start\n"
      "msg: db 'OK',13,10,'$'\n",
      16);
  ASSERT_FALSE(want.empty());
  const AsmRun run = Asm(dir, Quote(src));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string image = ReadAll(dir / "whole.com");
  EXPECT_EQ(HexBytes(ByteList(image.begin(), image.end())), HexBytes(want));
}

TEST(MorvekAsm, Listing) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  // Two equal lines are told apart by their numbers; a tab inside a line
  // stays in the last column.
  WriteAll(src, "; data\r\n\tdb 1,2,3\r\n\r\nLBL:\r\ndd #-2 ; minus\ttwo\r\n\tdb 1,2,3\r\nDB \"A\"");
  const AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "2\t00000000\t01 02 03\t\tdb 1,2,3\n"
            "5\t00000003\tFE FF FF FF\tdd #-2 ; minus\ttwo\n"
            "6\t00000007\t01 02 03\t\tdb 1,2,3\n"
            "7\t0000000A\t41\tDB \"A\"\n");
  // The option may also follow the source.
  EXPECT_EQ(Asm(dir, Quote(src) + " --listing").out, run.out);
}

// -O asks for the shortest encodings; the listing shows the bytes as the
// passes finally chose them.
TEST(MorvekAsm, OptimizeListsTheFinalBytes) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "[ORG 100]\r\nSTART: JMP FIN\r\nADD W.[SI],5\r\nFIN: JZ START\r\n");
  const AsmRun run = Asm(dir, "-O --listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "2\t00000000\tEB 03\tSTART: JMP FIN\n"
            "3\t00000002\t83 04 05\tADD W.[SI],5\n"
            "4\t00000005\t74 F9\tFIN: JZ START\n");
  // Only written out (no line records kept for a listing): the same bytes.
  ASSERT_EQ(Asm(dir, "-O " + Quote(src)).exitCode, 0);
  EXPECT_EQ(ReadAll(dir / "prog.com"), std::string("\xEB\x03\x83\x04\x05\x74\xF9", 7));
  EXPECT_EQ(Asm(dir, "--listing " + Quote(src)).out,
            "2\t00000000\tE9 04 00\tSTART: JMP FIN\n"
            "3\t00000003\t81 04 05 00\tADD W.[SI],5\n"
            "4\t00000007\t0F 84 F5 FF\tFIN: JZ START\n");
}

// A build script written for nasm runs with morvek-asm in its place: -f bin,
// -O0/-O1/-Ox, -oOUT, -IDIR/, -DNAME, -l FILE (the listing --listing
// prints, written to the file). -O1 shortens immediates but keeps jumps long,
// as nasm -O1 does.
TEST(MorvekAsm, NasmOptionSpellings) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "inc");
  WriteAll(dir / "inc/ONE.INC", "DB 1\n");
  const std::string src = dir / "prog.asm";
  WriteAll(src, "[ORG 100]\r\nSTART: JMP FIN\r\nADD W.[SI],5\r\nFIN: JZ START\r\nIFDEF LOUD\r\nINCLUDE \"ONE.INC\"\r\nENDIF\r\n");
  const struct {
    const char* options;
    const char* bytes;
    const char* nasmLevel;
  } kLevels[] = {
      {"-O0", "E9 04 00 81 04 05 00 0F 84 F5 FF 01", nullptr},  // nasm sizes its Jcc even so
      {"-O1", "E9 03 00 83 04 05 0F 84 F6 FF 01", "-O1"},
      {"-Ox", "EB 03 83 04 05 74 F9 01", "-Ox"},
      {"-O3", "EB 03 83 04 05 74 F9 01", "-O3"},
  };
  const std::string nasmSource = dir / "twin.asm";
  WriteAll(nasmSource, "org 0x100\nSTART: jmp FIN\nadd word [si],5\nFIN: jz START\ndb 1\n");
  for (const auto& level : kLevels) {
    const std::string list = dir / "prog.lst";
    const AsmRun run = Asm(dir, std::string("-f bin ") + level.options + " -fbin -I" + Quote(dir / "inc/") +
                                    " -DLOUD -l " + Quote(list) + " -o" + Quote(dir / "out.com") + " " + Quote(src));
    ASSERT_EQ(run.exitCode, 0) << level.options << run.err;
    const std::string image = ReadAll(dir / "out.com");
    EXPECT_EQ(HexBytes(ByteList(image.begin(), image.end())), level.bytes) << level.options;
    if (level.nasmLevel != nullptr) {
      ASSERT_EQ(std::system(("nasm -f bin " + std::string(level.nasmLevel) + " -o " + Quote(dir / "twin.bin") + " " +
                             Quote(nasmSource)).c_str()),
                0);
      EXPECT_EQ(ReadAll(dir / "twin.bin"), image) << level.options;
    }
    EXPECT_EQ(ReadAll(list), Asm(dir, std::string(level.options) + " -I " + Quote(dir / "inc") + " -D LOUD --listing " +
                                          Quote(src) + " -o " + Quote(dir / "again.com")).out)
        << level.options;
  }
  // The listing never replaces the source or the program.
  for (const std::string& clash : {src, dir / "out.com"}) {
    const AsmRun run = Asm(dir, "-l " + Quote(clash) + " -o " + Quote(dir / "out.com") + " " + Quote(src));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the listing " + clash + " is the"), std::string::npos) << run.err;
  }
  EXPECT_NE(ReadAll(src).find("INCLUDE"), std::string::npos);
}

// --syntax names the family; the listing's first line says which family was
// read and what chose it, unless nothing marked a Morvek source; a
// lower-case Morvek source that writes decimal-looking numbers gets a note.
TEST(MorvekAsm, SyntaxFamilies) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "[SYNTAX MORVEK]\r\nmov cx,10\r\n");
  AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "; Morvek syntax: [SYNTAX MORVEK] at line 1\n2\t00000000\tB9 10 00\tmov cx,10\n");
  EXPECT_EQ(run.err, "");

  WriteAll(src, "mov cx,10\r\n");
  run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1\t00000000\tB9 10 00\tmov cx,10\n");
  EXPECT_EQ(run.err, "note: " + src + " is read in Morvek syntax, where numbers are hexadecimal ('10' at line 1 is 16); "
                     "--syntax nasm reads it as nasm does\n");
  run = Asm(dir, "--syntax MORVEK --listing " + Quote(src));
  EXPECT_EQ(run.out, "; Morvek syntax: --syntax\n1\t00000000\tB9 10 00\tmov cx,10\n");
  EXPECT_EQ(run.err, "");

  run = Asm(dir, "--syntax nasm " + Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, src + ":1: error: sources in nasm syntax are not read yet\n    mov cx,10\n");
  run = Asm(dir, "--syntax pascal " + Quote(src));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.rfind("morvek-asm: error: --syntax takes morvek, masm or nasm, not 'pascal' (usage:", 0), 0u)
      << run.err;
}

// Lines of other files are FILE:LINE; lines a macro or REPT made have a '+'
// and show as expanded; the first file's own lines list as they always did.
TEST(MorvekAsm, ListingOfIncludedAndExpandedLines) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "inc");
  WriteAll(dir / "inc/ONE.INC", "NOP\nPUT MACRO V\n DB V ; value\nENDM\n");
  const std::string src = dir / "prog.asm";
  WriteAll(src, "include \"inc\\ONE.INC\"\nPUT 7\nREPT 2\nINT3\nENDM\nRET\n");
  const AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string inc = dir / "inc/ONE.INC";
  EXPECT_EQ(run.out, inc + ":1\t00000000\t90\tNOP\n" + inc + ":3+\t00000001\t07\t DB 7 ; value\n" +
                         "4+\t00000002\tCC\tINT3\n4+\t00000003\tCC\tINT3\n6\t00000004\tC3\tRET\n");
}

// A fault in a file two INCLUDEs down names that file and where each was
// included from; one inside a macro names the macro and its call.
TEST(MorvekAsm, FaultsSayWhereTheirLinesCameFrom) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "lib");
  WriteAll(dir / "lib/A.INC", "INCLUDE B.INC\n");
  WriteAll(dir / "lib/B.INC", "NOP\nMOV AL,BX\nTWICE MACRO R\n INC R\n PUSH R\nENDM\n");
  WriteAll(dir / "prog.asm", "[ORG 100]\nINCLUDE lib/A.INC\nTWICE CL\n");
  const AsmRun run = Asm(dir, "-o " + Quote(dir / "out.com") + " " + Quote(dir / "prog.asm"));
  EXPECT_EQ(run.exitCode, 1);
  const std::string b = dir / "lib/B.INC";
  EXPECT_EQ(run.err, b + ":2: error: mismatch in operand sizes\n    MOV AL,BX\n    included from " + dir / "lib/A.INC" +
                         ":1\n    included from " + dir / "prog.asm" + ":2\n" + b +
                         ":5: error: mismatch in operand sizes\n     PUSH CL\n    in macro TWICE from " +
                         dir / "prog.asm" + ":3\n");
  EXPECT_FALSE(Exists(dir / "out.com"));
}

// A program in three files, its macros in a library found with -I, built
// with -D, prints on the machine what its twin written for nasm prints.
TEST(MorvekAsm, ThreeFileProgramRunsAsItsNasmTwin) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "lib");
  WriteAll(dir / "lib/DOS.INC", "DOS EQU 21\nEXIT MACRO CODE\n MOV AX,4C00+CODE\n INT DOS\nENDM\n");
  WriteAll(dir / "lib/TEXT.INC",
           "INCLUDE DOS.INC\nPRINT MACRO MSG\n MOV DX,OFFSET MSG\n MOV AH,9\n INT DOS\nENDM\n"
           "SHOWCH MACRO C\n LOCAL DONE\n MOV DL,C\n MOV AH,2\n INT DOS\n JMP SHORT DONE\n DB 0\nDONE:\nENDM\n");
  WriteAll(dir / "prog.asm",
           "[ORG 100]\nINCLUDE \"TEXT.INC\"\nSTART: PRINT HELLO\nIRP C,<'A','B'>\n SHOWCH C\nENDM\nREPT 3\n"
           " SHOWCH '!'\nENDM\nIFDEF LOUD\n PRINT LOUDER\nELSE\n PRINT QUIET\nENDIF\nEXIT 3\n"
           "HELLO DB 'HELLO, WORLD',0D,0A,'$'\nLOUDER DB ' LOUD$'\nQUIET DB ' QUIET$'\n");
  const AsmRun run = Asm(dir, "-I " + Quote(dir / "lib") + " -D LOUD --run " + Quote(dir / "prog.asm"));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.out, "HELLO, WORLD\r\nAB!!! LOUD");
  WriteAll(dir / "twin.asm",
           "bits 16\norg 0x100\n%macro print 1\n mov dx,%1\n mov ah,9\n int 0x21\n%endmacro\n"
           "%macro showch 1\n mov dl,%1\n mov ah,2\n int 0x21\n jmp short %%done\n db 0\n%%done:\n%endmacro\n"
           "print hello\nshowch 'A'\nshowch 'B'\n%rep 3\nshowch '!'\n%endrep\nprint louder\nmov ax,0x4c03\n"
           "int 0x21\nhello db 'HELLO, WORLD',13,10,'$'\nlouder db ' LOUD$'\n");
  std::string error;
  const ByteList twin = ReferenceAssembleFiles(dir / "twin.asm", {}, {}, &error);
  ASSERT_FALSE(twin.empty()) << error;
  EXPECT_EQ(RunTwin(dir, twin), (AsmRun{3, run.out, ""}));
}

// A course-style MASM program, unchanged (TINY model, typed data, OFFSET,
// LOOP, .EXIT, END START), runs on the machine as its nasm twin does.
TEST(MorvekAsm, MasmProgramRunsAsItsNasmTwin) {
  TempDir dir;
  WriteAll(dir / "digits.asm",
           "TITLE digits\r\n.MODEL TINY\r\n.CODE\r\n        ORG 100h\r\nSTART:  MOV  DX, OFFSET MSG\r\n"
           "        MOV  AH, 9\r\n        INT  21h\r\n        MOV  CX, COUNT   ; ten digits\r\n"
           "        MOV  DL, '0'\r\nNEXT:   MOV  AH, 2\r\n        INT  21h\r\n        INC  DL\r\n"
           "        LOOP NEXT\r\n        .EXIT 3\r\nMSG     DB   'Digits: $'\r\nCOUNT   DW   10\r\n"
           "        END  START\r\n");
  const AsmRun run = Asm(dir, "--run " + Quote(dir / "digits.asm"));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.out, "Digits: 0123456789");
  std::string error;
  const ByteList twin = ReferenceAssembleProgram(
      "org 100h\nmov dx,msg\nmov ah,9\nint 21h\nmov cx,[count]\nmov dl,'0'\nnext: mov ah,2\nint 21h\ninc dl\n"
      "loop next\nmov ax,4c03h\nint 21h\nmsg db 'Digits: $'\ncount dw 10\n",
      16, &error);
  ASSERT_FALSE(twin.empty()) << error;
  EXPECT_EQ(ReadAll(dir / "digits.com"), std::string(twin.begin(), twin.end()));
  EXPECT_EQ(RunTwin(dir, twin), (AsmRun{3, run.out, ""}));
}

TEST(MorvekAsm, OutputNamedWithO) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1,2\r\n");
  std::filesystem::create_directory(dir.path / "out");
  const std::string named = dir / "out/image.bin";
  const AsmRun run = Asm(dir, "-o " + Quote(named) + " --listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadAll(named), std::string("\x01\x02", 2));
  EXPECT_FALSE(Exists(dir / "prog.com"));
  EXPECT_EQ(run.out, "1\t00000000\t01 02\tDB 1,2\n");

  // An output that cannot be written is named in the message.
  const AsmRun unwritable = Asm(dir, "-o " + Quote(dir / "out") + " " + Quote(src));
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_EQ(unwritable.err, src + ": error: cannot write " + (dir / "out") + ": Is a directory\n");

  // `--` lets a source name start with '-'.
  WriteAll(dir / "-dash.asm", "DB 3\r\n");
  const AsmRun dashed = Asm(dir, "-o " + Quote(dir / "dash.com") + " -- " + Quote(dir / "-dash.asm"));
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(ReadAll(dir / "dash.com"), "\x03");
}

// Writing the output replaces the file, so an output that is the source
// itself would lose it.
TEST(MorvekAsm, NeverWritesOverTheSource) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1\r\n");
  const std::string comSource = dir / "prog.com";
  WriteAll(comSource, "DB 2\r\n");
  for (const std::string& args : {"-o " + Quote(src) + " " + Quote(src), Quote(comSource)}) {
    const AsmRun run = Asm(dir, args);
    EXPECT_EQ(run.exitCode, 1) << args;
    EXPECT_NE(run.err.find("is the source itself"), std::string::npos) << args;
  }
  EXPECT_EQ(ReadAll(src), "DB 1\r\n");
  EXPECT_EQ(ReadAll(comSource), "DB 2\r\n");
}

TEST(MorvekAsm, FailingLine) {
  TempDir dir;
  const std::string src = dir / "bad.asm";
  WriteAll(dir / "bad.com", "OLD");
  WriteAll(src, "db 1\r\n[bits 16]\r\n\tmov ax,bl ; here\r\ndb 2\r\n");
  const AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  // The reason, then the line as written, indented by four blanks.
  EXPECT_EQ(run.err, src + ":3: error: mismatch in operand sizes\n    \tmov ax,bl ; here\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadAll(dir / "bad.com"), "OLD");
}

// Every failing line in one run, in source order, each with its reason and
// the line as written; no output is written, and an older one keeps its bytes.
TEST(MorvekAsm, ThreeMistakesAreThreeReportsAndNoOutput) {
  TempDir dir;
  const std::string src = dir / "three.asm";
  WriteAll(src, "NOP\r\nMOV AX,BL\r\nJMP NOWHERE\r\nRET\r\n\tFOO 1 ; last\r\n");
  for (bool existing : {false, true}) {
    if (existing) WriteAll(dir / "three.com", "OLD");
    const AsmRun run = Asm(dir, Quote(src));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, src + ":2: error: mismatch in operand sizes\n    MOV AX,BL\n" + src +
                           ":3: error: undefined label 'NOWHERE'\n    JMP NOWHERE\n" + src +
                           ":5: error: unknown instruction 'FOO'\n    \tFOO 1 ; last\n");
    EXPECT_EQ(run.out, "");
    if (existing) {
      EXPECT_EQ(ReadAll(dir / "three.com"), "OLD");
    } else {
      EXPECT_FALSE(Exists(dir / "three.com"));
    }
  }
}

// After 100 reports the rest are summed up.
TEST(MorvekAsm, TooManyErrors) {
  TempDir dir;
  const std::string src = dir / "many.asm";
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "BAD" + std::to_string(i) + "\r\n";
  WriteAll(src, text);
  const AsmRun run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(src + ":100: error: unknown instruction 'BAD100'\n    BAD100\n"), std::string::npos);
  EXPECT_EQ(run.err.find(":101:"), std::string::npos);
  const std::string tail = src + ": error: too many errors\n";
  ASSERT_GE(run.err.size(), tail.size());
  EXPECT_EQ(run.err.substr(run.err.size() - tail.size()), tail);
  EXPECT_FALSE(Exists(dir / "many.com"));
}

// A lone CR ends a line like CR LF and LF; a NUL inside a line fails it.
TEST(MorvekAsm, LoneCrEndsALineAndANulFailsItsLine) {
  TempDir dir;
  const std::string src = dir / "ends.asm";
  WriteAll(src, "DB 1\rDB 2\r\nDB 3\nDB 4\r");
  AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadAll(dir / "ends.com"), "\x01\x02\x03\x04");
  EXPECT_EQ(run.out, "1\t00000000\t01\tDB 1\n2\t00000001\t02\tDB 2\n3\t00000002\t03\tDB 3\n4\t00000003\t04\tDB 4\n");
  WriteAll(src, std::string("DB 1\r\nDB 2\0,3\r\nDB 4\r\n", 18));
  run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), src + ":2: error: NUL character in the line");
}

// Memory that runs out (an image of 128 MiB under a limit of 100 MB) ends
// the run with one line and exit status 1, and an older output keeps its bytes.
TEST(MorvekAsm, OutOfMemoryEndsTheRunWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
  TempDir dir;
  const std::string src = dir / "big.asm";
  WriteAll(src, "DB 8000000 DUP (1)\n");
  WriteAll(dir / "big.com", "OLD");
  const AsmRun run = Asm(dir, Quote(src), "ulimit -v 100000; ");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "morvek-asm: error: out of memory\n");
  EXPECT_EQ(ReadAll(dir / "big.com"), "OLD");
#endif
}

TEST(MorvekAsm, FileErrors) {
  TempDir dir;
  const std::string missing = dir / "missing.asm";
  AsmRun run = Asm(dir, Quote(missing));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, missing + ": error: cannot read " + missing + ": No such file or directory\n");
  EXPECT_FALSE(Exists(missing));
  EXPECT_FALSE(Exists(dir / "missing.com"));

  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1\r\n");
  std::filesystem::create_directory(dir.path / "prog.com");
  run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, src + ": error: cannot write " + (dir / "prog.com") + ": Is a directory\n");
}

TEST(MorvekAsm, Usage) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1\r\n");
  const struct {
    std::string args;
    std::string fault;
  } kBadUsage[] = {
      {"", "no SOURCE given"},
      {"--listing", "no SOURCE given"},
      {"--bogus " + Quote(src), "unknown option --bogus"},
      {Quote(src) + " -x", "unknown option -x"},
      {Quote(src) + " " + Quote(src), "a second SOURCE " + src},
      {Quote(src) + " -o", "-o needs a FILE"},
      {"-o a.com -o b.com " + Quote(src), "-o given twice"},
      {Quote(src) + " -I", "-I needs a DIR"},
      {"-D 1X " + Quote(src), "-D takes NAME or NAME=VALUE, not '1X'"},
      {"-DX= " + Quote(src), "-D takes NAME or NAME=VALUE, not 'X='"},
      {"-D AX=1 " + Quote(src), "-D cannot define 'AX': it is a register"},
      {"-D mov " + Quote(src), "-D cannot define 'mov': it is an instruction"},
      {"-DEQU=2 " + Quote(src), "-D cannot define 'EQU': it is a keyword"},
      {"-D A=1 -D A=2 " + Quote(src), "-D defines 'A' twice"},
      {"-D LOUD -D B -Dloud=2 " + Quote(src), "-D defines 'loud' twice"},
      {"-f elf " + Quote(src), "-f takes bin, the one output format, not 'elf'"},
      {"-felf32 " + Quote(src), "-f takes bin, the one output format, not 'elf32'"},
      {"-Oz " + Quote(src), "-Oz: -O takes nothing, 0, 1, x or 2 to 9"},
      {Quote(src) + " -l", "-l needs a FILE"},
  };
  for (const auto& c : kBadUsage) {
    const AsmRun run = Asm(dir, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_EQ(run.err, "morvek-asm: error: " + c.fault +
                           " (usage: morvek-asm [-o FILE] [-O|-O0|-O1|-Ox] [-f bin] [-l FILE] [-I DIR] [-D NAME[=VALUE]] [--listing] [--run] [--debug] [--trace] [--steps N] "
                           "[--dir DIR] [--screen] [--boot] SOURCE [-- ARGS...])\n")
        << c.args;
    EXPECT_EQ(run.out, "") << c.args;
  }
  EXPECT_FALSE(Exists(dir / "prog.com"));

  const AsmRun help = Asm(dir, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  for (const char* topic : {"-o FILE", "--listing", "--version", "--dir DIR", "--screen", "--boot", "hexadecimal", "#",
                            "[BITS 20]", "SHORT", "Q.", "T.", "--syntax morvek|masm|nasm", "[SYNTAX"})
    EXPECT_NE(help.out.find(topic), std::string::npos) << topic;

  const AsmRun version = Asm(dir, "--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("morvek-asm ") + MORVEK_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
