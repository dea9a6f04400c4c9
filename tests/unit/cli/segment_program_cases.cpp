// Programs of segments as courses write them, through morvek-asm to an .exe
// (or a .com) and run on morvek-run: each prints what the same program
// written for nasm, with a hand-written MZ header, prints on morvek-run.
// The header's fields are those a linker writes; the directives that cannot
// be followed fail with their reasons.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "file_bytes.h"
#include "nasm_com.h"
#include "nasm_exe.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

Outcome Tool(const TempDir& dir, const std::string& tool, const std::string& arguments) {
  const std::string command = Quote(std::string(MORVEK_BUILD_DIR) + "/" + tool) + " " + arguments +
                              " </dev/null >" + Quote(dir / "out.txt") + " 2>" + Quote(dir / "err.txt");
  const int status = std::system(command.c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "out.txt"), ReadAll(dir / "err.txt")};
}

Outcome RunProgram(const TempDir& dir, const std::string& program) {
  return Tool(dir, "morvek-run", "--dir " + Quote(dir.path) + " " + Quote(program));
}

// The markers make every source MASM; the option says so for the few
// without one.
const char kFamily[] = "--syntax masm ";

// Assembles dir/prog.asm; the output's name, or "" when it failed.
std::string Assemble(const TempDir& dir, const std::string& source, const std::string& output) {
  WriteAll(dir / "prog.asm", source);
  const Outcome made = Tool(dir, "morvek-asm", kFamily + Quote(dir / "prog.asm"));
  EXPECT_EQ(made.exitCode, 0) << made.err;
  return made.exitCode == 0 ? dir / output : "";
}

uint32_t Word(const std::string& bytes, size_t at) {
  return at + 1 < bytes.size() ? static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 : ~0u;
}

// The simplified model: @DATA into DS, the text printed, END naming MAIN.
const char kHello[] =
    ".MODEL SMALL\n.STACK 100H\n.DATA\nMSG DB 'HELLO, WORLD!', 0DH, 0AH, '$'\n.CODE\nMAIN PROC\n"
    "    MOV AX, @DATA\n    MOV DS, AX\n    MOV DX, OFFSET MSG\n    MOV AH, 09H\n    INT 21H\n"
    "    MOV AX, 4C00H\n    INT 21H\nMAIN ENDP\nEND MAIN\n";
const char kHelloNasm[] =
    "MZ_HEADER code, main, stack, 0x100, 0, 0xFFFF, 0\nRELOC code, main+1\nMZ_MODULE\n"
    "SEGMENT code\nmain: mov ax,SEGOF(data)\nmov ds,ax\nmov dx,msg-data\nmov ah,9\nint 0x21\nmov ax,0x4C00\nint 0x21\n"
    "SEGMENT data\nmsg: db 'HELLO, WORLD!',13,10,'$'\nSEGMENT stack\ntimes 0x100 db 0\nMZ_END\n";

// Full definitions, ASSUME, a stack segment of its own that SS:SP start in,
// the entry after a routine (END START names a label in the middle).
const char kFull[] =
    "DATA SEGMENT PARA PUBLIC 'DATA'\nMSG DB 'FULL$'\nBAD DB ' WRONG STACK$'\nDATA ENDS\n"
    "STK SEGMENT PARA STACK 'STACK'\n    DB 80H DUP (0)\nSTK ENDS\n"
    "CODE SEGMENT PARA PUBLIC 'CODE'\n    ASSUME CS:CODE, DS:DATA, SS:STK\n"
    "PRINT PROC\n    MOV AH, 09H\n    INT 21H\n    RET\nPRINT ENDP\n"
    "START:\n    MOV AX, DATA\n    MOV DS, AX\n    MOV DX, OFFSET MSG\n    CALL PRINT\n"
    "    MOV AX, SS\n    CMP AX, STK\n    JNE WRONG\n    CMP SP, 80H\n    JNE WRONG\n"
    "    MOV AX, 4C00H\n    INT 21H\nWRONG:\n    MOV DX, OFFSET BAD\n    CALL PRINT\n    MOV AX, 4C01H\n    INT 21H\n"
    "CODE ENDS\nEND START\n";
