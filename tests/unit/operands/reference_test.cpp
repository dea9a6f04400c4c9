// The reference helper itself: facts of the x86 encoding that any assembler
// and disassembler agree on, so the encoder tests can lean on it.
#include <gtest/gtest.h>

#include "reference.h"

// Pins known encodings in both directions, in 16- and 32-bit code: single lines, batches, and a
// whole program with a label. The batch calls answer by index, so a refused or empty entry keeps
// its place and the neighbours stay aligned.
TEST(Reference, AssemblesAndDecodesBothCodeSizes) {
  EXPECT_EQ(HexBytes(ReferenceAssemble("mov eax,[ebx+esi*4+0x10]", 32)), "8B 44 B3 10");
  // The same instruction in 16-bit code needs 66 for the 32-bit operand and 67 for the 32-bit
  // address.
  EXPECT_EQ(HexBytes(ReferenceAssemble("mov eax,[ebx+esi*4+0x10]", 16)), "66 67 8B 44 B3 10");
  EXPECT_EQ(ReferenceDisassemble(ParseHexBytes("8B 44 B3 10"), 32), "mov eax,DWORD PTR [ebx+esi*4+0x10]");
  EXPECT_EQ(ReferenceDisassemble(ParseHexBytes("8B 47 FE"), 16), "mov ax,WORD PTR [bx-0x2]");
  EXPECT_EQ(ReferenceDisassemble(ParseHexBytes("90 C3"), 16), "nop; ret");
  EXPECT_EQ(ReferenceDisassemble({}, 16), "");
}

TEST(Reference, BatchKeepsLinesApartAndReportsRefusals) {
  std::vector<std::string> errors;
  auto got = ReferenceAssembleBatch({"nop", "mov ax,[foo", "push es", "mov ax,bx"}, 16, &errors);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(HexBytes(got[0]), "90");
  EXPECT_TRUE(got[1].empty());
  EXPECT_FALSE(errors[1].empty());
  EXPECT_EQ(HexBytes(got[2]), "06");
  EXPECT_EQ(ReferenceDisassemble(got[3], 16), "mov ax,bx");
  auto texts = ReferenceDisassembleBatch({ParseHexBytes("0F"), {}, ParseHexBytes("31 C0 40")}, 32);
  ASSERT_EQ(texts.size(), 3u);
  // A lone 0F only starts a two-byte opcode, so the text must still show the byte.
  EXPECT_NE(texts[0].find("0xf"), std::string::npos);
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], "xor eax,eax; inc eax");
}

TEST(Reference, WholeProgramWithLabels) {
  // The jump ends at offset 3 and its target is 0, so the displacement is -3, FD.
  EXPECT_EQ(HexBytes(ReferenceAssembleProgram("start: nop\njmp start", 16)), "90 EB FD");
  std::string error;
  EXPECT_TRUE(ReferenceAssembleProgram("jmp nowhere", 16, &error).empty());
  EXPECT_FALSE(error.empty());
}
