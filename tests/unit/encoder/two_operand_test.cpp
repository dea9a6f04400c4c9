// The two-operand mnemonics: exact bytes for the register pair,
// register-immediate and memory forms, the prefixes, MOV's special and
// segment-register shapes, LEA, BTS/BTR, and the lines that must fail.
#include <gtest/gtest.h>

#include "jump_program.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

// The expected bytes pin one of two legal encodings: for the arithmetic group and MOV the first
// operand goes in ModRM's reg field and the second in r/m. OR DH,AH is 0A F4, and F4 is 11 110
// 100: reg 6 is DH, r/m 4 is AH. Emitting the store opcode instead (08 with the fields swapped)
// would run the same but fail here.
TEST(TwoOperand, RegisterPairs) {
  // The 66 prefix depends on code size and register size together, so ADD AX,BX and ADD EAX,EBX
  // swap bytes between 16 and 32 bits. The failing rows separate two reasons: general registers of
  // different widths are a size mismatch, while MM, ST, CR, DR and TR pairs are an invalid
  // combination. Reasons are compared as whole strings, so rewording a message breaks these rows.
  CheckCases({
      {16, "ADD AX,BX", "03 C3"},
      {32, "ADD AX,BX", "66 03 C3"},
      {16, "ADD EAX,EBX", "66 03 C3"},
      {32, "ADD EAX,EBX", "03 C3"},
      {16, "MOV AL,CL", "8A C1"},
      {16, "OR DH,AH", "0A F4"},
      {16, "ADC SI,DI", "13 F7"},
      {32, "AND ESP,EBP", "23 E5"},
      {16, "SUB CX,DX", "2B CA"},
      {16, "XOR BL,BH", "32 DF"},
      {32, "CMP EDI,ESI", "3B FE"},
      {16, "XCHG AX,BX", "87 C3"},
      {16, "XCHG CL,DL", "86 CA"},
      // A word that only begins like a mnemonic is none.
      {16, "ADDX AX,BX", kFails, "unknown instruction 'ADDX'"},
      // 84/85 /r: the reg field names the second register.
      {16, "TEST AX,BX", "85 D8"},
      {16, "TEST AL,BL", "84 D8"},
      {32, "TEST ECX,EDX", "85 D1"},
      {16, "TEST ECX,EDX", "66 85 D1"},
      {16, "MOV MM0,MM1", kFails, "invalid combination of operands"},
      {16, "MOV ST0,ST1", kFails, "invalid combination of operands"},
      {16, "MOV CR0,CR3", kFails, "invalid combination of operands"},
      {16, "ADD MM0,MM1", kFails, "invalid combination of operands"},
      {32, "XCHG DR0,DR1", kFails, "invalid combination of operands"},
      {16, "TEST TR6,TR7", kFails, "invalid combination of operands"},
      {16, "MOV AX,EBX", kFails, "mismatch in operand sizes"},
      {16, "ADD AX,BL", kFails, "mismatch in operand sizes"},
  });
}

