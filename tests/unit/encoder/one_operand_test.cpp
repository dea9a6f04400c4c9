// The one-operand encoder, PUSH and POP: register forms, the byte forms, every
// addressing form of the memory-operand parser, the bracketed label, the size
// markers, and the lines that must fail.
#include <gtest/gtest.h>

#include "encoder/instruction_encoders.h"
#include "jump_program.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;
using twoone::kOk;

TEST(OneOperand, RegisterForms) {
  CheckCases({
      {16, "INC AX", "40", kOk},
      {16, "DEC EDI", "66 4F", kOk},
      {32, "INC AX", "66 40", kOk},
      {32, "DEC ESP", "4C", kOk},
      {16, "NOT BX", "F7 D3", kOk},
      {32, "NEG ECX", "F7 D9", kOk},
      {16, "MUL CX", "F7 E1", kOk},
      {16, "IMUL DX", "F7 EA", kOk},
      {16, "DIV BX", "F7 F3", kOk},
      {16, "IDIV SI", "F7 FE", kOk},
      {16, "NOT EBP", "66 F7 D5", kOk},
      // 8-bit registers take the byte forms FE and F6.
      {16, "INC AL", "FE C0", kOk},
      {32, "DEC CH", "FE CD", kOk},
      {16, "NOT DL", "F6 D2", kOk},
      {16, "NEG AH", "F6 DC", kOk},
      {16, "MUL BL", "F6 E3", kOk},
      {32, "IMUL BH", "F6 EF", kOk},
      {16, "DIV CL", "F6 F1", kOk},
      {16, "IDIV DH", "F6 FE", kOk},
      {32, "BSWAP EAX", "0F C8", kOk},
      {16, "BSWAP EDX", "66 0F CA", kOk},
      {16, "LMSW AX", "0F 01 F0", kOk},
      {16, "SMSW DI", "0F 01 E7", kOk},
      {32, "SMSD EAX", "0F 20 C0", kOk},
      {32, "LMSD EBX", "0F 22 C3", kOk},
      {16, "LMSD ECX", "66 0F 22 C1", kOk},
      // Operands no form takes.
      {16, "BSWAP DX", "", kFails},
      {16, "BSWAP AL", "", kFails},
      {32, "LMSD BX", "", kFails},
      {32, "SMSD AX", "", kFails},
      {16, "LMSW AL", "", kFails},
      {16, "LGDT AX", "", kFails},
      {32, "LIDT EAX", "", kFails},
      {16, "INC", "", kFails},
      {16, "INC 5", "", kFails},
      {16, "INC FOO", "", kFails},
      {16, "INC MM0", "", kFails},
      {16, "INC CR0", "", kFails},
      {16, "INC ,", "", kFails},
      {16, "DEC [", "", kFails},
  });
}

TEST(OneOperand, MemoryForms) {
  CheckCases({
      {16, "INC [SI]", "FF 04", kOk},
      {16, "DEC D.[DI]", "66 FF 0D", kOk},
      {16, "NEG [EBX]", "67 F7 1B", kOk},
      {16, "NOT [EBX+8]", "67 F7 53 08", kOk},
      {32, "INC [EBP]", "FF 45 00", kOk},
      // [ESP] has the SIB byte 24 "no index, base ESP".
      {32, "INC [ESP]", "FF 04 24", kOk},
      {32, "DEC [ESP+4]", "FF 4C 24 04", kOk},
      // Every 16-bit base and displacement width of the parser.
      {16, "INC [BX]", "FF 07", kOk},
      {16, "INC [BP]", "FF 46 00", kOk},
      {16, "INC [BX+80]", "FF 87 80 00", kOk},
      {16, "DEC [BP+7F]", "FF 4E 7F", kOk},
      {16, "NEG [SI-2]", "F7 5C FE", kOk},
      // A displacement above 7F keeps its value: 32 bits under 32-bit addressing.
      {16, "INC [EBX+80]", "67 FF 83 80 00 00 00", kOk},
      {32, "MUL [EAX+ECX*4+8]", "F7 64 88 08", kOk},
      {32, "DIV [EDX+ESI*2+1000]", "F7 B4 72 00 10 00 00", kOk},
      {32, "IMUL W.[EDI]", "66 F7 2F", kOk},
      {32, "IDIV D.[EDI]", "F7 3F", kOk},
      {16, "INC W.[SI]", "FF 04", kOk},
      // "B." selects the byte forms.
      {16, "INC B.[SI]", "FE 04", kOk},
      {16, "NEG B.[DI]", "F6 1D", kOk},
      {16, "IDIV B.[BX+2]", "F6 7F 02", kOk},
      {32, "DEC B.[EAX]", "FE 08", kOk},
      // A segment override written before the bracket.
      {16, "INC ES:[DI]", "26 FF 05", kOk},
      {32, "NOT SS:[EBP+4]", "36 F7 55 04", kOk},
      {16, "LGDT [SI]", "0F 01 14", kOk},
      {32, "LIDT [EBX]", "0F 01 1B", kOk},
      {16, "LGDT [EBX+10]", "67 0F 01 53 10", kOk},
      {16, "JMP [SI]", "FF 24", kOk},
      {16, "JMP [BX]", "FF 27", kOk},
      // Addresses the parser refuses, and memory for register-only forms.
      {16, "INC [BX+SI]", "", kFails},
      {16, "INC [AX]", "", kFails},
      {16, "INC [EAX+ESP]", "", kFails},
      {16, "INC [BX+12345]", "", kFails},
      {32, "BSWAP [EAX]", "", kFails},
      {16, "LMSW [SI]", "", kFails},
      {16, "SMSW [SI]", "", kFails},
      {16, "SMSD [SI]", "", kFails},
      // "B." on an instruction that has no byte operand.
      {16, "LGDT B.[SI]", "", kFails},
      {16, "LMSD [SI]", "", kFails},
      // A name in brackets that no label carries.
      {16, "INC [NOWHERE]", "", kFails},
  });
}

