// The integer drawing primitives on a private 1024 x 768 picture.
#include <gtest/gtest.h>

#include <vector>

#include "framebuffer.h"
#include "primitives.h"

namespace {

// Marks untouched pixels. A test that draws in this very colour would see no change.
constexpr uint32_t kSentinel = 0x00123456;

struct Picture {
  // Must stay ahead of buffer, which takes its pointer from this vector during initialisation.
  // Copying a Picture would leave the copy's buffer pointing at the source's pixels.
  std::vector<uint32_t> pixels = std::vector<uint32_t>(1024 * 768, kSentinel);
  PixelBuffer buffer{pixels.data(), 1024, 768, 32};
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * 1024 + x]; }
  // Counts pixels that differ from the sentinel, not writes: a pixel drawn twice counts once.
  int changed() const {
    int n = 0;
    for (uint32_t p : pixels) n += p != kSentinel ? 1 : 0;
    return n;
  }
};

uint32_t Red(uint32_t color) { return (color >> 16) & 0xFF; }

class Primitives : public testing::Test {
 protected:
  // The tables are shared by the whole suite and built once, before its first test runs.
  static void SetUpTestSuite() { BuildTrigTables(); }
};

// The result is a * c / b with the product taken first: 29 * 127 = 3683, over 30 gives 122, where
// dividing first would give 0. A quotient of 2^32 - 1 reads as -1 in the signed result, the same
// value as a refusal.
TEST_F(Primitives, MulDivTruncTruncatesAndRefusesWhatTheDivideCannotDo) {
  struct Case {
    uint32_t a, b, c;
    int32_t want;
  } cases[] = {
      {29, 30, 127, 122},                       // 127 * 29 / 30 = 122.77
      {0, 30, 127, 0},      {105, 100, 10, 10}, // the caption offset of a 105-wide button
      {340, 100, 1, 3},                         // the panel's thumb offset
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, -1},  // 2^32 - 1 fits: all bits set
      {7, 0, 5, -1},                            // zero divisor
      {0xFFFFFFFFu, 1, 2, -1},                  // quotient wider than 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivTrunc(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
  }
}

// Both coordinates are checked before the index is formed. Unchecked, (1024, 0) would fall on the
// first pixel of row 1 and (-1, 5) on the last pixel of row 4.
TEST_F(Primitives, PixelIndexSendsEverythingOutsideToPixelZero) {
  struct Case {
    int32_t x, y, want;
  } cases[] = {{3, 2, 3 + 2 * 1024}, {1023, 767, 1023 + 767 * 1024}, {1024, 0, 0},
               {-1, 5, 0},           {5, -1, 0},                       {0, 768, 0}};
  for (const Case& c : cases) EXPECT_EQ(PixelIndex(c.x, c.y, 1024, 768), c.want) << c.x << "," << c.y;

  Picture picture;
  WritePixel(picture.buffer, 1024, 0, 0xABCDEF);
  EXPECT_EQ(picture.at(0, 0), 0xABCDEFu);
  WritePixel(picture.buffer, -1, 5, 0x010203);
  EXPECT_EQ(picture.at(0, 0), 0x010203u);
  EXPECT_EQ(ReadPixel(picture.buffer, 5000, 5000), 0x010203u);
  // Both stray writes met in pixel 0, so just one pixel differs.
  EXPECT_EQ(picture.changed(), 1);
}

TEST_F(Primitives, ColoursPackAndUnpack) {
  // 300 is 0x12C; only 0x2C is kept, so the excess bit doesn't reach the byte above red.
  EXPECT_EQ(PackColor(300, 0, 0, 32), 0x2C0000u);
  EXPECT_EQ(PackColor(96, 96, 0, 32), 0x606000u);
  EXPECT_EQ(PackColor(1, 2, 3, 32), 0x010203u);
  const ColorParts parts = UnpackColor(0xFFA510, 32);
  EXPECT_EQ(parts.R, 0xFFu);
  EXPECT_EQ(parts.G, 0xA5u);
  EXPECT_EQ(parts.B, 0x10u);
}

