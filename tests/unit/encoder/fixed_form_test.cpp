// Fixed-form, string and stack-frame instructions: exact bytes of each form
// in 16- and 32-bit code, the lines that fail, and the bytes a failing line
// still leaves counted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoder/instruction_encoders.h"
#include "encoder/line_encoder.h"
#include "encode_one.h"
#include "reference.h"

namespace {

struct FixedCase {
  int bits;
  const char* line;
  const char* want;  // the bytes, also those a failing line leaves counted
  bool fails;
};

void CheckCases(const std::vector<FixedCase>& cases) {
  for (const FixedCase& c : cases) {
    const Encoded got = EncodeOne(c.line, c.bits, 0x100, 2);
    EXPECT_EQ(got.failed, c.fails) << "'" << c.line << "' (" << c.bits << "-bit)";
    EXPECT_EQ(HexBytes(got.bytes), HexBytes(ParseHexBytes(c.want)))
        << "'" << c.line << "' (" << c.bits << "-bit)";
  }
}

TEST(FixedForm, ConstantsIgnoreWhatFollows) {
  CheckCases({
      {16, "AAA", "37", false},     {16, "AAS", "3F", false},  {16, "DAA", "27", false},
      {16, "DAS", "2F", false},     {16, "CLD", "FC", false},  {16, "CLI", "FA", false},
      {16, "STC", "F9", false},     {16, "STI", "FB", false},  {16, "HLT", "F4", false},
      {16, "NOP", "90", false},     {16, "SAHF", "9E", false}, {16, "LEAVE", "C9", false},
      {16, "EMMS", "0F 77", false}, {32, "NOP", "90", false},  {32, "LEAVE", "C9", false},
      {32, "EMMS", "0F 77", false}, {16, "NOP AX,BX", "90", false},
      // Shortened spellings the dispatch accepts.
      {16, "LEAV", "C9", false},    {16, "SAH", "9E", false},  {16, "EMM", "0F 77", false},
  });
}

TEST(FixedForm, AsciiAdjustAndInterrupt) {
  CheckCases({
      {16, "AAM", "D4 0A", false},
      {16, "AAD", "D5 0A", false},
      {16, "AAD 8", "D5 08", false},
      {32, "AAM #16", "D4 10", false},
      // Blanks before the operand are skipped; a blank with nothing behind it
      // (a comment was cut off) keeps base 10.
      {16, "AAM   8", "D4 08", false},
      {16, "AAD ", "D5 0A", false},
      {16, "INT 21", "CD 21", false},
      {16, "INT 3", "CD 03", false},
      {32, "INT  #16", "CD 10", false},
      {16, "INT 1FF", "CD FF", false},
      {16, "INT", "", true},
      {16, "INT ", "", true},
  });
}

TEST(FixedForm, EnterAndTheReturnFamily) {
  CheckCases({
      {16, "ENTER 10,0", "C8 10 00 00", false},
      {16, "ENTER #16,1", "C8 10 00 01", false},
      {32, "ENTER 1234, 3", "C8 34 12 03", false},
      {16, "ENTER 10 2", "C8 10 00 02", false},
      {16, "ENTER", "", true},
      {16, "ENTER ", "", true},
      // Without its level the line fails, its four bytes counted.
      {16, "ENTER 10", "C8 10 00 00", true},
      {16, "ENTER 10,", "C8 10 00 00", true},
      {16, "RET", "C3", false},
      {16, "RETF", "CB", false},
      {32, "RET", "C3", false},
      {16, "RET ", "C3", false},
      {16, "RET 4", "C2 04 00", false},
      {16, "RETF 4", "CA 04 00", false},
      {32, "RETF #10", "CA 0A 00", false},
      {16, "RETN 4", "C2 04 00", false},
      {16, "RETN", "C2 00 00", false},
      {32, "RETN 1234", "C2 34 12", false},
      {16, "RETND", "", true},
      {16, "RETFD", "", true},
      {32, "RETND 4", "", true},
  });
}

TEST(FixedForm, StackAndFlagGroupFollowTheCodeSize) {
  CheckCases({
      {16, "PUSHA", "60", false},    {32, "PUSHA", "66 60", false},
      {16, "PUSHAD", "66 60", false}, {32, "PUSHAD", "60", false},
      {16, "POPA", "61", false},     {32, "POPA", "66 61", false},
      {16, "POPAD", "66 61", false}, {32, "POPAD", "61", false},
      {16, "PUSHF", "9C", false},    {32, "PUSHF", "66 9C", false},
      {16, "PUSHFD", "66 9C", false}, {32, "PUSHFD", "9C", false},
      {16, "POPF", "9D", false},     {32, "POPF", "66 9D", false},
      {16, "POPFD", "66 9D", false}, {32, "POPFD", "9D", false},
  });
}

TEST(FixedForm, StringInstructionsTakeTheirSizeLetter) {
  CheckCases({
      {16, "MOVSB", "A4", false}, {16, "MOVSW", "A5", false}, {16, "MOVSD", "66 A5", false},
      {32, "MOVSB", "A4", false}, {32, "MOVSW", "66 A5", false}, {32, "MOVSD", "A5", false},
      {16, "LODSB", "AC", false}, {16, "LODSW", "AD", false}, {16, "LODSD", "66 AD", false},
      {32, "LODSW", "66 AD", false}, {32, "LODSD", "AD", false},
      {16, "STOSB", "AA", false}, {16, "STOSW", "AB", false}, {16, "STOSD", "66 AB", false},
      {32, "STOSW", "66 AB", false}, {32, "STOSD", "AB", false},
      {16, "CMPSB", "A6", false}, {32, "CMPSB", "A6", false},
      // Recognised, not encoded.
      {16, "CMPSW", "", false}, {32, "CMPSD", "", false},
  });
}

TEST(FixedForm, RepeatPrefixLines) {
  CheckCases({
      {16, "REP MOVSB", "F3 A4", false},
      {16, "REP MOVSD", "F3 66 A5", false},
      {32, "REP MOVSW", "F3 66 A5", false},
      {32, "REP MOVSD", "F3 A5", false},
      {16, "REP STOSW", "F3 AB", false},
      {32, "REP STOSB", "F3 AA", false},
      {16, "REP OUTSB", "F3 6E", false},
      {32, "REP OUTSW", "F3 66 6F", false},
      {16, "REP OUTSD", "F3 66 6F", false},
      {16, "REPE CMPSB", "F3 A6", false},
      {16, "REPZ CMPSW", "F3 A7", false},
      {32, "REPE CMPSD", "F3 A7", false},
      {16, "REP INSB", "F3 6C", false},
      {32, "REP INSW", "F3 66 6D", false},
      {16, "REP INSD", "F3 66 6D", false},
      {32, "REP   LODSD", "F3 AD", false},
      {16, "REP LODSB", "F3 AC", false},
      {16, "REP LODSW", "F3 AD", false},
      // REPNE and REPNZ repeat while not equal.
      {16, "REPNE CMPSB", "F2 A6", false},
      {32, "REPNZ SCASB", "F2", false},
      // A bare prefix where the Part gives one.
      {16, "REP", "F3", false},
      {16, "REP ", "F3", false},
      {16, "REP FOO", "F3", false},
      {16, "REP CMPSX", "F3", false},
      {16, "REP OUTS", "F3", false},
      // A LODS, STOS or MOVS word without a size letter fails, F3 counted.
      {16, "REP STOSX", "F3", true},
      {16, "REP LODS", "F3", true},
      {32, "REP MOVSQ", "F3", true},
  });
}


// REP before any word: the prefix first, then at most one string opcode
// behind its size prefix; a failing line keeps only the prefix.
TEST(FixedForm, RepeatPrefixBeforeAnyWord) {
  const char* words[] = {"", "M", "MOV", "MOVS", "MOVSX", "OUT", "OUTSQ", "CMPS", "CMPSB", "STOS", "STOSZ",
                         "LODS", "LODSQ", "INS", "INSB", "INSX", "IN", "NOP", "'A'", "#12", "@@", "[SI]",
                         "STOSB,1", "REP MOVSB"};
  for (const char* prefix : {"REP", "REPE", "REPNE", "REPZ", "REPNZ", "REPX"}) {
    const uint8_t first = std::string(prefix).rfind("REPN", 0) == 0 ? 0xF2 : 0xF3;
    for (const char* word : words) {
      for (int bits : {16, 32}) {
        const std::string line = std::string(prefix) + " " + word;
        const Encoded got = EncodeOne(line, bits, 0x100, 2);
        ASSERT_FALSE(got.bytes.empty()) << line;
        EXPECT_EQ(got.bytes[0], first) << line;
        EXPECT_LE(got.bytes.size(), 3u) << line;
        if (got.failed) {
          EXPECT_EQ(got.bytes.size(), 1u) << line;
        }
      }
    }
  }
}

// The encoders read a line only up to its NUL: each one gets its line in a
// buffer of exactly that size, so a read beyond it is caught by the address
// sanitizer. Trailing blanks and quotes are the risky endings.
TEST(FixedForm, EncodersReadNothingBeyondTheLine) {
  struct Direct {
    const char* line;
    int32_t (*encode)(AsmLineContext&, char*);
  };
  const Direct cases[] = {
      {"AAD ", [](AsmLineContext& c, char* l) { return EncodeAsciiAdjust(c, l, 0xD5); }},
      {"AAM 1", [](AsmLineContext& c, char* l) { return EncodeAsciiAdjust(c, l, 0xD4); }},
      {"INT '", [](AsmLineContext& c, char* l) { return EncodeInt(c, l); }},
      {"INT  ", [](AsmLineContext& c, char* l) { return EncodeInt(c, l); }},
      {"ENTER 1,", [](AsmLineContext& c, char* l) { return EncodeEnter(c, l); }},
      {"ENTER 1, '", [](AsmLineContext& c, char* l) { return EncodeEnter(c, l); }},
      {"RETN ", [](AsmLineContext& c, char* l) { return EncodeRet(c, l, 0xC2); }},
      {"RET 'AB", [](AsmLineContext& c, char* l) { return EncodeRet(c, l, 0xC3); }},
      {"RETND", [](AsmLineContext& c, char* l) { return EncodeRet(c, l, 0xC2); }},
      {"LOD", [](AsmLineContext& c, char* l) { return EncodeString(c, l, 0xAC); }},
      {"MOVSW", [](AsmLineContext& c, char* l) { return EncodeString(c, l, 0xA4); }},
      {"REP ", [](AsmLineContext& c, char* l) { return EncodeRep(c, l); }},
      {"REP STOS", [](AsmLineContext& c, char* l) { return EncodeRep(c, l); }},
      {"REP IN", [](AsmLineContext& c, char* l) { return EncodeRep(c, l); }},
      {"NOP", [](AsmLineContext& c, char* l) { return EncodeConstant(c, l, 0x90, 1); }},
      {"PUSHA", [](AsmLineContext& c, char* l) { return EncodeStackFlags(c, l, 0x60, 1); }},
  };
  for (const Direct& d : cases) {
    std::vector<char> exact(d.line, d.line + std::strlen(d.line) + 1);
    AsmLineContext ctx{};
    ctx.Mode = 1;
    ctx.Pass = 2;
    const int32_t result = d.encode(ctx, exact.data());
    EXPECT_TRUE(result == -1 || ctx.ByteCount > 0) << d.line;
  }
}

}  // namespace
