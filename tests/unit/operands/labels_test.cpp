// Label lines and their lookup through the LineOutput records.
#include <gtest/gtest.h>

#include <cstring>

#include "operand_fixture.h"
#include "operands/labels.h"

namespace {

// Lays out the lines as the compile driver would, one record per line (line N
// at index N - 1): every line produces `bytes(line)` bytes at origin + location.
void LayOut(const WorkbenchState& s, uint32_t origin, int32_t (*bytes)(int32_t line)) {
  uint32_t location = 0;
  for (uint32_t n = 1; n <= s.LineCountsForFile; ++n) {
    LineOutputs()[n - 1] = {static_cast<uint32_t>(bytes(static_cast<int32_t>(n))), origin + location};
    location += static_cast<uint32_t>(bytes(static_cast<int32_t>(n)));
  }
}

// Line N produces N bytes: every line's address differs from its neighbours'.
int32_t LineNumberBytes(int32_t line) { return line; }

uint32_t AddressOfLine(int32_t line) { return LineOutputs()[line - 1].address; }

struct LookupCase {
  const char* text;
  int32_t line;  // the label line found, or -1
};

TEST(Labels, LabelLinesNamesAndLookups) {
  WorkbenchState& s = LoadSource(Source({
      "[ORG 100]",                 // 1
      "start:",                    // 2
      "  MSG DATA",                // 3
      "DB 41,42",                  // 4
      "MOV AX,ES:[BX]",            // 5: a colon makes it a label line, named MOV
      "LOOP1: ; again",            // 6
      "main proc near",            // 7
      "X LABEL BYTE",              // 8
      "FOO DATABASE",              // 9: only the first four characters count
      "BAR PROCEDURE",             // 10
      "start: nop",                // 11: declared twice, the first wins
      "; a comment: not a label",  // 12
      "NOTALABEL DB 1",            // 13
      "\tTABBED:",                 // 14
      "A:B",                       // 15: the colon is read as a blank
      "JMP START",                 // 16
  }));
  int32_t count = ScanLabelLines(s, LabelTable());
  const uint32_t want[] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 14, 15};
  ASSERT_EQ(count, static_cast<int32_t>(std::size(want)));
  for (size_t k = 0; k < std::size(want); ++k) EXPECT_EQ(LabelTable()[k], want[k]) << k;
  EXPECT_EQ(LabelTable()[count], 0u) << "the table ends after its last entry";

  LayOut(s, 0x100, LineNumberBytes);
  const LookupCase cases[] = {
      {"JMP START", 2},      {"JMP  \tSTART", 2}, {"MOV SI,MSG", -1}, {"X MSG", 3},
      {"CALL MOV", 5},       {"LOOP LOOP1", 6},   {"CALL MAIN", 7},   {"JMP X", 8},
      {"JMP FOO", 9},        {"JMP BAR", 10},     {"JMP TABBED", 14}, {"JMP A", 15},
      {"JMP NOTALABEL", -1}, {"JMP START+2", -1}, {"JMP", -1},        {"JMP start", -1},
      {"JMP B", -1},         {"JMP ", -1},        {"", -1},
  };
  for (const LookupCase& c : cases) {
    ExactLine line = MakeLine(c.text);
    int32_t found = -7;
    int32_t address = LookupLabel(s, line.text(), &found);
    int32_t walked = -7;
    EXPECT_EQ(LookupLabelByWalk(s, line.text(), &walked), address) << c.text;
    if (c.line == -1) {
      EXPECT_EQ(address, -1) << c.text;
      continue;
    }
    EXPECT_EQ(found, c.line) << c.text;
    EXPECT_EQ(walked, c.line) << c.text;
    // The record at index n is the line after the label line.
    EXPECT_EQ(static_cast<uint32_t>(address), AddressOfLine(c.line + 1)) << c.text;
  }
  // 'MSG DATA' followed by 'DB': the name is the address of the DB line.
  ExactLine data = MakeLine("X MSG");
  EXPECT_EQ(static_cast<uint32_t>(LookupLabel(s, data.text())), AddressOfLine(4));
}

