// Label lines and their lookup through the LineOutput records, by the index
// a scan builds and by a walk over the table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The index a scan fills, one for the whole test program.
LabelIndex* SharedIndex() {
  static LabelIndex* index = NewLabelIndex();
  return index;
}

// The name after the first blank of `text`, as LookupLabel reads it.
std::string SecondWord(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return "";
  const size_t start = text.find_first_not_of(" \t", blank);
  if (start == std::string::npos) return "";
  return text.substr(start, text.find(' ', start) - start);
}

// LookupLabel on `text` (a walk), and the same name through the index and
// through LookupLabelName's own walk: all three must agree, line included.
int32_t LookupAllWays(const WorkbenchState& s, const std::string& text, int32_t* line) {
  ExactLine exact = MakeLine(text);
  int32_t walked = -7;
  const int32_t address = LookupLabel(s, exact.text(), &walked);
  const std::string name = SecondWord(text);
  int32_t indexed = -7;
  int32_t named = -7;
  EXPECT_EQ(LookupLabelName(s, SharedIndex(), name.data(), static_cast<int32_t>(name.size()), &indexed), address)
      << text;
  EXPECT_EQ(LookupLabelName(s, nullptr, name.data(), static_cast<int32_t>(name.size()), &named), address) << text;
  if (address != -1) {
    EXPECT_EQ(indexed, walked) << text;
    EXPECT_EQ(named, walked) << text;
  }
  *line = walked;
  return address;
}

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
      "MOV AX,ES:[BX]",            // 5: a colon inside an operand makes no label
      "LOOP1: ; again",            // 6
      "main proc near",            // 7
      "X LABEL BYTE",              // 8
      "FOO DATABASE",              // 9: the keyword is a whole word
      "BAR PROCEDURE",             // 10
      "start: nop",                // 11: declared twice, the first wins
      "; a comment: not a label",  // 12
      "NOTALABEL DB 1",            // 13
      "\tTABBED:",                 // 14
      "A:B",                       // 15: label A, then an instruction
      "JMP START",                 // 16
  }));
  const int32_t count = ScanLabelLines(s, LabelTable(), nullptr, SharedIndex());
  const uint32_t want[] = {2, 3, 6, 7, 8, 11, 14, 15};
  ASSERT_EQ(count, static_cast<int32_t>(std::size(want)));
  for (size_t k = 0; k < std::size(want); ++k) EXPECT_EQ(LabelTable()[k], want[k]) << k;
  EXPECT_EQ(LabelTable()[count], 0u) << "the table ends after its last entry";

  LayOut(s, 0x100, LineNumberBytes);
  const LookupCase cases[] = {
      {"JMP START", 2},      {"JMP  \tSTART", 2}, {"MOV SI,MSG", -1},   {"X MSG", 3},
      {"CALL MOV", -1},      {"LOOP LOOP1", 6},    {"CALL MAIN", 7},    {"JMP X", 8},
      {"JMP FOO", -1},       {"JMP BAR", -1},      {"JMP TABBED", 14},  {"JMP A", 15},
      {"JMP NOTALABEL", -1}, {"JMP START+2", -1},  {"JMP", -1},         {"JMP start", -1},
      {"JMP B", -1},         {"JMP ", -1},         {"", -1},
  };
  for (const LookupCase& c : cases) {
    int32_t found = -7;
    const int32_t address = LookupAllWays(s, c.text, &found);
    if (c.line == -1) {
      EXPECT_EQ(address, -1) << c.text;
      continue;
    }
    EXPECT_EQ(found, c.line) << c.text;
    // A label stands for the address of its own line.
    EXPECT_EQ(static_cast<uint32_t>(address), AddressOfLine(c.line)) << c.text;
  }
}

TEST(Labels, NameLengthLimitAndLongLines) {
  std::string name255(255, 'N');
  std::string name256(256, 'M');
  std::string longLine = "LONG: DB \"" + std::string(1000, 'x') + "\"";  // 1,011 characters
  WorkbenchState& s = LoadSource(Source({name255 + ":", name256 + ":", longLine, "NOP"}));
  ASSERT_EQ(ScanLabelLines(s, LabelTable(), nullptr, SharedIndex()), 3);
  LayOut(s, 0, LineNumberBytes);
  const std::pair<std::string, int32_t> cases[] = {
      {"JMP " + name255, 1}, {"JMP " + name256, -1}, {"JMP " + name255 + "N", -1}, {"JMP LONG", 3},
  };
  for (const auto& [text, line] : cases) {
    int32_t found = -7;
    const int32_t address = LookupAllWays(s, text, &found);
    if (line == -1) {
      EXPECT_EQ(address, -1) << text.size();
    } else {
      EXPECT_EQ(found, line) << text.size();
      EXPECT_EQ(static_cast<uint32_t>(address), AddressOfLine(line));
    }
  }
}

