// The MMX instructions: register and memory forms with every addressing, the
// store forms of the moves, and the operands no form takes.
#include <gtest/gtest.h>

#include "decoded_alike.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

// Each row gives the code size, the line and either its exact bytes or kFails with the message.
// Exact bytes also pin the prefix order: 67 comes before the segment override 26.
TEST(Mmx, Bytes) {
  // The code size changes only the address prefix: PADDB MM0,[BX+2] gains 67 in 32-bit code, while
  // the register form is 0F FC C1 in both. MOVQ has one opcode per direction, 6F to load and 7F to
  // store.
  CheckCases({
      {16, "PADDB MM0,MM1", "0F FC C1"},
      {32, "PADDB MM0,MM1", "0F FC C1"},
      {32, "PADDB MM0,[BX+2]", "67 0F FC 47 02"},
      {16, "PADDB MM0,[BX+2]", "0F FC 47 02"},
      {32, "MOVQ [EBX],MM2", "0F 7F 13"},
      {32, "MOVQ MM2,[EBX]", "0F 6F 13"},
      {16, "MOVQ MM2,[EBX]", "67 0F 6F 13"},
      {16, "MOVQ MM0,ES:[BX]", "26 0F 6F 07"},
      {16, "MOVQ MM0,ES:[EBX]", "67 26 0F 6F 03"},
      {32, "PADDSW MM7,[EBX+ESI*4+10]", "0F ED 7C B3 10"},
      {32, "PADDD MM1,[ESP]", "0F FE 0C 24"},
      {16, "PACKSSDW MM1,[SI+1234]", "0F 6B 8C 34 12"},
      {32, "PADDUSB MM3,[EBP-8]", "0F DC 5D F8"},
      {16, "PADDB MM0,[AX]", kFails, "invalid effective address"},
      {16, "PADDB AX,BX", kFails, "invalid combination of operands"},
      {32, "PADDB EAX,EBX", kFails, "invalid combination of operands"},
      {16, "PADDB AX,[BX]", kFails, "invalid combination of operands"},
      {32, "PADDB MM0,EAX", kFails, "invalid combination of operands"},
      // Only the moves store to memory.
      {16, "PADDB [BX],MM0", kFails, "invalid combination of operands"},
      {16, "PADDB W.[BX],5", kFails, "invalid combination of operands"},
      {16, "PADDB MM8,MM0", kFails, "invalid register 'MM8'"},
      {16, "PADDB", kFails, "invalid operands"},
      {16, "PADDB MM0", kFails, "invalid operands"},
      {16, "PADDB MM0,", kFails, "invalid operands"},
  });
}

TEST(Mmx, DecodesAsTheReference) {
  // Bare numbers are hexadecimal in the left-hand syntax, so 1000 must be written 0x1000 on the
  // right, where it would otherwise be read as decimal.
  const std::vector<decoded::Pair> pairs32 = {
      {"MOVQ MM1,MM2", "movq mm1,mm2"},
      {"MOVQ [EBX],MM2", "movq [ebx],mm2"},
      {"PADDB MM0,[BX+2]", "paddb mm0,[bx+2]"},
      {"PADDD MM4,[EAX*8+EDX+1000]", "paddd mm4,[edx+eax*8+0x1000]"},
      {"PADDSB MM2,[ESP+4]", "paddsb mm2,[esp+4]"},
      {"PACKUSWB MM6,[EBP]", "packuswb mm6,[ebp]"},
      {"PACKSSWB MM7,[EBP+EDI]", "packsswb mm7,[ebp+edi]"},
  };
  // A segment override stands before the bracket on the left but inside it on the right.
  const std::vector<decoded::Pair> pairs16 = {
      {"MOVQ MM0,ES:[BX]", "movq mm0,[es:bx]"},
      {"PADDW MM0,[BX+2]", "paddw mm0,[bx+2]"},
      {"PADDUSW MM5,[DI-2]", "paddusw mm5,[di-2]"},
      {"PADDB MM1,[BX+SI]", "paddb mm1,[bx+si]"},
  };
  // Each list needs its own code size, since [BX+2] takes the 67 prefix in 32-bit code only.
  decoded::CheckAgainstReference(pairs32, 32);
  decoded::CheckAgainstReference(pairs16, 16);
}

}  // namespace
