// The line encoder's own lines: directives, "@@", label lines, data lines,
// the result protocol and the unset code size. Data bytes are checked
// against nasm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoder/line_encoder.h"
#include "reference.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

// One context can take several lines in a row. What a line sets, such as the code size or the
// anonymous label, stays for the next one, while Failed and Bytes describe the last line run.
struct LineRun {
  AsmLineContext ctx;
};

// Runs one line through EncodeLine.
ByteList Encode(LineRun& run, const std::string& text) {
  // The text is handed over as a C string, so it ends at its first NUL.
  EncodeLine(run.ctx, text.c_str());
  return run.ctx.Bytes;
}

// Why the last line failed, as the user reads it.
std::string Reason(const LineRun& run) {
  // The buffer starts zeroed, so it reads as an empty string if nothing is written to it.
  char text[128] = {};
  FormatFault(run.ctx.Fault, text, sizeof text);
  return text;
}

// Each case starts from its own context, so no directive leaks from one case into the next. The
// Directives cases count on Origin starting at 0, and tests that need other values set them
// afterwards.
LineRun Fresh(CodeSize code = CodeSize::k16) {
  LineRun run{};
  run.ctx.Code = code;
  run.ctx.Pass = 2;
  return run;
}

// Directives act only through the context and give no bytes. Accepted lines are checked for the
// origin and code size they leave behind, refused ones for leaving both alone.
TEST(LineEncoder, Directives) {
  struct Case {
    const char* line;
    uint32_t origin;
    CodeSize code;
  };
  constexpr CodeSize k16 = CodeSize::k16, k32 = CodeSize::k32;
  // A bare number is hexadecimal and # makes it decimal: "[ORG 100]" and "[ASLI #256]" both give
  // 0x100. BITS also takes the plain spellings 16 and 32, so "[BITS 20]" and "[BITS 32]" both
  // select 32-bit code. The closing bracket may be left out, and a MODE line changes nothing.
  const Case cases[] = {
      {"[ORG 100]", 0x100, k16},   {"[ASLI #256]", 0x100, k16}, {"[ORG 100", 0x100, k16},
      {"[ ORG 7C00 ]", 0x7C00, k16}, {"[BITS 20]", 0, k32},     {"[BITS #32]", 0, k32},
      {"[BITS 10]", 0, k16},       {"[BITS #16]", 0, k16},      {"[BITS 16]", 0, k16},
      {"[BITS 32]", 0, k32},       {"[BITS 0x20]", 0, k32},     {"[BITS 20h]", 0, k32},
      {"[MODE 16]", 0, k16},       {"[MODE]", 0, k16},          {"[", 0, k16},
      {"[ ]", 0, k16},             {"[]", 0, k16},              {"[ASLI#256]", 0x100, k16},
      {"[ASLI100]", 0x100, k16},   {"[MODE16]", 0, k16},        {"[BITS20]", 0, k32},
  };
  for (const Case& c : cases) {
    LineRun run = Fresh();
    EXPECT_TRUE(Encode(run, c.line).empty()) << c.line;
    EXPECT_EQ(run.ctx.Origin, c.origin) << c.line;
    EXPECT_EQ(run.ctx.Code, c.code) << c.line;
    EXPECT_FALSE(run.ctx.Failed) << c.line;
  }
  // Any other word fails on its line, a misspelt one too (a BITZ that left
  // the code 16-bit), and leaves the origin and code size as they were.
  struct Refused {
    const char* line;
    const char* reason;
  };
  // The whole word is compared, so a known directive with letters added or cut off is unknown. A
  // number that touches the word is split off for ASLI, MODE and BITS but not for ORG: "[ORG100]"
  // is refused.
  const Refused refused[] = {
      {"[BITZ 20]", "unknown directive 'BITZ'"},    {"[RADIX 10]", "unknown directive 'RADIX'"},
      {"[FOO BAR]", "unknown directive 'FOO'"},     {"[FOO 1]", "unknown directive 'FOO'"},
      {"[OR", "unknown directive 'OR'"},            {"[ORG100]", "unknown directive 'ORG100'"},
      {"[ORIGIN 100]", "unknown directive 'ORIGIN'"}, {"[MODEX]", "unknown directive 'MODEX'"},
      {"[BITSX]", "unknown directive 'BITSX'"},     {"[#5]", "directive expected"},
      {"[ORG]", "number expected"},
      {"[CASE]", "invalid operands"},               {"[OPTIMIZE MAYBE]", "invalid operands"},
  };
  for (const Refused& r : refused) {
    // Code size and origin both differ from what Fresh gives by default, so a refused line that
    // reset them would show.
    LineRun run = Fresh(CodeSize::k32);
    run.ctx.Origin = 0x100;
    EXPECT_TRUE(Encode(run, r.line).empty()) << r.line;
    EXPECT_TRUE(run.ctx.Failed) << r.line;
    EXPECT_EQ(Reason(run), r.reason) << r.line;
    EXPECT_EQ(run.ctx.Origin, 0x100u) << r.line;
    EXPECT_EQ(run.ctx.Code, CodeSize::k32) << r.line;
  }
  // Any other code size fails on its own line and leaves the size as it was.
  for (const char* line : {"[BITS]", "[BITS 8]", "[BITS 16h]", "[BITS 64]", "[BITS X]"}) {
    // The h suffix forces hexadecimal: "[BITS 16h]" means 22 and is refused, while "[BITS 20h]" in
    // the table above means 32 and passes.
    LineRun run = Fresh();
    run.ctx.Code = CodeSize::k32;
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_TRUE(run.ctx.Failed) << line;
    EXPECT_EQ(Reason(run), "[BITS n] takes 16 or 32") << line;
    EXPECT_EQ(run.ctx.Code, CodeSize::k32) << line;
  }
}

