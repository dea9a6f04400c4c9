// Memory operands through whole lines: every 16-bit base and base+index pair
// in either order, 32-bit bases with SIB, direct addresses, segment
// overrides, the immediate forms, and the addresses that fail.
#include <gtest/gtest.h>

#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

TEST(MemoryOperand, SixteenBitAddresses) {
  CheckCases({
      {16, "MOV AX,[BX]", "8B 07"},
      {16, "MOV [BX],AL", "88 07"},
      {16, "MOV AX,[SI]", "8B 04"},
      {16, "MOV AX,[DI]", "8B 05"},
      // [BP] alone has no mod-0 form: a zero displacement.
      {16, "MOV AX,[BP]", "8B 46 00"},
      {16, "MOV AX,[BP+4]", "8B 46 04"},
      {16, "MOV AX,[BX+7F]", "8B 47 7F"},
      {16, "MOV AX,[BX+80]", "8B 87 80 00"},
      {16, "MOV AX,[BX+#10]", "8B 47 0A"},
      {16, "MOV AX,[BX+ 4 ]", "8B 47 04"},
      {16, "MOV AX,[BX-2]", "8B 47 FE"},
      {16, "MOV AX,[BX-80]", "8B 47 80"},
      {16, "MOV AX,[BX-81]", "8B 87 7F FF"},
      {16, "MOV AX,[BX-8000]", "8B 87 00 80"},
      {16, "MOV AX,[BP-#10]", "8B 46 F6"},
      {16, "MOV AX,[BX+-4]", "8B 47 FC"},
      {16, "MOV AX,[BX+SI]", "8B 00"},
      {16, "MOV AX,[SI+BX]", "8B 00"},
      {16, "MOV AX,[BX+DI]", "8B 01"},
      {16, "MOV AX,[BP+SI]", "8B 02"},
      {16, "MOV AX,[BP+DI]", "8B 03"},
      {16, "MOV AX,[DI+BP]", "8B 03"},
      {16, "MOV AX,[BP+SI-2]", "8B 42 FE"},
      {16, "MOV AX,[BX+DI+4]", "8B 41 04"},
      {16, "MOV AX,[SI+BX+1234]", "8B 80 34 12"},
      {16, "MOV AX,[BX-2+4]", "8B 47 02"},
      // The address size follows the registers, the operand size the
      // register operand, whatever the code size.
      {16, "MOV AX,[EBX]", "67 8B 03"},
      {16, "MOV EAX,[BX]", "66 8B 07"},
      {32, "MOV AX,[BX]", "67 66 8B 07"},
      {16, "MOV AX,[SI+DI]", kFails, "invalid effective address"},
      {16, "MOV AX,[BX+BP]", kFails, "invalid effective address"},
      {16, "MOV AX,[BX+ESI]", kFails, "invalid effective address"},
      {16, "MOV AX,[AX]", kFails, "invalid effective address"},
      {16, "MOV AX,[CX]", kFails, "invalid effective address"},
      {16, "MOV AX,[SP]", kFails, "invalid effective address"},
      {16, "MOV AX,[AL]", kFails, "invalid effective address"},
      {16, "MOV AX,[MM0]", kFails, "invalid effective address"},
      {16, "MOV AX,[BX+10000]", kFails, "value 10000h does not fit in 16 bits"},
      {16, "MOV AX,[BX+4", kFails, "invalid operands"},
      {16, "MOV AX,[BX", kFails, "invalid operands"},
  });
}

