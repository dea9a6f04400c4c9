// Constants, expressions and data: every place a number stands, every
// operator and every kind of operand, in whole programs checked line by line
// against the same program assembled by nasm -O0; DUP, '?' and strings in
// data; the case of quoted text; the reasons of the lines that fail; and the
// two passes: forward references give what backward ones give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jump_program.h"
#include "reference.h"

namespace {

struct Statement {
  const char* dialect;
  const char* nasm;  // the same statement in nasm's syntax ("" for a line nasm needs none for)
};

// Compiles both programs and compares every line's bytes with the bytes nasm
// put at the same offset, so a difference names its statement.
void ExpectSameAsNasm(const std::vector<Statement>& program, int bits) {
  std::vector<std::string> ours;
  std::string theirs;
  for (const Statement& s : program) {
    ours.push_back(s.dialect);
    theirs += std::string(s.nasm) + "\n";
  }
  const CompiledProgram got = CompileProgram(ours);
  ASSERT_FALSE(got.failed) << "line " << got.failLine << ": " << got.reason;
  std::string error;
  const ByteList want = ReferenceAssembleProgram(theirs, bits, &error, true);
  ASSERT_FALSE(want.empty()) << error;
  size_t offset = 0;
  for (size_t i = 0; i < program.size(); ++i) {
    const size_t end = std::min(want.size(), offset + got.lines[i].size());
    const ByteList same_place(want.begin() + static_cast<std::ptrdiff_t>(std::min(offset, want.size())),
                              want.begin() + static_cast<std::ptrdiff_t>(end));
    EXPECT_EQ(HexBytes(got.lines[i]), HexBytes(same_place)) << program[i].dialect << "  /  " << program[i].nasm;
    offset += got.lines[i].size();
  }
  EXPECT_EQ(got.image.size(), want.size());
}

// Names are upper case in the dialect, so the nasm side spells them so too.
TEST(DialectExpressions, EveryOperatorAndEveryPlaceANumberStandsAgreeWithNasm) {
  ExpectSameAsNasm(
      {
          {"[ORG 80+80]", "org 0x80+0x80"},
          {"CR EQU 0D", "CR equ 0x0D"},
          {"LF EQU 0A", "LF equ 0x0A"},
          {"CAFE EQU 5", "CAFE equ 5"},
          {"PORT EQU 40+3", "PORT equ 0x40+3"},
          {"LEN EQU MSG_END-MSG", "LEN equ MSG_END-MSG"},
          // Precedence, the C operators, 64-bit intermediates.
          {"START: MOV AX,2+3*4", "START: mov ax,2+3*4"},
          {"MOV AX,(2+3)*4", "mov ax,(2+3)*4"},
          {"MOV AX,1 << 4 + 1", "mov ax,1 << 4 + 1"},
          {"MOV AX,0FF & 0F0 | 3 ^ 1", "mov ax,0xFF & 0xF0 | 3 ^ 1"},
          {"MOV AX,~0 ^ 0FF", "mov ax,~0 ^ 0xFF"},
          {"MOV AX,-#8 / 3", "mov ax,-8 // 3"},
          {"MOV AX,-#8 % 3", "mov ax,-8 %% 3"},
          {"MOV AX,-#10 >> 1", "mov ax,-10 >>> 1"},
          {"MOV AX,--+-5", "mov ax,--+-5"},
          {"MOV EAX,1 << 2C >> 28", "mov eax,1 << 44 >> 40"},
          {"MOV EAX,#100000 * #100000 / #1000000", "mov eax,100000 * 100000 / 1000000"},
          {"MOV AX,#B1010 + #10", "mov ax,0b1010 + 10"},
          // Constants before and after their line, labels, '$', OFFSET.
          {"MOV AL,CR", "mov al,CR"},
          {"MOV CX,LEN", "mov cx,LEN"},
          {"MOV CX,MSG_END-MSG", "mov cx,MSG_END-MSG"},
          {"MOV DX,LATER*2", "mov dx,LATER*2"},
          {"MOV BX,CAFE", "mov bx,CAFE"},
          {"MOV BX,0CAFE", "mov bx,0xCAFE"},
          {"MOV AX,$-START", "mov ax,$-START"},
          {"MOV SI,OFFSET MSG+2", "mov si,MSG+2"},
          // Quoted constants.
          {"MOV AL,'A'+1", "mov al,'A'+1"},
          {"MOV AL,':'", "mov al,':'"},
          {"MOV AL,'@'", "mov al,'@'"},
          {"MOV EAX,'ABCD'", "mov eax,0x41424344"},
          // Displacements: a known number takes one byte when it fits, an
          // address the full width.
          {"MOV AX,[TABLE+BX+2*4]", "mov ax,[TABLE+bx+2*4]"},
          {"MOV AX,[BX+SI+(3-1)*2]", "mov ax,[bx+si+(3-1)*2]"},
          {"MOV AX,[BX+CAFE]", "mov ax,[bx+CAFE]"},
          {"MOV AX,[2*-1+BX]", "mov ax,[bx+2*-1]"},
          {"MOV W.[DI+CAFE*2],CR*LF", "mov word [di+CAFE*2],CR*LF"},
          // Immediates of every other kind.
          {"ADD AX,CAFE*2", "add ax,CAFE*2"},
          {"INT 20+1", "int 0x20+1"},
          {"OUT PORT,AL", "out PORT,al"},
          {"IN AL,PORT+1", "in al,PORT+1"},
          {"RET 2*2", "ret 2*2"},
          {"ENTER 10*2,1", "enter 0x10*2,1"},
          // Data.
          {"MSG: DB 'Hi',CR,LF,'$'", "MSG: db 'HI',CR,LF,'$'"},
          {"MSG_END:", "MSG_END:"},
          {"TABLE: DW START,MSG,$,OFFSET MSG_END", "TABLE: dw START,MSG,$,MSG_END"},
          {"DW 3 DUP (1,2)", "times 3 dw 1,2"},
          {"DB 2 DUP (1,2 DUP (3))", "times 2 db 1,3,3"},
          {"DB 4 DUP (?),'A'+1", "times 4 db 0\ndb 'A'+1"},
          {"DB 2 DUP (\"AB\")", "times 2 db 'AB'"},
          {"DD 'A',-1,LEN", "dd 'A',-1,LEN"},
          {"DW 'ABC'", "dw 'ABC'"},
          {"DB LEN DUP (0)", "times LEN db 0"},
          {"BUF: DB CAFE DUP (0FF)", "BUF: times CAFE db 0xFF"},
          {"DW BUF_END-BUF,$-BUF", "dw BUF_END-BUF,$-BUF"},
          {"BUF_END:", "BUF_END:"},
          {"DD 1 2", "dd 1,2"},
          {"LATER EQU $-START", "LATER equ $-START"},
      },
      16);
}

TEST(DialectExpressions, ScaledIndexesAndLongDisplacementsIn32BitCode) {
  ExpectSameAsNasm(
      {
          {"[ORG 100]", "org 0x100"},
          {"[BITS 20]", ""},
          {"SCALE EQU 2*2", "SCALE equ 2*2"},
          {"MOV EAX,[TABLE+ESI*SCALE+4]", "mov eax,[TABLE+esi*SCALE+4]"},
          {"LEA EAX,[EBX+ESI*SCALE]", "lea eax,[ebx+esi*SCALE]"},
          {"MOV EAX,[EBX+SCALE*2]", "mov eax,[ebx+SCALE*2]"},
          {"MOV EAX,[EBX+SCALE*40]", "mov eax,[ebx+SCALE*0x40]"},
          {"MOV ECX,TABLE_END-TABLE", "mov ecx,TABLE_END-TABLE"},
          {"MOV EDX,-(TABLE_END-TABLE)/SCALE", "mov edx,-(TABLE_END-TABLE)//SCALE"},
          {"TABLE: DD 3 DUP (TABLE),$", "TABLE: times 3 dd TABLE\ndd TABLE"},
          {"TABLE_END:", "TABLE_END:"},
      },
      32);
}

// The program a new user writes first: a table of addresses that uses later
// labels, a length by '$', a buffer by DUP. Compiled twice on one arena, as
// the workbench compiles a source again, it gives the same bytes.
TEST(DialectExpressions, ADataPartWithForwardLabelsAssemblesAsNasmDoesAndAgain) {
  const std::vector<Statement> program = {
      {"[ORG 100]", "org 0x100"},
      {"START: MOV DX,MSG", "START: mov dx,MSG"},
      {"MOV CX,MSG_LEN", "mov cx,MSG_LEN"},
      {"MOV SI,JUMPS+2", "mov si,JUMPS+2"},
      {"MOV DI,BUFFER", "mov di,BUFFER"},
      {"MOV AH,9", "mov ah,9"},
      {"INT 21", "int 0x21"},
      {"RET", "ret"},
      {"JUMPS: DW START,DONE,MSG,BUFFER_END", "JUMPS: dw START,DONE,MSG,BUFFER_END"},
      {"MSG: DB 'HELLO',0D,0A,'$'", "MSG: db 'HELLO',0x0D,0x0A,'$'"},
      {"MSG_LEN EQU $-MSG", "MSG_LEN equ $-MSG"},
      {"BUFFER: DB 20 DUP (0)", "BUFFER: times 0x20 db 0"},
      {"BUFFER_END:", "BUFFER_END:"},
      {"DONE: RET", "DONE: ret"},
  };
  ExpectSameAsNasm(program, 16);
  std::vector<std::string> lines;
  for (const Statement& s : program) lines.push_back(s.dialect);
  const CompiledProgram once = CompileProgram(lines);
  const CompiledProgram twice = CompileProgram(lines, 2);
  ASSERT_FALSE(twice.failed) << twice.reason;
  EXPECT_EQ(HexBytes(twice.image), HexBytes(once.image));
}

// The same code with its constants first and last: where a constant sets an
// immediate or a data item the layout is the same, and so are the bytes. In a
// displacement a later constant takes the full width, since pass 1 cannot
// know its value.
TEST(DialectExpressions, ForwardConstantsGiveTheBytesBackwardOnesGive) {
  const std::vector<std::string> constants = {"COUNT EQU 3", "SIZE EQU 4", "TOTAL EQU COUNT*SIZE+LAST-FIRST",
                                              "FIELD EQU 6"};
  const std::vector<std::string> code = {"[ORG 100]",       "FIRST: MOV CX,COUNT", "MOV AX,TOTAL",
                                         "ADD AL,SIZE*2",   "PUSH W.-COUNT",      "LAST: DW COUNT,TOTAL",
                                         "DD SIZE<<10",     "MOV AX,[BX+FIELD]"};
  std::vector<std::string> backward = constants;
  backward.insert(backward.end(), code.begin(), code.end());
  std::vector<std::string> forward = code;
  forward.insert(forward.end(), constants.begin(), constants.end());
  const CompiledProgram before = CompileProgram(backward);
  const CompiledProgram after = CompileProgram(forward);
  ASSERT_FALSE(before.failed) << before.failLine << ": " << before.reason;
  ASSERT_FALSE(after.failed) << after.failLine << ": " << after.reason;
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    EXPECT_EQ(HexBytes(after.lines[i]), HexBytes(before.lines[constants.size() + i])) << code[i];
  }
  EXPECT_EQ(HexBytes(before.lines.back()), "8B 47 06");
  EXPECT_EQ(HexBytes(after.lines[code.size() - 1]), "8B 87 06 00");
}

