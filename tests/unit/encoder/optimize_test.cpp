// [OPTIMIZE] (and -O) against nasm's default optimisation: whole programs of
// the same instructions must give images of the same size whose instructions
// decode (objdump) alike, and the same bytes where the shortest encoding is
// the only one. Without [OPTIMIZE] the dialect's bytes stay (the other tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jump_program.h"
#include "reference.h"

namespace {

struct Program {
  const char* ours;   // lines separated by '|'
  const char* nasm;   // the same, in NASM syntax
  bool sameBytes;     // the shortest encoding is the only one: byte for byte
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream rows(text);
  for (std::string line; std::getline(rows, line, '|');) lines.push_back(line);
  return lines;
}

// `repeat` copies of a line, '|'-joined.
std::string Times(int repeat, const std::string& line) {
  std::string text;
  for (int i = 0; i < repeat; ++i) text += line + "|";
  return text;
}

void CompareWithNasm(const std::string& ours, const std::string& nasm, int bits, bool sameBytes,
                     const std::string& origin = "100") {
  std::vector<std::string> lines = {"[OPTIMIZE]", "[ORG " + origin + "]", bits == 32 ? "[BITS 20]" : "[BITS 10]"};
  for (std::string& line : Split(ours)) lines.push_back(std::move(line));
  const CompiledProgram got = CompileProgram(lines);
  ASSERT_FALSE(got.failed) << ours << ": line " << got.failLine << ": " << got.reason;
  std::string source = "org 0x" + origin + "\n";
  for (const std::string& line : Split(nasm)) source += line + "\n";
  std::string error;
  const ByteList want = ReferenceAssembleProgram(source, bits, &error);
  ASSERT_FALSE(want.empty()) << nasm << ": " << error;
  EXPECT_EQ(got.image.size(), want.size()) << ours << "\n ours " << HexBytes(got.image) << "\n nasm " << HexBytes(want);
  EXPECT_EQ(ReferenceDisassemble(got.image, bits), ReferenceDisassemble(want, bits)) << ours;
  if (sameBytes) {
    EXPECT_EQ(HexBytes(got.image), HexBytes(want)) << ours;
  }
}

// One form each: the shortest encodings nasm chooses by default.
const Program kForms16[] = {
    {"ADD AX,5", "add ax,5", true},
    {"ADD AX,FFFF", "add ax,0xffff", true},
    {"ADD AX,1234", "add ax,0x1234", true},
    {"ADD W.[SI],7F", "add word [si],0x7f", true},
    {"SUB W.[SI],80", "sub word [si],0x80", true},
    {"CMP BX,-80", "cmp bx,-0x80", true},
    {"AND B.[SI],5", "and byte [si],5", true},
    {"ADD D.[SI],-2", "add dword [si],-2", true},
    {"IMUL AX,BX,3", "imul ax,bx,3", true},
    {"IMUL CX,300", "imul cx,0x300", true},
    {"PUSH W.5", "push word 5", true},
    {"PUSH W.1234", "push word 0x1234", true},
    // Without a size letter the push is the code size's.
    {"PUSH #12", "push 12", true},
    {"PUSH FFFF", "push 0xffff", true},
    {"PUSH 80", "push 0x80", true},
    {"PUSH 1234", "push 0x1234", true},
    {"SHL AX,1", "shl ax,1", true},
    {"ROR B.[DI],1", "ror byte [di],1", true},
    {"SAR AX,2", "sar ax,2", true},
    {"MOV AX,[BX+0]", "mov ax,[bx+0]", true},
    {"MOV AX,[BP+0]", "mov ax,[bp+0]", true},
    {"MOV AX,[BX+7F]", "mov ax,[bx+0x7f]", true},
    {"MOV AX,[BX+80]", "mov ax,[bx+0x80]", true},
    {"MOV AX,[BX-80]", "mov ax,[bx-0x80]", true},
    {"MOV AX,[BX+SI+K]|K EQU 4", "mov ax,[bx+si+K]|K equ 4", true},
    {"MOV AX,[BX+K]|K EQU 0", "mov ax,[bx+K]|K equ 0", true},
    {"XCHG AX,BX", "xchg ax,bx", true},
    {"XCHG CX,AX", "xchg cx,ax", true},
    {"INC W.[V]|V: DW 0", "inc word [v]|v: dw 0", true},
    {"PUSH W.[V]|V: DW 0", "push word [v]|v: dw 0", true},
    {"JMP [V]|V: DW 0", "jmp [v]|v: dw 0", true},
    {"FLD D.[V]|V: DD 0", "fld dword [v]|v: dd 0", true},
    {"ADD AX,K|K EQU #127", "add ax,K|K equ 127", true},
    {"ADD BX,K|K EQU #128", "add bx,K|K equ 128", true},
    {"ADD BX,K|K EQU #127", "add bx,K|K equ 127", true},
    {"JMP NEAR L|L: RET", "jmp near L|L: ret", true},
    {"CALL L|L: RET", "call L|L: ret", true},
    {"L: JMP SHORT L", "L: jmp short L", true},
};

const Program kForms32[] = {
    {"ADD EAX,5", "add eax,5", true},
    {"ADD EAX,-81", "add eax,-0x81", true},
    {"ADD ESI,FFFFFFFF", "add esi,0xffffffff", true},
    {"PUSH D.7F", "push dword 0x7f", true},
    {"PUSH #12", "push 12", true},
    {"PUSH -80", "push -0x80", true},
    {"PUSH FFFF", "push 0xffff", true},
    {"PUSH 12345678", "push 0x12345678", true},
    {"IMUL EAX,[EBX],-1", "imul eax,[ebx],-1", true},
    {"MOV EAX,[EBX+0]", "mov eax,[ebx+0]", true},
    {"MOV EAX,[EBP]", "mov eax,[ebp]", true},
    {"MOV EAX,[ESI*2]", "mov eax,[esi*2]", true},
    {"MOV EAX,[ESI*2+10]", "mov eax,[esi*2+0x10]", true},
    {"MOV EAX,[EBP+ESI]", "mov eax,[ebp+esi]", true},
    {"MOV EAX,[K+EBX]|K EQU 0", "mov eax,[ebx+K]|K equ 0", true},
    {"MOV EAX,[ESP+4]", "mov eax,[esp+4]", true},
    {"MOV EAX,[EDI+100]", "mov eax,[edi+0x100]", true},
    {"LEA EAX,[EBX+ECX*4+7F]", "lea eax,[ebx+ecx*4+0x7f]", true},
    {"XCHG EAX,EDX", "xchg eax,edx", true},
    {"SHR EAX,1", "shr eax,1", true},
    {"ADD EAX,L2-L1|L1: DB #127 DUP (90)|L2:", "add eax,L2-L1|L1: times 127 db 0x90|L2:", true},
    {"ADD EAX,L2-L1|L1: DB #128 DUP (90)|L2:", "add eax,L2-L1|L1: times 128 db 0x90|L2:", true},
    {"L1: DB #127 DUP (90)|L2: ADD EAX,L2-L1", "L1: times 127 db 0x90|L2: add eax,L2-L1", true},
    {"L1: DB #128 DUP (90)|L2: ADD EAX,L2-L1", "L1: times 128 db 0x90|L2: add eax,L2-L1", true},
    {"MOV ECX,[EBX+K]|K EQU #127", "mov ecx,[ebx+K]|K equ 127", true},
    {"MOV ECX,[EBX+K]|K EQU #128", "mov ecx,[ebx+K]|K equ 128", true},
};

TEST(Optimize, FormsAreNasmsShortestIn16BitCode) {
  for (const Program& p : kForms16) CompareWithNasm(p.ours, p.nasm, 16, p.sameBytes);
}

TEST(Optimize, FormsAreNasmsShortestIn32BitCode) {
  for (const Program& p : kForms32) CompareWithNasm(p.ours, p.nasm, 32, p.sameBytes);
}

// A value that holds an address moves with the code: like nasm, -O keeps it
// at full width even where it is small; a difference of two addresses, like
// a number, takes its shortest form.
TEST(Optimize, AddressesKeepTheirWidth) {
  const Program kAddresses[] = {
      {"MOV AX,[BX+V]|V: DW 0", "mov ax,[bx+v]|v: dw 0", true},
      {"MOV AX,[BX+W]|V: DW 0|W: DW 0", "mov ax,[bx+w]|v: dw 0|w: dw 0", true},
      {"V: DW 0|ADD AX,V", "v: dw 0|add ax,v", true},
      {"PUSH W.V|V: DW 0", "push word v|v: dw 0", true},
      {"CMP BX,W-V|V: DW 0|W: DW 0", "cmp bx,w-v|v: dw 0|w: dw 0", true},
      {"MOV AX,[BX+W-V]|V: DW 0|W: DW 0", "mov ax,[bx+w-v]|v: dw 0|w: dw 0", true},
  };
  for (const Program& p : kAddresses) CompareWithNasm(p.ours, p.nasm, 16, p.sameBytes, "0");
}

// Jumps start short and grow only when a pass finds their target out of
// reach: 64 conditional jumps over each other all reach the end short (the
// first by 126 bytes), which a layout that started near would never find; with
// 65 the first must be near. Reach by 127 and 128 bytes either way.
TEST(Optimize, JumpsStartShortAndGrowOnlyOutOfReach) {
  for (const int count : {64, 65}) {
    CompareWithNasm(Times(count, "JZ FIN") + "FIN: RET", Times(count, "jz fin") + "fin: ret", 16, true);
    CompareWithNasm(Times(count, "JMP FIN") + "FIN: RET", Times(count, "jmp fin") + "fin: ret", 32, true);
  }
  for (const int gap : {125, 126, 127, 128}) {
    const std::string fill = "DB #" + std::to_string(gap) + " DUP (90)";
    const std::string nasmFill = "times " + std::to_string(gap) + " db 0x90";
    CompareWithNasm("JNZ FIN|" + fill + "|FIN: RET", "jnz fin|" + nasmFill + "|fin: ret", 16, true);
    CompareWithNasm("TOP: " + fill + "|JMP TOP", "top: " + nasmFill + "|jmp top", 16, true);
    CompareWithNasm("TOP: " + fill + "|JC TOP", "top: " + nasmFill + "|jc top", 32, true);
  }
}

// A jump whose target comes nearer when the jump grows: short it does not
// reach, near it would. Each pass flips it until the passes in which sizes
// may shrink are over; from then on it keeps its near form and the layout
// settles.
TEST(Optimize, AJumpThatWouldFlipForeverSettlesNear) {
  const CompiledProgram got = CompileProgram({"[OPTIMIZE]", "A: JZ B", "TIMES 84-2*($-A) NOP", "B: RET"});
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_EQ(HexBytes(got.lines[1]), "0F 84 7C 00");
  EXPECT_EQ(got.lines[2].size(), 0x7Cu);
  EXPECT_EQ(got.image.size(), 0x81u);
}

// Jumps that each grow the next: each jumps over the next one to a label it
// reaches by one byte while that one is short, and the last is out of reach;
// a padding line after them shrinks as they grow. Ours and nasm's lines,
// '|'-joined, nasm's jumps written `nasmJump`.
std::pair<std::string, std::string> Cascade(int jumps, const std::string& jump, const std::string& nasmJump) {
  std::string ours, theirs;
  for (int i = 0; i < jumps; ++i) {
    const std::string n = std::to_string(i), before = i > 0 ? "T" + std::to_string(i - 1) + ":|" : "";
    ours += "J" + n + ": " + jump + " T" + n + "|DB #55 DUP (90)|" + before + "DB #15 DUP (90)|";
    theirs += "J" + n + ": " + nasmJump + " T" + n + "|times 55 db 0x90|" + before + "times 15 db 0x90|";
  }
  const std::string last = std::to_string(jumps - 1), pad = std::to_string(80 * jumps);
  ours += "DB #58 DUP (90)|T" + last + ": RET|TIMES #" + pad + "-($-$$) DB 90";
  theirs += "times 58 db 0x90|T" + last + ": ret|times " + pad + "-($-$$) db 0x90";
  return {ours, theirs};
}

// Each pass grows one more jump, from the last to the first: as many passes
// as there are jumps, with nasm's bytes (1,000 is as many as nasm settles).
TEST(Optimize, AGrowthCascadeOfAThousandJumpsSettlesAsNasmDoes) {
  struct Case {
    int jumps;
    const char* jump;
    int bits;
  };
  for (const Case& c : {Case{100, "JMP", 16}, Case{1000, "JMP", 16}, Case{100, "JZ", 32}}) {
    const auto [ours, theirs] = Cascade(c.jumps, c.jump, c.jump);
    CompareWithNasm(ours, theirs, c.bits, true);
  }
}

// Past the free passes a sweep from the last line back grows the rest of a
// longer chain at once: 5,000 jumps all end near, as nasm writes them when
// told to.
TEST(Optimize, ALongerCascadeEndsWithEveryJumpNear) {
  const auto [ours, theirs] = Cascade(5000, "JMP", "jmp near");
  std::vector<std::string> lines = {"[OPTIMIZE]", "[ORG 100]", "[BITS 10]"};
  for (std::string& line : Split(ours)) lines.push_back(std::move(line));
  const CompiledProgram got = CompileProgram(lines);
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  std::string source = "org 0x100\nbits 16\n", error;
  for (const std::string& line : Split(theirs)) source += line + "\n";
  const ByteList want = ReferenceAssembleProgram(source, 16, &error, true);
  ASSERT_FALSE(want.empty()) << error;
  EXPECT_EQ(got.image.size(), want.size());
  EXPECT_TRUE(got.image == want);
}

// A program dense with jumps forward and back, about as far as a short jump
// reaches, settles only after some thirty passes, waves of jumps shrinking
// again across it as others grow: nasm's bytes.
TEST(Optimize, AJumpDenseProgramGetsNasmsBytes) {
  uint32_t seed = 2;
  const auto random = [&seed](uint32_t n) {
    seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return (seed >> 8) % n;
  };
  constexpr int kLines = 12000, kLabels = kLines / 3;
  static const char* const kJumps[][2] = {{"JMP", "jmp"}, {"JZ", "jz"}, {"JNZ", "jnz"}};
  std::string ours, theirs;
  for (int i = 0; i < kLines; ++i) {
    if (i % 3 == 0) {
      const std::string label = "L" + std::to_string(i / 3) + ":|";
      ours += label;
      theirs += label;
      continue;
    }
    const uint32_t kind = random(4);
    if (kind < 3) {
      const int target = std::clamp(i / 3 + static_cast<int>(random(41)) - 20, 0, kLabels - 1);
      ours += std::string(kJumps[kind][0]) + " L" + std::to_string(target) + "|";
      theirs += std::string(kJumps[kind][1]) + " L" + std::to_string(target) + "|";
    } else {
      const std::string count = std::to_string(1 + random(40));
      ours += "DB #" + count + " DUP (90)|";
      theirs += "times " + count + " db 0x90|";
    }
  }
  CompareWithNasm(ours, theirs, 16, true);
}

// ALIGN pads from the image's first byte, where the ORG before it put it, in
// every pass: a jump that grows moves it, and it follows.
TEST(Optimize, AlignAfterOrgPadsFromTheImagesFirstByteInEveryPass) {
  const CompiledProgram got = CompileProgram({"[OPTIMIZE]", "[ORG 102]", "NOP", "JZ L", "ALIGN 8", "DB #130 DUP (90)", "L: RET"});
  ASSERT_FALSE(got.failed) << got.failLine << ": " << got.reason;
  EXPECT_EQ(HexBytes(got.lines[3]), "0F 84 85 00");
  EXPECT_EQ(HexBytes(got.lines[4]), "90 90 90");
}

// The same program with and without [OPTIMIZE]: what SHORT and NEAR say holds.
TEST(Optimize, ShortAndNearKeepTheirForm) {
  const CompiledProgram got =
      CompileProgram({"[OPTIMIZE]", "L: JMP NEAR L", "JZ NEAR L", "JMP SHORT L", "JMP L", "[OPTIMIZE OFF]", "JMP L"});
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_EQ(HexBytes(got.image), "E9 FD FF 0F 84 F9 FF EB F7 EB F5 E9 F2 FF");
}

// [OPTIMIZE ON] is [OPTIMIZE]; any other word fails, and a line without the
// directive keeps the dialect's forms.
TEST(Optimize, DirectiveTakesOnOrOff) {
  const CompiledProgram got = CompileProgram({"ADD W.[SI],1", "[OPTIMIZE ON]", "ADD W.[SI],1", "[OPTIMIZE OFF]",
                                              "ADD W.[SI],1", "[OPTIMIZE FAST]"});
  ASSERT_EQ(got.faults.size(), 1u);
  EXPECT_EQ(got.faults[0].first, 6u);
  EXPECT_EQ(got.faults[0].second, "invalid operands");
  EXPECT_EQ(HexBytes(got.image), "81 04 01 00 83 04 01 81 04 01 00");
}

// Below the 386 a conditional jump out of short reach becomes the opposite
// short jump over a near JMP: the bytes nasm writes for the same pair.
TEST(Optimize, OutOfReachOn8086IsTheOppositeJumpOverAJmp) {
  const CompiledProgram got =
      CompileProgram({"[OPTIMIZE]", "[CPU 8086]", "TOP: JZ FIN", "JC TOP", "DB #200 DUP (90)", "FIN: JNZ TOP"});
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_EQ(HexBytes(got.lines[2]), "75 03 E9 CA 00");
  EXPECT_EQ(HexBytes(got.lines[3]), "72 F9");
  EXPECT_EQ(HexBytes(got.lines[5]), "74 03 E9 2C FF");
}

}  // namespace
