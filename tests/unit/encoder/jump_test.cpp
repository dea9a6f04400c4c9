// Jumps, calls and loops in small whole programs through the compile driver:
// the displacement of each form to labels before and after it, the anonymous
// label, numbers of every width, far addresses, and the lines that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "encoder/instruction_encoders.h"
#include "jump_program.h"

namespace {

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
  const char* want;               // its bytes (also those a failing line leaves counted)
  bool fails;                     // the compilation stops at that line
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
    if (c.fails) {
      EXPECT_TRUE(got.failed && got.failLine == line) << Describe(c) << " failed at " << got.failLine;
    } else {
      EXPECT_FALSE(got.failed) << Describe(c) << " failed at " << got.failLine;
    }
    ASSERT_GE(got.lines.size(), line) << Describe(c);
    EXPECT_EQ(HexBytes(got.lines[line - 1]), HexBytes(ParseHexBytes(c.want))) << Describe(c);
  }
}

TEST(Jump, ConditionalJumpsAreNearWithFixedSize) {
  CheckCases({
      {16, 0x100, {"JE T", Fill(0x1C), "T:", "NOP"}, 1, "0F 84 1C 00", false},
      {32, 0x100, {"JE T", Fill(0x1A), "T:", "NOP"}, 1, "0F 84 1A 00 00 00", false},
      {16, 0xF0, {"T:", Fill(0x10), "JE T"}, 3, "0F 84 EC FF", false},
      {32, 0xF0, {"T:", Fill(0x10), "JNZ T"}, 3, "0F 85 EA FF FF FF", false},
      // A label at address 0 is an address like any other.
      {16, 0, {"T:", "JE T"}, 2, "0F 84 FC FF", false},
      {16, 0x100, {"@@", "JNZ @@"}, 2, "0F 85 FC FF", false},
      {32, 0x100, {"@@", "NOP", "JC @B"}, 3, "0F 82 F9 FF FF FF", false},
      // "$" gives the short displacement itself.
      {16, 0x100, {"JNZ $FE"}, 1, "75 FE", false},
      {32, 0x100, {"JO $ 7F"}, 1, "70 7F", false},
      {16, 0x100, {"JNZ $"}, 1, "75 00", false},
      // No label: the line fails with its bytes counted, so nothing shifts.
      {16, 0x100, {"JE NOWHERE"}, 1, "0F 84 FB FE", true},
      {16, 0x100, {"JE 120"}, 1, "0F 84 FB FE", true},
      {32, 0x100, {"JE"}, 1, "0F 84 F9 FE FF FF", true},
  });
}

TEST(Jump, JmpShortFarNearRegister) {
  CheckCases({
      {16, 0x100, {"START:", Fill(0x10), "JMP START"}, 3, "E9 ED FF", false},
      {32, 0x100, {"START:", Fill(0x10), "JMP START"}, 3, "E9 EB FF FF FF", false},
      {16, 0x100, {"JMP LATER", "LATER:"}, 1, "E9 00 00", false},
      {16, 0x100, {"SELF:", "JMP SELF"}, 2, "E9 FD FF", false},
      {16, 0x100, {Fill(4), "@@", Fill(6), "JMP @B"}, 4, "E9 F7 FF", false},
      {16, 0x100, {"JMP $0"}, 1, "EB 00", false},
      {16, 0x100, {"JMP $"}, 1, "EB 00", false},
      {32, 0x100, {"JMP $80"}, 1, "EB 80", false},
      // Numbers of every width are absolute targets; a word that is neither a
      // label nor a number fails the line.
      {16, 0x100, {"JMP 1234"}, 1, "E9 31 11", false},
      {16, 0x100, {"JMP #4660"}, 1, "E9 31 11", false},
      {32, 0x100, {"JMP 1234"}, 1, "E9 2F 11 00 00", false},
      {16, 0x100, {"JMP 0"}, 1, "E9 FD FE", false},
      {16, 0x100, {"JMP FFFFFFFF"}, 1, "E9 FC FE", false},
      {32, 0x100, {"JMP -1"}, 1, "E9 FA FE FF FF", false},
      {32, 0x100, {"JMP 12345678"}, 1, "E9 73 55 34 12", false},
      {16, 0x100, {"JMP 123456789"}, 1, "", true},
      {16, 0x100, {"JMP NOWHERE"}, 1, "", true},
      {16, 0x100, {"JMP START+2", "START:"}, 1, "", true},
      {16, 0x100, {"JMP"}, 1, "", true},
      {16, 0x100, {"JMP "}, 1, "", true},
      // Far: segment and offset.
      {16, 0x100, {"JMP F000:FFF0"}, 1, "EA F0 FF 00 F0", false},
      {32, 0x100, {"JMP F000:FFF0"}, 1, "EA F0 FF 00 00 00 F0", false},
      {16, 0x100, {"JMP #10:#20"}, 1, "EA 14 00 0A 00", false},
      {32, 0x100, {"JMP 1234:12345"}, 1, "EA 45 23 01 00 34 12", false},
      {16, 0x100, {"JMP 1234:12345"}, 1, "", true},
      {16, 0x100, {"JMP 12345:0"}, 1, "", true},
      {16, 0x100, {"JMP 0:XYZ"}, 1, "", true},
      {16, 0x100, {"JMP 0:OFFSET T", Fill(3), "T:"}, 1, "EA 08 01 00 00", false},
      {32, 0x100, {"JMP 8:ALAMAT T", Fill(1), "T:"}, 1, "EA 08 01 00 00 08 00", false},
      {16, 0x100, {"JMP 0:OFFSET NOWHERE"}, 1, "", true},
      // Through a register, FF /4 with the operand-size rule.
      {16, 0x100, {"JMP AX"}, 1, "FF E0", false},
      {16, 0x100, {"JMP EBX"}, 1, "66 FF E3", false},
      {32, 0x100, {"JMP EBX"}, 1, "FF E3", false},
      {32, 0x100, {"JMP DI"}, 1, "66 FF E7", false},
  });
}