// "@@" records Origin + Location as the anonymous label: 0x100 + 0x20 = 0x120, replacing the 7 set
// beforehand.
TEST(LineEncoder, AnonymousLabel) {
  LineRun run = Fresh();
  run.ctx.Origin = 0x100;
  run.ctx.Location = 0x20;
  run.ctx.AnonLabel = 7;
  EXPECT_TRUE(Encode(run, "@@").empty());
  EXPECT_EQ(run.ctx.AnonLabel, 0x120u);
  EXPECT_FALSE(run.ctx.Failed);
  EXPECT_EQ(run.ctx.Origin, 0x100u);
  EXPECT_EQ(run.ctx.Location, 0x20u);
  // An instruction after "@@:" is assembled like one after any label.
  run.ctx.Location = 0x30;
  // The label takes the address where the line starts, 0x100 + 0x30 = 0x130, not the one after the
  // NOP.
  EXPECT_EQ(HexBytes(Encode(run, "@@: NOP")), "90");
  EXPECT_EQ(run.ctx.AnonLabel, 0x130u);
  EXPECT_FALSE(run.ctx.Failed);
  // A line that is no "@@" does not vanish.
  for (const char* line : {"@X", "@"}) {
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_TRUE(run.ctx.Failed) << line;
    EXPECT_NE(run.ctx.Fault.Code, kFaultNone) << line;
  }
}

// An empty expectation means the line succeeds without bytes. In "DW DB" the second word is read
// as the number 0xDB and stored low byte first, giving DB 00.
TEST(LineEncoder, LabelLinesAndLinesThatAreNoInstruction) {
  CheckCases({
      {16, "START:", ""},
      {16, "NOPE:", ""},
      {16, "MAIN PROC", ""},
      {16, "MSG DATA", ""},
      {16, "X LABEL", ""},
      {16, "START: MOV AX,1", "B8 01 00"},
      {16, "START:  NOP", "90"},
      // A data word first is data: its items may be numbers that spell one.
      {16, "DB DB,DD", "DB DD"},
      {16, "DW DB", "DB 00"},
      {16, "DD DD", "DD 00 00 00"},
      {16, "123", kFails, "not an instruction"},
      {16, "?", kFails, "not an instruction"},
      {16, "\"", kFails, "not an instruction"},
      {16, ",,,", kFails, "not an instruction"},
      {16, "CPUID", "0F A2"},
      {16, "JCXZ X", kFails, "undefined label 'X'"},
  });
}

