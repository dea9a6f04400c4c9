// The packed encoder: bytes appended to the line's context.
#include <gtest/gtest.h>

#include <cstring>

#include "operand_fixture.h"
#include "operands/packed.h"

namespace {

// Runs EncodePacked on a fresh context holding `before` bytes already.
struct PackedRun {
  // The number of bytes appended, or -1 for a refused line.
  int32_t result;
  // A copy, so the next run can clear the shared context without changing this one.
  AsmLineContext ctx;
};

PackedRun RunPacked(const std::string& text, int bits, int32_t opcode, int32_t before = 0) {
  static AsmLineContext ctx;
  // The static context still holds the previous run's bytes and count.
  std::memset(&ctx, 0, sizeof ctx);
  // Sizes other than 16 and 32 become mode -1, which lets a case with 0 bits check that an invalid
  // mode is refused.
  ctx.Mode = bits == 16 ? 1 : bits == 32 ? 2 : -1;
  ctx.ByteCount = before;
  // Marker bytes show whether the encoder appends at ByteCount or writes over what is there.
  for (int32_t i = 0; i < before; ++i) ctx.Bytes[i] = 0xAA;
  ExactLine line = MakeLine(text);
  int32_t result = EncodePacked(ctx, line.text(), opcode);
  return {result, ctx};
}

// The value of before must match the one given to RunPacked, or marker bytes count as output.
ByteList Appended(const PackedRun& run, int32_t before = 0) {
  return ByteList(run.ctx.Bytes + before, run.ctx.Bytes + run.ctx.ByteCount);
}

struct PackedCase {
  const char* text;
  int bits;
  // The byte that follows 0F in the load form. A MOVQ store is also given 0x6F and comes out as 0F
  // 7F.
  int32_t opcode;
  const char* bytes;  // nullptr: the line fails
};

TEST(EncodePacked, Bytes) {
  // Prefix 67 appears when the base and the code size differ: [BX+2] has it in 32-bit code, not in
  // 16-bit code. It precedes the segment byte, so ES:[EBX] in 16-bit code starts with 67 26. In
  // PADDB MM0,MM1 the ModRM byte C1 holds the first operand in its register field and the second
  // in its low bits.
  const PackedCase cases[] = {
      {"PADDB MM0,MM1", 16, 0xFC, "0F FC C1"},
      {"PADDB MM0,MM1", 32, 0xFC, "0F FC C1"},
      {"PADDB MM0,[BX+2]", 32, 0xFC, "67 0F FC 47 02"},
      {"PADDB MM0,[BX+2]", 16, 0xFC, "0F FC 47 02"},
      {"MOVQ [EBX],MM2", 32, 0x6F, "0F 7F 13"},
      {"MOVQ MM2,[EBX]", 32, 0x6F, "0F 6F 13"},
      {"MOVQ MM2,[EBX]", 16, 0x6F, "67 0F 6F 13"},
      {"MOVQ MM0,ES:[BX]", 16, 0x6F, "26 0F 6F 07"},
      {"MOVQ MM0,ES:[EBX]", 16, 0x6F, "67 26 0F 6F 03"},
      {"PADDSW MM7,[EBX+ESI*4+10]", 32, 0xED, "0F ED 7C B3 10"},
      {"PADDD MM1,[ESP]", 32, 0xFE, "0F FE 0C 24"},
      {"PACKSSDW MM1,[SI+1234]", 16, 0x6B, "0F 6B 8C 34 12"},
      {"PADDUSB MM3,[EBP-8]", 32, 0xDC, "0F DC 5D F8"},
      // Refused: a base the parse refuses, no MMX register, a store form
      // that only the moves have, an invalid code size.
      {"PADDB MM0,[AX]", 32, 0xFC, nullptr},
      {"PADDB AX,BX", 16, 0xFC, nullptr},
      {"PADDB EAX,EBX", 32, 0xFC, nullptr},
      {"PADDB AX,[BX]", 16, 0xFC, nullptr},
      {"PADDB MM0,EAX", 32, 0xFC, nullptr},
      {"PADDB [BX],MM0", 16, 0xFC, nullptr},
      {"PADDB W.[BX],5", 16, 0xFC, nullptr},
      {"PADDB MM0,MM1", 0, 0xFC, nullptr},
      {"PADDB", 16, 0xFC, nullptr},
      {"PADDB MM0", 16, 0xFC, nullptr},
      {"PADDB MM0,", 16, 0xFC, nullptr},
      {"PADDB MM0,[", 16, 0xFC, nullptr},
  };
  for (const PackedCase& c : cases) {
    PackedRun run = RunPacked(c.text, c.bits, c.opcode, 2);
    if (!c.bytes) {
      EXPECT_EQ(run.result, -1) << c.text;
      EXPECT_EQ(run.ctx.ByteCount, 2) << c.text << ": the context changed";
      continue;
    }
    ByteList want = ParseHexBytes(c.bytes);
    // The result leaves out the two bytes that were there before.
    EXPECT_EQ(run.result, static_cast<int32_t>(want.size())) << c.text;
    EXPECT_EQ(HexBytes(Appended(run, 2)), c.bytes) << c.text;
    EXPECT_EQ(run.ctx.Bytes[0], 0xAA) << c.text << ": earlier bytes overwritten";
  }
}

TEST(EncodePacked, DecodesAsTheReference) {
  const std::tuple<const char*, int32_t, const char*, int> cases[] = {
      {"MOVQ MM1,MM2", 0x6F, "movq mm1,mm2", 32},
      {"MOVQ [EBX],MM2", 0x6F, "movq [ebx],mm2", 32},
      {"MOVQ MM0,ES:[BX]", 0x6F, "movq mm0,[es:bx]", 16},
      {"PADDB MM0,[BX+2]", 0xFC, "paddb mm0,[bx+2]", 32},
      {"PADDW MM0,[BX+2]", 0xFD, "paddw mm0,[bx+2]", 16},
      {"PADDD MM4,[EAX*8+EDX+1000]", 0xFE, "paddd mm4,[edx+eax*8+0x1000]", 32},
      {"PADDSB MM2,[ESP+4]", 0xEC, "paddsb mm2,[esp+4]", 32},
      {"PADDUSW MM5,[DI-2]", 0xDD, "paddusw mm5,[di-2]", 16},
      {"PACKUSWB MM6,[EBP]", 0x67, "packuswb mm6,[ebp]", 32},
      {"PACKSSWB MM7,[EBP+EDI]", 0x63, "packsswb mm7,[ebp+edi]", 32},
  };
  std::vector<DecodeRow> rows;
  for (const auto& [ours, opcode, nasm, bits] : cases) {
    PackedRun run = RunPacked(ours, bits, opcode);
    ASSERT_GT(run.result, 0) << ours;
    // This context started empty, so all bytes up to ByteCount belong to the instruction.
    rows.push_back({Appended(run), nasm, bits});
  }
  for (const std::string& mismatch : DecodeMismatches(rows)) ADD_FAILURE() << mismatch;
}

}  // namespace
