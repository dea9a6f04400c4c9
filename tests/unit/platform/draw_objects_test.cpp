// Handles of drawing objects: selection, deletion, stock objects and handles
// that are stale or of the wrong kind.
#include "draw_fixture.h"

namespace {

// Exercises the life of a handle: it is created, swapped in and out of a context, and deleted.
// SelectObject hands back the object of the same kind that it displaced, and the tests use that
// value to deselect an object before deleting it. Failure shows in the return value, whether the
// handle is stale, of the wrong kind or plain junk.
TEST(DrawObjects, SelectReturnsThePreviousObject) {
  HDC dc = CreateCompatibleDC(0);
  HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HPEN b = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HGDIOBJ original = SelectObject(dc, a);
  EXPECT_NE(original, 0u);
  EXPECT_EQ(SelectObject(dc, b), a);
  EXPECT_EQ(SelectObject(dc, original), b);
  HBITMAP image = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ emptyImage = SelectObject(dc, image);
  EXPECT_NE(emptyImage, 0u);  // a new context starts with an empty image
  EXPECT_EQ(SelectObject(dc, emptyImage), image);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(image));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(DrawObjects, SelectedObjectsAreKeptUntilDeselected) {
  Canvas c = MakeCanvas(4, 4, 0);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ previous = SelectObject(c.dc, brush);
  // Deletion is refused while a context holds the object; the same call succeeds below, once the
  // previous brush is back.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(c.bitmap));
  // An image lives in one context at a time.
  HDC other = CreateCompatibleDC(0);
  EXPECT_EQ(SelectObject(other, c.bitmap), 0u);
  SelectObject(c.dc, previous);
  EXPECT_TRUE(DeleteObject(brush));
  DeleteDC(other);
  FreeCanvas(c);
}

TEST(DrawObjects, StaleAndForeignHandlesFail) {
  HDC dc = CreateCompatibleDC(0);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), 0u);
  // A new object in the freed slot does not revive the old handle.
  HPEN again = CreatePen(PS_SOLID, 1, 0);
  // The new pen may take over the freed slot, yet its handle must differ, or the old handle would
  // reach the new pen.
  EXPECT_NE(again, pen);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(again, dc), 0u);  // a pen is no context
  EXPECT_FALSE(DeleteDC(again));
  // A context is released through DeleteDC only; DeleteObject refuses it.
  EXPECT_FALSE(DeleteObject(dc));
  for (HGDIOBJ junk : {0u, 1u, 0xFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x12345u}) {
    EXPECT_EQ(SelectObject(dc, junk), 0u) << junk;
    EXPECT_FALSE(DeleteObject(junk)) << junk;
    EXPECT_FALSE(DeleteDC(junk)) << junk;
    EXPECT_EQ(ContextPixels(junk, nullptr, nullptr), nullptr);
    // Zero is a valid previous colour, black, so failure is reported as 0xFFFFFFFF.
    EXPECT_EQ(SetTextColor(junk, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkMode(junk, TRANSPARENT), 0);
  }
  EXPECT_EQ(CreateCompatibleDC(pen), 0u);
  EXPECT_TRUE(DeleteObject(again));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(DrawObjects, StockObjectsSurviveDeletion) {
  int which[] = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                 SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT};
  for (int w : which) {
    HGDIOBJ stock = GetStockObject(w);
    ASSERT_NE(stock, 0u) << w;
    // Deleting a stock object reports success but leaves it in place, so the next request returns
    // the same handle.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetStockObject(w), stock);
  }
  EXPECT_EQ(GetStockObject(-1), 0u);
  EXPECT_EQ(GetStockObject(99), 0u);
  Canvas c = MakeCanvas(4, 4, 0x123456);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  Rectangle(c.dc, 0, 0, 4, 4);
  // The black pen draws the outer ring of the 4 × 4 box and the white brush fills the 2 × 2 pixels
  // inside it.
  EXPECT_EQ(At(c, 0, 0), 0u);
  EXPECT_EQ(At(c, 1, 1), 0xFFFFFFu);
  HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
  EXPECT_NE(shadow, 0u);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNSHADOW), shadow);
  EXPECT_TRUE(DeleteObject(shadow));
  EXPECT_EQ(GetSysColorBrush(-1), 0u);
  EXPECT_EQ(GetSysColorBrush(1000), 0u);
  FreeCanvas(c);
}

TEST(DrawObjects, ContextStateReturnsPreviousValues) {
  HDC dc = CreateCompatibleDC(0);
  // The first calls reveal the defaults of a new context: black text, a white background colour
  // and opaque mode.
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and changes nothing, so the next call still reports TRANSPARENT.
  EXPECT_EQ(SetBkMode(dc, 77), 0);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  DeleteDC(dc);
}

}  // namespace
