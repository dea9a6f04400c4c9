// Fixed-form, string and stack-frame instructions: exact bytes of each form
// in 16- and 32-bit code, and the lines that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode_exact.h"
#include "reference.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

// Pins the bytes, or the failure message, of instructions with a fixed opcode, with and without
// operands, in both code sizes. Most tests are tables of code size, line and expected hex handed
// to CheckCases, where kFails replaces the hex and the reason follows. The last two tests instead
// run loops over odd words and cut-off lines, and check only what has to hold for whatever comes
// out: bytes, or a failure that has a reason and leaves no bytes.
TEST(FixedForm, Constants) {
  CheckCases({
      {16, "AAA", "37"},     {16, "AAS", "3F"},  {16, "DAA", "27"},  {16, "DAS", "2F"},
      {16, "CLD", "FC"},     {16, "CLI", "FA"},  {16, "STC", "F9"},  {16, "STI", "FB"},
      {16, "HLT", "F4"},     {16, "NOP", "90"},  {16, "SAHF", "9E"}, {16, "LEAVE", "C9"},
      {16, "EMMS", "0F 77"}, {32, "NOP", "90"},  {32, "LEAVE", "C9"}, {32, "EMMS", "0F 77"},
      // The shortened spellings of the mnemonic table.
      {16, "LEAV", "C9"},    {16, "SAH", "9E"},  {16, "EMM", "0F 77"},
      {16, "NOP AX,BX", kFails, "invalid operands"},
  });
}

// The operand is one byte, hexadecimal unless marked with '#', so "AAD 8" gives 08 and "AAM #16"
// gives 10. AAM and AAD fall back to base 10 (0A) without an operand, while INT has no default and
// fails. "INT 3" keeps the two-byte form CD 03.
TEST(FixedForm, AsciiAdjustAndInterrupt) {
  CheckCases({
      {16, "AAM", "D4 0A"},
      {16, "AAD", "D5 0A"},
      {16, "AAD 8", "D5 08"},
      {32, "AAM #16", "D4 10"},
      {16, "AAM   8", "D4 08"},
      // A blank with nothing behind it (a comment was cut off) keeps base 10.
      {16, "AAD ", "D5 0A"},
      {16, "INT 21", "CD 21"},
      {16, "INT 3", "CD 03"},
      {32, "INT  #16", "CD 10"},
      {16, "INT 1FF", kFails, "value 1FFh does not fit in 8 bits"},
      {16, "INT", kFails, "invalid operands"},
      {16, "INT ", kFails, "invalid operands"},
  });
}

// ENTER needs both operands and the comma: a 16-bit size, low byte first, then the level, so
// "1234, 3" becomes 34 12 03. RET without a number is the single byte C3, but RETN always carries
// its count and gives C2 00 00.
TEST(FixedForm, EnterAndTheReturnFamily) {
  CheckCases({
      {16, "ENTER 10,0", "C8 10 00 00"},
      {16, "ENTER #16,1", "C8 10 00 01"},
      {32, "ENTER 1234, 3", "C8 34 12 03"},
      {16, "ENTER 10 2", kFails, "invalid operands"},
      {16, "ENTER", kFails, "invalid operands"},
      {16, "ENTER ", kFails, "invalid operands"},
      {16, "ENTER 10", kFails, "invalid operands"},
      {16, "ENTER 10,", kFails, "invalid operands"},
      {16, "RET", "C3"},
      {16, "RETF", "CB"},
      {32, "RET", "C3"},
      {16, "RET ", "C3"},
      {16, "RET 4", "C2 04 00"},
      {16, "RETF 4", "CA 04 00"},
      {32, "RETF #10", "CA 0A 00"},
      {16, "RETN 4", "C2 04 00"},
      {16, "RETN", "C2 00 00"},
      {32, "RETN 1234", "C2 34 12"},
      {16, "RETND", kFails, "unknown instruction 'RETND'"},
      {16, "RETFD", kFails, "unknown instruction 'RETFD'"},
      {32, "RETND 4", kFails, "unknown instruction 'RETND'"},
  });
}

// Both spellings share one opcode, and the prefix 66 appears when the operand size isn't that of
// the code: PUSHA is 60 in 16-bit code and 66 60 in 32-bit code, PUSHAD the other way round.
TEST(FixedForm, StackAndFlagGroupFollowTheCodeSize) {
  CheckCases({
      {16, "PUSHA", "60"},     {32, "PUSHA", "66 60"},  {16, "PUSHAD", "66 60"}, {32, "PUSHAD", "60"},
      {16, "POPA", "61"},      {32, "POPA", "66 61"},   {16, "POPAD", "66 61"},  {32, "POPAD", "61"},
      {16, "PUSHF", "9C"},     {32, "PUSHF", "66 9C"},  {16, "PUSHFD", "66 9C"}, {32, "PUSHFD", "9C"},
      {16, "POPF", "9D"},      {32, "POPF", "66 9D"},   {16, "POPFD", "66 9D"},  {32, "POPFD", "9D"},
  });
}

// The B forms have their own opcode and take no size prefix. W and D share the next opcode, and 66
// tells them apart: A5 is MOVSW in 16-bit code and MOVSD in 32-bit code.
TEST(FixedForm, StringInstructionsTakeTheirSizeLetter) {
  CheckCases({
      {16, "MOVSB", "A4"}, {16, "MOVSW", "A5"},    {16, "MOVSD", "66 A5"},
      {32, "MOVSB", "A4"}, {32, "MOVSW", "66 A5"}, {32, "MOVSD", "A5"},
      {16, "LODSB", "AC"}, {16, "LODSW", "AD"},    {16, "LODSD", "66 AD"},
      {32, "LODSW", "66 AD"}, {32, "LODSD", "AD"},
      {16, "STOSB", "AA"}, {16, "STOSW", "AB"},    {16, "STOSD", "66 AB"},
      {32, "STOSW", "66 AB"}, {32, "STOSD", "AB"},
      {16, "CMPSB", "A6"}, {32, "CMPSB", "A6"},    {16, "CMPSW", "A7"}, {32, "CMPSD", "A7"},
  });
}

