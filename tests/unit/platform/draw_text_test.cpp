// Text output: transparent and opaque modes, colour, cell heights, the
// monospaced fallback, clipping and bad arguments.
#include <algorithm>
#include <cstring>
#include "draw_fixture.h"

namespace {

constexpr uint32_t kBack = 0x102030;

HFONT Lucida(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                     "Lucida Console");
}

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // right and bottom exclusive
};

// The smallest box around every pixel that is not the background.
Box Changed(const Canvas& c, uint32_t background) {
  Box b;
  for (int y = 0; y < c.height; y++) {
    for (int x = 0; x < c.width; x++) {
      if (At(c, x, y) == background) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (b.top < 0) b.top = y;
      b.right = std::max(b.right, x + 1);
      b.bottom = y + 1;
    }
  }
  return b;
}

struct TextTest : ::testing::Test {
  void SetUp() override { canvas = MakeCanvas(300, 80, kBack); }
  void TearDown() override { FreeCanvas(canvas); }
  Canvas canvas;
};

TEST_F(TextTest, TransparentTextBlendsTextColourOverTheBackground) {
  HFONT font = Lucida(-15);
  SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(255, 255, 0));
  ASSERT_TRUE(TextOutA(canvas.dc, 20, 10, "Load File", 9));
  Box b = Changed(canvas, kBack);
  ASSERT_GE(b.left, 20);
  EXPECT_GE(b.top, 10);
  EXPECT_LE(b.bottom, 10 + 20);
  int full = 0, untouched = 0;
  for (int y = 10; y < 27; y++) {
    for (int x = 20; x < 20 + 9 * 9; x++) {
      uint32_t p = At(canvas, x, y);
      full += p == 0xFFFF00;  // yellow in pixel order
      untouched += p == kBack;
      // Every pixel is a mix of the background and the text colour.
      EXPECT_GE((p >> 16) & 0xFF, 0x10u);
      EXPECT_GE((p >> 8) & 0xFF, 0x20u);
      EXPECT_LE(p & 0xFF, 0x30u);
    }
  }
  EXPECT_GT(full, 20);
  EXPECT_GT(untouched, 200);  // the background shows between the strokes
  // Outside the text nothing changed.
  EXPECT_EQ(At(canvas, 19, 15), kBack);
  EXPECT_EQ(At(canvas, 150, 15), kBack);
  DeleteDC(canvas.dc);
  canvas.dc = 0;
  EXPECT_TRUE(DeleteObject(font));
}

TEST_F(TextTest, TextColourIsAColorRef) {
  SelectObject(canvas.dc, Lucida(-15));
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  TextOutA(canvas.dc, 5, 5, "HHHH", 4);
  int red = 0;
  for (int i = 0; i < canvas.width * canvas.height; i++) red += canvas.bits[i] == 0xFF0000;
  EXPECT_GT(red, 10);
}

TEST_F(TextTest, OpaqueFillsTheCellAndPositiveHeightIsTheCell) {
  SelectObject(canvas.dc, Lucida(25));
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  SetTextColor(canvas.dc, RGB(255, 255, 255));
  TextOutA(canvas.dc, 10, 20, "ab", 2);
  Box two = Changed(canvas, kBack);
  EXPECT_EQ(two.left, 10);
  EXPECT_EQ(two.top, 20);
  EXPECT_EQ(two.bottom - two.top, 25);
  EXPECT_EQ(At(canvas, 10, 20), 0x0000FFu);  // the cell's corner holds no ink
  Canvas one = MakeCanvas(300, 80, kBack);
  SelectObject(one.dc, Lucida(25));
  SetBkColor(one.dc, RGB(0, 0, 255));
  TextOutA(one.dc, 10, 20, "a", 1);
  Box b1 = Changed(one, kBack);
  EXPECT_EQ(two.right - two.left, 2 * (b1.right - b1.left));
  FreeCanvas(one);
}

TEST_F(TextTest, MissingFaceFallsBackToAMonospacedFace) {
  SelectObject(canvas.dc, Lucida(-15));
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  TextOutA(canvas.dc, 0, 0, "iiiiiiiiii", 10);
  TextOutA(canvas.dc, 0, 40, "MMMMMMMMMM", 10);
  Box narrow{}, wide{};
  int width[2] = {0, 0};
  for (int row = 0; row < 2; row++) {
    for (int x = 0; x < canvas.width; x++) width[row] += At(canvas, x, row * 40) != kBack;
  }
  (void)narrow;
  (void)wide;
  EXPECT_GT(width[0], 50);
  EXPECT_EQ(width[0], width[1]);
}

TEST_F(TextTest, NegativeHeightIsTheCharacterHeight) {
  // Capital H spans the cap height, which grows with the em.
  int heights[2];
  int ems[2] = {-15, -30};
  for (int i = 0; i < 2; i++) {
    Canvas c = MakeCanvas(100, 100, kBack);
    SelectObject(c.dc, Lucida(ems[i]));
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    TextOutA(c.dc, 10, 10, "H", 1);
    Box b = Changed(c, kBack);
    heights[i] = b.bottom - b.top;
    FreeCanvas(c);
  }
  EXPECT_GE(heights[0], 15 * 6 / 10);
  EXPECT_LE(heights[0], 15);
  EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

TEST_F(TextTest, ClippedAtEveryEdge) {
  SelectObject(canvas.dc, Lucida(40));
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  const char* text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  int n = static_cast<int>(std::strlen(text));
  EXPECT_TRUE(TextOutA(canvas.dc, -15, -20, text, n));
  EXPECT_TRUE(TextOutA(canvas.dc, 280, 60, text, n));
  EXPECT_TRUE(TextOutA(canvas.dc, -100000, 100000, text, n));
  EXPECT_NE(At(canvas, 0, 0), kBack);
  EXPECT_NE(At(canvas, 299, 79), kBack);
}

TEST_F(TextTest, BadArguments) {
  SelectObject(canvas.dc, Lucida(-15));
  EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "x", 0));
  EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, "x", -2));
  EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(0, 0, 0, "x", 1));
  // Zero, huge and unknown fonts still give a font that draws.
  HFONT odd[] = {Lucida(0), Lucida(1 << 30), Lucida(-(1 << 30)),
                 CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face At All"),
                 CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr)};
  for (HFONT f : odd) {
    ASSERT_NE(f, 0u);
    SelectObject(canvas.dc, f);
    EXPECT_TRUE(TextOutA(canvas.dc, 3, 3, "Ab\0\t\xff", 5));
  }
  EXPECT_NE(Changed(canvas, kBack).left, -1);
  EXPECT_EQ(CreateFontIndirectA(nullptr), 0u);
}

}  // namespace