TEST(Labels, NameLengthLimitAndLongLines) {
  std::string name255(255, 'N');
  std::string name256(256, 'M');
  std::string longLine = "LONG: DB \"" + std::string(1000, 'x') + "\"";  // 1,011 characters
  WorkbenchState& s = LoadSource(Source({name255 + ":", name256 + ":", longLine, "NOP"}));
  ASSERT_EQ(ScanLabelLines(s, LabelTable()), 3);
  LayOut(s, 0, LineNumberBytes);
  const std::pair<std::string, int32_t> cases[] = {
      {"JMP " + name255, 1}, {"JMP " + name256, -1}, {"JMP " + name255 + "N", -1}, {"JMP LONG", 3},
  };
  for (const auto& [text, line] : cases) {
    ExactLine l = MakeLine(text);
    int32_t found = -7;
    int32_t address = LookupLabel(s, l.text(), &found);
    EXPECT_EQ(LookupLabelByWalk(s, l.text()), address) << text.size();
    if (line == -1) {
      EXPECT_EQ(address, -1) << text.size();
    } else {
      EXPECT_EQ(found, line) << text.size();
      EXPECT_EQ(static_cast<uint32_t>(address), AddressOfLine(line + 1));
    }
  }
}

TEST(Labels, NoLabelLines) {
  LabelTable()[0] = 99;  // what an earlier scan might have left
  WorkbenchState& s = LoadSource(Source({"NOP", "MOV AX,BX", "; just: a comment"}));
  EXPECT_EQ(ScanLabelLines(s, LabelTable()), 0);
  EXPECT_EQ(LabelTable()[0], 0u);
  ExactLine line = MakeLine("JMP NOP");
  EXPECT_EQ(LookupLabel(s, line.text()), -1);
  EXPECT_EQ(LookupLabelByWalk(s, line.text()), -1);
}

TEST(Labels, EntriesOfAnEarlierLongerScanNeverResolve) {
  // The first source has label lines 1 to 4; the second has one label line,
  // and its line 3 would carry the name FOO if it were still in the table.
  WorkbenchState& first = LoadSource(Source({"A:", "B:", "C:", "D:"}));
  ASSERT_EQ(ScanLabelLines(first, LabelTable()), 4);
  WorkbenchState& s = LoadSource(Source({"E:", "NOP", "FOO BAR", "NOP"}));
  ASSERT_EQ(ScanLabelLines(s, LabelTable()), 1);
  EXPECT_EQ(LabelTable()[1], 0u);
  EXPECT_EQ(LabelTable()[2], 3u) << "entries beyond the end are left as they were";
  LayOut(s, 0, LineNumberBytes);
  for (const char* text : {"JMP FOO", "JMP NOP"}) {
    ExactLine line = MakeLine(text);
    EXPECT_EQ(LookupLabel(s, line.text()), -1) << text;
    EXPECT_EQ(LookupLabelByWalk(s, line.text()), -1) << text;
  }
  ExactLine e = MakeLine("JMP E");
  EXPECT_EQ(static_cast<uint32_t>(LookupLabel(s, e.text())), AddressOfLine(2));
}

TEST(Labels, MoreLabelLinesThanTheTableHoldsAreRefused) {
  std::string source = "NOP\r\n";
  for (uint32_t i = 0; i < kLabelTableEntries; ++i) source += "L" + std::to_string(i) + ":\r\n";
  WorkbenchState& full = LoadSource(source);
  int32_t unfit = -7;
  EXPECT_EQ(ScanLabelLines(full, LabelTable(), &unfit), static_cast<int32_t>(kLabelTableEntries));
  EXPECT_EQ(unfit, -7);
  LayOut(full, 0, LineNumberBytes);
  std::string last = "JMP L" + std::to_string(kLabelTableEntries - 1);
  ExactLine lastLine = MakeLine(last);
  int32_t found = 0;
  EXPECT_NE(LookupLabel(full, lastLine.text(), &found), -1);
  EXPECT_EQ(found, static_cast<int32_t>(kLabelTableEntries) + 1);
  EXPECT_EQ(LookupLabelByWalk(full, lastLine.text(), &found), LookupLabel(full, lastLine.text()));
  ExactLine missing = MakeLine("JMP NOWHERE");
  EXPECT_EQ(LookupLabelByWalk(full, missing.text()), -1) << "the walk stops at the end of a full table";

  WorkbenchState& over = LoadSource(source + "NOP\r\nONE.MORE:\r\nTWO.MORE:\r\n");
  EXPECT_EQ(ScanLabelLines(over, LabelTable(), &unfit), -1);
  EXPECT_EQ(unfit, static_cast<int32_t>(kLabelTableEntries) + 3);
}

// A small compile driver: two passes, label references take 3 bytes and their
// target address is recorded; everything else takes 1 byte, label lines none.
struct PassResult {
  std::vector<int32_t> targets;  // per reference line, in source order
};

