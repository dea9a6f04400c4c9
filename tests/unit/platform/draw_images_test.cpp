// Images, BitBlt and the whole-image transfers.
#include <vector>
#include "draw_fixture.h"

namespace {

// A source whose every pixel names its own position.
uint32_t Mark(int x, int y) { return 0x800000u | static_cast<uint32_t>(y << 8) | static_cast<uint32_t>(x); }

// Sets up a 20 × 10 source of position marks and a 16 × 12 destination of plain 0x111111. A mark
// has bit 23 set and the background has not, so a copied pixel can't be mistaken for an untouched
// one.
struct BlitTest : ::testing::Test {
  void SetUp() override {
    src = MakeCanvas(20, 10, 0);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 20; x++) src.bits[y * 20 + x] = Mark(x, y);
    dst = MakeCanvas(16, 12, 0x111111);
  }
  void TearDown() override {
    FreeCanvas(src);
    FreeCanvas(dst);
  }
  Canvas src, dst;
};

TEST_F(BlitTest, CopiesTheRectangle) {
  ASSERT_TRUE(BitBlt(dst.dc, 2, 3, 5, 4, src.dc, 6, 1, SRCCOPY));
  for (int y = 0; y < 12; y++) {
    for (int x = 0; x < 16; x++) {
      bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
      // The source starts at (6, 1) and lands at (2, 3), so a destination pixel comes from x + 4,
      // y - 2: (2, 3) shows the mark of (6, 1).
      EXPECT_EQ(At(dst, x, y), inside ? Mark(x + 4, y - 2) : 0x111111u) << x << "," << y;
    }
  }
}

TEST_F(BlitTest, ClippedAtEverySideOfBothImages) {
  struct Case { int x, y, w, h, sx, sy; } cases[] = {
      {-1, 0, 16, 12, 0, 0},    // destination left (the viewer's panel at -1)
      {0, -3, 16, 12, 0, 0},    // destination top
      {10, 8, 50, 50, 0, 0},    // destination right and bottom
      {0, 0, 16, 12, -4, -2},   // source left and top
      {0, 0, 16, 12, 15, 7},    // source right and bottom
  };
  for (const Case& c : cases) {
    // Each case draws on a fresh canvas, so pixels from an earlier case can't pass for its own.
    Canvas d = MakeCanvas(16, 12, 0x111111);
    ASSERT_TRUE(BitBlt(d.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < 12; y++) {
      for (int x = 0; x < 16; x++) {
        // Maps the destination pixel back to its source. With c.x = -1, column 0 shows source
        // column 1: clipping the left side must advance the source too, not shift the picture.
        int sx = x - c.x + c.sx, sy = y - c.y + c.sy;
        // A pixel changes only when it lies in the requested rectangle and its source pixel
        // exists; the rest must keep the background. In the case with source (15, 7), only 5
        // columns and 3 rows are covered.
        bool covered = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                       sx < 20 && sy >= 0 && sy < 10;
        ASSERT_EQ(At(d, x, y), covered ? Mark(sx, sy) : 0x111111u)
            << "case " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
    }
    FreeCanvas(d);
  }
}

TEST_F(BlitTest, WhollyOutsideAndBadArguments) {
  // A copy with nothing left after clipping still counts as success.
  EXPECT_TRUE(BitBlt(dst.dc, 100, 100, 5, 5, src.dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 5, 5, src.dc, -50, 0, SRCCOPY));
  // x + width exceeds INT_MAX here, so a right edge computed in int would overflow.
  EXPECT_TRUE(BitBlt(dst.dc, 0x7FFFFFF0, 0, 0x7FFFFFFF, 5, src.dc, 0, 0, SRCCOPY));
  // The right edge works out to exactly 0, which is exclusive, so no column is visible.
  EXPECT_TRUE(BitBlt(dst.dc, -0x7FFFFFFF, 0, 0x7FFFFFFF, 5, src.dc, -0x7FFFFFFF, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 5, 5, src.dc, 0, 0, 0x00EE0086));  // not SRCCOPY
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, -5, 5, src.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 5, 5, 12345, 0, 0, SRCCOPY));
  // An image handle doesn't stand in for the context it is selected in.
  EXPECT_FALSE(BitBlt(src.bitmap, 0, 0, 5, 5, src.dc, 0, 0, SRCCOPY));
  // Neither the empty copies nor the refused ones may have written a pixel.
  for (int i = 0; i < 16 * 12; i++) ASSERT_EQ(dst.bits[i], 0x111111u);
}