TEST(OneOperand, PushAndPop) {
  CheckCases({
      {16, "PUSH AX", "50", kOk},
      {16, "PUSH EBP", "66 55", kOk},
      {32, "PUSH EBP", "55", kOk},
      {32, "PUSH SI", "66 56", kOk},
      {16, "PUSH [SI]", "FF 34", kOk},
      {32, "PUSH D.[EBX+4]", "FF 73 04", kOk},
      {16, "PUSH D.[BX]", "66 FF 37", kOk},
      {16, "PUSH ES", "06", kOk},
      {16, "PUSH CS", "0E", kOk},
      {16, "PUSH SS", "16", kOk},
      {16, "PUSH DS", "1E", kOk},
      {16, "PUSH FS", "0F A0", kOk},
      {32, "PUSH GS", "0F A8", kOk},
      {16, "PUSH B.7F", "6A 7F", kOk},
      {16, "PUSH W.1234", "68 34 12", kOk},
      {32, "PUSH W.1234", "66 68 34 12", kOk},
      {16, "PUSH D.1", "66 68 01 00 00 00", kOk},
      {32, "PUSH D.12345678", "68 78 56 34 12", kOk},
      {16, "PUSH W. #10", "68 0A 00", kOk},
      {16, "PUSH 5", "", kFails},
      {16, "PUSH W.FOO", "", kFails},
      {32, "PUSH D.AX", "", kFails},
      {16, "PUSH W.-1", "68 FF FF", kOk},
      {16, "PUSH X.5", "", kFails},
      {16, "PUSH AL", "", kFails},
      {16, "PUSH [BX+SI]", "", kFails},
      {16, "PUSH B.[SI]", "", kFails},
      {32, "POP B.[EDI]", "", kFails},
      {16, "PUSH DS:[BX+SI]", "", kFails},
      {16, "PUSH [DSVAR]", "", kFails},
      {16, "PUSH", "", kFails},
      {16, "PUSH .5", "", kFails},
      {16, "POP BX", "5B", kOk},
      {32, "POP EDI", "5F", kOk},
      {16, "POP [DI]", "8F 05", kOk},
      {32, "POP [ESP+8]", "8F 44 24 08", kOk},
      {16, "POP ES", "07", kOk},
      {16, "POP SS", "17", kOk},
      {16, "POP DS", "1F", kOk},
      {16, "POP FS", "0F A1", kOk},
      {16, "POP GS", "0F A9", kOk},
      {16, "POP CS", "", kFails},
      {16, "POP", "", kFails},
      {16, "POP 5", "", kFails},
      {16, "POP CL", "", kFails},
      {16, "POP [AX]", "", kFails},
  });
}

// The x87 memory forms come with their own opcode and the "FW." marker.
TEST(OneOperand, X87MarkerAddsFourToTheOpcode) {
  const OneOperandForms fld = {{0, 0}, {0xD900, 2}};
  struct Row {
    int mode;
    const char* line;
    const char* bytes;
  };
  const Row rows[] = {
      {1, "FLD [EBX]", "67 D9 03"},
      {2, "FLD FW.[EBX]", "66 DD 03"},
      {1, "FLD FW.[SI]", "DD 04"},
      {1, "FLD D.[SI]", "66 D9 04"},
  };
  for (const Row& row : rows) {
    WorkbenchState state{};
    AsmLineContext ctx{};
    ctx.Mode = row.mode;
    char line[1024] = {};
    std::strncpy(line, row.line, sizeof line - 1);
    EXPECT_NE(EncodeOneOperand(state, ctx, line, fld), -1) << row.line;
    EXPECT_EQ(HexBytes(ByteList(ctx.Bytes, ctx.Bytes + ctx.ByteCount)), row.bytes) << row.line;
  }
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = 1;
  char line[1024] = "FLD AX";
  EXPECT_EQ(EncodeOneOperand(state, ctx, line, fld), -1);
  EXPECT_EQ(ctx.ByteCount, 0);
  ctx.Mode = -1;
  char memory[1024] = "FLD [SI]";
  EXPECT_EQ(EncodeOneOperand(state, ctx, memory, fld), -1);
}

TEST(OneOperand, BracketedLabelIsA32BitDirectAddress) {
  const CompiledProgram p16 = CompileProgram({
      "[ORG 120]",
      "COUNT:",
      "INC [COUNT]",
      "LGDT [COUNT]",
      "PUSH [COUNT]",
      "DEC B.[COUNT]",
      "NOT D.[ COUNT ]",
  });
  ASSERT_FALSE(p16.failed) << p16.failLine;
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
  ASSERT_FALSE(p32.failed) << p32.failLine;
  EXPECT_EQ(HexBytes(p32.lines[2]), "66 FF 05 0D 00 40 00");
  EXPECT_EQ(HexBytes(p32.lines[3]), "8F 05 0D 00 40 00");

  const CompiledProgram unknown = CompileProgram({"NOP", "PUSH [MISSING]"});
  EXPECT_TRUE(unknown.failed);
  EXPECT_EQ(unknown.failLine, 2u);
}

}  // namespace
