// Label lines and their names: which lines declare a name, which line a name
// resolves to (the first declaration), and that a label stands for the
// address of its own line. Through ScanNames, which reads the names as
// assembling does, and Assemble, which gives them their values.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "encoder/assembler.h"

namespace {

// Joins lines with CR LF after each.
std::string Source(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

struct Assembled {
  std::string text;  // kept: the set points into it
  SourceSet set;
  AssemblyResult result;
  std::vector<SymbolEntry> names;
};

Assembled AssembleText(const std::string& text, uint32_t origin = 0) {
  Assembled a;
  a.text = text;
  a.set.Files.push_back(MakeSourceText("labels.asm", a.text.data(), static_cast<uint32_t>(a.text.size())));
  AssembleOptions options;
  options.Origin = origin;
  Assemble(a.set, options, a.result);
  ScanNames(a.set, options, a.names);
  return a;
}

// The declaration of `name` as ScanNames found it, and the same one in the
// assembly's symbols: its line, or -1.
int32_t LineOf(const Assembled& a, const std::string& name) {
  int32_t line = -1;
  for (const SymbolEntry& entry : a.names) {
    if (entry.Name == name) line = entry.Line;
  }
  for (const SymbolEntry& entry : a.result.Symbols) {
    if (entry.Name != name) continue;
    EXPECT_EQ(entry.Line, line) << name;
    // A label stands for the address of its own line.
    if (entry.Kind == kEntryLabel) {
      EXPECT_EQ(entry.Value, a.result.Lines[static_cast<size_t>(entry.Line - 1)].Address) << name;
    }
  }
  return line;
}

// The name after the first blank of `text`, as a jump names its target.
std::string SecondWord(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return "";
  const size_t start = text.find_first_not_of(" \t", blank);
  if (start == std::string::npos) return "";
  return text.substr(start, text.find(' ', start) - start);
}

struct LookupCase {
  const char* text;
  int32_t line;  // the label line found, or -1
};

TEST(Labels, LabelLinesNamesAndLookups) {
  const Assembled a = AssembleText(Source({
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
      "DATUM DB 1",                // 13: names its data
      "\tTABBED:",                 // 14
      "A:B",                       // 15: label A, then an instruction
      "JMP START",                 // 16
  }));
  std::vector<int32_t> declared;
  for (const SymbolEntry& entry : a.names) declared.push_back(entry.Line);
  EXPECT_EQ(declared, (std::vector<int32_t>{2, 3, 6, 7, 8, 13, 14, 15}));
  // The second declaration of START fails on its own line.
  bool twice = false;
  for (const AssemblyFault& fault : a.result.Faults) twice = twice || (fault.Line == 11 && fault.Fault.Code == kFaultDefinedTwice);
  EXPECT_TRUE(twice);

  const LookupCase cases[] = {
      {"JMP START", 2},      {"JMP  \tSTART", 2}, {"MOV SI,MSG", -1},   {"X MSG", 3},
      {"CALL MOV", -1},      {"LOOP LOOP1", 6},    {"CALL MAIN", 7},    {"JMP X", 8},
      {"JMP FOO", -1},       {"JMP BAR", -1},      {"JMP TABBED", 14},  {"JMP A", 15},
      {"JMP DATUM", 13}, {"JMP START+2", -1},  {"JMP", -1},         {"JMP start", -1},
      {"JMP B", -1},         {"JMP ", -1},         {"", -1},
  };
  for (const LookupCase& c : cases) EXPECT_EQ(LineOf(a, SecondWord(c.text)), c.line) << c.text;
}

// Names have no length limit: a name of any length resolves wherever it is used.
TEST(Labels, NamesOfAnyLengthAndLongLines) {
  const std::string name255(255, 'N');
  const std::string name256(256, 'M');
  const std::string name5000(5000, 'L');
  const std::string longLine = "LONG: DB \"" + std::string(150, 'x') + "\"," + std::string(60000, '0');
  const Assembled a = AssembleText(
      Source({name255 + ":", name256 + ":", longLine, name5000 + ":", "JMP " + name256, "JMP " + name5000}));
  const std::pair<std::string, int32_t> cases[] = {
      {name255, 1}, {name256, 2}, {name255 + "N", -1}, {"LONG", 3}, {name5000, 4},
  };
  for (const auto& [name, line] : cases) EXPECT_EQ(LineOf(a, name), line) << name.size();
  EXPECT_TRUE(a.result.Faults.empty());
}

TEST(Labels, NoLabelLines) {
  const Assembled a = AssembleText(Source({"NOP", "MOV AX,BX", "; just: a comment"}));
  EXPECT_TRUE(a.names.empty());
  EXPECT_EQ(LineOf(a, "NOP"), -1);
}

TEST(Labels, NamesOfAnEarlierSourceNeverResolve) {
  AssembleText(Source({"A:", "B:", "C:", "FOO:"}));
  const Assembled a = AssembleText(Source({"E:", "NOP", "FOO BAR", "NOP"}));
  EXPECT_EQ(a.names.size(), 1u);
  for (const char* name : {"FOO", "NOP", "A"}) EXPECT_EQ(LineOf(a, name), -1) << name;
  EXPECT_EQ(LineOf(a, "E"), 1);
}

// More labels than the workbench's arena ever held: every one resolves.
TEST(Labels, AsManyLabelsAsMemoryHolds) {
  std::string source = "NOP\r\n";
  for (uint32_t i = 0; i < 40000; ++i) {
    source += 'L';
    source += std::to_string(i);
    source += ":\r\n";
  }
  source += "JMP L39999\r\nJMP L0\r\n";
  const Assembled a = AssembleText(source);
  ASSERT_EQ(a.names.size(), 40000u);
  EXPECT_EQ(LineOf(a, "L39999"), 40001);
  EXPECT_EQ(LineOf(a, "L0"), 2);
  EXPECT_TRUE(a.result.Faults.empty());
}

// Forward references resolve in pass 2 to what pass 1 laid out: label lines
// make no bytes, a near jump three, a NOP one.
TEST(Labels, ForwardAndBackwardReferencesThroughTheLayout) {
  const Assembled a =
      AssembleText(Source({"JMP START", "NOP", "START:", "NOP", "JMP START", "JMP END", "END:", ""}), 0x100);
  ASSERT_TRUE(a.result.Faults.empty());
  // START stands after 3 + 1 bytes, END after 3 + 1 + 1 + 3 + 3.
  EXPECT_EQ(a.result.Symbols[0].Value, 0x104);
  EXPECT_EQ(a.result.Symbols[1].Value, 0x10B);
  const std::vector<uint8_t> want = {0xE9, 0x01, 0x00, 0x90, 0x90, 0xE9, 0xFC, 0xFF, 0xE9, 0x00, 0x00};
  EXPECT_EQ(a.result.Image, want);
}

// Every name resolves to its first declaration, on sources with repeated
// names, mixed case, comments and non-label lines, for names present and
// absent: against a plain reading of the same lines.
TEST(Labels, FirstDeclarationWins) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 4; ++round) {
    std::string source;
    std::vector<std::string> names;
    std::map<std::string, int32_t> first;
    for (int i = 0; i < 400; ++i) {
      // In two steps: GCC 12 at -O3 takes "n" + a temporary string for an
      // overlapping copy (a false -Wrestrict).
      std::string name = "n";
      name += std::to_string(next() % 150);
      names.push_back(name);
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(toupper(c));
      const uint32_t kind = next() % 7;
      if (kind != 3 && kind != 6) first.emplace(upper, i + 1);
      switch (kind) {
        case 0: source += name + ":\r\n"; break;
        case 1: source += "  " + name + " PROC\r\n"; break;
        case 2: source += name + " dw 5 ; data: x\r\n"; break;
        case 3: source += "MOV AX," + name + "\r\n"; break;
        case 4: source += name + ": ; again\r\n"; break;
        case 5: source += name + ": mov ax,1\r\n"; break;
        default: source += "JMP " + name + "\r\n"; break;
      }
    }
    const Assembled a = AssembleText(source, 0x7C00);
    names.push_back("ABSENT");
    names.push_back("MOV");
    for (std::string name : names) {
      for (char& c : name) c = static_cast<char>(toupper(c));
      const auto found = first.find(name);
      EXPECT_EQ(LineOf(a, name), found == first.end() ? -1 : found->second) << name;
    }
  }
}

}  // namespace
