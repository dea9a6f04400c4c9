// The one-operand mnemonics, PUSH and POP: register forms, the byte forms,
// every addressing form, the bracketed label, the size markers, and the lines
// that must fail.
#include <gtest/gtest.h>

#include "jump_program.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

TEST(OneOperand, RegisterForms) {
  CheckCases({
      {16, "INC AX", "40"},
      {16, "DEC EDI", "66 4F"},
      {32, "INC AX", "66 40"},
      {32, "DEC ESP", "4C"},
      {16, "NOT BX", "F7 D3"},
      {32, "NEG ECX", "F7 D9"},
      {16, "MUL CX", "F7 E1"},
      {16, "IMUL DX", "F7 EA"},
      {16, "DIV BX", "F7 F3"},
      {16, "IDIV SI", "F7 FE"},
      {16, "NOT EBP", "66 F7 D5"},
      // 8-bit registers take the byte forms FE and F6.
      {16, "INC AL", "FE C0"},
      {32, "DEC CH", "FE CD"},
      {16, "NOT DL", "F6 D2"},
      {16, "NEG AH", "F6 DC"},
      {16, "MUL BL", "F6 E3"},
      {32, "IMUL BH", "F6 EF"},
      {16, "DIV CL", "F6 F1"},
      {16, "IDIV DH", "F6 FE"},
      {32, "BSWAP EAX", "0F C8"},
      {16, "BSWAP EDX", "66 0F CA"},
      {16, "LMSW AX", "0F 01 F0"},
      {16, "SMSW DI", "0F 01 E7"},
      // LMSD and SMSD move CR0 to or from a 32-bit register: 32 bits in any
      // code size, so no 0x66.
      {32, "SMSD EAX", "0F 20 C0"},
      {32, "LMSD EBX", "0F 22 C3"},
      {16, "LMSD ECX", "0F 22 C1"},
      {16, "BSWAP DX", kFails, "invalid combination of operands"},
      {16, "BSWAP AL", kFails, "invalid combination of operands"},
      {32, "LMSD BX", kFails, "invalid combination of operands"},
      {32, "SMSD AX", kFails, "invalid combination of operands"},
      {16, "LMSW AL", kFails, "mismatch in operand sizes"},
      {16, "LGDT AX", kFails, "invalid combination of operands"},
      {32, "LIDT EAX", kFails, "invalid combination of operands"},
      {16, "INC", kFails, "invalid operands"},
      {16, "INC 5", kFails, "invalid combination of operands"},
      {16, "INC FOO", kFails, "undefined label 'FOO'"},
      {16, "INC MM0", kFails, "invalid combination of operands"},
      {16, "INC CR0", kFails, "invalid combination of operands"},
      {16, "INC ,", kFails, "invalid operands"},
      {16, "DEC [", kFails, "number expected"},
  });
}

TEST(OneOperand, MemoryForms) {
  CheckCases({
      {16, "INC [SI]", "FF 04"},
      {16, "DEC D.[DI]", "66 FF 0D"},
      {16, "NEG [EBX]", "67 F7 1B"},
      {16, "NOT [EBX+8]", "67 F7 53 08"},
      {32, "INC [EBP]", "FF 45 00"},
      // [ESP] has the SIB byte 24 "no index, base ESP".
      {32, "INC [ESP]", "FF 04 24"},
      {32, "DEC [ESP+4]", "FF 4C 24 04"},
      // Every 16-bit base, and both displacement widths.
      {16, "INC [BX]", "FF 07"},
      {16, "INC [BP]", "FF 46 00"},
      {16, "INC [BX+80]", "FF 87 80 00"},
      {16, "DEC [BP+7F]", "FF 4E 7F"},
      {16, "NEG [SI-2]", "F7 5C FE"},
      {16, "INC [BX+SI]", "FF 00"},
      {16, "PUSH DS:[BX+SI]", "3E FF 30"},
      // ESP cannot be an index: the two registers trade places.
      {16, "INC [EAX+ESP]", "67 FF 04 04"},
      // A displacement above 7F keeps its value: 32 bits under 32-bit addressing.
      {16, "INC [EBX+80]", "67 FF 83 80 00 00 00"},
      {32, "MUL [EAX+ECX*4+8]", "F7 64 88 08"},
      {32, "DIV [EDX+ESI*2+1000]", "F7 B4 72 00 10 00 00"},
      {32, "IMUL W.[EDI]", "66 F7 2F"},
      {32, "IDIV D.[EDI]", "F7 3F"},
      {16, "INC W.[SI]", "FF 04"},
      // "B." selects the byte forms.
      {16, "INC B.[SI]", "FE 04"},
      {16, "NEG B.[DI]", "F6 1D"},
      {16, "IDIV B.[BX+2]", "F6 7F 02"},
      {32, "DEC B.[EAX]", "FE 08"},
      // A segment override written before the bracket.
      {16, "INC ES:[DI]", "26 FF 05"},
      {32, "NOT SS:[EBP+4]", "36 F7 55 04"},
      {16, "LGDT [SI]", "0F 01 14"},
      {32, "LIDT [EBX]", "0F 01 1B"},
      {16, "LGDT [EBX+10]", "67 0F 01 53 10"},
      {16, "LMSW [SI]", "0F 01 34"},
      {16, "SMSW [SI]", "0F 01 24"},
      {16, "JMP [SI]", "FF 24"},
      {16, "JMP [BX]", "FF 27"},
      {16, "INC [AX]", kFails, "invalid effective address"},
      {16, "INC [BX+12345]", kFails, "value 12345h does not fit in 16 bits"},
      {32, "BSWAP [EAX]", kFails, "invalid combination of operands"},
      {16, "SMSD [SI]", kFails, "invalid combination of operands"},
      {16, "LMSD [SI]", kFails, "invalid combination of operands"},
      {16, "LGDT B.[SI]", kFails, "mismatch in operand sizes"},
      {16, "INC [NOWHERE]", kFails, "undefined label 'NOWHERE'"},
  });
}

