// The line encoder's own lines: directives, "@@", data lines, the result
// protocol and the invalid code size. Data bytes are checked against nasm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoder/instruction_encoders.h"
#include "encoder/line_encoder.h"
#include "reference.h"

namespace {

struct LineRun {
  AsmLineContext ctx;
  WorkbenchState state;
};

// Runs one line through EncodeLine in a driver-sized, zero-filled buffer.
ByteList Encode(LineRun& run, const std::string& text) {
  std::vector<char> line(kLineBufferSize + 1, '\0');
  std::memcpy(line.data(), text.data(), std::min(text.size(), line.size() - 1));
  run.ctx.ByteCount = 0;
  EncodeLine(run.state, run.ctx, line.data());
  return ByteList(run.ctx.Bytes, run.ctx.Bytes + run.ctx.ByteCount);
}

LineRun Fresh(int32_t mode = 1) {
  LineRun run{};
  run.ctx.Mode = mode;
  return run;
}

TEST(LineEncoder, Directives) {
  struct Case {
    const char* line;
    uint32_t origin;
    int32_t mode;
  };
  const Case cases[] = {
      {"[ORG 100]", 0x100, 1},   {"[ASLI #256]", 0x100, 1}, {"[ORG 100", 0x100, 1},
      {"[ ORG 7C00 ]", 0x7C00, 1}, {"[BITS 20]", 0, 2},     {"[BITS #32]", 0, 2},
      {"[BITS 10]", 0, 1},       {"[BITS #16]", 0, 1},      {"[BITS 16]", 0, -1},
      {"[BITS]", 0, -1},         {"[MODE 16]", 0, 1},       {"[FOO 1]", 0, 1},
      {"[", 0, 1},               {"[ORG]", 0, 1},           {"[OR", 0, 1},
  };
  for (const Case& c : cases) {
    LineRun run = Fresh();
    EXPECT_TRUE(Encode(run, c.line).empty()) << c.line;
    EXPECT_EQ(run.ctx.Origin, c.origin) << c.line;
    EXPECT_EQ(run.ctx.Mode, c.mode) << c.line;
    EXPECT_EQ(run.ctx.Error, 0) << c.line;
  }
}

TEST(LineEncoder, AnonymousLabelAndLinesThatAreNothing) {
  LineRun run = Fresh();
  run.ctx.Origin = 0x100;
  run.ctx.Location = 0x20;
  run.ctx.AnonLabel = 7;
  EXPECT_TRUE(Encode(run, "@X").empty());
  EXPECT_EQ(run.ctx.AnonLabel, 7u);
  EXPECT_TRUE(Encode(run, "@@").empty());
  EXPECT_EQ(run.ctx.AnonLabel, 0x120u);
  run.ctx.Location = 0x30;
  EXPECT_TRUE(Encode(run, "@@: ANYTHING ELSE").empty());
  EXPECT_EQ(run.ctx.AnonLabel, 0x130u);
  for (const char* line : {"123", "CPUID", "START:", "MAIN PROC", "?", "\"", "@", ",,,", "JCXZ X"}) {
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_EQ(run.ctx.Error, 0) << line;
  }
  EXPECT_EQ(run.ctx.Origin, 0x100u);
  EXPECT_EQ(run.ctx.Location, 0x30u);
}

TEST(LineEncoder, DataLinesMatchTheReference) {
  struct Case {
    const char* line;
    const char* nasm;
  };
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
      {"DW 12345", "dw 0x2345"},  // the low unit-size bytes of the number
      {"DB \"HI\"", "db 'HI'"},
      {"DB \"HI", "db 'HI',0"},
      {"DB \"ABC\",0", "db 'ABC',0"},
      {"DB \"ABC", "db 'ABC',0"},
      {"DB 0D,0A,\"X$\"", "db 13,10,'X$'"},
      {"DW \"AB\",1", "db 'AB'\ndw 1"},
      {"DD \"A\" \"B\" 2", "db 'AB'\ndd 2"},
      {"DB \"A,B;C\" 7", "db 'A,B;C',7"},
      {"DB \"\",5", "db 5"},
      {"DB \"", "db 0"},
  };
  std::vector<std::string> nasm;
  for (const Case& c : cases) nasm.push_back(c.nasm);
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasm, 16);
  for (size_t i = 0; i < std::size(cases); ++i) {
    LineRun run = Fresh();
    const ByteList got = Encode(run, cases[i].line);
    ASSERT_FALSE(want[i].empty()) << cases[i].nasm;
    EXPECT_EQ(HexBytes(got), HexBytes(want[i])) << cases[i].line;
    EXPECT_EQ(run.ctx.Error, 0) << cases[i].line;
  }
}