// The index counts tenths of a degree, 3600 to a turn. Products are rounded to the nearest
// integer, not cut: 86.6 becomes 87 and 1.73 becomes 2.
TEST_F(Primitives, PolarPointRoundsTableEntries) {
  struct Case {
    int32_t radius, index, c, s;
  } cases[] = {
      {10, 0, 10, 0},    {10, 3600, 10, 0},  // one full turn wraps to entry 0
      {10, 900, 0, 10},  {10, 450, 7, 7},    // 7.07
      {20, 1, 20, 0},    {100, 300, 87, 50},  // 86.6 and 50.0
      {2, 600, 1, 2},                         // 2 cos 60 = 1.0, 2 sin 60 = 1.73
  };
  for (const Case& c : cases) {
    const PolarOffset p = PolarPoint(c.radius, c.index);
    EXPECT_EQ(p.C, c.c) << c.radius << " @ " << c.index;
    EXPECT_EQ(p.S, c.s) << c.radius << " @ " << c.index;
  }
  // Indexes past a second turn stay inside the table.
  const PolarOffset far = PolarPoint(10, 7200 + 900);
  // 8100 is two full turns plus 900, so the point is that of 90 degrees.
  EXPECT_EQ(far.C, 0);
  EXPECT_EQ(far.S, 10);
  // No particular entry is demanded for a negative index, only a plausible point: rounding both
  // parts of a radius-10 offset keeps its length below 11, and 121 is 11 squared.
  const PolarOffset negative = PolarPoint(10, -1);
  EXPECT_LE(negative.C * negative.C + negative.S * negative.S, 121);
}

TEST_F(Primitives, DrawLineSkipsTheStartPointAndDrawsTheEnd) {
  Picture picture;
  DrawLine(picture.buffer, 40, 40, 40, 40, 0xFF);
  EXPECT_EQ(picture.changed(), 0);

  DrawLine(picture.buffer, 100, 10, 105, 10, 0xFF);
  EXPECT_EQ(picture.changed(), 5);
  EXPECT_EQ(picture.at(100, 10), kSentinel);
  for (int x = 101; x <= 105; ++x) EXPECT_EQ(picture.at(x, 10), 0xFFu) << x;
  EXPECT_EQ(picture.at(106, 10), kSentinel);

  // n = 5 steps: (3c/5, 4c/5) for c = 5 … 1, truncated.
  Picture diagonal;
  DrawLine(diagonal.buffer, 200, 200, 203, 204, 0x1);
  // With c = 3 the offsets 9/5 and 12/5 cut to (1, 2); with c = 1 both cut to 0. The last step
  // thus falls on the start point, which a slanted line can therefore draw after all.
  const int want[][2] = {{203, 204}, {202, 203}, {201, 202}, {201, 201}, {200, 200}};
  for (const auto& p : want) EXPECT_EQ(diagonal.at(p[0], p[1]), 0x1u) << p[0] << "," << p[1];
  EXPECT_EQ(diagonal.changed(), 5);
}

