// Every operation on lines cut short at every length, on lone brackets and
// commas and on 1,023-character lines: the results are whatever they are, but
// nothing is read past a line's NUL (each line sits in a buffer of exactly its
// size, so the address sanitizer reports any such read).
#include <gtest/gtest.h>

#include <cstring>

#include "operand_fixture.h"
#include "operands/labels.h"
#include "operands/memory_operand.h"
#include "operands/packed.h"
#include "operands/registers.h"

namespace {

void RunEverything(const std::string& text) {
  {
    ExactLine line = MakeLine(text);
    for (size_t i = 0; i <= text.size(); ++i) {
      LookupRegister(line.text() + i);
      SegmentRegisterField(line.text() + i);
      Reg8Code(line.text() + i);
      Reg16Code(line.text() + i);
      Reg32Code(line.text() + i);
    }
    RegRegModRM(line.text());
    MovdModRM(line.text());
    SpecialRegModRM(line.text());
    MemoryOperandOrder(line.text());
    RegisterOperand(line.text());
    IndexKind(line.text());
    SizeLetter(line.text());
    SegmentOverridePrefix(line.text());
    LookupLabel(SharedArena().state, line.text());
    LookupLabelByWalk(SharedArena().state, line.text());
  }
  {
    ExactLine line = MakeLine(text);
    MemOperand record = {};
    MemoryParse parse = {};
    if (ParseMemoryOperand(line.text(), record, &parse) != -1) {
      uint8_t out[8];
      EXPECT_NE(WriteAddressBytes(out, 8, ModRMByte(parse.ModRM), parse), -1) << text;
    }
  }
  for (int32_t mode : {1, 2}) {
    static AsmLineContext ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.Mode = mode;
    ExactLine line = MakeLine(text);
    int32_t n = EncodePacked(ctx, line.text(), 0x6F);
    EXPECT_EQ(n == -1 ? 0 : n, ctx.ByteCount) << text;
  }
}

TEST(BadInput, EveryPrefixOfEveryLine) {
  LoadSource(Source({"START:", "X DATA"}));
  ScanLabelLines(SharedArena().state, LabelTable());
  const char* lines[] = {
      "MOV EAX,[EBX+ESI*4+10]", "MOV ECX,[EAX*4+EBX-80]", "MOV AX,ES:[BX-2]", "MOV W.[SI+1234],5678",
      "MOVQ MM0,FS:[ESP+12345678]", "MOVQ [EBP],MM7", "PADDB MM0,MM1", "MOVD EAX,MM1", "MOV CR0,EAX",
      "MOV DR7,EBX", "FADD ST0,ST1", "MOV AX,[BX+123456789]", "MOV AX,[BX+", "MOV AX,[BX+]", "MOV AX,[+]",
      "MOV AX,[-]", "MOV AX,[*]", "MOV [", "[", ",", "[,", ",[", "+", "-", "*", ".", ":", "B.", "W.[", "JMP START",
      "JMP X", "MOV EAX,[EBX+ESI*4+'ABCD']", "MOV EAX,[EBX+ESI*4+#-99999999999]",
  };
  for (const char* text : lines) {
    std::string s = text;
    for (size_t n = 0; n <= s.size(); ++n) RunEverything(s.substr(0, n));
  }
}

TEST(BadInput, LinesOfTheFullLength) {
  LoadSource(Source({"START:"}));
  ScanLabelLines(SharedArena().state, LabelTable());
  std::string filler(1023, 'A');
  const std::string heads[] = {"MOV EAX,[EBX+ESI*4+", "MOV AX,[BX+", "JMP ", "MOV W.[SI],", "PADDB MM0,[", "MOV AX,["};
  for (const std::string& head : heads) {
    std::string text = head + filler.substr(0, 1023 - head.size());
    ASSERT_EQ(text.size(), 1023u);
    RunEverything(text);
    std::string closed = text.substr(0, 1022) + "]";
    RunEverything(closed);
  }
}

}  // namespace
