// The text panel: lines drawn for a document, scrolling, and the arrow keys
// polled on each tick.
#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"
#include "text_panel.h"
#include "viewer_fixture.h"

namespace {

class TextPanelTest : public ViewerDesktop {
 protected:
  TempDir dir;
  TextDocument* document = nullptr;

  // Line 1 long, line 2 empty, line 3 short, then 40 one-letter lines.
  void SetUp() override {
    ViewerDesktop::SetUp();
    std::string text = "MMMMMMMMMM\r\n\r\nMMMM\r\n";
    for (int i = 0; i < 40; ++i) text += "M\r\n";
    WriteBytes(dir / "doc.txt", text);
    document = LoadTextDocument((dir / "doc.txt").c_str());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->LineCount, 45);
  }

  ImageView Frame0() { return ViewOfBitmap(Panel()->ImageBitmap); }
  // White text pixels in band i of frame 0, right of the scroll bar.
  int TextIn(int band) { return Frame0().bright(20, 21 * band, 400, 21 * band + 21, 0xE0); }
  void Tick() { PanelTick(Viewer.TextPanel); }
};

TEST_F(TextPanelTest, AttachDrawsTheFirstLinesUnderTheScrollBar) {
  EXPECT_EQ(TextIn(0), 0);
  AttachDocument(Panel(), document);
  EXPECT_EQ(Panel()->Document, document);
  EXPECT_EQ(Panel()->TopLine, 1u);
  EXPECT_EQ(Panel()->ScrollX, 0);
  EXPECT_GT(TextIn(0), 20);
  EXPECT_EQ(TextIn(1), 0);
  EXPECT_GT(TextIn(2), 5);
  EXPECT_LT(TextIn(2), TextIn(0));
  EXPECT_GT(TextIn(18), 0);
  // The scroll bar covers the left 20 columns of frame 0.
  const ImageView bar = ViewOfBitmap(SurfaceBitmap(Panel()->ScrollBar));
  for (int row : {0, 50, 189, 399}) EXPECT_EQ(Frame0().at(7, row), bar.at(7, row)) << row;
  // A layer of another kind is left alone.
  AttachDocument(GetLayer(Viewer.WordMapButton), document);
  EXPECT_EQ(GetLayer(Viewer.WordMapButton)->Document, nullptr);
}

TEST_F(TextPanelTest, RedrawFollowsTopLineAndScrollX) {
  AttachDocument(Panel(), document);
  Panel()->TopLine = 2;
  RedrawPanelText(Viewer.TextPanel);
  EXPECT_EQ(TextIn(0), 0);
  EXPECT_GT(TextIn(1), 5);
  // Moved 420 pixels left the short lines are gone under the left border.
  Panel()->ScrollX = 420;
  RedrawPanelText(Viewer.TextPanel);
  for (int band = 0; band < 19; ++band) EXPECT_EQ(TextIn(band), 0) << band;
  // Past the last line nothing is shown.
  Panel()->ScrollX = 0;
  Panel()->TopLine = 46;
  RedrawPanelText(Viewer.TextPanel);
  for (int band = 0; band < 19; ++band) EXPECT_EQ(TextIn(band), 0) << band;
  const ImageView background = ViewOfBitmap(Panel()->BackgroundBitmap);
  EXPECT_EQ(Frame0().at(300, 100), background.at(300, 100));
}

TEST_F(TextPanelTest, ArrowKeyTable) {
  AttachDocument(Panel(), document);
  struct Case {
    uint8_t repeat;
    uint32_t key;
    uint32_t top;
    int32_t scroll;
    uint8_t wantRepeat;
    uint32_t wantTop;
    int32_t wantScroll;
  } cases[] = {
      {0, VK_UP, 1, 0, 0x26, 2, 0},          {0x26, VK_UP, 2, 0, 0, 2, 0},
      {0x28, VK_UP, 1, 0, 0x26, 2, 0},       {0, VK_UP, 45, 0, 0x26, 46, 0},
      {0, VK_UP, 46, 0, 0x26, 46, 0},        {0, VK_DOWN, 1, 0, 0x28, 1, 0},
      {0, VK_DOWN, 5, 0, 0x28, 4, 0},        {0x28, VK_DOWN, 5, 0, 0, 5, 0},
      {0, VK_LEFT, 1, 40, 0x25, 1, 20},      {0, VK_LEFT, 1, 0, 0x25, 1, 0},
      {0, VK_RIGHT, 1, 400, 0x27, 1, 420},   {0, VK_RIGHT, 1, 420, 0x27, 1, 420},
      {0x26, 0, 3, 0, 0x26, 3, 0},           {0x26, 'A', 3, 0, 0x26, 3, 0},
  };
  for (const Case& c : cases) {
    Panel()->KeyRepeat = c.repeat;
    Panel()->TopLine = c.top;
    Panel()->ScrollX = c.scroll;
    Viewer.HeldKey = c.key;
    Tick();
    EXPECT_EQ(Panel()->KeyRepeat, c.wantRepeat) << "key " << c.key << " top " << c.top;
    EXPECT_EQ(Panel()->TopLine, c.wantTop) << "key " << c.key << " top " << c.top;
    EXPECT_EQ(Panel()->ScrollX, c.wantScroll) << "key " << c.key << " top " << c.top;
  }
}

TEST_F(TextPanelTest, HeldArrowsActEverySecondTickWithinLimits) {
  // Without a document the arrows change nothing, but the panel is drawn.
  Viewer.HeldKey = VK_UP;
  Tick();
  EXPECT_EQ(Panel()->TopLine, 0u);
  EXPECT_EQ(Panel()->KeyRepeat, 0);
  const ImageView screen = ViewOfDc(Images.ScreenDc);
  EXPECT_EQ(screen.at(Panel()->X + 30, Panel()->Y + 30), Frame0().at(30, 30));

  AttachDocument(Panel(), document);
  for (int i = 0; i < 9; ++i) Tick();  // 0.9 s held: five steps
  EXPECT_EQ(Panel()->TopLine, 6u);
  EXPECT_EQ(Panel()->KeyRepeat, 0x26);
  Viewer.HeldKey = 0;  // released: KeyRepeat survives
  Tick();
  EXPECT_EQ(Panel()->KeyRepeat, 0x26);
  Viewer.HeldKey = VK_UP;  // pressed again: acts from its second tick
  Tick();
  EXPECT_EQ(Panel()->TopLine, 6u);
  Tick();
  EXPECT_EQ(Panel()->TopLine, 7u);

  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_EQ(Panel()->TopLine, 46u);  // LineCount + 1
  for (int band = 0; band < 19; ++band) EXPECT_EQ(TextIn(band), 0) << band;
  Viewer.HeldKey = VK_DOWN;
  Tick();
  EXPECT_EQ(Panel()->TopLine, 45u);
  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_EQ(Panel()->TopLine, 1u);
  EXPECT_GT(TextIn(0), 20);

  Viewer.HeldKey = VK_RIGHT;
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(Panel()->ScrollX, 420);
  Viewer.HeldKey = VK_LEFT;
  Tick();
  EXPECT_EQ(Panel()->ScrollX, 400);
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(Panel()->ScrollX, 0);
  // The tick shows frame 0 on the screen image.
  EXPECT_EQ(screen.at(Panel()->X + 40, Panel()->Y + 5), Frame0().at(40, 5));
}

}  // namespace
