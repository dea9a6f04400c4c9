// Line counting, line tables, fetching and normalising.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/text.h"

namespace {

// A zero-filled text buffer with room behind the text, as the arena gives.
struct Text {
  std::vector<char> bytes;
  explicit Text(const std::string& s, size_t room = 64) : bytes(s.size() + room, 0) {
    std::memcpy(bytes.data(), s.data(), s.size());
  }
  char* data() { return bytes.data(); }
};

TEST(Lines, CountAndTableOfTwoCrLfLines) {
  Text t("A\r\nB\r\n");
  EXPECT_EQ(CountLines(t.data(), 6), 4);
  uint32_t table[8] = {};
  EXPECT_EQ(BuildLineTable(t.data(), table, 6), 3);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 3u);
  EXPECT_EQ(table[2], 6u);

  char line[16] = {};
  EXPECT_EQ(GetLine(1, t.data(), table, line, 6, 4), 2);
  EXPECT_STREQ(line, "A");
  EXPECT_EQ(GetLine(2, t.data(), table, line, 6, 4), 2);
  EXPECT_STREQ(line, "B");
  EXPECT_EQ(GetLine(3, t.data(), table, line, 6, 4), 1);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(GetLine(4, t.data(), table, line, 6, 4), -1);
}

TEST(Lines, CountExaminesFirstByteEvenForSizeZero) {
  Text cr("\r");
  EXPECT_EQ(CountLines(cr.data(), 0), 3);
  Text empty("");
  EXPECT_EQ(CountLines(empty.data(), 0), 2);
}

TEST(Lines, TableStopsAtCallersRoom) {
  Text t("\n\n\n\n\n");
  uint32_t table[3] = {};
  EXPECT_EQ(BuildLineTable(t.data(), table, 5, 3), 3);
  EXPECT_EQ(table[2], 2u);
}

TEST(Lines, LineStartRange) {
  const uint32_t table[3] = {0, 3, 6};
  struct Case { int32_t n; int32_t want; } cases[] = {{0, -1}, {-5, -1}, {1, 0}, {3, 6}, {4, -1}};
  for (const Case& c : cases) EXPECT_EQ(LineStart(c.n, table, 3), c.want) << c.n;
}

TEST(Lines, FindLineEnd) {
  EXPECT_EQ(FindLineEnd("AB\rC", 10), 3);
  EXPECT_EQ(FindLineEnd("", 0), 1);   // the first byte is always examined
  EXPECT_EQ(FindLineEnd("ABCD", 2), -1);
}

TEST(Lines, TabsBecomeBlanksInTheLineAndTheTextStaysAsItIs) {
  Text t("A\tB\r\n");
  uint32_t table[4] = {};
  BuildLineTable(t.data(), table, 5);
  char line[16] = {};
  EXPECT_EQ(GetLine(1, t.data(), table, line, 5, CountLines(t.data(), 5)), 4);
  EXPECT_STREQ(line, "A B");
  EXPECT_EQ(std::string(t.data(), 5), "A\tB\r\n");  // a fetch never writes into the text
  // Fetching again gives the same line.
  std::memset(line, 0, sizeof line);
  EXPECT_EQ(GetLine(1, t.data(), table, line, 5, 3), 4);
  EXPECT_STREQ(line, "A B");
}