TEST(OneOperand, PushAndPop) {
  CheckCases({
      {16, "PUSH AX", "50"},
      {16, "PUSH EBP", "66 55"},
      {32, "PUSH EBP", "55"},
      {32, "PUSH SI", "66 56"},
      {16, "PUSH [SI]", "FF 34"},
      {32, "PUSH D.[EBX+4]", "FF 73 04"},
      {16, "PUSH D.[BX]", "66 FF 37"},
      {16, "PUSH [BX+SI]", "FF 30"},
      {16, "PUSH ES", "06"},
      {16, "PUSH CS", "0E"},
      {16, "PUSH SS", "16"},
      {16, "PUSH DS", "1E"},
      {16, "PUSH FS", "0F A0"},
      {32, "PUSH GS", "0F A8"},
      {16, "PUSH B.7F", "6A 7F"},
      {16, "PUSH W.1234", "68 34 12"},
      {32, "PUSH W.1234", "66 68 34 12"},
      {16, "PUSH D.1", "66 68 01 00 00 00"},
      {32, "PUSH D.12345678", "68 78 56 34 12"},
      {16, "PUSH W. #10", "68 0A 00"},
      {16, "PUSH W.-1", "68 FF FF"},
      // Without a size letter the push is the code size's.
      {16, "PUSH 5", "68 05 00"},
      {32, "PUSH 5", "68 05 00 00 00"},
      {16, "PUSH -1", "68 FF FF"},
      {16, "PUSH W.FOO", kFails, "undefined label 'FOO'"},
      {32, "PUSH D.AX", kFails, "number expected"},
      {16, "PUSH X.5", kFails, "undefined label 'X.5'"},
      {16, "PUSH AL", kFails, "mismatch in operand sizes"},
      {16, "PUSH B.[SI]", kFails, "mismatch in operand sizes"},
      {32, "POP B.[EDI]", kFails, "mismatch in operand sizes"},
      {16, "PUSH [DSVAR]", kFails, "undefined label 'DSVAR'"},
      {16, "PUSH", kFails, "invalid operands"},
      {16, "PUSH .5", kFails, "undefined label '.5'"},
      {16, "POP BX", "5B"},
      {32, "POP EDI", "5F"},
      {16, "POP [DI]", "8F 05"},
      {32, "POP [ESP+8]", "8F 44 24 08"},
      {16, "POP ES", "07"},
      {16, "POP SS", "17"},
      {16, "POP DS", "1F"},
      {16, "POP FS", "0F A1"},
      {16, "POP GS", "0F A9"},
      {16, "POP CS", kFails, "invalid combination of operands"},
      {16, "POP", kFails, "invalid operands"},
      {16, "POP 5", kFails, "invalid combination of operands"},
      {16, "POP CL", kFails, "mismatch in operand sizes"},
      {16, "POP [AX]", kFails, "invalid effective address"},
  });
}

// The x87 memory forms: "FW." takes the other opcode (D9 → DD) and, in
// 32-bit code, 0x66; "D." is the unmarked size.
TEST(OneOperand, X87SizeMarkers) {
  CheckCases({
      {16, "FLD [EBX]", "67 D9 03"},
      {32, "FLD FW.[EBX]", "66 DD 03"},
      {16, "FLD FW.[SI]", "DD 04"},
      {16, "FLD D.[SI]", "D9 04"},
      {16, "FLD AX", kFails, "invalid combination of operands"},
  });
}

TEST(OneOperand, BracketedLabelIsA32BitDirectAddress) {
  // In the one-operand forms a bracketed label is a 32-bit direct address
  // (0x67 in 16-bit code), as these forms have always encoded it.
  const CompiledProgram p16 = CompileProgram({
      "[ORG 120]",
      "COUNT:",
      "INC [COUNT]",
      "LGDT [COUNT]",
      "PUSH [COUNT]",
      "DEC B.[COUNT]",
      "NOT D.[ COUNT ]",
  });
  ASSERT_FALSE(p16.failed) << p16.failLine << ": " << p16.reason;
  EXPECT_EQ(HexBytes(p16.lines[2]), "67 FF 05 20 01 00 00");
  EXPECT_EQ(HexBytes(p16.lines[3]), "67 0F 01 15 20 01 00 00");
  EXPECT_EQ(HexBytes(p16.lines[4]), "67 FF 35 20 01 00 00");
  EXPECT_EQ(HexBytes(p16.lines[5]), "67 FE 0D 20 01 00 00");
  EXPECT_EQ(HexBytes(p16.lines[6]), "67 66 F7 15 20 01 00 00");

  const CompiledProgram p32 = CompileProgram({
      "[BITS 20]",
      "[ORG 400000]",
      "INC W.[VALUE]",  // 400000: 7 bytes
      "POP [VALUE]",    // 400007: 6 bytes
      "VALUE:",         // 40000D
  });
  ASSERT_FALSE(p32.failed) << p32.failLine << ": " << p32.reason;
  EXPECT_EQ(HexBytes(p32.lines[2]), "66 FF 05 0D 00 40 00");
  EXPECT_EQ(HexBytes(p32.lines[3]), "8F 05 0D 00 40 00");

  const CompiledProgram unknown = CompileProgram({"NOP", "PUSH [MISSING]"});
  EXPECT_TRUE(unknown.failed);
  EXPECT_EQ(unknown.failLine, 2u);
  EXPECT_EQ(unknown.reason, "undefined label 'MISSING'");
}

}  // namespace