// Offsets of a record's fields, each built on the one before it, used before
// and after their lines.
TEST(DialectExpressions, ConstantsBuiltOnConstantsResolveAtAnyDepth) {
  std::vector<std::string> lines = {"MOV AX,FIELD39"};
  lines.push_back("FIELD0 EQU 0");
  for (int i = 1; i < 40; ++i) {
    lines.push_back("FIELD" + std::to_string(i) + " EQU FIELD" + std::to_string(i - 1) + "+2");
  }
  lines.push_back("MOV BX,FIELD39");
  const CompiledProgram got = CompileProgram(lines);
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  EXPECT_EQ(HexBytes(got.lines.front()), "B8 4E 00");
  EXPECT_EQ(HexBytes(got.lines.back()), "BB 4E 00");
}

// A chain of constants is read without recursion: 10,000 of them, each one
// more than the next and used before its line, in either order. A fault at
// the chain's far end fails the line using it and the last link's line; in a
// cycle each constant of it is defined by itself.
TEST(DialectExpressions, AChainOfTenThousandConstantsIsReadToItsEnd) {
  constexpr int kLinks = 10000;
  struct Case {
    const char* last;
    bool upward;
    const char* bytes;       // the MOV's, when nothing fails
    const char* reason;      // the MOV line's
    const char* lastReason;  // the last link's line
  };
  const Case cases[] = {
      {"5", true, "B8 15 27", nullptr, nullptr},
      {"5", false, "B8 15 27", nullptr, nullptr},
      {"'A'+3*4", true, "B8 5D 27", nullptr, nullptr},
      {"1/0", true, nullptr, "division by zero", "division by zero"},
      {"NOWHERE", false, nullptr, "undefined label 'NOWHERE'", "undefined label 'NOWHERE'"},
      {"K0+1", true, nullptr, "'K0' is defined by itself", "'K10000' is defined by itself"},
      {"K5000", false, nullptr, "'K5000' is defined by itself", "'K10000' is defined by itself"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> links;
    for (int i = 0; i < kLinks; ++i) links.push_back("K" + std::to_string(i) + " EQU K" + std::to_string(i + 1) + "+1");
    links.push_back("K" + std::to_string(kLinks) + " EQU " + c.last);
    if (!c.upward) std::reverse(links.begin(), links.end());
    std::vector<std::string> lines = {"MOV AX,K0"};
    lines.insert(lines.end(), links.begin(), links.end());
    const CompiledProgram got = CompileProgram(lines);
    if (c.reason == nullptr) {
      ASSERT_FALSE(got.failed) << c.last << ": " << got.failLine << ": " << got.reason;
      EXPECT_EQ(HexBytes(got.lines.front()), c.bytes) << c.last;
      continue;
    }
    EXPECT_EQ(got.failLine, 1u) << c.last;
    EXPECT_EQ(got.reason, c.reason) << c.last;
    const uint32_t lastLine = c.upward ? kLinks + 2 : 2;
    bool found = false;
    for (const auto& [at, reason] : got.faults) found = found || (at == lastLine && reason == c.lastReason);
    EXPECT_TRUE(found) << c.last << ": the last link's line";
  }
  // Pass 1 keeps a value that reads a later label for the lines before it;
  // past the label it is read again, and known.
  const CompiledProgram got = CompileProgram({"START:", "A EQU B+1", "B EQU X-START", "MOV AX,A", "X:", "DB A DUP (7)"});
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  EXPECT_EQ(HexBytes(got.image), "B8 04 00 07 07 07 07");
}

// Each constant is read once a pass and kept: a chain of 60 constants, each
// reading the next one twice, costs 60 readings, not 2^60. Written in both
// orders, and with its last link a distance to a label below every use,
// which pass 1 cannot know.
TEST(DialectExpressions, ADoublingChainOfSixtyConstantsIsReadOnceEach) {
  // K0 EQU K1+K1, ... as written; or each one more than the next, read twice.
  const auto chain = [](const std::string& twice, bool upward, const std::string& last) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
      const std::string next = "K" + std::to_string(i + 1);
      std::string line = "K" + std::to_string(i) + " EQU " + twice;
      for (size_t at = line.find('N'); at != std::string::npos; at = line.find('N')) line.replace(at, 1, next);
      lines.push_back(line);
    }
    lines.push_back("K60 EQU " + last);
    if (!upward) std::reverse(lines.begin(), lines.end());
    return lines;
  };
  for (bool upward : {true, false}) {
    for (const std::string twice : {"N+N", "(N+N)/2+1"}) {
      std::vector<std::string> lines = chain(twice, upward, twice == "N+N" ? "0" : "1");
      lines.insert(lines.begin(), "DD K20");
      lines.push_back("DD K0");
      const CompiledProgram got = CompileProgram(lines);
      ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
      const char* want = twice == "N+N" ? "00 00 00 00 00 00 00 00" : "29 00 00 00 3D 00 00 00";
      EXPECT_EQ(HexBytes(got.image), want) << twice << (upward ? " upward" : " downward");
    }
  }
  std::vector<std::string> lines = {"[ORG 100]", "START:"};
  for (const std::string& line : chain("(N+N)/2+1", false, "LAST-START")) lines.push_back(line);
  lines.push_back("DD K0");
  lines.push_back("LAST: DB 4");
  const CompiledProgram got = CompileProgram(lines);
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  EXPECT_EQ(HexBytes(got.image), "40 00 00 00 04");
}