TEST(MemoryOperand, ThirtyTwoBitAddressesAndSib) {
  CheckCases({
      {32, "MOV EAX,[EBX]", "8B 03"},
      {32, "MOV EAX,[EBP]", "8B 45 00"},
      {32, "MOV EAX,[EBP-4]", "8B 45 FC"},
      {32, "MOV [EDI+12345678],ECX", "89 8F 78 56 34 12"},
      {32, "MOV EAX,[EBX+ESI*4+10]", "8B 44 B3 10"},
      {32, "MOV EAX,[EBX+ESI]", "8B 04 33"},
      {32, "MOV AL,[EBX+ECX*1]", "8A 04 0B"},
      {32, "MOV [EAX+EDI*8],DH", "88 34 F8"},
      {32, "MOV EAX,[ EBX + ESI * 2 ]", "8B 04 73"},
      // The scaled register is the index wherever it is written.
      {32, "MOV ECX,[EAX*4+EBX]", "8B 0C 83"},
      {32, "MOV ECX,[EAX*4+EBX+8]", "8B 4C 83 08"},
      {32, "MOV EAX,[EBX+ESI*4+80]", "8B 84 B3 80 00 00 00"},
      {32, "MOV EAX,[EBX+ESI*4+12345]", "8B 84 B3 45 23 01 00"},
      {32, "MOV EAX,[EBX+ESI*4-4]", "8B 44 B3 FC"},
      {32, "MOV EAX,[EBX+ESI*4-100]", "8B 84 B3 00 FF FF FF"},
      {32, "MOV EAX,[EBX-4+ESI]", "8B 44 33 FC"},
      {32, "MOV EAX,[EBX+ESI+10*2]", "8B 44 33 20"},
      {32, "MOV EAX,[EDX+-80]", "8B 42 80"},
      // [ESP] needs the SIB byte; [EBP] as SIB base a displacement.
      {32, "MOV EAX,[ESP]", "8B 04 24"},
      {32, "MOV EAX,[ESP+8]", "8B 44 24 08"},
      {32, "MOV EAX,[ESP+1000]", "8B 84 24 00 10 00 00"},
      {32, "MOV EAX,[EBP+ESI]", "8B 44 35 00"},
      {32, "MOV EAX,[ESP+EBP]", "8B 04 2C"},
      // ESP cannot be an index: the two registers trade places.
      {32, "MOV EAX,[EBX+ESP]", "8B 04 1C"},
      // A scaled index without a base takes a 32-bit displacement.
      {32, "MOV EAX,[EAX*4]", "8B 04 85 00 00 00 00"},
      {32, "MOV EAX,[EBX+ESI*3]", kFails, "invalid effective address"},
      {32, "MOV EAX,[EBX+ESI*16]", kFails, "invalid effective address"},
      {32, "MOV EAX,[EBX+ESI*]", kFails, "number expected"},
      {32, "MOV EAX,[EAX*2+EBX*2]", kFails, "invalid effective address"},
      {32, "MOV EAX,[ESP*2+EBX]", kFails, "invalid effective address"},
      {32, "MOV EAX,[EBX+AX]", kFails, "invalid effective address"},
      {32, "MOV EAX,[EBX+CL]", kFails, "invalid effective address"},
  });
}

TEST(MemoryOperand, DirectAddressesAndSegmentOverrides) {
  CheckCases({
      {16, "MOV BX,[1234]", "8B 1E 34 12"},
      // With the accumulator MOV takes the short forms A0-A3.
      {16, "MOV AX,[1234]", "A1 34 12"},
      {16, "MOV AL,[1234]", "A0 34 12"},
      {16, "MOV [1234],AX", "A3 34 12"},
      {32, "MOV EAX,[12345678]", "A1 78 56 34 12"},
      {32, "MOV ECX,[12345678]", "8B 0D 78 56 34 12"},
      {16, "MOV AX,ES:[60]", "26 A1 60 00"},
      {32, "MOV EAX,FS:[10]", "64 A1 10 00 00 00"},
      {16, "MOV AX,ES:[BX]", "26 8B 07"},
      {16, "MOV AX,SS:[BP]", "36 8B 46 00"},
      {16, "MOV AX,CS:[SI]", "2E 8B 04"},
      {16, "MOV AX,DS:[DI]", "3E 8B 05"},
      {16, "MOV AX,FS:[BX+SI]", "64 8B 00"},
      {32, "MOV EAX,GS:[EBX+ESI*4]", "65 8B 04 B3"},
      {16, "MOV AX,[FOO]", kFails, "undefined label 'FOO'"},
      {16, "MOV AX,XS:[SI]", kFails, "undefined label 'XS'"},
  });
}

TEST(MemoryOperand, ImmediateForms) {
  CheckCases({
      {16, "MOV W.[SI],1234", "C7 04 34 12"},
      {16, "MOV B.[BX],7", "C6 07 07"},
      {32, "MOV D.[EAX],5", "C7 00 05 00 00 00"},
      {16, "MOV D.[EAX],5", "67 66 C7 00 05 00 00 00"},
      {16, "MOV W.[BX+4], -2", "C7 47 04 FE FF"},
      {32, "MOV D.[EBX+ECX*2+8],#10", "C7 44 4B 08 0A 00 00 00"},
      {16, "MOV W.[BX+SI+2],1", "C7 40 02 01 00"},
      // A quoted constant has its first character most significant; a
      // shorter one is the value of its own characters.
      {32, "MOV D.[EAX],'ABCD'", "C7 00 44 43 42 41"},
      {32, "MOV D.[EAX],'AB'", "C7 00 42 41 00 00"},
      {16, "MOV X.[SI],1", kFails, "undefined label 'X.'"},
      {16, "MOV W.FOO,[BX]", kFails, "undefined label 'FOO'"},
      {16, "MOV ST0,[BX]", kFails, "invalid combination of operands"},
      {32, "MOV CR0,[EBX]", kFails, "invalid combination of operands"},
  });
  // A quoted constant needs its closing quote.
  for (const char* line : {"MOV D.[EAX],'AB", "MOV AL,'A"}) {
    const Encoded got = EncodeOne(line, 32);
    EXPECT_TRUE(got.failed) << line << " gave " << HexBytes(got.bytes);
    EXPECT_TRUE(got.bytes.empty()) << line;
  }
}

}  // namespace