PassResult RunPass(const WorkbenchState& s, const std::vector<std::string>& lines, uint32_t origin) {
  PassResult result;
  uint32_t location = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int32_t count = 1;
    if (line.find(':') != std::string::npos) count = 0;
    if (line.rfind("JMP ", 0) == 0) {
      count = 3;
      ExactLine text = MakeLine(line);
      result.targets.push_back(LookupLabel(s, text.text()));
    }
    LineOutputs()[i] = {static_cast<uint32_t>(count), origin + location};
    location += static_cast<uint32_t>(count);
  }
  return result;
}

TEST(Labels, ForwardAndBackwardReferencesThroughTheLineRecords) {
  std::vector<std::string> lines = {"JMP START", "NOP", "START:", "NOP", "JMP START", "JMP END", "END:", ""};
  std::string source;
  for (const std::string& l : lines) source += l + "\r\n";
  WorkbenchState& s = LoadSource(source);
  std::memset(LineOutputs(), 0, 16 * sizeof(LineOutput));  // a fresh start
  ASSERT_EQ(ScanLabelLines(s, LabelTable()), 2);
  PassResult first = RunPass(s, lines, 0x100);
  PassResult second = RunPass(s, lines, 0x100);
  // START stands after 3 + 1 bytes, END after 3 + 1 + 1 + 3 + 3.
  ASSERT_EQ(second.targets.size(), 3u);
  EXPECT_EQ(second.targets[0], 0x104) << "forward reference, second pass";
  EXPECT_EQ(second.targets[1], 0x104) << "backward reference";
  EXPECT_EQ(second.targets[2], 0x10B) << "forward reference to the last label";
  // In the first pass a forward reference sees what the records held before.
  EXPECT_EQ(first.targets[0], 0);
  EXPECT_EQ(first.targets[1], 0x104);
}

// The index gives exactly the walk's results, on sources with repeated names,
// mixed case, comments and non-label lines, for names present and absent.
TEST(Labels, IndexAgreesWithTheWalk) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 4; ++round) {
    std::string source;
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
      std::string name = "n" + std::to_string(next() % 150);
      names.push_back(name);
      switch (next() % 6) {
        case 0: source += name + ":\r\n"; break;
        case 1: source += "  " + name + " PROC\r\n"; break;
        case 2: source += name + " dw 5 ; data: x\r\n"; break;
        case 3: source += "MOV AX," + name + "\r\n"; break;
        case 4: source += name + ": ; again\r\n"; break;
        default: source += "JMP " + name + "\r\n"; break;
      }
    }
    WorkbenchState& s = LoadSource(source);
    ASSERT_GE(ScanLabelLines(s, LabelTable()), 0);
    LayOut(s, 0x7C00, LineNumberBytes);
    names.push_back("ABSENT");
    names.push_back("MOV");
    for (std::string name : names) {
      for (char& c : name) c = static_cast<char>(toupper(c));
      ExactLine line = MakeLine("JMP " + name);
      int32_t byIndex = -7;
      int32_t byWalk = -7;
      int32_t address = LookupLabel(s, line.text(), &byIndex);
      ASSERT_EQ(LookupLabelByWalk(s, line.text(), &byWalk), address) << name;
      if (address != -1) {
        ASSERT_EQ(byIndex, byWalk) << name;
      }
    }
  }
}

// A record that describes another source than the one scanned (loaded but not
// yet scanned) still gets the walk's results.
TEST(Labels, LookupWithoutAFreshScanFallsBackToTheWalk) {
  WorkbenchState& s = LoadSource(Source({"ALPHA:", "BETA:", "GAMMA:"}));
  ASSERT_EQ(ScanLabelLines(s, LabelTable()), 3);
  LayOut(s, 0, LineNumberBytes);
  WorkbenchState& other = LoadSource(Source({"GAMMA:", "BETA:", "ALPHA:", "NOP"}));
  for (const char* text : {"JMP ALPHA", "JMP BETA", "JMP GAMMA", "JMP DELTA"}) {
    ExactLine line = MakeLine(text);
    EXPECT_EQ(LookupLabel(other, line.text()), LookupLabelByWalk(other, line.text())) << text;
  }
  ExactLine alpha = MakeLine("JMP ALPHA");
  int32_t found = 0;
  EXPECT_NE(LookupLabel(other, alpha.text(), &found), -1);
  EXPECT_EQ(found, 3);
}

}  // namespace
