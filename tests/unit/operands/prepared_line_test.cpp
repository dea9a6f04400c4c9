// Preparing a line, once, as the line scan keeps it: against GetLine,
// CharUpperA and NormalizeLine in turn on generated texts, and the cases that
// fail with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "operands/line_fault.h"
#include "operands/source_lines.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

// Lines of the kinds a source holds, and of the kinds it should not: lower
// case, tabs, comments, blank and comment-only lines, lone CRs and LFs, long
// lines.
std::string GeneratedText(uint32_t seed) {
  std::mt19937 random(seed);
  const std::string alphabet = "MOVaddx  \t\t;;:,[]#'\"0129zZ@\x80\xff";
  std::string text;
  const int lines = 1 + static_cast<int>(random() % 60);
  for (int n = 0; n < lines; ++n) {
    const uint32_t kind = random() % 10;
    size_t length = random() % 24;
    if (kind == 0) length = 1000 + random() % 80;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    switch (random() % 6) {
      case 0: text += "\r"; break;    // CR only
      case 1: text += "\n"; break;    // LF only
      case 2: break;                  // runs into the next line
      default: text += "\r\n"; break;
    }
  }
  return text;
}

std::string Prepared(const std::string& line, bool keepCase = false, int32_t* fault = nullptr) {
  std::vector<char> out(line.size() + 1, 'X');
  uint32_t written = 99;
  const int32_t code = PrepareLine(line.data(), static_cast<uint32_t>(line.size()), keepCase, out.data(), &written);
  if (fault) *fault = code;
  EXPECT_EQ(out[written], '\0');
  EXPECT_EQ(std::strlen(out.data()), written);
  return std::string(out.data());
}

// A ';' between quotes is text: the reading below sees it as another
// character, and it is put back afterwards.
constexpr char kQuotedSemicolon = '\x01';

std::string MaskQuotedSemicolons(std::string text) {
  char quote = 0;
  bool comment = false;  // the rest of the line is comment
  for (char& c : text) {
    if (c == '\r' || c == '\n') quote = 0, comment = false;
    if (comment) continue;
    if (quote != 0 && c == ';') c = kQuotedSemicolon;
    else if (quote != 0 && c == quote) quote = 0;
    else if (quote == 0 && (c == '\'' || c == '"')) quote = c;
    else if (quote == 0 && c == ';') comment = true;
  }
  return text;
}

TEST(PreparedLine, AgreesWithFetchUpperCaseAndNormalize) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    const std::string source = GeneratedText(seed);
    std::vector<uint32_t> starts(source.size() + 2);
    const uint32_t count = IndexLineStarts(source.data(), static_cast<uint32_t>(source.size()), starts.data(),
                                           static_cast<uint32_t>(starts.size()));
    const std::string masked = MaskQuotedSemicolons(source);
    std::vector<char> text(masked.begin(), masked.end());
    text.resize(source.size() + 2048, 0);
    for (uint32_t n = 1; n <= count; ++n) {
      const int32_t room = static_cast<int32_t>(source.size()) + 16;
      std::vector<char> plain(static_cast<size_t>(room), 0);
      const uint32_t table[1] = {0};
      const int32_t fetched = GetLine(1, text.data() + starts[n - 1], table, plain.data(), room, 2);
      ASSERT_NE(fetched, -1);
      CharUpperA(plain.data());
      const int32_t kept = NormalizeLine(plain.data(), fetched);
      std::string want(plain.data(), static_cast<size_t>(kept));
      want = want.substr(0, std::strlen(want.c_str()));
      while (!want.empty() && want.back() == ' ') want.pop_back();
      for (char& c : want) c = c == kQuotedSemicolon ? ';' : c;
      const size_t end = source.find_first_of("\r\n", starts[n - 1]);
      const std::string raw = source.substr(starts[n - 1], (end == std::string::npos ? source.size() : end) - starts[n - 1]);
      ASSERT_EQ(Prepared(raw), want) << "seed " << seed << " line " << n;
    }
  }
}

TEST(PreparedLine, Examples) {
  struct Case {
    const char* raw;
    bool keepCase;
    const char* prepared;
  } cases[] = {
      {"   mov ax,bx", false, "MOV AX,BX"},
      {"MOV AX,1 ; set", false, "MOV AX,1"},
      {"  ;x", false, ""},
      {"\tnop\t", false, "NOP"},
      {"", false, ""},
      {"db 'Hi',\"yo\"\tx", false, "DB 'HI',\"YO\" X"},
      {"db 'Hi',\"yo\"\tx", true, "DB 'Hi',\"yo\" X"},
      {"db 'a\tb' ; c", true, "DB 'a b'"},
      {"db 'a;b' ; c", true, "DB 'a;b'"},  // a comment starts at a ';' outside quotes
      {"db 'it''s;' ; c", false, "DB 'IT''S;'"},
      {"mov al,';'", false, "MOV AL,';'"},
      {"db \"a'b;\" ; x", false, "DB \"A'B;\""},
  };
  for (const Case& c : cases) {
    int32_t fault = -1;
    EXPECT_EQ(Prepared(c.raw, c.keepCase, &fault), c.prepared) << c.raw;
    EXPECT_EQ(fault, kFaultNone) << c.raw;
  }
}

TEST(PreparedLine, ANulOrAnOverlongLineFailsWithItsReason) {
  int32_t fault = kFaultNone;
  EXPECT_EQ(Prepared(std::string("DB 1\0,2,3", 9), false, &fault), "");
  EXPECT_EQ(fault, kFaultNulInLine);
  EXPECT_EQ(Prepared(std::string("; a comment\0", 12), false, &fault), "");
  EXPECT_EQ(fault, kFaultNulInLine);
  // Within eight plain characters, between quotes, after leading blanks.
  for (const std::string& raw : {std::string("MOV AX,B\0X", 11), std::string("DB 'A\0B'", 9),
                                 std::string("  \0NOP", 6)}) {
    EXPECT_EQ(Prepared(raw, true, &fault), "");
    EXPECT_EQ(fault, kFaultNulInLine);
  }
  const std::string longest = "DB 1" + std::string(kLongestLine - 4, ' ');
  EXPECT_EQ(Prepared(longest, false, &fault), "DB 1");
  EXPECT_EQ(fault, kFaultNone);
  EXPECT_EQ(Prepared(longest + " ", false, &fault), "");
  EXPECT_EQ(fault, kFaultLineTooLong);
}

}  // namespace