const char kFullNasm[] =
    "MZ_HEADER code, start, stk, 0x80, 0, 0xFFFF, 0\nRELOC code, fix+1\nRELOC code, fixStack+1\nMZ_MODULE\n"
    "SEGMENT data\nmsg: db 'FULL$'\nbad: db ' WRONG STACK$'\nSEGMENT stk\ntimes 0x80 db 0\n"
    "SEGMENT code\nprint: mov ah,9\nint 0x21\nret\nstart:\nfix: mov ax,SEGOF(data)\nmov ds,ax\nmov dx,msg-data\n"
    "call print\nmov ax,ss\nfixStack: cmp ax,strict word SEGOF(stk)\njne wrong\ncmp sp,0x80\njne wrong\n"
    "mov ax,0x4C00\nint 0x21\nwrong: mov dx,bad-data\ncall print\nmov ax,0x4C01\nint 0x21\nMZ_END\n";

// Two data segments, each reached by MOV AX,SEG VAR; the second opened
// again after code.
const char kTwoData[] =
    "ONE SEGMENT WORD 'DATA'\nFIRST DB 'ONE$'\nONE ENDS\nTWO SEGMENT PARA 'DATA'\nSECOND DB ' TWO$'\nTWO ENDS\n"
    "CODE SEGMENT BYTE 'CODE'\nSTART:\n    MOV AX, SEG FIRST\n    MOV DS, AX\n    MOV DX, OFFSET FIRST\n"
    "    MOV AH, 09H\n    INT 21H\n    MOV AX, SEG SECOND\n    MOV DS, AX\n    MOV DX, OFFSET SECOND\n    MOV AH, 09H\n    INT 21H\n"
    "    MOV DX, OFFSET THIRD\n    INT 21H\n    MOV AX, 4C00H\n    INT 21H\nCODE ENDS\n"
    "TWO SEGMENT\nTHIRD DB ' THREE$'\nTWO ENDS\nSTK SEGMENT STACK\n    DW 40H DUP (0)\nSTK ENDS\nEND START\n";
const char kTwoDataNasm[] =
    "MZ_HEADER code, start, stk, 0x80, 0, 0xFFFF, 0\nRELOC code, fix1+1\nRELOC code, fix2+1\nMZ_MODULE\n"
    "SEGMENT one\nfirst: db 'ONE$'\nSEGMENT two\nsecond: db ' TWO$'\nthird: db ' THREE$'\n"
    "SEGMENT code\nstart:\nfix1: mov ax,SEGOF(one)\nmov ds,ax\nmov dx,first-one\nmov ah,9\nint 0x21\n"
    "fix2: mov ax,SEGOF(two)\nmov ds,ax\nmov dx,second-two\nmov ah,9\nint 0x21\nmov dx,third-two\nint 0x21\n"
    "mov ax,0x4C00\nint 0x21\nSEGMENT stk\ntimes 0x80 db 0\nMZ_END\n";

// A far routine in another code segment, called directly and through a far
// pointer in data (DD of the label: its offset, then its relocated frame);
// it returns with RETF.
const char kFarCall[] =
    "DATA SEGMENT\nMSG DB 'FAR$'\nAGAIN DB ' AGAIN$'\nVIA DD SHOW\nDATA ENDS\n"
    "CODE SEGMENT\n    ASSUME CS:CODE, DS:DATA\nSTART:\n    MOV AX, DATA\n    MOV DS, AX\n"
    "    MOV DX, OFFSET MSG\n    CALL SEG SHOW:SHOW\n    MOV DX, OFFSET AGAIN\n    CALL F.[VIA]\n"
    "    MOV AX, 4C07H\n    INT 21H\nCODE ENDS\n"
    "FARCODE SEGMENT BYTE\n    ASSUME CS:FARCODE\n    DB 90H\nSHOW PROC\n    MOV AH, 09H\n    INT 21H\n    RETF\n"
    "SHOW ENDP\nFARCODE ENDS\nSTK SEGMENT STACK\n    DB 100H DUP (0)\nSTK ENDS\nEND START\n";
const char kFarCallNasm[] =
    "MZ_HEADER code, start, stk, 0x100, 0, 0xFFFF, 0\nRELOC data, via+2\nRELOC code, fix+1\nRELOC code, call1+3\n"
    "MZ_MODULE\nSEGMENT data\nmsg: db 'FAR$'\nagain: db ' AGAIN$'\nvia: dw show-farcode, SEGOF(farcode)\n"
    "SEGMENT code\nstart:\nfix: mov ax,SEGOF(data)\nmov ds,ax\nmov dx,msg-data\n"
    "call1: call SEGOF(farcode):show-farcode\nmov dx,again-data\ncall far [via-data]\nmov ax,0x4C07\nint 0x21\n"
    "SEGMENT farcode\nnop\nshow: mov ah,9\nint 0x21\nretf\nSEGMENT stk\ntimes 0x100 db 0\nMZ_END\n";

