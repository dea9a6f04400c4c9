// Rectangles, ellipses and rounded rectangles: edges, outline against
// interior, extents and clipping.
#include <climits>
#include <cmath>
#include "draw_fixture.h"

namespace {

// Draws shapes with a red pen and a green brush over a known background, then reads pixels back to
// tell outline, interior and untouched canvas apart. The three colours differ, so one pixel value
// shows which part of a shape covered it. Right and bottom coordinates are exclusive throughout,
// and coordinates may lie far outside the canvas.
constexpr uint32_t kBack = 0x123456;
constexpr uint32_t kPen = 0xFF0000;    // pixels are 0x00RRGGBB
constexpr uint32_t kBrush = 0x00FF00;

// Selects a pen and brush whose pixel values are kPen and kBrush. RGB() keeps red in the low byte
// while a pixel keeps it in the high one, so RGB(255, 0, 0) reads back as 0xFF0000.
struct ShapeTest : ::testing::Test {
  void SetUp() override {
    canvas = MakeCanvas(100, 80, kBack);
    pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);
  }
  void TearDown() override {
    // Freeing the canvas deletes the context that holds the pen and brush; before that, deleting
    // either would be refused.
    FreeCanvas(canvas);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  uint32_t P(int x, int y) const { return At(canvas, x, y); }
  Canvas canvas;
  HPEN pen = 0;
  HBRUSH brush = 0;
};

TEST_F(ShapeTest, RectangleOutlineInteriorAndExclusiveEdges) {
  // Covers columns 10 to 19 and rows 10 to 14, since 20 and 15 are exclusive.
  ASSERT_TRUE(Rectangle(canvas.dc, 10, 10, 20, 15));
  struct Spot { int x, y; uint32_t want; } spots[] = {
      {10, 10, kPen},   {19, 10, kPen},   {10, 14, kPen},   {19, 14, kPen},   // corners
      {15, 10, kPen},   {15, 14, kPen},   {10, 12, kPen},   {19, 12, kPen},   // edges
      {11, 11, kBrush}, {18, 13, kBrush}, {15, 12, kBrush},                   // interior
      {20, 10, kBack},  {10, 15, kBack},  {20, 15, kBack},  {9, 10, kBack},  {10, 9, kBack},
  };
  for (const Spot& s : spots) EXPECT_EQ(P(s.x, s.y), s.want) << s.x << "," << s.y;
}

TEST_F(ShapeTest, NullPenAndNullBrushLeaveTheirPart) {
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  Rectangle(canvas.dc, 10, 10, 20, 15);
  // Without a pen the outline pixels keep the background; the brush doesn't spread into them.
  EXPECT_EQ(P(10, 10), kBack);
  EXPECT_EQ(P(19, 12), kBack);
  EXPECT_EQ(P(11, 11), kBrush);
  SelectObject(canvas.dc, pen);
  SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
  Rectangle(canvas.dc, 30, 30, 40, 40);
  EXPECT_EQ(P(30, 30), kPen);
  EXPECT_EQ(P(35, 35), kBack);
  EXPECT_EQ(P(39, 39), kPen);
  // Neither: nothing at all.
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  Rectangle(canvas.dc, 50, 50, 60, 60);
  Ellipse(canvas.dc, 50, 50, 60, 60);
  for (int y = 50; y < 60; y++)
    for (int x = 50; x < 60; x++) ASSERT_EQ(P(x, y), kBack) << x << "," << y;
  // Pen and brush of one colour: the same box, edges exclusive.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.dc, pen);
  SelectObject(canvas.dc, red);
  Rectangle(canvas.dc, 70, 50, 80, 60);
  EXPECT_EQ(P(70, 50), kPen);
  EXPECT_EQ(P(75, 55), kPen);
  EXPECT_EQ(P(79, 59), kPen);
  EXPECT_EQ(P(80, 55), kBack);
  EXPECT_EQ(P(75, 60), kBack);
  // Puts the fixture's brush back so that red is no longer selected and can be deleted.
  SelectObject(canvas.dc, brush);
  DeleteObject(red);
}

TEST_F(ShapeTest, RectangleSwappedCoordinatesAndDegenerateSizes) {
  // The corners come in reverse order and must be sorted first: the box is still columns 10 to 19
  // and rows 10 to 14.
  Rectangle(canvas.dc, 20, 15, 10, 10);
  EXPECT_EQ(P(10, 10), kPen);
  EXPECT_EQ(P(11, 11), kBrush);
  EXPECT_EQ(P(20, 15), kBack);
  // Left equals right, so the box has no columns and not even an outline is drawn.
  Rectangle(canvas.dc, 50, 50, 50, 60);  // empty
  EXPECT_EQ(P(50, 50), kBack);
  Rectangle(canvas.dc, 60, 50, 61, 53);  // one column: all outline
  EXPECT_EQ(P(60, 50), kPen);
  EXPECT_EQ(P(60, 52), kPen);
  EXPECT_EQ(P(60, 53), kBack);
  EXPECT_EQ(P(61, 51), kBack);
}

TEST_F(ShapeTest, RectangleClippedAtAllFourSides) {
  Rectangle(canvas.dc, -5, -5, 5, 5);
  // The left and top outline lie at -5, off the canvas, so (0, 0) is interior. Clipping must cut
  // the shape, not draw a new outline along the canvas edge.
  EXPECT_EQ(P(0, 0), kBrush);
  EXPECT_EQ(P(4, 0), kPen);
  EXPECT_EQ(P(0, 4), kPen);
  EXPECT_EQ(P(5, 5), kBack);
  Rectangle(canvas.dc, 95, 75, 105, 85);
  EXPECT_EQ(P(95, 75), kPen);
  EXPECT_EQ(P(99, 79), kBrush);
  EXPECT_EQ(P(94, 79), kBack);
  // The width, INT_MAX - INT_MIN, doesn't fit an int. The outline falls outside the canvas, so
  // every pixel must be interior.
  Rectangle(canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int y = 0; y < canvas.height; y++)
    for (int x = 0; x < canvas.width; x++) ASSERT_EQ(P(x, y), kBrush) << x << "," << y;
}

TEST_F(ShapeTest, EllipseExtentsSymmetryAndInterior) {
  ASSERT_TRUE(Ellipse(canvas.dc, 10, 10, 50, 30));  // 40 × 20, centre (30, 20)
  struct Spot { int x, y; uint32_t want; } spots[] = {
      {10, 19, kPen},  {49, 19, kPen},  {9, 19, kBack},  {50, 19, kBack},   // left, right
      {29, 10, kPen},  {29, 29, kPen},  {29, 9, kBack},  {29, 30, kBack},   // top, bottom
      {30, 20, kBrush}, {15, 19, kBrush},                                   // inside
      {10, 10, kBack}, {49, 10, kBack}, {10, 29, kBack}, {49, 29, kBack},   // corners of the box
  };
  for (const Spot& s : spots) EXPECT_EQ(P(s.x, s.y), s.want) << s.x << "," << s.y;
  // Symmetric about the box's centre lines; every row is one run: outline,
  // interior, outline, with nothing of the background between.
  for (int y = 10; y < 30; y++) {
    // First and last painted column of the row; -1 means none found yet.
    int first = -1, last = -1;
    for (int x = 10; x < 50; x++) {
      // Columns 10 to 49 mirror as x to 59 - x, rows 10 to 29 as y to 39 - y.
      EXPECT_EQ(P(x, y), P(59 - x, y)) << x << "," << y;
      EXPECT_EQ(P(x, y), P(x, 39 - y)) << x << "," << y;
      if (P(x, y) != kBack) {
        if (first < 0) first = x;
        last = x;
      }
    }
    ASSERT_GE(first, 0) << "row " << y;
    EXPECT_EQ(P(first, y), kPen);
    EXPECT_EQ(P(last, y), kPen);
    for (int x = first; x <= last; x++) EXPECT_NE(P(x, y), kBack) << x << "," << y;
  }
}

TEST_F(ShapeTest, CircleMatchesItsGeometry) {
  Ellipse(canvas.dc, 20, 20, 60, 60);  // radius 20 about (40, 40)
  for (int y = 15; y < 65; y++) {
    for (int x = 15; x < 65; x++) {
      // Measured from the pixel's centre, hence the half. Distances from 18.5 to 20.3 go
      // unchecked, because there the exact pixels depend on how the one-pixel outline is rounded.
      double d = std::hypot(x + 0.5 - 40, y + 0.5 - 40);
      if (d < 18.5) {
        EXPECT_EQ(P(x, y), kBrush) << x << "," << y;
      } else if (d > 20.3) {
        EXPECT_EQ(P(x, y), kBack) << x << "," << y;
      }
    }
  }
}

TEST_F(ShapeTest, RoundRectCornersAndEdges) {
  // A 20 × 20 corner ellipse gives a radius of 10, centred at (20, 20) for the top left. The
  // centre of pixel (11, 11) is about 12 away, so it is cut off; that of (14, 14) is about 7.8
  // away, so it is filled.
  ASSERT_TRUE(RoundRect(canvas.dc, 10, 10, 60, 40, 20, 20));
  struct Spot { int x, y; uint32_t want; } spots[] = {
      {35, 10, kPen},  {35, 39, kPen},  {10, 25, kPen},  {59, 25, kPen},   // straight edges
      {35, 9, kBack},  {35, 40, kBack}, {9, 25, kBack},  {60, 25, kBack},
      {10, 10, kBack}, {11, 11, kBack}, {58, 38, kBack}, {59, 10, kBack},  // cut corners
      {14, 14, kBrush}, {35, 25, kBrush},
  };
  for (const Spot& s : spots) EXPECT_EQ(P(s.x, s.y), s.want) << s.x << "," << s.y;
}

TEST_F(ShapeTest, RoundRectWithoutCornersIsARectangle) {
  Canvas other = MakeCanvas(100, 80, kBack);
  // The same pen and brush are now selected in two contexts at once, which an image would not
  // allow.
  SelectObject(other.dc, pen);
  SelectObject(other.dc, brush);
  RoundRect(canvas.dc, 5, 7, 45, 33, 0, 0);
  Rectangle(other.dc, 5, 7, 45, 33);
  for (int i = 0; i < 100 * 80; i++) ASSERT_EQ(canvas.bits[i], other.bits[i]) << i;
  // Must happen before TearDown, as this context also holds the fixture's pen and brush.
  FreeCanvas(other);
}

TEST_F(ShapeTest, ShapesClippedAtEveryEdge) {
  Ellipse(canvas.dc, -30, -30, 30, 30);
  // The circle of radius 30 is centred on the canvas corner, so (0, 0) is deep inside it.
  EXPECT_EQ(P(0, 0), kBrush);
  RoundRect(canvas.dc, 80, 60, 130, 110, 30, 30);
  // The corner takes up rows 60 to 74, so by row 79 the left side is straight and its outline sits
  // in column 80.
  EXPECT_EQ(P(80, 79), kPen);
  EXPECT_EQ(P(99, 79), kBrush);
  // No pixel is checked for this one; the call has to cope with an extent that overflows an int.
  Ellipse(canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // One row high, so all of it is outline, even with a negative corner width and a huge corner
  // height.
  RoundRect(canvas.dc, -1000, 5, 1000, 6, -5, INT_MAX);
  EXPECT_EQ(P(50, 5), kPen);
}

TEST_F(ShapeTest, FillRectAndSystemColourBrushes) {
  // Covers columns 2 to 5 and rows 3 to 4; FillRect uses the brush alone, so the edge pixels are
  // filled too.
  RECT r{2, 3, 6, 5};
  ASSERT_TRUE(FillRect(canvas.dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)));
  EXPECT_EQ(P(2, 3), 0xA0A0A0u);
  EXPECT_EQ(P(5, 4), 0xA0A0A0u);
  EXPECT_EQ(P(6, 4), kBack);
  EXPECT_EQ(P(5, 5), kBack);
  RECT s{10, 10, 12, 12};
  // A system colour index plus one is accepted in place of a brush handle.
  FillRect(canvas.dc, &s, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));  // a class background value
  EXPECT_EQ(P(11, 11), 0xA0A0A0u);
  EXPECT_FALSE(FillRect(canvas.dc, nullptr, brush));
}

TEST(ShapeContext, WithoutImageDrawsNothingAndBadContextsFail) {
  HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(ContextPixels(dc, nullptr, nullptr), nullptr);
  // With no image selected there is nothing to paint, yet the call succeeds; the same call fails
  // once the context is deleted.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  EXPECT_TRUE(Ellipse(dc, 0, 0, 10, 10));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));
  EXPECT_FALSE(Ellipse(dc, 0, 0, 10, 10));
  EXPECT_FALSE(RoundRect(dc, 0, 0, 10, 10, 2, 2));
  // A live handle of the wrong kind fails just as a null one does.
  EXPECT_FALSE(Rectangle(GetStockObject(BLACK_PEN), 0, 0, 10, 10));
  EXPECT_FALSE(Rectangle(0, 0, 0, 10, 10));
}

}  // namespace