// The line ends of the assembler and the workbench: CR LF, LF alone and CR
// alone each end a line; an empty text is one empty line.
TEST(Lines, IndexLineStartsEndsLinesAtCrLfLfAndCr) {
  struct Case {
    std::string text;
    std::vector<uint32_t> starts;
  };
  const Case cases[] = {
      {"", {0}},
      {"A", {0}},
      {"A\r\nB", {0, 3}},
      {"A\nB\n", {0, 2, 4}},
      {"A\rB\rC", {0, 2, 4}},
      {"A\r\rB", {0, 2, 3}},
      {"A\n\rB", {0, 2, 3}},
      {"\r\n\r\n", {0, 2, 4}},
      {"A\r", {0, 2}},
      // Around the sixteen-byte steps of the walk: a pair split across two
      // steps ends its line once.
      {std::string(15, 'A') + "\r\nB", {0, 17}},
      {std::string(15, 'A') + "\r", {0, 16}},
      {std::string(15, 'A') + "\r\r\nB", {0, 16, 18}},
      {std::string(14, 'A') + "\r\n" + std::string(14, 'B') + "\r\nC", {0, 16, 32}},
      {std::string(16, 'A') + "\n\r" + std::string(13, 'B') + "\n", {0, 17, 18, 32}},
  };
  for (const Case& c : cases) {
    const uint32_t size = static_cast<uint32_t>(c.text.size());
    EXPECT_EQ(IndexLineStarts(c.text.data(), size, nullptr, 0), c.starts.size()) << c.text;
    std::vector<uint32_t> starts(c.starts.size() + 1, 99);
    EXPECT_EQ(IndexLineStarts(c.text.data(), size, starts.data(), static_cast<uint32_t>(c.starts.size())),
              c.starts.size());
    starts.pop_back();
    EXPECT_EQ(starts, c.starts) << c.text;
  }
}

TEST(Lines, OneLineWithoutLineEndIsNotFetchedWithinItsSize) {
  Text t("NOP");
  uint32_t table[2] = {};
  BuildLineTable(t.data(), table, 3);
  char line[16] = {};
  EXPECT_EQ(GetLine(1, t.data(), table, line, 3, CountLines(t.data(), 3)), -1);
  // Counting the NUL behind the text finds it.
  EXPECT_EQ(GetLine(1, t.data(), table, line, 4, CountLines(t.data(), 3)), 4);
  EXPECT_STREQ(line, "NOP");
}

TEST(Lines, GetLineByScanMatchesTable) {
  Text t("ONE\r\nTWO\r\nTHREE\r\n");
  const int32_t size = 17;
  const int32_t count = CountLines(t.data(), size);
  char line[16] = {};
  EXPECT_EQ(GetLineByScan(2, t.data(), line, size, count), 4);
  EXPECT_STREQ(line, "TWO");
  EXPECT_EQ(GetLineByScan(0, t.data(), line, size, count), 4);  // 0 is taken as 1
  EXPECT_STREQ(line, "ONE");
  EXPECT_EQ(GetLineByScan(5, t.data(), line, size, count), -1);
  EXPECT_EQ(GetLineByScan(3, t.data(), line, 4, count), -1);  // walk limited to max bytes
}

struct NormalizeCase {
  const char* line;
  int32_t want;
  const char* text;
};

TEST(Lines, NormalizeLine) {
  const NormalizeCase cases[] = {
      {"   MOV AX,BX", 10, "MOV AX,BX"},
      {"MOV AX,1 ; set", 9, "MOV AX,1 "},
      {"", 0, ""},
      {"  ;x", 0, ""},
      {"ADD AX,BX;x", 9, "ADD AX,BX"},
      {" \t ", 0, ""},
      {"\tNOP", 4, "NOP"},
  };
  for (const NormalizeCase& c : cases) {
    char buf[64] = {};
    std::strcpy(buf, c.line);
    const int32_t len = static_cast<int32_t>(std::strlen(c.line)) + 1;
    EXPECT_EQ(NormalizeLine(buf, len), c.want) << c.line;
    EXPECT_STREQ(buf, c.text) << c.line;
    for (int32_t i = static_cast<int32_t>(std::strlen(c.text)); i < len; ++i) {
      EXPECT_EQ(buf[i], '\0') << c.line << " byte " << i;
    }
  }
}

TEST(Lines, LongSingleLineAndBinaryTextStayInBounds) {
  std::string big(1000000, 'X');
  big[500] = '\0';  // a NUL inside the text ends the line there
  Text t(big, 8);
  uint32_t table[4] = {};
  EXPECT_EQ(BuildLineTable(t.data(), table, 1000000, 4), 1);
  EXPECT_EQ(CountLines(t.data(), 1000000), 2);
  std::vector<char> line(1024, 0);
  EXPECT_EQ(GetLine(1, t.data(), table, line.data(), 1023, 2), 501);
  t.data()[500] = 'X';
  EXPECT_EQ(GetLine(1, t.data(), table, line.data(), 1023, 2), -1);
}

}  // namespace