TEST(LineEncoder, DataLinesMatchTheReference) {
  struct Case {
    const char* line;
    const char* nasm;
  };
  // Items may be parted by commas or blanks. DW "AB",1 gives 41 42 01 00, and DD "A" "B" 2 gives
  // three dwords: 41, 42 and 2, each followed by three zero bytes.
  const Case cases[] = {
      {"DB 41,42,43", "db 0x41,0x42,0x43"},
      {"DB 1,2,3", "db 1,2,3"},
      {"DD 1 2", "dd 1,2"},
      {"DW FFFF", "dw 0xffff"},
      {"DB #255", "db 255"},
      {"DW 1234", "dw 0x1234"},
      {"DD #10", "dd 10"},
      {"DB 1, 2 ,3", "db 1,2,3"},
      {"DD #-1", "dd -1"},
      {"DB #B1010", "db 0b1010"},
      {"DB \"HI\"", "db 'HI'"},
      {"DB \"ABC\",0", "db 'ABC',0"},
      {"DB 0D,0A,\"X$\"", "db 13,10,'X$'"},
      {"DB 'A'", "db 'A'"},
      {"DB 'AB',0", "db 'AB',0"},
      // In DW and DD a string fills whole units, padded with zeros.
      {"DW \"AB\",1", "dw 'AB',1"},
      {"DD \"A\" \"B\" 2", "dd 'A','B',2"},
      {"DB \"A,B;C\" 7", "db 'A,B;C',7"},
      {"DB \"\",5", "db 5"},
  };
  std::vector<std::string> nasm;
  for (const Case& c : cases) nasm.push_back(c.nasm);
  // The whole table goes to the reference in one batch, and want[i] belongs to cases[i], so the
  // order must be kept.
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasm, 16);
  for (size_t i = 0; i < std::size(cases); ++i) {
    LineRun run = Fresh();
    const ByteList got = Encode(run, cases[i].line);
    // Stops on an empty reference, which would otherwise match an encoder that also gave nothing.
    ASSERT_FALSE(want[i].empty()) << cases[i].nasm;
    EXPECT_EQ(HexBytes(got), HexBytes(want[i])) << cases[i].line;
    EXPECT_FALSE(run.ctx.Failed) << cases[i].line;
  }
}

TEST(LineEncoder, DataLinesThatFail) {
  const std::string two_hundred_one(201, 'A');
  const std::string too_long = "string longer than 200 characters";
  // One bad item fails the line even after good ones. 12345 is hexadecimal here and exceeds FFFF.
  // The joined strings are temporaries that live until this call returns, so their c_str()
  // pointers stay valid during the check.
  CheckCases({
      {16, "DB", kFails, "invalid operands"},
      {16, "DB ", kFails, "invalid operands"},
      {16, "DW XYZ", kFails, "undefined label 'XYZ'"},
      {16, "DB 1,2,FOO", kFails, "undefined label 'FOO'"},
      {16, "DW 12345", kFails, "value 12345h does not fit in 16 bits"},
      {16, "DW 1,12345", kFails, "value 12345h does not fit in 16 bits"},
      // A string needs its closing quote.
      {16, "DB \"HI", kFails, "invalid operands"},
      {16, "DB 1,2,\"ABC", kFails, "invalid operands"},
      {16, "DB \"", kFails, "invalid operands"},
      {16, ("DB \"" + two_hundred_one + "\"").c_str(), kFails, too_long.c_str()},
      {16, ("DB 1,2,\"" + two_hundred_one + "\"").c_str(), kFails, too_long.c_str()},
  });
}

