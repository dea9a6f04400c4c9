// The encodings the nasm family chooses, line by line against nasm itself:
// each row's line read in the nasm family without -O and shortened, beside
// nasm -O0 and nasm's default (-Ox). The same lines in the Morvek family
// keep the bytes they always had.
#include <gtest/gtest.h>

#include <string>

#include "encode_one.h"
#include "reference.h"

namespace {

struct Row {
  const char* line;  // as the line encoder takes it
  const char* nasm;
  const char* morvek;  // the Morvek family's bytes without -O
};

const Row kRows[] = {
    // Register pairs: the source in the reg field.
    {"MOV AX,BX", "mov ax,bx", "8B C3"},
    {"XOR DX,DX", "xor dx,dx", "33 D2"},
    {"ADD AX,BX", "add ax,bx", "03 C3"},
    {"SUB ECX,EDX", "sub ecx,edx", "66 2B CA"},
    {"MOV AL,BL", "mov al,bl", "8A C3"},
    {"CMP SI,DI", "cmp si,di", "3B F7"},
    {"ADC AX,BX", "adc ax,bx", "13 C3"},
    {"MOV AX,[BX]", "mov ax,[bx]", "8B 07"},
    {"MOV [BX+SI],AX", "mov [bx+si],ax", "89 00"},
    {"TEST AX,BX", "test ax,bx", "85 D8"},
    // A displacement of 0 where a form without one exists.
    {"ADD AX,[BX+0]", "add ax,[bx+0]", "03 47 00"},
    {"MOV AX,[BP+0]", "mov ax,[bp+0]", "8B 46 00"},
    {"MOV EAX,[EBX+0]", "mov eax,[ebx+0]", "67 66 8B 43 00"},
    {"MOV AX,[BX+SI+5]", "mov ax,[bx+si+5]", "8B 40 05"},
    // Shifts by 1, and by more.
    {"SHL AX,1", "shl ax,1", "C1 E0 01"},
    {"RCR B.[BX],1", "rcr byte [bx],1", "C0 1F 01"},
    {"SHL AX,3", "shl ax,3", "C1 E0 03"},
    // XCHG with the accumulator, and without.
    {"XCHG AX,BX", "xchg ax,bx", "87 C3"},
    {"XCHG BX,AX", "xchg bx,ax", "87 D8"},
    {"XCHG BX,CX", "xchg bx,cx", "87 D9"},
    // The waiting x87 forms beside the ones that do not wait.
    {"FINIT", "finit", "DB E3"},
    {"FNINIT", "fninit", "DB E3"},
    {"FCLEX", "fclex", "DB E2"},
    {"FSTSW AX", "fstsw ax", "DF E0"},
    {"FNSTSW AX", "fnstsw ax", "DF E0"},
    {"FSTCW [BX]", "fstcw [bx]", "D9 3F"},
    {"FSAVE [BX]", "fsave [bx]", "DD 37"},
    {"FSTENV [BX]", "fstenv [bx]", "D9 37"},
    {"FNSAVE [BX]", "fnsave [bx]", "DD 37"},
    // Immediates: long under -O0, shortest by default.
    {"ADD BX,5", "add bx,5", "81 C3 05 00"},
    {"ADD AX,5", "add ax,5", "05 05 00"},
    {"PUSH 5", "push 5", "68 05 00"},
    {"IMUL AX,BX,5", "imul ax,bx,5", "69 C3 05 00"},
    {"MOV AX,5", "mov ax,5", "B8 05 00"},
    // The size prefix before the address-size one.
    {"ADD ECX,[BX+SI]", "add ecx,[bx+si]", "66 03 08"},
    {"MOV AX,[EAX*2]", "mov ax,[eax*2]", "67 8B 04 45 00 00 00 00"},
    {"INC D.[EDI]", "inc dword [edi]", "66 67 FF 07"},
    {"MOVZX EAX,B.[ESI]", "movzx eax,byte [esi]", "67 66 0F B6 06"},
};

Encoded EncodeIn(SyntaxFamily family, bool optimize, const char* line) {
  AsmLineContext ctx = LineContext(16);
  ctx.Family = family;
  ctx.Optimize = optimize;
  EncodeLine(ctx, line);
  return Result(ctx);
}

TEST(NasmEncodings, EveryLevelAsNasmChoosesIt) {
  for (const Row& row : kRows) {
    for (const bool optimize : {false, true}) {
      std::string error;
      const ByteList want = ReferenceAssembleProgram(row.nasm, 16, &error, !optimize);
      ASSERT_FALSE(want.empty()) << row.nasm << ": " << error;
      const Encoded got = EncodeIn(SyntaxFamily::kNasm, optimize, row.line);
      EXPECT_FALSE(got.failed) << row.line << ": " << got.reason;
      EXPECT_EQ(HexBytes(got.bytes), HexBytes(want)) << row.line << (optimize ? " -Ox" : " -O0");
    }
    EXPECT_EQ(HexBytes(EncodeIn(SyntaxFamily::kMorvek, false, row.line).bytes), row.morvek) << row.line;
  }
}

}  // namespace