TEST_F(BlitTest, OverlappingCopyWithinOneImage) {
  // Source and destination overlap, so a plain forward copy would read pixels it had already
  // overwritten and smear Mark(0, 0) down the diagonal.
  ASSERT_TRUE(BitBlt(src.dc, 1, 1, 19, 9, src.dc, 0, 0, SRCCOPY));  // down and right
  EXPECT_EQ(At(src, 1, 1), Mark(0, 0));
  EXPECT_EQ(At(src, 19, 9), Mark(18, 8));
  EXPECT_EQ(At(src, 0, 5), Mark(0, 5));
  // The opposite shift needs the opposite copy order, so both directions are tried. (0, 0) gets
  // back the mark that the first copy moved to (1, 1).
  ASSERT_TRUE(BitBlt(src.dc, 0, 0, 19, 9, src.dc, 1, 1, SRCCOPY));  // and back
  EXPECT_EQ(At(src, 0, 0), Mark(0, 0));
  EXPECT_EQ(At(src, 18, 8), Mark(18, 8));
}

TEST(BitmapBits, WholeRowsTopDown) {
  Canvas c = MakeCanvas(4, 3, 0);
  std::vector<uint32_t> in(12);
  for (int i = 0; i < 12; i++) in[i] = 0x010101u * static_cast<uint32_t>(i + 1);
  EXPECT_EQ(SetBitmapBits(c.bitmap, 48, in.data()), 48);
  EXPECT_EQ(At(c, 0, 0), in[0]);  // the first bytes are the top row
  EXPECT_EQ(At(c, 3, 2), in[11]);
  // Four elements more than the image holds: the call is offered 64 bytes, must report 48, and
  // must leave out[12] alone.
  std::vector<uint32_t> out(16, 0xDEAD);
  EXPECT_EQ(GetBitmapBits(c.bitmap, 64, out.data()), 48);
  for (int i = 0; i < 12; i++) EXPECT_EQ(out[i], in[i]);
  EXPECT_EQ(out[12], 0xDEADu);
  // A byte count that ends inside a row moves only the whole rows before it.
  std::vector<uint32_t> zero(12, 0);
  // A row is 4 pixels of 4 bytes, so 20 bytes hold one whole row of 16 and the other 4 are
  // dropped.
  EXPECT_EQ(SetBitmapBits(c.bitmap, 20, zero.data()), 16);
  EXPECT_EQ(At(c, 3, 0), 0u);
  EXPECT_EQ(At(c, 0, 1), in[4]);
  // 15 bytes are less than one row, so nothing is moved.
  EXPECT_EQ(GetBitmapBits(c.bitmap, 15, out.data()), 0);
  EXPECT_EQ(GetBitmapBits(c.bitmap, -1, out.data()), 0);
  EXPECT_EQ(SetBitmapBits(c.bitmap, 48, nullptr), 0);
  EXPECT_EQ(SetBitmapBits(c.dc, 48, in.data()), 0);
  FreeCanvas(c);
}

TEST(Images, CreationLimitsAndDirectPixels) {
  EXPECT_EQ(CreateCompatibleBitmap(0, 0, 5), 0u);
  EXPECT_EQ(CreateCompatibleBitmap(0, -1, 5), 0u);
  // 2^40 pixels: the size must be refused, not wrapped to a small product.
  EXPECT_EQ(CreateCompatibleBitmap(0, 1 << 20, 1 << 20), 0u);
  HBITMAP b = CreateCompatibleBitmap(0, 3, 2);
  int w = 0, h = 0;
  uint32_t* p = BitmapPixels(b, &w, &h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  for (int i = 0; i < 6; i++) EXPECT_EQ(p[i], 0u);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(BitmapPixels(b, &w, &h), nullptr);

  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Preset to a non-null value, so the later check on bits can't pass on a leftover null.
  void* bits = reinterpret_cast<void*>(1);
  HBITMAP dib = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits);
  ASSERT_NE(dib, 0u);
  ASSERT_NE(bits, nullptr);
  static_cast<uint32_t*>(bits)[8] = 0xABCDEF;  // row 1, column 0: rows are top-down
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, dib);
  // Pixel 8 of an image 8 wide is the first of row 1. The height is reported as 4, without the
  // sign that the header carried.
  EXPECT_EQ(ContextPixels(dc, &w, &h)[8], 0xABCDEFu);
  EXPECT_EQ(h, 4);
  DeleteDC(dc);
  DeleteObject(dib);

  BITMAPINFO bad[] = {info, info, info};
  bad[0].bmiHeader.biBitCount = 24;
  bad[1].bmiHeader.biWidth = 0;
  bad[2].bmiHeader.biCompression = 3;
  for (const BITMAPINFO& i : bad) {
    // Preset again for each header, to show that a failed call resets the pointer to null.
    bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(0, &i, DIB_RGB_COLORS, &bits), 0u);
    EXPECT_EQ(bits, nullptr);
  }
  EXPECT_EQ(CreateDIBSection(0, nullptr, DIB_RGB_COLORS, nullptr), 0u);
}

}  // namespace