// Plain numbers are hexadecimal, # makes them decimal and #B binary, so #10 gives 0A and #B101
// gives 05. The accumulator takes the short opcodes without a ModRM byte (ADD AL,5 is 04 05), and
// other registers take 80 or 81 with the operation in the reg field: ADC BL,5 has D3, 11 010 011,
// which is /2 on BL. MOV adds the register number to B0 or B8, so CH, number 5, gives B5.
TEST(TwoOperand, RegisterImmediate) {
  // Failing rows also fix which reason wins. A word that is neither register nor number is
  // reported as an undefined label even as a destination, where the number 5 is an invalid
  // combination. A comma followed by nothing or by a blank counts as a missing operand.
  CheckCases({
      {16, "ADD AL,5", "04 05"},
      {16, "ADC BL,5", "80 D3 05"},
      {16, "MOV CH,7", "B5 07"},
      {16, "SUB AL,1", "2C 01"},
      {16, "CMP CL,1", "80 F9 01"},
      {16, "XOR AX,FFFF", "35 FF FF"},
      {16, "AND BX,F0", "81 E3 F0 00"},
      {16, "ADD EAX,1", "66 05 01 00 00 00"},
      {32, "ADD EAX,1", "05 01 00 00 00"},
      {32, "OR DX,#10", "66 81 CA 0A 00"},
      {16, "MOV AX,1234", "B8 34 12"},
      {32, "MOV EBX,1", "BB 01 00 00 00"},
      {16, "MOV DL,41", "B2 41"},
      {16, "MOV AL,FF", "B0 FF"},
      {16, "TEST AL,1", "A8 01"},
      {16, "TEST BX,8000", "F7 C3 00 80"},
      {32, "TEST EAX,#B101", "A9 05 00 00 00"},
      // There is no sign-extended 8-bit immediate: the immediate is as wide
      // as the register.
      {16, "SUB SP,2", "81 EC 02 00"},
      // -1 and FFFFFFFF are numbers like any other.
      {16, "ADD AL,-1", "04 FF"},
      {32, "SUB ECX,FFFFFFFF", "81 E9 FF FF FF FF"},
      {16, "ADD AX,FOO", kFails, "undefined label 'FOO'"},
      {16, "ADD AX", kFails, "invalid operands"},
      {16, "ADD AX,", kFails, "invalid operands"},
      {16, "CMP AX, ", kFails, "invalid operands"},
      {16, "MOV FOO,1", kFails, "undefined label 'FOO'"},
      {16, "ADD 5,AX", kFails, "invalid combination of operands"},
      {16, "ADD MM0,5", kFails, "invalid combination of operands"},
      {16, "ADD ST0,5", kFails, "invalid combination of operands"},
      {16, "MOV W.AX,5", kFails, "number expected"},
      {16, "XCHG AX,5", kFails, "invalid combination of operands"},
      {16, "XCHG AL,5", kFails, "invalid combination of operands"},
  });
}

// The displacement takes the shortest signed form: 7F fits one byte (47 7F), but 80 would read
// back as -80 there, so it becomes a word (87 80 00). [BP] and [EBP] still carry a zero byte,
// because ModRM without a displacement means a bare address in that slot. An ESP base needs a SIB
// byte, hence the 24 in 8B 4C 24 08.
TEST(TwoOperand, MemoryForms) {
  // With both overrides present, 67 comes before 66, and a segment prefix is written even where it
  // names the default segment, as in DS:[SI]. A register operand supplies the size; memory with an
  // immediate needs W., B. or D., or the line fails. TEST and XCHG have a single opcode direction,
  // so either operand order gives the same bytes.
  CheckCases({
      {16, "MOV AX,[BX]", "8B 07"},
      {16, "MOV [BX],AL", "88 07"},
      {16, "MOV AX,[EBX]", "67 8B 03"},
      {32, "MOV AX,[BX]", "67 66 8B 07"},
      {16, "MOV AX,[BX+4]", "8B 47 04"},
      {16, "MOV AX,[BP]", "8B 46 00"},
      {16, "MOV AX,[BX+7F]", "8B 47 7F"},
      {16, "MOV AX,[BX+80]", "8B 87 80 00"},
      {16, "MOV AX,[BX-2]", "8B 47 FE"},
      {16, "MOV AX,[BX+SI]", "8B 00"},
      {16, "MOV AX,[SI+BX+4]", "8B 40 04"},
      {32, "MOV EAX,[EBX+ESI*4+10]", "8B 44 B3 10"},
      {32, "MOV EAX,[EBX+ESI]", "8B 04 33"},
      {32, "MOV ECX,FS:[EAX+EBX*2+100]", "64 8B 8C 58 00 01 00 00"},
      {32, "MOV [EBP],AL", "88 45 00"},
      {32, "MOV ECX,[ESP+8]", "8B 4C 24 08"},
      {32, "ADD [ESP],EDX", "01 14 24"},
      {16, "MOV W.[SI],1234", "C7 04 34 12"},
      {16, "MOV B.[DI],0", "C6 05 00"},
      {16, "MOV D.[DI],1", "66 C7 05 01 00 00 00"},
      {32, "MOV W.[EAX],1", "66 C7 00 01 00"},
      {16, "MOV AX,DS:[SI]", "3E 8B 04"},
      {16, "MOV AX,SS:[BP]", "36 8B 46 00"},
      {16, "MOV ES:[DI],AX", "26 89 05"},
      {16, "MOV CL,CS:[BX+2]", "2E 8A 4F 02"},
      {32, "MOV GS:[EDI],EAX", "65 89 07"},
      {16, "ADD [SI],CX", "01 0C"},
      {16, "SUB DX,[DI+10]", "2B 55 10"},
      {16, "XCHG AL,[SI]", "86 04"},
      {16, "XCHG [SI],AX", "87 04"},
      {16, "TEST [SI],AX", "85 04"},
      {16, "TEST AX,[SI]", "85 04"},
      {32, "TEST BL,[EAX+1]", "84 58 01"},
      // Memory with an immediate: 80/81 with the group's /digit, F6/F7 /0.
      {16, "ADD W.[SI],1", "81 04 01 00"},
      {16, "ADD B.[SI],1", "80 04 01"},
      {16, "OR B.[BX],80", "80 0F 80"},
      {16, "ADC W.[DI+2],3", "81 55 02 03 00"},
      {16, "AND D.[BX],FF", "66 81 27 FF 00 00 00"},
      {32, "SUB D.[EAX],10", "81 28 10 00 00 00"},
      {16, "XOR B.[BP],1", "80 76 00 01"},
      {32, "CMP D.[EBX],5", "81 3B 05 00 00 00"},
      {16, "TEST B.[DI],80", "F6 05 80"},
      {16, "TEST W.[BX+2],1", "F7 47 02 01 00"},
      {16, "SUB W.[SI],FOO", kFails, "undefined label 'FOO'"},
      {16, "MOV [SI],1234", kFails, "operation size not specified"},
      {16, "MOV AX,[AX]", kFails, "invalid effective address"},
      {16, "MOV AX,[BX+12345]", kFails, "value 12345h does not fit in 16 bits"},
      {16, "MOV MM0,[SI]", kFails, "invalid combination of operands"},
      {16, "ADD CR0,[SI]", kFails, "invalid combination of operands"},
      {16, "XCHG W.[SI],5", kFails, "invalid combination of operands"},
      {16, "MOV [", kFails, "number expected"},
      {16, "MOV ,", kFails, "invalid operands"},
      {16, "MOV", kFails, "invalid operands"},
      {16, "ADD [,", kFails, "invalid operands"},
      {16, "ADD [BX],", kFails, "invalid operands"},
  });
}