TEST(LineEncoder, DataStringLimit) {
  LineRun run = Fresh();
  const std::string two_hundred(200, 'A');
  // The quotes do not count towards the limit: 200 characters between them give 200 bytes.
  EXPECT_EQ(Encode(run, "DB \"" + two_hundred + "\"").size(), 200u);
  EXPECT_FALSE(run.ctx.Failed);
  // The limit holds per string, so two strings of 200 are fine.
  EXPECT_EQ(Encode(run, "DB \"" + two_hundred + "\",\"" + two_hundred + "\"").size(), 400u);
  EXPECT_FALSE(run.ctx.Failed);
}

TEST(LineEncoder, DataListFillingAWholeLine) {
  // 510 numbers in a 1,023-character line: 2,040 bytes, all of them kept.
  std::string line = "DD";
  while (line.size() + 2 <= 1023) line += " 7";
  LineRun run = Fresh();
  const ByteList got = Encode(run, line);
  // The size is asserted first because the loop below indexes by it. Each 7 is a dword stored low
  // byte first: 07 00 00 00.
  ASSERT_EQ(got.size(), 4u * 510u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], i % 4 == 0 ? 7 : 0) << i;
  EXPECT_FALSE(run.ctx.Failed);
}

TEST(LineEncoder, OverlongLineFails) {
  LineRun run = Fresh();
  // The last of the 65,537 elements becomes the NUL, leaving 65,536 characters, one more than the
  // limit.
  std::vector<char> line(65537, 'A');
  line.back() = '\0';
  EncodeLine(run.ctx, line.data());
  EXPECT_TRUE(run.ctx.Failed);
  EXPECT_TRUE(run.ctx.Bytes.empty());
  EXPECT_EQ(Reason(run), "line longer than 65,535 characters");
}

TEST(LineEncoder, UnsetCodeSizeFailsInstructionsOnly) {
  LineRun run = Fresh();
  run.ctx.Code = CodeSize::kInvalid;
  // "START: NOP" fails here although "START:" alone passes below: the instruction after the label
  // is what needs the size.
  for (const char* line : {"NOP", "MOV AX,1", "ADD AX,BX", "JMP X", "PUSHA", "REP MOVSB", "MOVQ MM0,MM1",
                           "INT 21", "CPUID", "SAL AX,1", "START: NOP"}) {
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_TRUE(run.ctx.Failed) << line;
    EXPECT_EQ(Reason(run), "code size not set") << line;
  }
  // Directives, "@@", data and label lines need no code size.
  EXPECT_EQ(HexBytes(Encode(run, "DB 1,2")), "01 02");
  EXPECT_FALSE(run.ctx.Failed);
  for (const char* line : {"@@", "START:", "MAIN PROC", "[ORG 100]"}) {
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_FALSE(run.ctx.Failed) << line;
  }
  // BITS must work while the size is unset, since it is what sets it.
  Encode(run, "[BITS 20]");
  EXPECT_EQ(run.ctx.Code, CodeSize::k32);
}

TEST(LineEncoder, KeepsEverythingButTheLinesBytes) {
  LineRun run = Fresh(CodeSize::k32);
  run.ctx.Origin = 0x100;
  run.ctx.Location = 0x44;
  run.ctx.AnonLabel = 0x104;
  run.ctx.Pass = 2;
  // The line gives two bytes, yet Location stays at 0x44: EncodeLine does not advance it, so the
  // caller has to add the size of Bytes.
  Encode(run, "DW 1");
  EXPECT_EQ(run.ctx.Code, CodeSize::k32);
  EXPECT_EQ(run.ctx.Origin, 0x100u);
  EXPECT_EQ(run.ctx.Location, 0x44u);
  EXPECT_EQ(run.ctx.AnonLabel, 0x104u);
  EXPECT_EQ(run.ctx.Pass, 2);
  EXPECT_EQ(run.ctx.Bytes.size(), 2u);
}

}  // namespace
