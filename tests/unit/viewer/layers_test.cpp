// The desktop's layers as creation builds them: placement, button frames, the
// panel picture, drawing passes, focus blinking and the hit test.
#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace {

using LayersTest = ViewerDesktop;

uint32_t Grey(uint32_t v) { return (v << 16) | (v << 8) | v; }

TEST_F(LayersTest, CreationOrderGivesTheIndexesAndRectangles) {
  EXPECT_EQ(LayerCount(), 4);
  EXPECT_EQ(Viewer.WordMapButton, 0);
  EXPECT_EQ(Viewer.FileAnalyzeButton, 1);
  EXPECT_EQ(Viewer.ExitButton, 2);
  EXPECT_EQ(Viewer.TextPanel, 3);
  struct Want {
    uint32_t kind;
    int32_t x, y, w, h;
    uint32_t color;
    int32_t captionLength;
  } want[] = {
      {0x46464646, 11, 33, 105, 30, 0x7F0000, 8},
      {0x46464646, 11, 65, 105, 30, 0x7F0000, 12},
      {0x46464646, 11, 97, 105, 30, 0x007F00, 4},
      {0x00000F0F, 150, 11, 401, 400, 0x606000, 0},
  };
  for (int32_t i = 0; i < 4; ++i) {
    const Layer* layer = GetLayer(i);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Kind, want[i].kind) << i;
    EXPECT_EQ(layer->X, want[i].x) << i;
    EXPECT_EQ(layer->Y, want[i].y) << i;
    EXPECT_EQ(layer->Width, want[i].w) << i;
    EXPECT_EQ(layer->Height, want[i].h) << i;
    EXPECT_EQ(layer->Color, want[i].color) << i;
    if (i < 3) {
      EXPECT_EQ(layer->CaptionLength, want[i].captionLength) << i;
    }
  }
  EXPECT_EQ(GetLayer(4), nullptr);
  EXPECT_EQ(GetLayer(-1), nullptr);
  const SurfaceExtent image = SurfaceSize(GetLayer(0)->Image);
  EXPECT_EQ(image.Width, 105);
  EXPECT_EQ(image.Height, 90);
  const SurfaceExtent panelImage = SurfaceSize(GetLayer(3)->Image);
  EXPECT_EQ(panelImage.Width, 400);
  EXPECT_EQ(panelImage.Height, 1200);
  EXPECT_EQ(SurfaceSize(GetLayer(3)->Background).Height, 400);
  EXPECT_EQ(SurfaceSize(GetLayer(3)->ScrollBar).Width, 20);
}

TEST_F(LayersTest, ButtonFramesFollowTheRecipe) {
  const ImageView image = ViewOfBitmap(GetLayer(0)->ImageBitmap);
  ASSERT_NE(image.pixels, nullptr);
  // Frame 0 is the gradient (10, 32, 105, 30) cut out at (11, 33): red
  // 127 + 127 × (62 - row) / 30 on desktop row `row`.
  auto gradient = [](int row, int bottom) { return (127u + 127u * (bottom - row) / 30) << 16; };
  EXPECT_EQ(image.at(100, 0), gradient(33, 62));
  EXPECT_EQ(image.at(100, 0), 0xF90000u);
  EXPECT_EQ(image.at(100, 29), 0x7F0000u);
  // Frame 1: the same gradient one pixel further down; its top row keeps frame 0's.
  EXPECT_EQ(image.at(100, 30), gradient(33, 62));
  EXPECT_EQ(image.at(100, 31), gradient(34, 63));
  EXPECT_EQ(image.at(100, 59), gradient(62, 63));
  // The discs: red around the corner of frame 0, grey in frame 1.
  // Frame 0 pixel (3, 3) is desktop (14, 36), last written by the circle of
  // radius 5 round (10, 32): 127 + 127 × 14 / 20. Frame 1 pixel (3, 3) is on
  // the radius-4 circle round (11, 33): grey 127 + 127 × 15 / 20.
  EXPECT_EQ(image.at(3, 3), (127u + 127u * 14 / 20) << 16);
  EXPECT_EQ(image.at(3, 33), Grey(127u + 127u * 15 / 20));
  // The caption is white text from (10, 3) in both frames (right of frame 1's
  // grey disc, which reaches column 20); none further right.
  EXPECT_GT(image.bright(21, 3, 70, 18, 0xC0), 5);
  EXPECT_GT(image.bright(21, 33, 70, 48, 0xC0), 5);
  EXPECT_EQ(image.bright(75, 0, 105, 60, 0xC0), 0);
  // The third band is never drawn.
  EXPECT_EQ(image.at(50, 75), 0u);
}

