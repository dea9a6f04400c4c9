// Scanning helpers, caption lists, number literals and number formats.
#include <gtest/gtest.h>

#include <cstring>

#include "text/text.h"

namespace {

// Tabs are skipped along with the blank asked for, and a NUL or CR that ends the run is stepped
// over too. Three blanks and a NUL therefore give offset 4, not 3.
TEST(Scan, SkipCharPointsPastNulOfTrailingBlanks) {
  char buf[8] = {' ', ' ', ' ', '\0', 0, 0, 0, 0};
  EXPECT_EQ(SkipChar(buf, ' '), buf + 4);
  char word[8] = " \tAX";
  EXPECT_EQ(SkipChar(word, ' '), word + 2);
  char cr[4] = "\r";
  EXPECT_EQ(SkipChar(cr, ' '), cr + 1);
}

// Positions count from 1: the ';' at offset 2 gives 3. A CR or NUL ends the search unless it is
// itself the character sought.
TEST(Scan, FindChar) {
  EXPECT_EQ(FindChar("AB;C", ';'), 3);
  EXPECT_EQ(FindChar("ABC", ';'), -1);
  EXPECT_EQ(FindChar("ABC", '\0'), 4);
  EXPECT_EQ(FindChar("AB\rC;", ';'), -1);
  EXPECT_EQ(FindChar("AB\rC", '\r'), 3);
}

TEST(Scan, ByteHelpers) {
  EXPECT_EQ(SameBytes("ab", "xy", 0), 1);
  EXPECT_EQ(SameBytes("abc", "abd", 2), 1);
  EXPECT_EQ(SameBytes("abc", "abd", 3), 0);
  char buf[4] = {'a', 'b', 'c', 'd'};
  CopyBytes(buf, "xy", 0);
  EXPECT_EQ(buf[0], 'a');
  CopyBytes(buf, "xy", 2);
  ZeroBytes(buf + 2, 2);
  EXPECT_EQ(std::memcmp(buf, "xy\0\0", 4), 0);
}

// Items count from 1. The result is the length without the CR, but the CR is copied: "BC" returns
// 2 and leaves three bytes, with the buffer's zero behind them.
TEST(Scan, GetListItem) {
  const char list[] = "A\r\nBC\r\n";
  char dst[16] = {};
  EXPECT_EQ(GetListItem(list, dst, 0), 0);
  EXPECT_EQ(GetListItem(list, dst, 1), 1);
  EXPECT_EQ(std::memcmp(dst, "A\r", 3), 0);
  EXPECT_EQ(GetListItem(list, dst, 2), 2);
  EXPECT_EQ(std::memcmp(dst, "BC\r", 4), 0);
  EXPECT_EQ(GetListItem(list, dst, 3), 0);
  EXPECT_EQ(GetListItem(list, dst, 9), 0);  // nothing is read past the list's end
}

struct NumberCase {
  const char* text;
  int32_t want;
};

// Digits are hexadecimal by default, decimal after '#', binary after "#B". Failure is -1, which
// FFFFFFFF also gives, and a leading minus turns a failure into 1, as "-G" shows. Decimal wraps at
// 32 bits, so 2^32 gives 0. Quoted characters fill from the high byte; a closing quote counts as
// one, hence the 27 in 0x41422700.
TEST(Numbers, ParseNumber) {
  const NumberCase cases[] = {
      {"FF", 255},       {"ff", 255},        {"#255", 255},     {"#5000", 5000},
      {"#B101", 5},      {"-10", -16},       {"#-10", -10},     {"12:34", 0x12},
      {"#12:", -1},      {"1G", -1},         {"-G", 1},         {"100000000", -1},
      {"FFFFFFFF", -1},  {"7FFFFFFF", 0x7FFFFFFF}, {"", 0},      {"10H", -1},
      {"12,", -1},       {"1 2", 1},         {"#4294967296", 0}, {"#B2", -1},
      {"'ABCD", 0x41424344}, {"'AB'", 0x41422700},
  };
  for (const NumberCase& c : cases) {
    char buf[16] = {};
    std::strcpy(buf, c.text);
    EXPECT_EQ(ParseNumber(buf), c.want) << c.text;
  }
}

// The buffer starts uninitialised, so the terminating NUL must come from the formatters.
// FormatDecimal returns the digit count without it.
TEST(Numbers, Formats) {
  char dst[16];
  FormatHex8(255, dst);
  EXPECT_STREQ(dst, "000000FF");
  FormatHex8(0xDEADBEEF, dst);
  EXPECT_STREQ(dst, "DEADBEEF");
  EXPECT_EQ(FormatDecimal(0, dst), 1);
  EXPECT_STREQ(dst, "0");
  EXPECT_EQ(FormatDecimal(0xFFFFFFFFu, dst), 10);
  EXPECT_STREQ(dst, "4294967295");
}

}  // namespace
