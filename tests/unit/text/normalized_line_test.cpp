// The one-walk fetch of a prepared line against GetLine, CharUpperA and
// NormalizeLine in turn, on generated texts: both must leave the same text,
// the same line buffer and the same results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "text/text.h"

namespace {

// Lines of the kinds a source holds, and of the kinds it should not: lower
// case, tabs, comments, blank and comment-only lines, NULs, lone CRs and LFs,
// lines longer than a line buffer.
std::string GeneratedText(uint32_t seed) {
  std::mt19937 random(seed);
  const std::string alphabet = "MOVaddx  \t\t;;:,[]#'\"0129zZ@\x80\xff";
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 60);
  for (int n = 0; n < lines; ++n) {
    const uint32_t kind = random() % 10;
    size_t length = random() % 24;
    if (kind == 0) length = 1000 + random() % 80;  // near and past 1,024
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    if (kind == 1) text += '\0';
    switch (random() % 6) {
      case 0: text += "\r"; break;    // CR only
      case 1: text += "\n"; break;    // LF only
      case 2: break;                  // runs into the next line
      default: text += "\r\n"; break;
    }
  }
  return text;
}

struct Fetch {
  int32_t result;
  int32_t fetched;
  std::vector<char> line;
};

constexpr size_t kRoom = 1100;

TEST(NormalizedLine, AgreesWithFetchUpperCaseAndNormalize) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    const std::string source = GeneratedText(seed);
    const int32_t size = static_cast<int32_t>(source.size());
    // Two copies of the text with zeros behind, as the arena holds them.
    std::vector<char> plainText(source.size() + 2048, 0), fusedText(source.size() + 2048, 0);
    std::memcpy(plainText.data(), source.data(), source.size());
    std::memcpy(fusedText.data(), source.data(), source.size());
    std::vector<uint32_t> table(source.size() + 2);
    BuildLineTable(plainText.data(), table.data(), size);
    const int32_t count = CountLines(plainText.data(), size);
    // The last limit is the text's size, as far as the line buffer reaches.
    const int32_t maxes[] = {0, 1, 7, 64, 1024, std::min(size, static_cast<int32_t>(kRoom))};
    // Two passes, as the compile driver makes: the second sees the text as
    // the first left it.
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t max : maxes) {
        for (int32_t n = 0; n <= count + 1; ++n) {
          Fetch plain{0, 0, std::vector<char>(kRoom, 0)};
          plain.fetched = GetLine(n, plainText.data(), table.data(), plain.line.data(), max, count);
          plain.result = plain.fetched;
          if (plain.fetched != -1) {
            CharUpperA(plain.line.data());
            plain.result = NormalizeLine(plain.line.data(), plain.fetched);
          }
          Fetch fused{0, 0, std::vector<char>(kRoom, 0)};
          fused.result = GetNormalizedLine(n, fusedText.data(), table.data(), fused.line.data(), max, count,
                                           &fused.fetched);
          ASSERT_EQ(fused.result, plain.result) << "seed " << seed << " line " << n << " max " << max;
          ASSERT_EQ(fused.fetched, plain.fetched) << "seed " << seed << " line " << n << " max " << max;
          ASSERT_EQ(fused.line, plain.line) << "seed " << seed << " line " << n << " max " << max;
          ASSERT_EQ(fusedText, plainText) << "seed " << seed << " line " << n << " max " << max;
        }
      }
    }
  }
}

TEST(NormalizedLine, SpecExamples) {
  std::string source = "   mov ax,bx\r\nMOV AX,1 ; set\r\n  ;x\r\n\tnop\r\n";
  std::vector<char> text(source.begin(), source.end());
  text.resize(text.size() + 64, 0);
  uint32_t table[8] = {};
  BuildLineTable(text.data(), table, static_cast<int32_t>(source.size()));
  const int32_t count = CountLines(text.data(), static_cast<int32_t>(source.size()));
  struct Case {
    int32_t n;
    int32_t want;
    const char* line;
  } cases[] = {{1, 10, "MOV AX,BX"}, {2, 9, "MOV AX,1 "}, {3, 0, ""}, {4, 4, "NOP"}, {5, 0, ""}, {6, -1, ""}};
  for (const Case& c : cases) {
    char line[64] = {};
    int32_t fetched = 0;
    EXPECT_EQ(GetNormalizedLine(c.n, text.data(), table, line, 64, count, &fetched), c.want) << c.n;
    EXPECT_STREQ(line, c.line) << c.n;
  }
}

TEST(CharUpper, EveryByteValue) {
  // Only the 26 ASCII letters change; the walk ends at the NUL.
  char text[257] = {};
  for (int i = 1; i < 256; ++i) text[i - 1] = static_cast<char>(i);
  CharUpperA(text);
  for (int i = 1; i < 256; ++i) {
    const int want = i >= 'a' && i <= 'z' ? i - 32 : i;
    EXPECT_EQ(static_cast<uint8_t>(text[i - 1]), want) << i;
  }
  char cut[] = {'a', '\0', 'b', '\0'};
  CharUpperA(cut);
  EXPECT_EQ(cut[0], 'A');
  EXPECT_EQ(cut[2], 'b');
}

}  // namespace