// .STARTUP sets DS and SS to DGROUP; .EXIT 3 ends with that code.
const char kStartup[] =
    ".MODEL SMALL\n.STACK\n.DATA\nMSG DB 'STARTUP$'\n.CONST\nMORE DB ' CONST$'\n.CODE\n.STARTUP\n"
    "    MOV DX, OFFSET MSG\n    MOV AH, 09H\n    INT 21H\n    MOV DX, OFFSET MORE\n    INT 21H\n"
    "    MOV AX, SS\n    MOV BX, DS\n    CMP AX, BX\n    JNE SKIP\n    MOV DX, OFFSET MSG\n    MOV AH, 09H\n    INT 21H\nSKIP:\n"
    ".EXIT 3\nEND\n";
const char kStartupNasm[] =
    "MZ_HEADER code, code, stack, 0x400, 0, 0xFFFF, 0\nMZ_MODULE\n"
    "SEGMENT code\npush cs\npop ds\nmov dx,msg-code\nmov ah,9\nint 0x21\nmov dx,more-code\nint 0x21\n"
    "mov dx,msg-code\nint 0x21\nmov ax,0x4C03\nint 0x21\nmsg: db 'STARTUP$'\nmore: db ' CONST$'\n"
    "SEGMENT stack\ntimes 0x400 db 0\nMZ_END\n";

// TINY: one group at ORG 100h, a .com.
const char kTiny[] =
    ".MODEL TINY\n.CODE\n.STARTUP\n    MOV DX, OFFSET MSG\n    MOV AH, 09H\n    INT 21H\n.EXIT 2\n"
    ".DATA\nMSG DB 'TINY$'\nEND\n";
const char kTinyNasm[] = "org 0x100\nmov dx,msg\nmov ah,9\nint 0x21\nmov ax,0x4C02\nint 0x21\nmsg: db 'TINY$'\n";