// The special or segment register sits in ModRM's reg field whichever way the data moves; the
// opcode carries the direction. MOV CR4,ESI is 0F 22 E6, and E6 is 11 100 110: reg 4 is CR4, r/m 6
// is ESI. The control, debug and test register moves take no 66 in 16-bit code, although they name
// 32-bit registers.
TEST(TwoOperand, MovSpecialAndSegmentRegisters) {
  // MOVD follows the same layout with the MM register in reg: 0F 6E loads it and 0F 7E stores it,
  // so both directions between MM1 and EAX end in C8. It has no 66 in 16-bit code either, since
  // that prefix would select the XMM form. TR9 is reported as a bad register, not as an undefined
  // label.
  CheckCases({
      {16, "MOV CR0,EAX", "0F 22 C0"},
      {32, "MOV EAX,CR3", "0F 20 D8"},
      {32, "MOV CR4,ESI", "0F 22 E6"},
      {32, "MOV DR7,EAX", "0F 23 F8"},
      {32, "MOV EAX,DR6", "0F 21 F0"},
      {16, "MOV TR6,ECX", "0F 26 F1"},
      {16, "MOV EDX,TR7", "0F 24 FA"},
      // The special registers move 32 bits, whatever register is named.
      {16, "MOV CR3,BX", kFails, "invalid combination of operands"},
      {32, "MOV AX,CR0", kFails, "invalid combination of operands"},
      {32, "MOV DR0,CL", kFails, "invalid combination of operands"},
      {32, "MOV CR0,MM1", kFails, "invalid combination of operands"},
      {32, "MOV DR0,5", kFails, "invalid combination of operands"},
      {32, "MOV EAX,TR9", kFails, "invalid register 'TR9'"},
      {16, "MOV DS,AX", "8E D8"},
      {16, "MOV AX,DS", "8C D8"},
      {16, "MOV ES,BX", "8E C3"},
      {16, "MOV BX,ES", "8C C3"},
      {16, "MOV GS, DI", "8E EF"},
      {16, "MOV SS,SP", "8E D4"},
      // A move into a segment register is 16 bits whatever register is
      // named; one out of it writes the register named.
      {32, "MOV FS,DX", "8E E2"},
      {16, "MOV DS,EAX", "8E D8"},
      {32, "MOV SI,GS", "66 8C EE"},
      {16, "MOV ES,[SI]", "8E 04"},
      {16, "MOV [SI],DS", "8C 1C"},
      {16, "MOV DS,ES", kFails, "invalid combination of operands"},
      {16, "MOV DS", kFails, "invalid operands"},
      // ESI begins with ES but is no segment register.
      {16, "MOV AX,ESI", kFails, "mismatch in operand sizes"},
      {16, "MOV DS,5", kFails, "invalid combination of operands"},
      {16, "MOV AX,FOO", kFails, "undefined label 'FOO'"},
      {16, "MOVD MM1,EAX", "0F 6E C8"},
      {32, "MOVD EAX,MM1", "0F 7E C8"},
      {32, "MOVD EDI,MM7", "0F 7E FF"},
      {16, "MOVD MM1,[SI]", "0F 6E 0C"},
      {16, "MOVD MM1,AX", kFails, "invalid combination of operands"},
  });
}