TEST_F(LayersTest, PanelPictureHasBandsDiscAndScrollBar) {
  const Layer* panel = Panel();
  const ImageView background = ViewOfBitmap(panel->BackgroundBitmap);
  ASSERT_NE(background.pixels, nullptr);
  // Surface column j shows desktop column 150 + j + 1. The gradient gives
  // 96 + 96 × (411 - row) / 400 in red and green on desktop row `row`.
  auto gradient = [](int row) {
    const uint32_t v = 96 + 96 * (411 - row) / 400;
    return (v << 16) | (v << 8);
  };
  auto blend = [](uint32_t p) {
    return (((p >> 16) + 0x7F) >> 1) << 16 | ((((p >> 8) & 0xFF) + 0x7F) >> 1) << 8 | ((p & 0xFF) + 0x7F) >> 1;
  };
  const int column = 540 - 151;
  EXPECT_EQ(background.at(column, 20 - 11), blend(gradient(20)));  // inside the first band
  EXPECT_EQ(background.at(column, 31 - 11), gradient(31));         // the row between bands
  EXPECT_EQ(background.at(column, 389 - 11), blend(gradient(389)));  // the 19th band's top row
  EXPECT_EQ(background.at(column, 409 - 11), gradient(409));         // below the last band
  // The disc's centre at (350, 161): 127 + 127 × 99 / 100 = 252 in red and green,
  // then blended with grey by the band over row 161.
  EXPECT_EQ(background.at(350 - 151, 161 - 11), blend(0xFCFC00));
  // Without a document frame 0 is the background: no scroll bar yet.
  const ImageView image = ViewOfBitmap(panel->ImageBitmap);
  EXPECT_EQ(image.at(5, 189), background.at(5, 189));

  // The scroll bar: a blue gradient track (rows 12 … 411), its arrow boxes and thumb.
  const ImageView bar = ViewOfBitmap(SurfaceBitmap(panel->ScrollBar));
  EXPECT_EQ(bar.at(5, 200 - 11), 127u + 127u * (411 - 200) / 400);
  EXPECT_EQ(bar.at(5, 410 - 11), 127u + 127u / 20);  // lower box (rows 392 … 411)
  EXPECT_EQ(bar.at(5, 54 - 11), 0x7Fu);                // thumb (rows 35 … 54): base colour at its bottom
  EXPECT_EQ(bar.at(5, 35 - 11), 127u + 127u * 19 / 20);
  EXPECT_EQ(bar.at(5, 55 - 11), 127u + 127u * (411 - 55) / 400);  // the track again
}

TEST_F(LayersTest, ButtonInFocusBlinksAndOthersShowFrameZero) {
  const ImageView screen = ViewOfDc(Images.ScreenDc);
  const ImageView image = ViewOfBitmap(GetLayer(0)->ImageBitmap);
  ASSERT_NE(screen.pixels, nullptr);
  Viewer.FocusIndex = 0;
  const int frames[] = {1, 0, 1, 0};
  for (int expected : frames) {
    DrawButtonLayer(0);
    EXPECT_EQ(GetLayer(0)->Frame, expected);
    // The screen shows the frame at the layer's place: (11 + j, 33 + i).
    EXPECT_EQ(screen.at(11 + 100, 33 + 1), image.at(100, expected * 30 + 1));
    EXPECT_EQ(screen.at(11 + 3, 33 + 3), image.at(3, expected * 30 + 3));
  }
  DrawButtonLayer(0);
  EXPECT_EQ(GetLayer(0)->Frame, 1);
  Viewer.FocusIndex = 1;
  DrawButtonLayer(0);
  EXPECT_EQ(GetLayer(0)->Frame, 0);
  EXPECT_EQ(screen.at(11 + 3, 33 + 3), image.at(3, 3));
  // The overlay pass draws buttons only; the tick pass draws the panel too.
  Layer* panel = Panel();
  BitBlt(Images.ScreenDc, panel->X, panel->Y, 10, 10, Images.StagingDc, 0, 0, SRCCOPY);  // scribble
  const uint32_t scribbled = screen.at(panel->X + 5, panel->Y + 5);
  DrawLayerOverlay(Viewer.TextPanel);
  EXPECT_EQ(screen.at(panel->X + 5, panel->Y + 5), scribbled);
  DrawLayerTick(Viewer.TextPanel);
  EXPECT_EQ(screen.at(panel->X + 5, panel->Y + 5), ViewOfBitmap(panel->ImageBitmap).at(5, 5));
}