TEST_F(Primitives, FillGradientOverTheWholeHalf) {
  Picture picture;
  // The fill begins one pixel right of and below its corner, so (-1, -1) is what makes it reach
  // pixel (0, 0). The top row gets 128 + 128 * 767 / 768 = 255.
  FillGradient(picture.buffer, -1, -1, 1024, 768, 0x808080);
  EXPECT_EQ(picture.changed(), 1024 * 768);
  EXPECT_EQ(picture.at(0, 767), 0x808080u);
  EXPECT_EQ(picture.at(1023, 767), 0x808080u);
  EXPECT_EQ(picture.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(picture.at(1023, 0), 0xFFFFFFu);
  // Each row is one colour: 128 + 128 × (767 - row) / 768 per channel.
  for (int row : {1, 300, 766}) {
    const uint32_t v = 128 + 128 * (767 - row) / 768;
    EXPECT_EQ(picture.at(512, row), (v << 16) | (v << 8) | v) << row;
    EXPECT_EQ(picture.at(7, row), picture.at(1000, row)) << row;
  }
}

TEST_F(Primitives, FillGradientCoversOnePixelInFromItsCorner) {
  Picture picture;
  FillGradient(picture.buffer, 10, 32, 105, 30, 0x7F0000);
  // Columns 11 to 115 and rows 33 to 62 are filled; the four sentinel checks below sit just
  // outside each side.
  EXPECT_EQ(picture.changed(), 105 * 30);
  EXPECT_EQ(picture.at(11, 62), 0x7F0000u);   // bottom row: the base colour
  EXPECT_EQ(Red(picture.at(115, 33)), 249u);  // top row: 127 + 127 × 29 / 30
  EXPECT_EQ(picture.at(10, 40), kSentinel);
  EXPECT_EQ(picture.at(116, 40), kSentinel);
  EXPECT_EQ(picture.at(50, 32), kSentinel);
  EXPECT_EQ(picture.at(50, 63), kSentinel);

  Picture empty;
  FillGradient(empty.buffer, 10, 10, 0, 30, 0x7F0000);
  FillGradient(empty.buffer, 10, 10, 30, 0, 0x7F0000);
  EXPECT_EQ(empty.changed(), 0);

  // A brightened channel above 255 keeps its low 8 bits.
  Picture bright;
  FillGradient(bright.buffer, 0, 0, 4, 2, 0xF00000);
  EXPECT_EQ(bright.at(1, 2), 0xF00000u);
  // Row 1 is one step above the bottom of a two-row fill: 240 + 120 = 360, which keeps 360 - 256 =
  // 104.
  EXPECT_EQ(bright.at(1, 1), ((0xF0u + 0xF0u / 2) & 0xFF) << 16);
}

TEST_F(Primitives, BlendRectAveragesFromItsOwnCorner) {
  Picture picture;
  for (int y = 20; y < 30; ++y)
    for (int x = 20; x < 30; ++x) picture.pixels[y * 1024 + x] = 0;
  // Unlike FillGradient, the rectangle includes its corner: columns 21 to 23 and rows 22 to 25.
  // Black averaged with 0x7F gives 0x3F, the half being dropped.
  BlendRect(picture.buffer, 21, 22, 3, 4, 0x7F7F7F);
  EXPECT_EQ(picture.at(21, 22), 0x3F3F3Fu);
  EXPECT_EQ(picture.at(23, 25), 0x3F3F3Fu);
  EXPECT_EQ(picture.at(20, 22), 0u);
  EXPECT_EQ(picture.at(24, 22), 0u);
  EXPECT_EQ(picture.at(21, 26), 0u);
  // Each channel separately: (0x20 + 0x81) >> 1 etc.
  picture.pixels[100 * 1024 + 100] = 0x208040;
  // Green sums to 0x17F, which needs nine bits; the carry must be halved back into green (0xBF)
  // and not spill into red.
  BlendRect(picture.buffer, 100, 100, 1, 1, 0x81FF02);
  EXPECT_EQ(picture.at(100, 100), 0x50BF21u);
}

TEST_F(Primitives, ShadedDiscBrightensTowardsTheCentre) {
  Picture picture;
  DrawShadedDisc(picture.buffer, 100, 100, 20, 0x7F0000);
  EXPECT_EQ(picture.at(100, 100), 0xF70000u);  // 127 + 127 × 19 / 20 = 247
  // The rim points of the two outer circles keep the base colour.
  for (const auto& p : {std::pair{120, 100}, {80, 100}, {100, 120}, {100, 80}, {119, 100}, {100, 81}}) {
    EXPECT_EQ(picture.at(p.first, p.second), 0x7F0000u) << p.first << "," << p.second;
  }
  // Radius 20 - j has 127 + 127 × (j - 1) / 20.
  for (int j = 2; j <= 19; ++j) {
    // Walks along the horizontal radius from near the rim inwards. At j = 11 the pixel is (109,
    // 100) with red 127 + 63 = 190.
    EXPECT_EQ(Red(picture.at(100 + 20 - j, 100)), 127u + 127u * (j - 1) / 20) << j;
  }
  EXPECT_EQ(picture.at(121, 100), kSentinel);
  // Lies inside the disc's bounding square, so a square fill would fail here.
  EXPECT_EQ(picture.at(115, 115), kSentinel);  // outside the disc (21.2 from the centre)

  Picture black;
  DrawShadedDisc(black.buffer, 100, 100, 20, 0);
  // Black differs from the sentinel, so zero changes means that colour 0 draws nothing, not that
  // it draws black.
  EXPECT_EQ(black.changed(), 0);

  // Past the left edge the disc's pixels go to the sink at (0, 0).
  Picture edge;
  DrawShadedDisc(edge.buffer, 10, 40, 20, 0x7F0000);
  // The disc reaches from column -10 to 30 and rows 20 to 60. Pixel (0, 0) is about 41 from the
  // centre, so only redirected writes can change it.
  EXPECT_NE(edge.at(0, 0), kSentinel);
  EXPECT_EQ(edge.at(30, 40), 0x7F0000u);
}

}  // namespace
