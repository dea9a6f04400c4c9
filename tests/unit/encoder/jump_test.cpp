// Jumps, calls and loops in small whole programs through the compile driver:
// the displacement of each form to labels before and after it, the anonymous
// label, numbers of every width, far addresses, and the lines that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "encode_exact.h"
#include "jump_program.h"
#include "two_operand_cases.h"

namespace {

using twoone::kFails;

// A data line of n zero bytes: puts the next line n bytes further on.
std::string Fill(int n) {
  std::string line = "DB 0";
  for (int i = 1; i < n; ++i) line += ",0";
  return line;
}

struct JumpCase {
  int bits;
  uint32_t origin;
  std::vector<std::string> body;  // the program after its ORG and BITS lines
  int check;                      // the body line (1-based) whose bytes are checked
  const char* want;               // its bytes, or kFails: the compilation stops at that line
  const char* reason = "";        // for kFails: why
};

std::vector<std::string> WithHeader(const JumpCase& c) {
  char org[32];
  std::snprintf(org, sizeof org, "[ORG %X]", c.origin);
  std::vector<std::string> lines = {org, c.bits == 32 ? "[BITS 20]" : "[BITS 10]"};
  lines.insert(lines.end(), c.body.begin(), c.body.end());
  return lines;
}

std::string Describe(const JumpCase& c) {
  std::string text = std::to_string(c.bits) + "-bit:";
  for (const std::string& line : c.body) text += " | " + (line.size() > 12 ? line.substr(0, 12) + "..." : line);
  return text;
}

void CheckCases(const std::vector<JumpCase>& cases) {
  for (const JumpCase& c : cases) {
    const CompiledProgram got = CompileProgram(WithHeader(c));
    const uint32_t line = static_cast<uint32_t>(c.check + 2);
    ASSERT_GE(got.lines.size(), line) << Describe(c);
    if (c.want == kFails) {
      EXPECT_TRUE(got.failed && got.failLine == line) << Describe(c) << " failed at " << got.failLine;
      EXPECT_EQ(got.reason, c.reason) << Describe(c);
      EXPECT_TRUE(got.lines[line - 1].empty()) << Describe(c) << " left " << HexBytes(got.lines[line - 1]);
    } else {
      EXPECT_FALSE(got.failed) << Describe(c) << " failed at " << got.failLine << ": " << got.reason;
      EXPECT_EQ(HexBytes(got.lines[line - 1]), HexBytes(ParseHexBytes(c.want))) << Describe(c);
    }
  }
}

TEST(Jump, ConditionalJumpsAreNearWithFixedSize) {
  CheckCases({
      {16, 0x100, {"JE T", Fill(0x1C), "T:", "NOP"}, 1, "0F 84 1C 00"},
      {32, 0x100, {"JE T", Fill(0x1A), "T:", "NOP"}, 1, "0F 84 1A 00 00 00"},
      {16, 0xF0, {"T:", Fill(0x10), "JE T"}, 3, "0F 84 EC FF"},
      {32, 0xF0, {"T:", Fill(0x10), "JNZ T"}, 3, "0F 85 EA FF FF FF"},
      // A label at address 0 is an address like any other.
      {16, 0, {"T:", "JE T"}, 2, "0F 84 FC FF"},
      {16, 0x100, {"@@", "JNZ @@"}, 2, "0F 85 FC FF"},
      {32, 0x100, {"@@", "NOP", "JC @B"}, 3, "0F 82 F9 FF FF FF"},
      // "$n" gives the short displacement n itself; "$" alone or before an
      // operator is the line's address.
      {16, 0x100, {"JNZ $FE"}, 1, "75 FE"},
      {32, 0x100, {"JO $ 7F"}, 1, "70 7F"},
      {16, 0x100, {"JNZ $"}, 1, "0F 85 FC FF"},
      {16, 0x100, {"JNZ $+4"}, 1, "0F 85 00 00"},
      {16, 0x100, {"JNZ SHORT $-2"}, 1, "75 FC"},
      // A number is an absolute target.
      {16, 0x100, {"JE 120"}, 1, "0F 84 1C 00"},
      {16, 0x100, {"JE NOWHERE"}, 1, kFails, "undefined label 'NOWHERE'"},
      {32, 0x100, {"JE"}, 1, kFails, "invalid operands"},
  });
}

TEST(Jump, JmpShortFarNearRegister) {
  CheckCases({
      {16, 0x100, {"START:", Fill(0x10), "JMP START"}, 3, "E9 ED FF"},
      {32, 0x100, {"START:", Fill(0x10), "JMP START"}, 3, "E9 EB FF FF FF"},
      {16, 0x100, {"JMP LATER", "LATER:"}, 1, "E9 00 00"},
      {16, 0x100, {"SELF:", "JMP SELF"}, 2, "E9 FD FF"},
      {16, 0x100, {Fill(4), "@@", Fill(6), "JMP @B"}, 4, "E9 F7 FF"},
      {16, 0x100, {"JMP $0"}, 1, "EB 00"},
      {16, 0x100, {"JMP $"}, 1, "E9 FD FF"},
      {16, 0x100, {"JMP SHORT $"}, 1, "EB FE"},
      {32, 0x100, {"JMP $80"}, 1, "EB 80"},
      // Numbers of every width are absolute targets.
      {16, 0x100, {"JMP 1234"}, 1, "E9 31 11"},
      {16, 0x100, {"JMP #4660"}, 1, "E9 31 11"},
      {32, 0x100, {"JMP 1234"}, 1, "E9 2F 11 00 00"},
      {16, 0x100, {"JMP 0"}, 1, "E9 FD FE"},
      {16, 0x100, {"JMP FFFFFFFF"}, 1, "E9 FC FE"},
      {32, 0x100, {"JMP -1"}, 1, "E9 FA FE FF FF"},
      {32, 0x100, {"JMP 12345678"}, 1, "E9 73 55 34 12"},
      {16, 0x100, {"JMP 123456789"}, 1, kFails, "value 123456789h does not fit in 32 bits"},
      {16, 0x100, {"JMP NOWHERE"}, 1, kFails, "undefined label 'NOWHERE'"},
      {16, 0x100, {"JMP START+2", "START:"}, 1, "E9 02 00"},
      {16, 0x100, {"JMP"}, 1, kFails, "invalid operands"},
      {16, 0x100, {"JMP "}, 1, kFails, "invalid operands"},
      // Far: segment and offset.
      {16, 0x100, {"JMP F000:FFF0"}, 1, "EA F0 FF 00 F0"},
      {32, 0x100, {"JMP F000:FFF0"}, 1, "EA F0 FF 00 00 00 F0"},
      {16, 0x100, {"JMP #10:#20"}, 1, "EA 14 00 0A 00"},
      {32, 0x100, {"JMP 1234:12345"}, 1, "EA 45 23 01 00 34 12"},
      {16, 0x100, {"JMP 1234:12345"}, 1, kFails, "value 12345h does not fit in 16 bits"},
      {16, 0x100, {"JMP 12345:0"}, 1, kFails, "value 12345h does not fit in 16 bits"},
      {16, 0x100, {"JMP 0:XYZ"}, 1, kFails, "undefined label 'XYZ'"},
      {16, 0x100, {"JMP 0:OFFSET T", Fill(3), "T:"}, 1, "EA 08 01 00 00"},
      {32, 0x100, {"JMP 8:ALAMAT T", Fill(1), "T:"}, 1, "EA 08 01 00 00 08 00"},
      {16, 0x100, {"JMP 0:OFFSET NOWHERE"}, 1, kFails, "undefined label 'NOWHERE'"},
      // Through a register, FF /4 with the operand-size rule.
      {16, 0x100, {"JMP AX"}, 1, "FF E0"},
      {16, 0x100, {"JMP EBX"}, 1, "66 FF E3"},
      {32, 0x100, {"JMP EBX"}, 1, "FF E3"},
      {32, 0x100, {"JMP DI"}, 1, "66 FF E7"},
  });
}

TEST(Jump, CallNearFarRegisterMemory) {
  CheckCases({
      {16, 0x100, {Fill(5), "CALL PRINT", Fill(0xF8), "PRINT:"}, 2, "E8 F8 00"},
      {32, 0x100, {"PRINT:", "CALL PRINT"}, 2, "E8 FB FF FF FF"},
      {16, 0x100, {"@@", "CALL @B"}, 2, "E8 FD FF"},
      {16, 0x100, {"CALL 1234:5678"}, 1, "9A 78 56 34 12"},
      {32, 0x100, {"CALL 1234:5678"}, 1, "9A 78 56 00 00 34 12"},
      {16, 0x100, {"@@", "CALL 0:@@"}, 2, "9A 00 01 00 00"},
      {16, 0x100, {"CALL 1234:12345"}, 1, kFails, "value 12345h does not fit in 16 bits"},
      {16, 0x100, {"CALL 1234:XY"}, 1, kFails, "undefined label 'XY'"},
      {16, 0x100, {"CALL AX"}, 1, "FF D0"},
      {16, 0x100, {"CALL EBX"}, 1, "66 FF D3"},
      {32, 0x100, {"CALL AX"}, 1, "66 FF D0"},
      {32, 0x100, {"CALL EBX"}, 1, "FF D3"},
      {16, 0x100, {"CALL [SI]"}, 1, "FF 14"},
      {16, 0x100, {"CALL [DI]"}, 1, "FF 15"},
      {32, 0x100, {"CALL [SI]"}, 1, "67 FF 14"},
      {16, 0x100, {"CALL [EBX]"}, 1, "67 FF 13"},
      {32, 0x100, {"CALL F.[EBX]"}, 1, "FF 1B"},
      {32, 0x100, {"CALL [EBX+4]"}, 1, "FF 53 04"},
      {16, 0x100, {"CALL [EBX+4]"}, 1, "67 FF 53 04"},
      {32, 0x100, {"CALL [EBP]"}, 1, "FF 55 00"},
      {16, 0x100, {"CALL NOWHERE"}, 1, kFails, "undefined label 'NOWHERE'"},
      {16, 0x100, {"CALL 1234"}, 1, "E8 31 11"},
      {16, 0x100, {"CALL [NOWHERE]"}, 1, kFails, "undefined label 'NOWHERE'"},
      {16, 0x100, {"CALL"}, 1, kFails, "invalid operands"},
  });
}

TEST(Jump, LoopRangeHoldsOnceAddressesAreFinal) {
  CheckCases({
      {16, 0x100, {Fill(8), "AGAIN:", Fill(8), "LOOP AGAIN"}, 4, "E2 F6"},
      {32, 0x100, {"T:", Fill(0x7E), "LOOP T"}, 3, "E2 80"},
      {16, 0x100, {"T:", Fill(0x7F), "LOOP T"}, 3, kFails, "short jump out of range (-129 bytes)"},
      {16, 0x100, {"LOOP T", Fill(0x7F), "T:"}, 1, "E2 7F"},
      {16, 0x100, {"LOOP T", Fill(0x80), "T:"}, 1, kFails, "short jump out of range (128 bytes)"},
      {16, 0x100, {"LOOP NOWHERE"}, 1, kFails, "undefined label 'NOWHERE'"},
      {16, 0x100, {"LOOP 120"}, 1, "E2 1E"},
      {16, 0x100, {"LOOP"}, 1, kFails, "invalid operands"},
  });
}

// In the first pass of a first compilation a forward label still holds 0, far
// out of LOOP's range; only the second pass's address counts. A compilation
// after it sees the first one's (origin-free) addresses in its first pass.
TEST(Jump, ForwardLoopOnFirstAndLaterCompilations) {
  const std::vector<std::string> program = {"[ORG 7C00]", "LOOP FWD", "NOP", "FWD:", "NOP"};
  for (int runs = 1; runs <= 2; ++runs) {
    const CompiledProgram got = CompileProgram(program, runs);
    EXPECT_FALSE(got.failed) << runs << " compilation(s), failed at " << got.failLine;
    EXPECT_EQ(HexBytes(got.image), "E2 01 90 90") << runs << " compilation(s)";
  }
}

// "@B" before any "@@" line names no line, and no "@@" further down is
// taken for it: the line fails.
TEST(Jump, AnonymousLabelBeforeAnyAnonymousLine) {
  const CompiledProgram got = CompileProgram({"[ORG 100]", "JMP @B", "NOP", "@@", "NOP", "JMP @B"});
  EXPECT_TRUE(got.failed);
  EXPECT_EQ(got.failLine, 2u);
  EXPECT_EQ(got.reason, "no anonymous label before this line");
  EXPECT_EQ(got.faults.size(), 1u);
  EXPECT_EQ(HexBytes(got.lines[5]), "E9 FC FF");
}

// Ragged jump operands read nothing past the line's NUL (the record has no
// labels, so every name is unknown), and each line gives a whole result.
TEST(Jump, LinesReadNothingBeyondTheirEnd) {
  for (const char* line : {"JE $", "JE $ ", "JE '", "JE", "JE @", "JMP $", "JMP $'A", "JMP ", "JMP 1:",
                           "JMP 1:OFFS", "JMP '", "JMP -", "JMP #", "JMP #B", "JMP E", "CALL ", "CALL 1:",
                           "CALL 1:@", "CALL @", "CALL E", "CALL F.", "LOOP ", "LOOP X", "LOOP"}) {
    const Encoded got = EncodeExact(line, 16);
    EXPECT_TRUE(WholeResult(got)) << line << ": " << HexBytes(got.bytes) << " / " << got.reason;
    EXPECT_TRUE(got.failed || !got.bytes.empty()) << line << " gave nothing and did not fail";
  }
}

}  // namespace
