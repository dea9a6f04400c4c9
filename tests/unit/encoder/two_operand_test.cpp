// The two-operand encoder and the mnemonics around it: exact bytes for the
// register pair, register-immediate and memory forms, the prefixes, MOV's
// three shapes, LEA, BTS/BTR, and the lines that must fail.
#include <gtest/gtest.h>

#include "encoder/instruction_encoders.h"
#include "encoder/two_operand.h"
#include "jump_program.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;
using twoone::kOk;

TEST(TwoOperand, RegisterPairs) {
  CheckCases({
      {16, "ADD AX,BX", "03 C3", kOk},
      {32, "ADD AX,BX", "66 03 C3", kOk},
      {16, "ADD EAX,EBX", "66 03 C3", kOk},
      {32, "ADD EAX,EBX", "03 C3", kOk},
      {16, "MOV AL,CL", "8A C1", kOk},
      {16, "OR DH,AH", "0A F4", kOk},
      {16, "ADC SI,DI", "13 F7", kOk},
      {32, "AND ESP,EBP", "23 E5", kOk},
      {16, "SUB CX,DX", "2B CA", kOk},
      {16, "XOR BL,BH", "32 DF", kOk},
      {32, "CMP EDI,ESI", "3B FE", kOk},
      {16, "XCHG AX,BX", "87 C3", kOk},
      {16, "XCHG CL,DL", "86 CA", kOk},
      {16, "ADDX AX,BX", "03 C3", kOk},
      // 84/85 /r: the reg field names the second register.
      {16, "TEST AX,BX", "85 D8", kOk},
      {16, "TEST AL,BL", "84 D8", kOk},
      {32, "TEST ECX,EDX", "85 D1", kOk},
      {16, "TEST ECX,EDX", "66 85 D1", kOk},
      // Register pairs of a kind with no form here fail the line.
      {16, "MOV MM0,MM1", "", kFails},
      {16, "MOV ST0,ST1", "", kFails},
      {16, "MOV CR0,CR3", "", kFails},
      {16, "ADD MM0,MM1", "", kFails},
      {32, "XCHG DR0,DR1", "", kFails},
      {16, "TEST TR6,TR7", "", kFails},
      // Kinds that differ: the second operand reads as a number that is none.
      {16, "MOV AX,EBX", "", kFails},
      {16, "ADD AX,BL", "05 FF FF", kFails},
  });
}

TEST(TwoOperand, RegisterImmediate) {
  CheckCases({
      {16, "ADD AL,5", "04 05", kOk},
      {16, "ADC BL,5", "80 D3 05", kOk},
      {16, "MOV CH,7", "B5 07", kOk},
      {16, "SUB AL,1", "2C 01", kOk},
      {16, "CMP CL,1", "80 F9 01", kOk},
      {16, "XOR AX,FFFF", "35 FF FF", kOk},
      {16, "AND BX,F0", "81 E3 F0 00", kOk},
      {16, "ADD EAX,1", "66 05 01 00 00 00", kOk},
      {32, "ADD EAX,1", "05 01 00 00 00", kOk},
      {32, "OR DX,#10", "66 81 CA 0A 00", kOk},
      {16, "MOV AX,1234", "B8 34 12", kOk},
      {32, "MOV EBX,1", "BB 01 00 00 00", kOk},
      {16, "MOV DL,41", "B2 41", kOk},
      {16, "MOV AL,FF", "B0 FF", kOk},
      {16, "TEST AL,1", "A8 01", kOk},
      {16, "TEST BX,8000", "F7 C3 00 80", kOk},
      {32, "TEST EAX,#B101", "A9 05 00 00 00", kOk},
      // There is no sign-extended 8-bit immediate: the immediate is as wide
      // as the register.
      {16, "SUB SP,2", "81 EC 02 00", kOk},
      // The value -1 is what a text that is no number reads as: the line
      // fails, with the bytes appended.
      {16, "ADD AX,FOO", "05 FF FF", kFails},
      {16, "ADD AL,-1", "04 FF", kFails},
      {32, "SUB ECX,FFFFFFFF", "81 E9 FF FF FF FF", kFails},
      // No second operand.
      {16, "ADD AX", "", kFails},
      {16, "ADD AX,", "", kFails},
      {16, "CMP AX, ", "", kFails},
      // No register first, a register of a kind without immediates, a size
      // letter on a register.
      {16, "MOV FOO,1", "", kFails},
      {16, "ADD 5,AX", "", kFails},
      {16, "ADD MM0,5", "", kFails},
      {16, "ADD ST0,5", "", kFails},
      {16, "MOV W.AX,5", "", kFails},
      // XCHG has no immediate form.
      {16, "XCHG AX,5", "", kFails},
      {16, "XCHG AL,5", "", kFails},
  });
}