TEST(DialectExpressions, CaseExactKeepsTheCaseOfQuotedTextUntilCaseUpper) {
  const CompiledProgram got = CompileProgram({
      "UPPER_A EQU 'a'",
      "[case exact]",
      "LOWER_A EQU 'a'",
      "msg: db \"Hello\",'World',0",
      "MOV AL,UPPER_A",
      "[CASE UPPER]",
      "DB 'Hello'",
      "MOV AL,LOWER_A",
      "MOV SI,MSG",
  });
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  EXPECT_EQ(HexBytes(got.lines[3]), "48 65 6C 6C 6F 57 6F 72 6C 64 00");
  // A constant keeps the case its own line was read with, wherever it is used.
  EXPECT_EQ(HexBytes(got.lines[4]), "B0 41");
  EXPECT_EQ(HexBytes(got.lines[6]), "48 45 4C 4C 4F");
  EXPECT_EQ(HexBytes(got.lines[7]), "B0 61");
  // Names stay upper case: 'msg' is MSG.
  EXPECT_EQ(HexBytes(got.lines[8]), "BE 00 00");
}

TEST(DialectExpressions, LinesThatCannotBeFormedFailWithTheirReason) {
  struct Case {
    std::vector<std::string> lines;
    uint32_t line;
    const char* reason;
  };
  const std::string deep = "MOV AX," + std::string(130, '(') + "1" + std::string(130, ')');
  const Case cases[] = {
      {{"X EQU 1/0"}, 1, "division by zero"},
      {{"MOV AX,5 % (2-2)"}, 1, "division by zero"},
      {{"MOV AX,10/LATER", "LATER EQU 0"}, 1, "division by zero"},
      {{"X EQU X+1"}, 1, "'X' is defined by itself"},
      {{"A EQU B+1", "B EQU A*2"}, 2, "'B' is defined by itself"},
      {{"MOV AX,NOWHERE"}, 1, "undefined label 'NOWHERE'"},
      {{"X EQU Y+1", "MOV AX,X"}, 1, "undefined label 'Y'"},
      {{"X: NOP", "Y: NOP", "X: RET"}, 3, "'X' defined twice"},
      {{"N EQU 1", "N PROC"}, 2, "'N' defined twice"},
      {{"DB N DUP (0)", "N EQU 4"}, 1, "value must be known in pass 1"},
      {{"N EQU LATE-START", "START:", "DB N DUP (0)", "LATE:"}, 3, "value must be known in pass 1"},
      {{"[ORG START]", "START:"}, 1, "value must be known in pass 1"},
      {{"DB 1234"}, 1, "value 1234h does not fit in 8 bits"},
      {{"DW 10000"}, 1, "value 10000h does not fit in 16 bits"},
      {{"DD 100000000"}, 1, "value 100000000h does not fit in 32 bits"},
      {{"MOV AL,BIG", "BIG EQU 100*2"}, 1, "value 200h does not fit in 8 bits"},
      {{"MOV EAX,-FFFFFFFF-1"}, 1, "value -100000000h does not fit in 32 bits"},
      {{"DD 7FFFFFFFFFFFFFFF*2"}, 1, "value does not fit in 64 bits"},
      {{"DD 400 DUP (0)", "DD 40000000 DUP (0)"}, 2, "output larger than 256 MiB"},
      {{deep}, 1, "expression nested too deeply"},
      {{"DB 3 DUP (1"}, 1, "invalid operands"},
      {{"DB -1 DUP (0)"}, 1, "invalid operands"},
      {{"DB 'AB"}, 1, "invalid operands"},
      {{"[CASE LOWER]"}, 1, "invalid operands"},
      {{"MOV AX,1+"}, 1, "number expected"},
      {{"MOV AX,(1+2"}, 1, "number expected"},
      {{"MOV AL,'ABCDE'"}, 1, "number expected"},
      {{"MOV AX,$1"}, 1, "number expected"},
  };
  // Every failing line is reported: the case's line is among them (A,
  // defined through B, is defined by itself as well, so line 1 fails too).
  for (const Case& c : cases) {
    const CompiledProgram got = CompileProgram(c.lines);
    EXPECT_TRUE(got.failed) << c.lines[0];
    bool found = false;
    for (const auto& [line, reason] : got.faults) found = found || (line == c.line && reason == c.reason);
    EXPECT_TRUE(found) << c.lines[0] << ": first fault at " << got.failLine << ": " << got.reason;
    EXPECT_LE(got.failLine, c.line) << c.lines[0];
  }
}

}  // namespace