TEST_F(LayersTest, HitTestIncludesAllFourEdges) {
  struct Case {
    int32_t px, py, x, y, w, h, want;
  } cases[] = {
      {11, 33, 11, 33, 105, 30, 1},   {116, 63, 11, 33, 105, 30, 1}, {117, 40, 11, 33, 105, 30, -1},
      {50, 64, 11, 33, 105, 30, -1},  {10, 40, 11, 33, 105, 30, -1}, {50, 32, 11, 33, 105, 30, -1},
      {-5, 0, -10, 0, 20, 5, -1},  // unsigned, -5 lies beyond the right edge 10
      {-5, 0, -10, 0, 8, 5, 1},    // … but not beyond the right edge -2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayerHitTest(c.px, c.py, c.x, c.y, c.w, c.h), c.want) << c.px << "," << c.py;
  }
}

TEST_F(LayersTest, ACaptionWithoutEndDrawsNoText) {
  char caption[200];
  for (char& ch : caption) ch = 'M';
  const int32_t index = CreateButton(window, 600, 600, 105, 30, 0x7F0000, caption);
  ASSERT_EQ(index, 4);
  EXPECT_EQ(GetLayer(index)->CaptionLength, -2);
  EXPECT_EQ(ViewOfBitmap(GetLayer(index)->ImageBitmap).bright(21, 0, 105, 60, 0xC0), 0);
}

TEST_F(LayersTest, AFullTableRefusesNewLayers) {
  ASSERT_EQ(InitLayerTable(), 0);
  static Layer dummies[kMaxLayers];
  for (Layer& dummy : dummies) {
    dummy.Frame = 1;
    AddLayer(&dummy);
  }
  ASSERT_EQ(LayerCount(), 250);
  EXPECT_EQ(CreateButton(window, 10, 10, 20, 20, 0x7F0000, "X"), -1);
  EXPECT_EQ(CreateTextPanel(window, 10, 10, 50, 50, 0x606000), -1);
  EXPECT_EQ(LayerCount(), 250);
  EXPECT_EQ(GetLayer(249), &dummies[249]);
  // Kinds other than buttons and panels are skipped by both passes.
  for (int32_t i = LayerCount() - 1; i >= 0; --i) {
    DrawLayerTick(i);
    DrawLayerOverlay(i);
  }
  for (const Layer& dummy : dummies) ASSERT_EQ(dummy.Frame, 1);
}

TEST_F(LayersTest, ASurfaceThatCannotBeMadeAddsNoLayer) {
  // Surfaces are made compatible with the window's kept context; without a
  // valid one there is no surface, and the constructors refuse.
  const HDC kept = Viewer.WindowDc;
  Viewer.WindowDc = 0xDEAD;
  const int32_t button = CreateButton(window, 300, 500, 50, 20, 0x7F0000, "X");
  const int32_t panel = CreateTextPanel(window, 300, 500, 50, 50, 0x606000);
  Viewer.WindowDc = kept;
  EXPECT_EQ(button, -1);
  EXPECT_EQ(panel, -1);
  EXPECT_EQ(LayerCount(), 4);
  EXPECT_EQ(CreateSurface(window, 0, 0, 0, 10), nullptr);  // an empty image
}

TEST_F(LayersTest, HoverGivesFocusToTheLowestIndexUnderThePointer) {
  // An extra layer of no drawable kind over the panel's corner: the panel
  // (index 3) wins over it (index 4).
  static Layer overlap{};
  overlap.X = 140;
  overlap.Y = 5;
  overlap.Width = 40;
  overlap.Height = 40;
  AddLayer(&overlap);
  Viewer.MouseX = 160;
  Viewer.MouseY = 20;
  TimerTick(window, WM_TIMER, kTickTimerId, 0);
  EXPECT_EQ(Viewer.FocusIndex, 3);
  Viewer.MouseX = 145;  // only the extra layer
  TimerTick(window, WM_TIMER, kTickTimerId, 0);
  EXPECT_EQ(Viewer.FocusIndex, 4);
  Viewer.MouseX = 900;  // empty space: the focus stays
  Viewer.MouseY = 700;
  TimerTick(window, WM_TIMER, kTickTimerId, 0);
  EXPECT_EQ(Viewer.FocusIndex, 4);
}

}  // namespace