TEST(LineEncoder, DataWithoutOperandsAndInvalidNumbers) {
  LineRun run = Fresh();
  EXPECT_TRUE(Encode(run, "DB").empty());
  EXPECT_TRUE(Encode(run, "DB ").empty());
  // A text that is no number reads as -1; a data line takes its low bytes.
  EXPECT_EQ(HexBytes(Encode(run, "DW XYZ")), "FF FF");
  EXPECT_EQ(run.ctx.Error, 0);
}

TEST(LineEncoder, DataStringLimit) {
  LineRun run = Fresh();
  const std::string two_hundred(200, 'A');
  ByteList got = Encode(run, "DB \"" + two_hundred + "\"");
  EXPECT_EQ(got.size(), 200u);
  EXPECT_EQ(run.ctx.Error, 0);
  // Unclosed: the 200 characters and the line's NUL.
  got = Encode(run, "DB \"" + two_hundred);
  EXPECT_EQ(got.size(), 201u);
  EXPECT_EQ(got.back(), 0);
  EXPECT_EQ(run.ctx.Error, 0);
  // The limit holds per string, so two strings of 200 are fine ...
  got = Encode(run, "DB \"" + two_hundred + "\",\"" + two_hundred + "\"");
  EXPECT_EQ(got.size(), 400u);
  EXPECT_EQ(run.ctx.Error, 0);
  // ... and 201 characters fail the line with nothing emitted.
  for (const std::string& line : {"DB \"" + two_hundred + "A\"", "DB \"" + two_hundred + "A",
                                  "DB 1,2,\"" + two_hundred + "A\""}) {
    run.ctx.Error = 0;
    EXPECT_TRUE(Encode(run, line).empty());
    EXPECT_EQ(run.ctx.Error, -1);
  }
}

TEST(LineEncoder, DataListFillingAWholeLine) {
  // 510 numbers in a 1,023-character line: 2,040 bytes, all of them kept.
  std::string line = "DD";
  while (line.size() + 2 <= 1023) line += " 7";
  LineRun run = Fresh();
  const ByteList got = Encode(run, line);
  ASSERT_EQ(got.size(), 4u * 510u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], i % 4 == 0 ? 7 : 0) << i;
  EXPECT_EQ(run.ctx.Error, 0);
}

TEST(LineEncoder, OverlongLineFails) {
  LineRun run = Fresh();
  std::vector<char> line(3000, 'A');
  line.back() = '\0';
  EncodeLine(run.state, run.ctx, line.data());
  EXPECT_EQ(run.ctx.Error, -1);
  EXPECT_EQ(run.ctx.ByteCount, 0);
}

TEST(LineEncoder, InvalidCodeSizeFailsInstructionsOnly) {
  LineRun run = Fresh();
  Encode(run, "[BITS 16]");
  ASSERT_EQ(run.ctx.Mode, -1);
  // Lines that reach an instruction encoder fail ...
  for (const char* line : {"NOP", "MOV AX,1", "JMP X", "PUSHA", "REP MOVSB", "MOVQ MM0,MM1", "INT 21"}) {
    run.ctx.Error = 0;
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_EQ(run.ctx.Error, -1) << line;
  }
  // ... directives, "@@", data, labels and the not-encoded words do not.
  run.ctx.Error = 0;
  EXPECT_EQ(HexBytes(Encode(run, "DB 1,2")), "01 02");
  for (const char* line : {"@@", "START:", "CPUID", "SAL AX,1", "[ORG 100]"}) {
    EXPECT_TRUE(Encode(run, line).empty()) << line;
    EXPECT_EQ(run.ctx.Error, 0) << line;
  }
  Encode(run, "[BITS 20]");
  EXPECT_EQ(run.ctx.Mode, 2);
}

TEST(LineEncoder, KeepsEverythingButTheLinesBytes) {
  LineRun run = Fresh(2);
  run.ctx.Origin = 0x100;
  run.ctx.Location = 0x44;
  run.ctx.AnonLabel = 0x104;
  run.ctx.LabelCount = 3;
  run.ctx.LabelTableAddr = 0x1234;
  run.ctx.Pass = 2;
  Encode(run, "DW 1");
  EXPECT_EQ(run.ctx.Mode, 2);
  EXPECT_EQ(run.ctx.Origin, 0x100u);
  EXPECT_EQ(run.ctx.Location, 0x44u);
  EXPECT_EQ(run.ctx.AnonLabel, 0x104u);
  EXPECT_EQ(run.ctx.LabelCount, 3);
  EXPECT_EQ(run.ctx.LabelTableAddr, 0x1234u);
  EXPECT_EQ(run.ctx.Pass, 2);
  EXPECT_EQ(run.ctx.ByteCount, 2);
}

}  // namespace
