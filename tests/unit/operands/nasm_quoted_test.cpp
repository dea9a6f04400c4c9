// nasm's quoted text against nasm itself: each text as a `db` item, and as
// a character constant in `dq`.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "operands/nasm_quoted.h"
#include "reference.h"

namespace {

// Every escape, the ones that take fewer digits than they may, the ones
// that stand for their letter, and the quotes that take none.
const char* const kTexts[] = {
    "`a\\nb\\tc\\rd\\0e\\\\f\\x41\\x4g\\101\\7\\1018\\e\\a\\b\\v\\f\\?`",
    "`\\u263a\\U0001F600\\u00e9\\U00000041`",
    "`it\\'s\\\"\\``",
    "'a\\nb'",
    "\"x\\ty\"",
    "`\\xZ\\q\\8\\x7fz`",
    "`\\1234\\777`",
    "'say \"hi\"'",
    "\"it's\"",
    "`\\x`",
};

TEST(NasmQuoted, TextAsNasmWritesIt) {
  std::vector<std::string> lines;
  for (const char* text : kTexts) lines.push_back(std::string("db ") + text);
  std::vector<std::string> errors;
  const std::vector<ByteList> want = ReferenceAssembleBatch(lines, 16, &errors);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_FALSE(want[i].empty()) << kTexts[i] << ": " << errors[i];
    const char* p = kTexts[i];
    std::string text;
    int32_t used = 0;
    ASSERT_TRUE(ReadNasmQuoted(p, p + std::strlen(p), &text, &used)) << p;
    EXPECT_EQ(used, static_cast<int32_t>(std::strlen(p))) << p;
    EXPECT_EQ(HexBytes(ByteList(text.begin(), text.end())), HexBytes(want[i])) << p;
  }
}

// As a number the first character is the low byte: 'AB' is 4241h, as nasm
// writes `mov ax,'AB'` (B8 41 42).
TEST(NasmQuoted, CharacterConstantsKeepMemoryOrder) {
  const char* const kConstants[] = {"'A'", "'AB'", "\"ABCD\"", "`\\n\\0`", "'ABCDEFGH'"};
  std::vector<std::string> lines;
  for (const char* constant : kConstants) lines.push_back(std::string("dq ") + constant);
  const std::vector<ByteList> want = ReferenceAssembleBatch(lines, 16);
  for (size_t i = 0; i < lines.size(); ++i) {
    const char* p = kConstants[i];
    std::string text;
    int32_t used = 0;
    ASSERT_TRUE(ReadNasmQuoted(p, p + std::strlen(p), &text, &used));
    uint64_t value = 0;
    ASSERT_TRUE(NasmCharacterValue(text, &value)) << p;
    ByteList bytes;
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
    EXPECT_EQ(HexBytes(bytes), HexBytes(want[i])) << p;
  }
  uint64_t value = 0;
  EXPECT_FALSE(NasmCharacterValue("ABCDEFGHI", &value));
  std::string text;
  int32_t used = 0;
  for (const char* open : {"'abc", "`a\\`", "\""}) EXPECT_FALSE(ReadNasmQuoted(open, open + std::strlen(open), &text, &used)) << open;
}

}  // namespace
