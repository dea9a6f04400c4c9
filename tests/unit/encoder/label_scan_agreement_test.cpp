// The line scan prepares each line once and decides there which lines are
// label lines. Step by step the same decision is: cut the line at its line
// end, upper-case it, normalise it, then look for a first word that ends with
// a colon or a second word PROC, DATA, LABEL or EQU, whose name is no
// register and no mnemonic (those lines fail). Both must find the same label
// lines on generated sources with every kind of line, and every name must
// resolve to the first line that declares it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "encoder/line_encoder.h"
#include "operands/registers.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

// Words that cannot be names: registers, mnemonics and prefixes.
bool Reserved(const std::string& word) {
  static const std::set<std::string> kWords = [] {
    std::set<std::string> words = {"LOCK", "REP", "REPE", "REPZ", "REPNE", "REPNZ"};
    for (int32_t i = 0; MnemonicName(i) != nullptr; ++i) words.insert(MnemonicName(i));
    return words;
  }();
  RegisterClass cls = kClassNone;
  return kWords.count(word) != 0 ||
         LookupRegisterWord(word.data(), static_cast<int32_t>(word.size()), &cls) != kNoRegister;
}

// The plain reading: a line that holds a NUL, or starts with anything but a
// letter once normalised, declares nothing.
std::vector<int32_t> PlainScan(const std::string& source, std::map<std::string, int32_t>& first) {
  std::vector<int32_t> labels;
  std::vector<uint32_t> starts(source.size() + 2);
  const uint32_t count =
      IndexLineStarts(source.data(), static_cast<uint32_t>(source.size()), starts.data(), static_cast<uint32_t>(starts.size()));
  for (uint32_t i = 0; i < count; ++i) {
    const size_t start = starts[i];
    const size_t end = source.find_first_of("\r\n", start);
    std::string raw = source.substr(start, (end == std::string::npos ? source.size() : end) - start);
    if (raw.find('\0') != std::string::npos) continue;
    std::vector<char> buf(raw.begin(), raw.end());
    buf.push_back('\0');
    CharUpperA(buf.data());
    if (NormalizeLine(buf.data(), static_cast<int32_t>(buf.size())) == 0) continue;
    std::string line(buf.data());
    for (char& c : line) c = c == '\t' ? ' ' : c;
    if (line[0] < 'A' || line[0] > 'Z') continue;
    const size_t firstEnd = line.find_first_of(" :");
    bool label = firstEnd != std::string::npos && line[firstEnd] == ':';
    if (firstEnd != std::string::npos && line[firstEnd] == ' ') {
      const size_t word = line.find_first_not_of(' ', firstEnd);
      for (const char* keyword : {"PROC", "DATA", "LABEL", "EQU"}) {
        const size_t n = std::strlen(keyword);
        label = label || (word != std::string::npos && line.compare(word, n, keyword) == 0 &&
                          (word + n == line.size() || line[word + n] == ' '));
      }
    }
    if (!label || Reserved(line.substr(0, firstEnd))) continue;
    labels.push_back(static_cast<int32_t>(i + 1));
    first.emplace(line.substr(0, firstEnd), static_cast<int32_t>(i + 1));
  }
  return labels;
}

// Lines built from pieces that decide label lines: names, colons, blanks and
// tabs, the keywords in both cases and cut short, comments, lower case, NULs,
// CR-only and LF-only line ends, long lines.
std::string GeneratedSource(uint32_t seed) {
  std::mt19937 random(seed);
  const char* pieces[] = {"start", "Loop1", "x",     ":",    " ",    "  ",   "\t",  ";",    "; c: d", "PROC",
                          "proc",  "DATA",  "dAtA", "LABE", "label", "LAB",  "PRO", "DATABASE", "MOV AX,BX",
                          "LABELS", "PROC:", ":", "EQU", "equ 5", "EQUAL",
                          "ES:[BX]", "nop", "@@",   "[ORG 100]", "JMP start", "#1", "'a:'"};
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 80);
  for (int n = 0; n < lines; ++n) {
    if (random() % 40 == 0) text += std::string(1000 + random() % 60, 'Q');
    const int parts = static_cast<int>(random() % 6);
    for (int k = 0; k < parts; ++k) text += pieces[random() % std::size(pieces)];
    if (random() % 30 == 0) text += '\0';
    switch (random() % 8) {
      case 0: text += "\r"; break;
      case 1: text += "\n"; break;
      default: text += "\r\n"; break;
    }
  }
  return text;
}

TEST(LabelScanAgreement, TheScanFindsWhatThePlainReadingFinds) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const std::string source = GeneratedSource(seed);
    std::map<std::string, int32_t> first;
    const std::vector<int32_t> want = PlainScan(source, first);
    SourceSet set;
    set.Files.push_back(MakeSourceText("gen.asm", source.data(), static_cast<uint32_t>(source.size())));
    std::vector<SymbolEntry> names;
    ScanNames(set, AssembleOptions{}, names);
    AssemblyResult result;
    Assemble(set, AssembleOptions{}, result);
    // Every label line declares a name once; a later declaration of it fails.
    std::vector<int32_t> declaring;
    for (const SymbolEntry& entry : names) declaring.push_back(entry.Line);
    for (const AssemblyFault& fault : result.Faults) {
      if (fault.Fault.Code == kFaultDefinedTwice) declaring.push_back(fault.Line);
    }
    std::sort(declaring.begin(), declaring.end());
    ASSERT_EQ(declaring, want) << "seed " << seed;
    ASSERT_EQ(names.size(), first.size()) << "seed " << seed;
    for (const SymbolEntry& entry : names) {
      const auto found = first.find(entry.Name);
      ASSERT_NE(found, first.end()) << "seed " << seed << " " << entry.Name;
      ASSERT_EQ(entry.Line, found->second) << "seed " << seed << " " << entry.Name;
    }
  }
}

}  // namespace