TEST(Labels, NoLabelLines) {
  LabelTable()[0] = 99;  // what an earlier scan might have left
  WorkbenchState& s = LoadSource(Source({"NOP", "MOV AX,BX", "; just: a comment"}));
  EXPECT_EQ(ScanLabelLines(s, LabelTable(), nullptr, SharedIndex()), 0);
  EXPECT_EQ(LabelTable()[0], 0u);
  int32_t found = -7;
  EXPECT_EQ(LookupAllWays(s, "JMP NOP", &found), -1);
}

TEST(Labels, EntriesOfAnEarlierLongerScanNeverResolve) {
  // The first source has label lines 1 to 4; the second has one label line,
  // and its line 3 would declare FOO if it were still in the table.
  WorkbenchState& first = LoadSource(Source({"A:", "B:", "C:", "D:"}));
  ASSERT_EQ(ScanLabelLines(first, LabelTable(), nullptr, SharedIndex()), 4);
  WorkbenchState& s = LoadSource(Source({"E:", "NOP", "FOO BAR", "NOP"}));
  ASSERT_EQ(ScanLabelLines(s, LabelTable(), nullptr, SharedIndex()), 1);
  EXPECT_EQ(LabelTable()[1], 0u);
  EXPECT_EQ(LabelTable()[2], 3u) << "entries beyond the end are left as they were";
  LayOut(s, 0, LineNumberBytes);
  int32_t found = -7;
  for (const char* text : {"JMP FOO", "JMP NOP"}) EXPECT_EQ(LookupAllWays(s, text, &found), -1) << text;
  EXPECT_EQ(static_cast<uint32_t>(LookupAllWays(s, "JMP E", &found)), AddressOfLine(1));
}

TEST(Labels, MoreLabelLinesThanTheTableHoldsAreRefused) {
  std::string source = "NOP\r\n";
  // Piece by piece: GCC 12 at -O3 takes "L" + a temporary string for an
  // overlapping copy (a false -Wrestrict).
  for (uint32_t i = 0; i < kLabelTableEntries; ++i) {
    source += 'L';
    source += std::to_string(i);
    source += ":\r\n";
  }
  WorkbenchState& full = LoadSource(source);
  int32_t unfit = -7;
  EXPECT_EQ(ScanLabelLines(full, LabelTable(), &unfit, SharedIndex()), static_cast<int32_t>(kLabelTableEntries));
  EXPECT_EQ(unfit, -7);
  LayOut(full, 0, LineNumberBytes);
  int32_t found = 0;
  EXPECT_NE(LookupAllWays(full, "JMP L" + std::to_string(kLabelTableEntries - 1), &found), -1);
  EXPECT_EQ(found, static_cast<int32_t>(kLabelTableEntries) + 1);
  // The walk stops at the end of a full table.
  EXPECT_EQ(LookupAllWays(full, "JMP NOWHERE", &found), -1);

  WorkbenchState& over = LoadSource(source + "NOP\r\nONE.MORE:\r\nTWO.MORE:\r\n");
  EXPECT_EQ(ScanLabelLines(over, LabelTable(), &unfit, SharedIndex()), -1);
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
      const std::string name = line.substr(4);
      result.targets.push_back(
          LookupLabelName(s, SharedIndex(), name.data(), static_cast<int32_t>(name.size())));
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
  ASSERT_EQ(ScanLabelLines(s, LabelTable(), nullptr, SharedIndex()), 2);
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
      // In two steps: GCC 12 at -O3 takes "n" + a temporary string for an
      // overlapping copy (a false -Wrestrict).
      std::string name = "n";
      name += std::to_string(next() % 150);
      names.push_back(name);
      switch (next() % 7) {
        case 0: source += name + ":\r\n"; break;
        case 1: source += "  " + name + " PROC\r\n"; break;
        case 2: source += name + " dw 5 ; data: x\r\n"; break;
        case 3: source += "MOV AX," + name + "\r\n"; break;
        case 4: source += name + ": ; again\r\n"; break;
        case 5: source += name + ": mov ax,1\r\n"; break;
        default: source += "JMP " + name + "\r\n"; break;
      }
    }
    WorkbenchState& s = LoadSource(source);
    ASSERT_GE(ScanLabelLines(s, LabelTable(), nullptr, SharedIndex()), 0);
    LayOut(s, 0x7C00, LineNumberBytes);
    names.push_back("ABSENT");
    names.push_back("MOV");
    for (std::string name : names) {
      for (char& c : name) c = static_cast<char>(toupper(c));
      int32_t found = -7;
      LookupAllWays(s, "JMP " + name, &found);
    }
  }
}

}  // namespace