TEST(Jump, CallNearFarRegisterMemory) {
  CheckCases({
      {16, 0x100, {Fill(5), "CALL PRINT", Fill(0xF8), "PRINT:"}, 2, "E8 F8 00", false},
      {32, 0x100, {"PRINT:", "CALL PRINT"}, 2, "E8 FB FF FF FF", false},
      {16, 0x100, {"@@", "CALL @B"}, 2, "E8 FD FF", false},
      {16, 0x100, {"CALL 1234:5678"}, 1, "9A 78 56 34 12", false},
      {32, 0x100, {"CALL 1234:5678"}, 1, "9A 78 56 00 00 34 12", false},
      {16, 0x100, {"@@", "CALL 0:@@"}, 2, "9A 00 01 00 00", false},
      {16, 0x100, {"CALL 1234:12345"}, 1, "", true},
      {16, 0x100, {"CALL 1234:XY"}, 1, "", true},
      {16, 0x100, {"CALL AX"}, 1, "FF D0", false},
      {16, 0x100, {"CALL EBX"}, 1, "66 FF D3", false},
      {32, 0x100, {"CALL AX"}, 1, "66 FF D0", false},
      {32, 0x100, {"CALL EBX"}, 1, "FF D3", false},
      {16, 0x100, {"CALL [SI]"}, 1, "FF 14", false},
      {16, 0x100, {"CALL [DI]"}, 1, "FF 15", false},
      {32, 0x100, {"CALL [SI]"}, 1, "67 FF 14", false},
      {16, 0x100, {"CALL [EBX]"}, 1, "67 FF 13", false},
      {32, 0x100, {"CALL F.[EBX]"}, 1, "FF 1B", false},
      {32, 0x100, {"CALL [EBX+4]"}, 1, "FF 53 04", false},
      {16, 0x100, {"CALL [EBX+4]"}, 1, "67 FF 53 04", false},
      {32, 0x100, {"CALL [EBP]"}, 1, "FF 55 00", false},
      {16, 0x100, {"CALL NOWHERE"}, 1, "", true},
      {16, 0x100, {"CALL 1234"}, 1, "", true},
      {16, 0x100, {"CALL [NOWHERE]"}, 1, "", true},
      {16, 0x100, {"CALL"}, 1, "", true},
  });
}

TEST(Jump, LoopRangeHoldsOnceAddressesAreFinal) {
  CheckCases({
      {16, 0x100, {Fill(8), "AGAIN:", Fill(8), "LOOP AGAIN"}, 4, "E2 F6", false},
      {32, 0x100, {"T:", Fill(0x7E), "LOOP T"}, 3, "E2 80", false},
      {16, 0x100, {"T:", Fill(0x7F), "LOOP T"}, 3, "", true},
      {16, 0x100, {"LOOP T", Fill(0x7F), "T:"}, 1, "E2 7F", false},
      {16, 0x100, {"LOOP T", Fill(0x80), "T:"}, 1, "", true},
      {16, 0x100, {"LOOP NOWHERE"}, 1, "", true},
      {16, 0x100, {"LOOP 120"}, 1, "", true},
      {16, 0x100, {"LOOP"}, 1, "", true},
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

// "@@" before any "@@" line: in pass 2 the jump goes to the last "@@" of
// pass 1, the most recent one the encoder has seen; nothing is read beyond.
TEST(Jump, AnonymousLabelBeforeAnyAnonymousLine) {
  const CompiledProgram got = CompileProgram({"[ORG 100]", "JMP @B", "NOP", "@@", "NOP"});
  EXPECT_FALSE(got.failed);
  EXPECT_EQ(HexBytes(got.image), "E9 01 00 90 90");
}

// Each encoder gets its line in a buffer of exactly that size (no zeros
// behind it), so the address sanitizer catches any read beyond the NUL. The
// record has no labels: every name is unknown.
TEST(Jump, EncodersReadNothingBeyondTheLine) {
  struct Direct {
    const char* line;
    int family;  // 0 Jcc, 1 JMP, 2 CALL, 3 LOOP
  };
  const Direct cases[] = {
      {"JE $", 0},     {"JE $ ", 0},       {"JE '", 0},        {"JE", 0},         {"JE @", 0},
      {"JMP $", 1},    {"JMP $'A", 1},     {"JMP ", 1},        {"JMP 1:", 1},     {"JMP 1:OFFS", 1},
      {"JMP '", 1},    {"JMP -", 1},       {"JMP #", 1},       {"JMP #B", 1},     {"JMP E", 1},
      {"CALL ", 2},    {"CALL 1:", 2},     {"CALL 1:@", 2},    {"CALL @", 2},     {"CALL E", 2},
      {"CALL F.", 2},  {"LOOP ", 3},       {"LOOP X", 3},      {"LOOP", 3},
  };
  for (const Direct& d : cases) {
    std::vector<char> exact(d.line, d.line + std::strlen(d.line) + 1);
    WorkbenchState state{};
    AsmLineContext ctx{};
    ctx.Mode = 1;
    ctx.Pass = 2;
    int32_t result = 0;
    switch (d.family) {
      case 0: result = EncodeJcc(ctx, exact.data(), 0x74, state); break;
      case 1: result = EncodeJmp(ctx, exact.data(), state); break;
      case 2: result = EncodeCall(ctx, exact.data(), state); break;
      default: result = EncodeLoop(state, ctx, exact.data()); break;
    }
    EXPECT_TRUE(result == -1 || ctx.ByteCount > 0) << d.line;
  }
}

}  // namespace