TEST(TwoOperand, MemoryForms) {
  CheckCases({
      {16, "MOV AX,[BX]", "8B 07", kOk},
      {16, "MOV [BX],AL", "88 07", kOk},
      {16, "MOV AX,[EBX]", "67 8B 03", kOk},
      {32, "MOV AX,[BX]", "67 66 8B 07", kOk},
      {16, "MOV AX,[BX+4]", "8B 47 04", kOk},
      {16, "MOV AX,[BP]", "8B 46 00", kOk},
      {16, "MOV AX,[BX+7F]", "8B 47 7F", kOk},
      {16, "MOV AX,[BX+80]", "8B 87 80 00", kOk},
      {16, "MOV AX,[BX-2]", "8B 47 FE", kOk},
      {32, "MOV EAX,[EBX+ESI*4+10]", "8B 44 B3 10", kOk},
      {32, "MOV EAX,[EBX+ESI]", "8B 04 33", kOk},
      {32, "MOV ECX,FS:[EAX+EBX*2+100]", "64 8B 8C 58 00 01 00 00", kOk},
      {32, "MOV [EBP],AL", "88 45 00", kOk},
      {32, "MOV ECX,[ESP+8]", "8B 4C 24 08", kOk},
      {32, "ADD [ESP],EDX", "01 14 24", kOk},
      {16, "MOV W.[SI],1234", "C7 04 34 12", kOk},
      {16, "MOV B.[DI],0", "C6 05 00", kOk},
      {16, "MOV D.[DI],1", "66 C7 05 01 00 00 00", kOk},
      {32, "MOV W.[EAX],1", "66 C7 00 01 00", kOk},
      {16, "MOV AX,DS:[SI]", "3E 8B 04", kOk},
      {16, "MOV AX,SS:[BP]", "36 8B 46 00", kOk},
      {16, "MOV ES:[DI],AX", "26 89 05", kOk},
      {16, "MOV CL,CS:[BX+2]", "2E 8A 4F 02", kOk},
      {32, "MOV GS:[EDI],EAX", "65 89 07", kOk},
      {16, "ADD [SI],CX", "01 0C", kOk},
      {16, "SUB DX,[DI+10]", "2B 55 10", kOk},
      {16, "XCHG AL,[SI]", "86 04", kOk},
      {16, "XCHG [SI],AX", "87 04", kOk},
      {16, "TEST [SI],AX", "85 04", kOk},
      {16, "TEST AX,[SI]", "85 04", kOk},
      {32, "TEST BL,[EAX+1]", "84 58 01", kOk},
      // Memory with an immediate: 80/81 with the group's /digit, F6/F7 /0.
      {16, "ADD W.[SI],1", "81 04 01 00", kOk},
      {16, "ADD B.[SI],1", "80 04 01", kOk},
      {16, "OR B.[BX],80", "80 0F 80", kOk},
      {16, "ADC W.[DI+2],3", "81 55 02 03 00", kOk},
      {16, "AND D.[BX],FF", "66 81 27 FF 00 00 00", kOk},
      {32, "SUB D.[EAX],10", "81 28 10 00 00 00", kOk},
      {16, "XOR B.[BP],1", "80 76 00 01", kOk},
      {32, "CMP D.[EBX],5", "81 3B 05 00 00 00", kOk},
      {16, "TEST B.[DI],80", "F6 05 80", kOk},
      {16, "TEST W.[BX+2],1", "F7 47 02 01 00", kOk},
      {16, "SUB W.[SI],FOO", "81 2C FF FF", kFails},
      // Refused operands.
      {16, "MOV [SI],1234", "", kFails},
      {16, "MOV AX,[BX+SI]", "", kFails},
      {16, "MOV AX,[AX]", "", kFails},
      {16, "MOV AX,[BX+12345]", "", kFails},
      {16, "MOV MM0,[SI]", "", kFails},
      {16, "ADD CR0,[SI]", "", kFails},
      {16, "XCHG W.[SI],5", "", kFails},
      {16, "MOV [", "", kFails},
      {16, "MOV ,", "", kFails},
      {16, "MOV", "", kFails},
      {16, "ADD [,", "", kFails},
      {16, "ADD [BX],", "", kFails},
  });
}