// LEA takes its 66 from the destination register alone: LEA EAX,[BX] in 16-bit code has 66 for EAX
// and no 67, as the address is still 16 bits. For BTS and BTR the reg field holds the bit index,
// the second operand, so BTR ESI,EDI ends in FE, 11 111 110.
TEST(TwoOperand, LeaAndBitTests) {
  // An immediate bit index is one byte even for a word register, unlike the arithmetic immediates:
  // BTS AX,5 is 0F BA E8 05, where E8 is /5 on AX.
  CheckCases({
      {16, "LEA AX,[SI]", "8D 04"},
      {16, "LEA SI,[BX+2]", "8D 77 02"},
      {16, "LEA EAX,[BX]", "66 8D 07"},
      {32, "LEA EDX,[EAX+ECX*8+40]", "8D 54 C8 40"},
      {16, "LEA [SI],AX", kFails, "invalid combination of operands"},
      {16, "LEA AX,BX", kFails, "invalid combination of operands"},
      {16, "LEA AX", kFails, "invalid operands"},
      {16, "LEA AL,[SI]", kFails, "invalid combination of operands"},
      {16, "LEA MM0,[SI]", kFails, "invalid combination of operands"},
      {16, "BTS AX,BX", "0F AB D8"},
      {32, "BTS EAX,ECX", "0F AB C8"},
      {32, "BTR AX,BX", "66 0F B3 D8"},
      {16, "BTR ESI,EDI", "66 0F B3 FE"},
      {16, "BTS AX,5", "0F BA E8 05"},
      {16, "BTS AX,[BX]", kFails, "invalid combination of operands"},
      {16, "BTS AL,BL", kFails, "invalid combination of operands"},
      {16, "BTR AX,EBX", kFails, "mismatch in operand sizes"},
  });
}

// Labels need a whole program, since the operand's value depends on the origin and on the sizes of
// the lines before the definition. The three MOVs refer forward, so their lengths must be settled
// before MSG's address is known: 100 + 3 + 6 + 3 = 10C.
TEST(TwoOperand, LabelImmediates) {
  const CompiledProgram p = CompileProgram({
      "[ORG 100]",
      "MOV SI,OFFSET MSG",   // 100: 3 bytes
      "MOV EAX,ALAMAT MSG",  // 103: 6 bytes
      "MOV BX,ALMT MSG",     // 109: 3 bytes
      "MSG DATA",            // 10C
      "DB 1",
  });
  // Stops here on failure, before the per-line bytes are indexed. Index 0 is the ORG line, so the
  // MOVs are 1 to 3.
  ASSERT_FALSE(p.failed) << p.failLine << ": " << p.reason;
  EXPECT_EQ(HexBytes(p.lines[1]), "BE 0C 01");
  // The register sets the immediate's width, so the 16-bit address is widened with zeros to four
  // bytes for EAX.
  EXPECT_EQ(HexBytes(p.lines[2]), "66 B8 0C 01 00 00");
  EXPECT_EQ(HexBytes(p.lines[3]), "BB 0C 01");

  // NOPE1 only begins with the wanted name, so a lookup that matched prefixes would wrongly
  // succeed.
  const CompiledProgram unknown = CompileProgram({"NOP", "MOV SI,OFFSET NOPE", "NOPE1:"});
  EXPECT_TRUE(unknown.failed);
  // Lines count from 1 here, unlike the indexes into the compiled lines above.
  EXPECT_EQ(unknown.failLine, 2u);
  EXPECT_EQ(unknown.reason, "undefined label 'NOPE'");
}

}  // namespace