TEST(SegmentPrograms, RunAsTheSameProgramsBuiltWithNasm) {
  const struct {
    const char* what;
    const char* source;
    const char* nasm;
    bool com;
    const char* out;
    int exitCode;
  } cases[] = {
      {"hello world in the simplified model", kHello, kHelloNasm, false, "HELLO, WORLD!\r\n", 0},
      {"full segments with ASSUME and a stack segment", kFull, kFullNasm, false, "FULL", 0},
      {"two data segments through SEG", kTwoData, kTwoDataNasm, false, "ONE TWO THREE", 0},
      {"a far routine in another segment", kFarCall, kFarCallNasm, false, "FAR AGAIN", 7},
      {".STARTUP, .CONST and .EXIT n", kStartup, kStartupNasm, false, "STARTUP CONSTSTARTUP", 3},
      {"a TINY .com", kTiny, kTinyNasm, true, "TINY", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string program = Assemble(dir, c.source, c.com ? "prog.com" : "prog.exe");
    if (program.empty()) continue;
    const std::string reference = c.com ? NasmCom(dir, c.nasm) : NasmExe(dir, c.nasm, "nasm.exe");
    const Outcome ours = RunProgram(dir, program);
    const Outcome theirs = RunProgram(dir, reference);
    EXPECT_EQ(theirs.out, c.out) << theirs.err;
    EXPECT_EQ(theirs.exitCode, c.exitCode);
    EXPECT_EQ(ours.out, theirs.out) << ours.err;
    EXPECT_EQ(ours.exitCode, theirs.exitCode);
  }
}

// The header as a linker writes it: one relocation for @DATA, CS:IP at
// MAIN, SS:SP at the end of the stack segment (a paragraph past _DATA),
// the stack's room past the file as the least memory.
TEST(SegmentPrograms, HeaderFieldsAreALinkers) {
  TempDir dir;
  const std::string program = Assemble(dir, kFull, "prog.exe");
  ASSERT_FALSE(program.empty());
  const std::string exe = ReadAll(program);
  ASSERT_GE(exe.size(), 0x20u);
  EXPECT_EQ(exe.substr(0, 2), "MZ");
  EXPECT_EQ(Word(exe, 0x06), 2u);       // relocations: DATA and STK
  EXPECT_EQ(Word(exe, 0x08), 3u);       // header paragraphs: 28 bytes and 8 of table, padded
  EXPECT_EQ(Word(exe, 0x18), 0x1Cu);
  // DATA (18 bytes) at 0, STK at 20h, CODE at A0h: START is 5 bytes into CODE.
  EXPECT_EQ(Word(exe, 0x16), 0x0Au);    // CS
  EXPECT_EQ(Word(exe, 0x14), 0x05u);    // IP
  EXPECT_EQ(Word(exe, 0x0E), 0x02u);    // SS
  EXPECT_EQ(Word(exe, 0x10), 0x80u);    // SP
  EXPECT_EQ(Word(exe, 0x0C), 0xFFFFu);
  // The table: the words after MOV AX and CMP AX, in CODE's frame.
  EXPECT_EQ(Word(exe, 0x1C), 0x06u);
  EXPECT_EQ(Word(exe, 0x1E), 0x0Au);
  EXPECT_EQ(Word(exe, 0x22), 0x0Au);
  EXPECT_EQ(exe.size(), Word(exe, 0x02) + (Word(exe, 0x04) - 1) * 512);

  // The simplified model's stack is not written: it is the least memory.
  const std::string hello = ReadAll(Assemble(dir, kHello, "prog.exe"));
  const uint32_t image = static_cast<uint32_t>(hello.size()) - 16 * Word(hello, 0x08);
  EXPECT_EQ(Word(hello, 0x06), 1u);
  EXPECT_EQ(Word(hello, 0x0E) * 16 + Word(hello, 0x10), image + 0x100 + (16 - image % 16) % 16);
  EXPECT_EQ(Word(hello, 0x0A), (Word(hello, 0x0E) * 16 + Word(hello, 0x10) - image + 15) / 16);
}

// MASM 6's .STARTUP code, instruction by instruction, as an independent
// disassembler reads it; DGROUP's frame is its one relocation.
TEST(SegmentPrograms, StartupIsMasmsCode) {
  TempDir dir;
  const std::string exe = ReadAll(Assemble(dir, kStartup, "prog.exe"));
  ASSERT_GT(exe.size(), 0x30u);
  const uint32_t module = 16 * Word(exe, 0x08);
  EXPECT_EQ(Word(exe, 0x06), 1u);
  EXPECT_EQ(Word(exe, 0x1C), 1u);  // the word after BA
  EXPECT_EQ(Word(exe, 0x14), 0u);  // the entry is .STARTUP's
  const ByteList code(exe.begin() + module, exe.begin() + module + 23);
  EXPECT_EQ(HexBytes(ByteList(code.begin() + 3, code.end())),
            "8E DA 8C D3 2B DA D1 E3 D1 E3 D1 E3 D1 E3 FA 8E D2 03 E3 FB");
  EXPECT_EQ(ReferenceDisassemble(ByteList(code.begin() + 3, code.end()), 16),
            "mov ds,dx; mov bx,ss; sub bx,dx; shl bx,1; shl bx,1; shl bx,1; shl bx,1; cli; mov ss,dx; add sp,bx; sti");
}

// ASSUME decides the override of a memory operand naming a variable: none
// through DS, ES's for a segment only ES holds (a data name alone too), DS's for a BP base, CS's for
// a later label in the code; an override written stays. The bytes are
// nasm's for the same instructions.
TEST(SegmentPrograms, AssumeChoosesTheOverride) {
  TempDir dir;
  const std::string source =
      "DATA SEGMENT\nX DW 1234H\nDATA ENDS\nEXTRA SEGMENT\nY DW 5678H\nEXTRA ENDS\nCODE SEGMENT\n"
      "ASSUME CS:CODE, DS:DATA, ES:EXTRA\nSTART:\nMOV AX, [X]\nMOV AX, [Y]\nMOV AX, Y\nMOV AX, [BP+X]\nMOV AX, ES:[X]\n"
      "MOV AX, [Z]\nASSUME ES:NOTHING, DS:EXTRA\nMOV AX, [Y]\nZ DW 0\nCODE ENDS\nEND START\n";
  const std::string exe = ReadAll(Assemble(dir, source, "prog.exe"));
  ASSERT_GT(exe.size(), 0x40u);
  // DATA and EXTRA take a paragraph each; CODE starts at 20h.
  const size_t code = 16 * Word(exe, 0x08) + 0x20;
  std::string error;
  const ByteList expected = ReferenceAssembleProgram(
      "mov ax,[0]\nes mov ax,[0]\nes mov ax,[0]\nmov ax,[ds:word bp+0]\nes mov ax,[0]\ncs mov ax,[0x1B]\n"
      "mov ax,[0]\n", 16, &error, true);
  ASSERT_FALSE(expected.empty()) << error;
  EXPECT_EQ(HexBytes(ByteList(exe.begin() + static_cast<ptrdiff_t>(code), exe.begin() + static_cast<ptrdiff_t>(code + expected.size()))),
            HexBytes(expected));
}

// The listing gives each line's SEG:OFF: the code in _TEXT's frame, the
// text in DGROUP's, whose frame starts at the paragraph _DATA starts in.
// A program without a stack segment is noted and starts with SS:SP at its
// first segment and 0.
TEST(SegmentPrograms, ListingAndTheMissingStack) {
  TempDir dir;
  WriteAll(dir / "prog.asm", kHello);
  const Outcome listed = Tool(dir, "morvek-asm", kFamily + std::string("--listing ") + Quote(dir / "prog.asm"));
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("\n4\t0001:0002\t48 45 4C 4C 4F"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\n7\t0000:0000\tB8 01 00\t    MOV AX, @DATA\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\n9\t0000:0005\tBA 02 00\t"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.err.find("no stack segment"), std::string::npos);

  WriteAll(dir / "prog.asm", "CODE SEGMENT\nS: MOV AX, 4C00H\nINT 21H\nCODE ENDS\nEND S\n");
  const Outcome made = Tool(dir, "morvek-asm", kFamily + Quote(dir / "prog.asm"));
  EXPECT_EQ(made.exitCode, 0);
  EXPECT_NE(made.err.find("note: no stack segment"), std::string::npos) << made.err;
  const std::string exe = ReadAll(dir / "prog.exe");
  EXPECT_EQ(Word(exe, 0x0E), 0u);
  EXPECT_EQ(Word(exe, 0x10), 0u);
  EXPECT_EQ(Word(exe, 0x06), 0u);
}

TEST(SegmentPrograms, DirectivesThatCannotBeFollowedFail) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"CODE SEGMENT\nSTART: RET\nDATA ENDS\nCODE ENDS\nEND START\n", "3: error: 'DATA' is not the open segment"},
      {"CODE SEGMENT\nSTART: RET\nEND START\n", "3: error: segment 'CODE' has no ENDS"},
      {"CODE SEGMENT\nSTART: RET\nCODE ENDS\nEND\n", "4: error: END needs the entry point's label"},
      {"NOP\nCODE SEGMENT\nSTART: RET\nCODE ENDS\nEND START\n", "1: error: bytes outside every segment"},
      {".DATA\nX DB 1\n", "1: error: .DATA needs a .MODEL line before it"},
      {".MODEL HUGE\n.CODE\nS: RET\nEND S\n", "1: error: .MODEL takes TINY, SMALL, COMPACT, MEDIUM or LARGE"},
      {"CODE SEGMENT FOO\nS: RET\nCODE ENDS\nEND S\n", "1: error: 'FOO' is no alignment, combine type or 'class' of a segment"},
      {".MODEL TINY\n.CODE\n.STARTUP\nMOV AX, @DATA\nEND\n",
       "4: error: a segment value needs a relocation, which a .com program cannot hold"},
      {"CODE SEGMENT\nS: MOV AX, SEG NOWHERE\nCODE ENDS\nEND S\n", "2: error: undefined label 'NOWHERE'"},
      {".MODEL TINY\n.CODE\nNOP\n.STARTUP\nRET\nEND\n", "3: error: bytes below 100h, where a .com program starts"},
      {"D SEGMENT\nX DW 0\nD ENDS\nC SEGMENT\nASSUME CS:C, DS:D\nS: MOV AX, [X]\nASSUME DS:NOTHING\nMOV AX, [X]\n"
       "C ENDS\nEND S\n",
       "8: error: 'X' cannot be reached: no segment register is assumed to hold its segment"},
      {"C SEGMENT\nASSUME CS:C, DS:ELSEWHERE\nS: RET\nC ENDS\nEND S\n", "2: error: undefined label 'ELSEWHERE'"},
      {"C SEGMENT\nS: CALL FARAWAY\nC ENDS\nF SEGMENT\nFARAWAY: RETF\nF ENDS\nEND S\n",
       "2: error: 'FARAWAY' lies in another segment: a near jump or call cannot reach it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TempDir dir;
    WriteAll(dir / "prog.asm", c.source);
    WriteAll(dir / "prog.exe", "old");
    const Outcome made = Tool(dir, "morvek-asm", kFamily + Quote(dir / "prog.asm"));
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_NE(made.err.find(c.error), std::string::npos) << made.err;
    EXPECT_EQ(ReadAll(dir / "prog.exe"), "old");
  }
}

}  // namespace
