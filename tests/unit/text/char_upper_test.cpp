// The upper-casing the text utilities rely on: the 26 ASCII letters only.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/memory.h"

namespace {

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
