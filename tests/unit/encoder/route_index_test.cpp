// The indexed mnemonic routing against the walk over every spelling of the
// line's first letter: the same route for every word, whatever follows the
// compared characters.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encoder/line_encoder.h"

namespace {

bool SameRoute(const MnemonicRoute& a, const MnemonicRoute& b) {
  return a.Family == b.Family && a.Param == b.Param && a.Size == b.Size && a.Forms2 == b.Forms2 &&
         a.Forms1 == b.Forms1;
}

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 :?@;[\x7f\x80";

TEST(RouteIndex, AgreesWithTheWalk) {
  int32_t words = 0;
  // Every word of up to three characters, and every one- and two-character
  // extension of those that the walk recognises, so each spelling is reached
  // with every character after it.
  for (char a : kAlphabet) {
    for (char b : std::string(kAlphabet) + '\0') {
      for (char c : std::string(kAlphabet) + '\0') {
        const std::string word = std::string{a, b, c};
        ASSERT_TRUE(SameRoute(RouteMnemonic(word.c_str()), RouteMnemonicByWalk(word.c_str()))) << word;
        ++words;
        if (b == '\0' || c == '\0' || RouteMnemonicByWalk(word.c_str()).Family == kRouteUnknown) continue;
        for (char d : kAlphabet) {
          for (char e : std::string(kAlphabet) + '\0') {
            const std::string longer = word + d + e + "BWD";
            ASSERT_TRUE(SameRoute(RouteMnemonic(longer.c_str()), RouteMnemonicByWalk(longer.c_str()))) << longer;
            ++words;
          }
        }
      }
    }
  }
  // Long words of the letters of the long spellings (PACKSSDW, PADDUSB,
  // LOADALL, INCLUDE), which reach their last characters.
  const std::string letters = "PACKSDWUBLOINE";
  std::mt19937 random(7);
  for (int k = 0; k < 200000; ++k) {
    std::string word;
    const int length = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) word += letters[random() % letters.size()];
    ASSERT_TRUE(SameRoute(RouteMnemonic(word.c_str()), RouteMnemonicByWalk(word.c_str()))) << word;
    ++words;
  }
  EXPECT_GT(words, 0);
}

TEST(RouteIndex, LongestSpellingsAndShortLines) {
  // The eight-character spellings, a spelling cut short by the line's end,
  // and a '?' position at the line's end.
  EXPECT_EQ(RouteMnemonic("PACKSSDW MM0,MM1").Family, kRoutePacked);
  EXPECT_EQ(RouteMnemonic("PACKSSD").Family, kRouteUnknown);
  EXPECT_EQ(RouteMnemonic("LODSB").Family, kRouteString);
  EXPECT_EQ(RouteMnemonic("LOD").Family, RouteMnemonicByWalk("LOD").Family);
  EXPECT_EQ(RouteMnemonic("JM").Family, kRouteJmp);
  EXPECT_EQ(RouteMnemonic("J").Family, kRouteUnknown);
}

}  // namespace