TEST(TwoOperand, MovSpecialAndSegmentRegisters) {
  CheckCases({
      {16, "MOV CR0,EAX", "0F 22 C0", kOk},
      {32, "MOV EAX,CR3", "0F 20 D8", kOk},
      {32, "MOV CR4,ESI", "0F 22 E6", kOk},
      {32, "MOV DR7,EAX", "0F 23 F8", kOk},
      {32, "MOV EAX,DR6", "0F 21 F0", kOk},
      {16, "MOV TR6,ECX", "0F 26 F1", kOk},
      {16, "MOV EDX,TR7", "0F 24 FA", kOk},
      // The special registers move 32 bits, whatever register is named.
      {16, "MOV CR3,BX", "", kFails},
      {32, "MOV AX,CR0", "", kFails},
      {32, "MOV DR0,CL", "", kFails},
      {32, "MOV CR0,MM1", "", kFails},
      {32, "MOV DR0,5", "", kFails},
      {32, "MOV EAX,TR9", "", kFails},
      {16, "MOV DS,AX", "8E D8", kOk},
      {16, "MOV AX,DS", "8C D8", kOk},
      {16, "MOV ES,BX", "8E C3", kOk},
      {32, "MOV FS,DX", "8E E2", kOk},
      {32, "MOV SI,GS", "8C EE", kOk},
      {16, "MOV SS,SP", "8E D4", kOk},
      // ESI begins with ES but is no segment register.
      {16, "MOV AX,ESI", "", kFails},
      {16, "MOV DS,EAX", "", kFails},
      {16, "MOV DS,5", "", kFails},
      {16, "MOV AX,FOO", "", kFails},
      {16, "MOVD MM1,EAX", "0F 6E C8", kOk},
      {32, "MOVD EAX,MM1", "0F 7E C8", kOk},
      {32, "MOVD EDI,MM7", "0F 7E FF", kOk},
      {16, "MOVD MM1,AX", "", kFails},
      {16, "MOVD MM1,[SI]", "", kFails},
  });
}

TEST(TwoOperand, LeaAndBitTests) {
  CheckCases({
      {16, "LEA AX,[SI]", "8D 04", kOk},
      {16, "LEA SI,[BX+2]", "8D 77 02", kOk},
      {16, "LEA EAX,[BX]", "66 8D 07", kOk},
      {32, "LEA EDX,[EAX+ECX*8+40]", "8D 54 C8 40", kOk},
      {16, "LEA [SI],AX", "", kFails},
      {16, "LEA AX,BX", "", kFails},
      {16, "LEA AX", "", kFails},
      {16, "LEA AL,[SI]", "", kFails},
      {16, "LEA MM0,[SI]", "", kFails},
      {16, "BTS AX,BX", "0F AB D8", kOk},
      {32, "BTS EAX,ECX", "0F AB C8", kOk},
      {32, "BTR AX,BX", "66 0F B3 D8", kOk},
      {16, "BTR ESI,EDI", "66 0F B3 FE", kOk},
      {16, "BTS AX,[BX]", "", kFails},
      {16, "BTS AL,BL", "", kFails},
      {16, "BTS AX,5", "", kFails},
      {16, "BTR AX,EBX", "", kFails},
  });
}

TEST(TwoOperand, SegRegModRMReadsOneSegmentAndOne16BitRegister) {
  EXPECT_EQ(SegRegModRM("MOV DS,AX"), 0xC0 | (3 << 3) | 0 | kModRMD);
  EXPECT_EQ(SegRegModRM("MOV BX,ES"), 0xC0 | (0 << 3) | 3);
  EXPECT_EQ(SegRegModRM("MOV GS, DI"), 0xC0 | (5 << 3) | 7 | kModRMD);
  EXPECT_EQ(SegRegModRM("MOV DS,ES"), -1);
  EXPECT_EQ(SegRegModRM("MOV AX,BX"), -1);
  EXPECT_EQ(SegRegModRM("MOV DS,EAX"), -1);
  EXPECT_EQ(SegRegModRM("MOV DS"), -1);
  EXPECT_EQ(SegRegModRM("MOV"), -1);
}

TEST(TwoOperand, InvalidCodeSizeEncodesNothing) {
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = -1;
  char line[1024] = "ADD AX,BX";
  EXPECT_EQ(EncodeTwoOperand(state, ctx, line, kAddForms), -1);
  EXPECT_EQ(ctx.ByteCount, 0);
}

TEST(TwoOperand, LabelImmediates) {
  const CompiledProgram p = CompileProgram({
      "[ORG 100]",
      "MOV SI,OFFSET MSG",   // 100: 3 bytes
      "MOV EAX,ALAMAT MSG",  // 103: 6 bytes
      "MOV BX,ALMT MSG",     // 109: 3 bytes
      "MSG DATA",            // 10C
      "DB 1",
  });
  ASSERT_FALSE(p.failed) << p.failLine;
  EXPECT_EQ(HexBytes(p.lines[1]), "BE 0C 01");
  EXPECT_EQ(HexBytes(p.lines[2]), "66 B8 0C 01 00 00");
  EXPECT_EQ(HexBytes(p.lines[3]), "BB 0C 01");

  // ALMT names a label only for a 16-bit register other than AX.
  const CompiledProgram ax = CompileProgram({"MOV AX,ALMT MSG", "MSG:"});
  EXPECT_TRUE(ax.failed);
  EXPECT_EQ(ax.failLine, 1u);
  const CompiledProgram unknown = CompileProgram({"NOP", "MOV SI,OFFSET NOPE", "NOPE1:"});
  EXPECT_TRUE(unknown.failed);
  EXPECT_EQ(unknown.failLine, 2u);
}

}  // namespace
