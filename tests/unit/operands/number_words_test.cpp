// nasm's number words against nasm itself: each word as a `dq` item, its
// bytes or its refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "operands/number_words.h"
#include "reference.h"

namespace {

// Forms nasm reads and forms it refuses: prefixes and suffixes of every
// radix in either case, separators, both a prefix and a suffix (the greater
// radix wins), letters that are digits of one radix and not another.
const char* const kWords[] = {
    "200",     "0200",    "0200d",   "0c8h",    "0C8H",  "0xc8",      "0Xc8",   "0hc8",   "$0c8",     "0c8x",
    "310q",    "310o",    "0q310",   "0o310",   "0O310", "11001000b", "1100_1000b", "11001000y", "0b1100_1000",
    "0y11001000", "0d200", "0t200",  "200t",    "1_000_000", "0x_ff", "0bh",   "0b1h",   "1bh",      "0dh",
    "12dh",    "0x1b",    "0ffffffffh", "10_h", "0_h",   "0x",        "0h",     "0b",     "0d",       "$0",
    "1_",      "0_x",     "0x_",     "0q",      "0t9",   "$0_f",      "077",    "0o",     "$1f",      "0FFFFFFFFFFFFFFFFh",
    "0d5d",    "0b102",   "12a",     "8q",      "19b",   "0y2",       "0xg",    "0o8",
};

std::string Bytes(WideDigits v) {
  std::vector<uint8_t> bytes(8);
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  return HexBytes(bytes);
}

TEST(NumberWords, NasmWordsReadAsNasmReadsThem) {
  std::vector<std::string> lines;
  for (const char* word : kWords) lines.push_back(std::string("dq ") + word);
  std::vector<std::string> errors;
  const std::vector<ByteList> want = ReferenceAssembleBatch(lines, 16, &errors);
  ASSERT_EQ(want.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    WideDigits value = 0;
    const int32_t read = ReadNasmNumber(kWords[i], static_cast<int32_t>(std::strlen(kWords[i])), &value);
    if (want[i].empty()) {
      EXPECT_NE(read, 1) << kWords[i] << " nasm: " << errors[i];
    } else {
      ASSERT_EQ(read, 1) << kWords[i];
      EXPECT_EQ(Bytes(value), HexBytes(want[i])) << kWords[i];
    }
  }
}

// What is no number at all, and what passes 128 bits.
TEST(NumberWords, NamesAndTooLargeValues) {
  WideDigits value = 0;
  for (const char* name : {"$eax", "$_1", "_1", "abc", "$", ""}) {
    EXPECT_EQ(ReadNasmNumber(name, static_cast<int32_t>(std::strlen(name)), &value), 0) << name;
  }
  const std::string wide(33, 'f');
  EXPECT_EQ(ReadNasmNumber(("0x" + wide).data(), 35, &value), -1);
  EXPECT_EQ(ReadNasmNumber(("0x" + wide.substr(1)).data(), 34, &value), 1);
  EXPECT_EQ(value, ~WideDigits{0});
}

}  // namespace