// The repeat byte comes first, then 66 if needed, then the opcode, as in F3 66 A5. When the word
// behind the prefix is unknown, the message names that word and not the prefix.
TEST(FixedForm, RepeatPrefixLines) {
  CheckCases({
      {16, "REP MOVSB", "F3 A4"},
      {16, "REP MOVSD", "F3 66 A5"},
      {32, "REP MOVSW", "F3 66 A5"},
      {32, "REP MOVSD", "F3 A5"},
      {16, "REP STOSW", "F3 AB"},
      {32, "REP STOSB", "F3 AA"},
      {16, "REP OUTSB", "F3 6E"},
      {32, "REP OUTSW", "F3 66 6F"},
      {16, "REP OUTSD", "F3 66 6F"},
      {16, "REPE CMPSB", "F3 A6"},
      {16, "REPZ CMPSW", "F3 A7"},
      {32, "REPE CMPSD", "F3 A7"},
      {16, "REP INSB", "F3 6C"},
      {32, "REP INSW", "F3 66 6D"},
      {16, "REP INSD", "F3 66 6D"},
      {32, "REP   LODSD", "F3 AD"},
      {16, "REP LODSB", "F3 AC"},
      {16, "REP LODSW", "F3 AD"},
      // REPNE and REPNZ repeat while not equal.
      {16, "REPNE CMPSB", "F2 A6"},
      {32, "REPNZ SCASB", "F2 AE"},
      // A prefix alone on its line is that one byte.
      {16, "REP", "F3"},
      {16, "REP ", "F3"},
      {16, "REP FOO", kFails, "unknown instruction 'FOO'"},
      {16, "REP CMPSX", kFails, "unknown instruction 'CMPSX'"},
      {16, "REP OUTS", kFails, "unknown instruction 'OUTS'"},
      {16, "REP STOSX", kFails, "unknown instruction 'STOSX'"},
      {16, "REP LODS", kFails, "unknown instruction 'LODS'"},
      {32, "REP MOVSQ", kFails, "unknown instruction 'MOVSQ'"},
  });
}

// A repeat prefix before any word: either the prefix byte and at most one
// string instruction behind its size prefix, or a failure that emits nothing.
TEST(FixedForm, RepeatPrefixBeforeAnyWord) {
  // The empty word leaves a trailing blank behind the prefix. The others are cut-off or overlong
  // mnemonics, ordinary instructions, operands without a mnemonic and a second prefix.
  const char* words[] = {"", "M", "MOV", "MOVS", "MOVSX", "OUT", "OUTSQ", "CMPS", "CMPSB", "STOS", "STOSZ",
                         "LODS", "LODSQ", "INS", "INSB", "INSX", "IN", "NOP", "'A'", "#12", "@@", "[SI]",
                         "STOSB,1", "REP MOVSB"};
  for (const char* prefix : {"REP", "REPE", "REPNE", "REPZ", "REPNZ", "REPX"}) {
    // rfind with position 0 tests only the start of the name, so REPNE and REPNZ expect F2 and the
    // rest F3.
    const uint8_t first = std::string(prefix).rfind("REPN", 0) == 0 ? 0xF2 : 0xF3;
    for (const char* word : words) {
      for (int bits : {16, 32}) {
        const std::string line = std::string(prefix) + " " + word;
        const Encoded got = EncodeOne(line, bits);
        EXPECT_TRUE(WholeResult(got)) << line << ": " << HexBytes(got.bytes) << " / " << got.reason;
        // Which words fail is left open here; a failed line has already been checked for its
        // reason and for having no bytes.
        if (got.failed) continue;
        // WholeResult accepts a success without bytes, so this has to be asserted before the first
        // byte is read.
        ASSERT_FALSE(got.bytes.empty()) << line;
        EXPECT_EQ(got.bytes[0], first) << line;
        // Three is the repeat byte, the size prefix and a one-byte opcode.
        EXPECT_LE(got.bytes.size(), 3u) << line;
      }
    }
  }
  // The loop passes over failures without looking at their text, so the message for an unknown
  // prefix is checked here.
  EXPECT_EQ(EncodeOne("REPX MOVSB", 16).reason, "unknown instruction 'REPX'");
}

// Ragged line endings (trailing blanks, open quotes, a comma with nothing
// behind it) read nothing past the line's NUL, and each line gives a whole
// result.
TEST(FixedForm, LinesReadNothingBeyondTheirEnd) {
  for (const char* line : {"AAD ", "AAM 1", "INT '", "INT  ", "ENTER 1,", "ENTER 1, '", "RETN ", "RET 'AB",
                           "RETND", "LOD", "MOVSW", "REP ", "REP STOS", "REP IN", "NOP", "PUSHA"}) {
    // The buffer ends right at the NUL, so under the address sanitizer a read beyond it stops the
    // test even if the result looks right.
    const Encoded got = EncodeExact(line, 16);
    EXPECT_TRUE(WholeResult(got)) << line << ": " << HexBytes(got.bytes) << " / " << got.reason;
    // A success with no bytes would satisfy WholeResult, and none of these lines may be silently
    // dropped.
    EXPECT_TRUE(got.failed || !got.bytes.empty()) << line << " gave nothing and did not fail";
  }
}

}  // namespace
