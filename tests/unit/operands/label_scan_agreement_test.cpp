// The label pre-scan reads each line in place; the plain way fetches it,
// upper-cases and normalises it and then looks for a first word that ends
// with a colon or a second word PROC, DATA, LABEL or EQU. Both must find the same
// label lines and leave the same text, on generated sources with every kind of
// line; and the index the scan builds must resolve every name as the walk over
// the table does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "operand_fixture.h"
#include "operands/labels.h"

namespace {

// The pre-scan as written out step by step: GetLine into a 1,024-byte buffer
// (at most the text's size), upper-case, NormalizeLine, then the label test
// on the normalised line: the first blank or colon is a colon ('NAME:',
// 'NAME:MOV'), or the word after the first blank is PROC, DATA, LABEL or EQU.
std::vector<uint32_t> PlainScan(std::vector<char>& text, const std::vector<uint32_t>& starts, int32_t size,
                                int32_t count) {
  std::vector<uint32_t> labels;
  const int32_t max = std::min(size, 1024);
  for (int32_t i = 1; i <= count; ++i) {
    char buf[1040] = {};
    const int32_t len = GetLine(i, text.data(), starts.data(), buf, max, count);
    if (len == -1) continue;
    CharUpperA(buf);
    if (NormalizeLine(buf, len) == 0) continue;
    const size_t firstEnd = std::strcspn(buf, " :");
    bool label = buf[firstEnd] == ':';
    if (buf[firstEnd] == ' ') {
      const char* word = SkipChar(buf + firstEnd + 1, ' ');
      for (const char* keyword : {"PROC", "DATA", "LABEL", "EQU"}) {
        const size_t n = std::strlen(keyword);
        label = label || (std::strncmp(word, keyword, n) == 0 && (word[n] == '\0' || word[n] == ' '));
      }
    }
    if (label) labels.push_back(static_cast<uint32_t>(i));
  }
  return labels;
}

// Lines built from pieces that decide label lines: names, colons, blanks and
// tabs, the three keywords in both cases and cut short, comments, lower case,
// NULs, CR-only and LF-only line ends, lines longer than the 1,024 bytes a
// fetch reaches.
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

TEST(LabelScanAgreement, InPlaceScanFindsWhatThePlainScanFinds) {
  const std::unique_ptr<LabelIndex, void (*)(LabelIndex*)> index(NewLabelIndex(), FreeLabelIndex);
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const std::string source = GeneratedSource(seed);
    WorkbenchState& s = LoadSource(source);
    const int32_t size = static_cast<int32_t>(source.size());
    std::vector<char> text(source.begin(), source.end());
    text.resize(source.size() + 1100, 0);
    std::vector<uint32_t> starts(source.size() + 2);
    const int32_t entries = BuildLineTable(text.data(), starts.data(), size);
    // As the loader does: never more lines than recorded starts (CR-only
    // line ends), so no fetch reads a start another text left.
    s.LineCountsForFile = std::min(s.LineCountsForFile, static_cast<uint32_t>(entries + 1));
    const std::vector<uint32_t> want = PlainScan(text, starts, size, static_cast<int32_t>(s.LineCountsForFile));

    // Twice: the second scan sees the text as the first left it.
    for (int round = 0; round < 2; ++round) {
      const int32_t count = ScanLabelLines(s, LabelTable(), nullptr, index.get());
      ASSERT_EQ(count, static_cast<int32_t>(want.size())) << "seed " << seed;
      for (int32_t k = 0; k < count; ++k) ASSERT_EQ(LabelTable()[k], want[k]) << "seed " << seed << " entry " << k;
      const char* scanned = reinterpret_cast<const char*>(FieldToPointer(s.lpMemForSource));
      ASSERT_EQ(std::memcmp(scanned, text.data(), source.size() + 1), 0) << "seed " << seed;
    }

    // Every line's address differs, and every label's name resolves through
    // the index as through the walk.
    for (uint32_t n = 0; n <= s.LineCountsForFile; ++n) LineOutputs()[n] = {0, 0x1000 + 3 * n};
    for (uint32_t line : want) {
      char name[1040] = {};
      const int32_t len = GetLine(static_cast<int32_t>(line), text.data(), starts.data(), name, 1024,
                                  static_cast<int32_t>(s.LineCountsForFile));
      ASSERT_NE(len, -1);
      CharUpperA(name);
      const char* first = SkipChar(name, ' ');
      const std::string label(first, strcspn(first, " :"));
      const int32_t length = static_cast<int32_t>(label.size());
      int32_t byIndex = 0;
      int32_t byWalk = 0;
      const int32_t address = LookupLabelName(s, index.get(), label.data(), length, &byIndex);
      ASSERT_EQ(address, LookupLabelName(s, nullptr, label.data(), length, &byWalk)) << "seed " << seed << " " << label;
      ASSERT_EQ(address, LookupLabel(s, ("JMP " + label).c_str())) << "seed " << seed << " " << label;
      if (address != -1) {
        ASSERT_EQ(byIndex, byWalk) << "seed " << seed << " " << label;
      }
    }
  }
}

}  // namespace
