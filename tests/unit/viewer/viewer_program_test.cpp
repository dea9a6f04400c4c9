// The program around the desktop: message routing, the click protocol, the
// recomposed background, the mode toggle and the OpenGL keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/memory.h"

#include "hostile_paths.h"
#include "temp_dir.h"
#include "text_panel.h"
#include "viewer_fixture.h"

namespace {

class ViewerProgram : public ViewerDesktop {
 protected:
  // Routes a message as the message loop would and returns the quit code seen
  // while it was handled (-1 when none).
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    HeadlessInjectMessage(window, message, wParam, lParam);
    int exitCode = -1;
    HeadlessPumpMessages(&exitCode);
    return exitCode;
  }
  int Tick() {
    HeadlessAdvanceClock(100);
    int exitCode = -1;
    HeadlessPumpMessages(&exitCode);
    return exitCode;
  }
  static LPARAM Point(int x, int y) { return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (x & 0xFFFF)); }
};

TEST_F(ViewerProgram, RoutingTable) {
  Send(WM_MOUSEMOVE, 0, Point(0x30, 0x40));
  EXPECT_EQ(Viewer.MouseX, 0x30u);
  EXPECT_EQ(Viewer.MouseY, 0x40u);
  Send(WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFF0010u));  // unsigned 16-bit values
  EXPECT_EQ(Viewer.MouseX, 0x10u);
  EXPECT_EQ(Viewer.MouseY, 0xFFFFu);

  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(Viewer.HeldKey, VK_UP);
  Send(WM_KEYDOWN, 'Q');
  EXPECT_EQ(Viewer.HeldKey, static_cast<uint32_t>('Q'));
  Send(WM_KEYUP, VK_UP);  // any release clears it
  EXPECT_EQ(Viewer.HeldKey, 0u);

  EXPECT_EQ(Viewer.ViewMode, 0);
  for (int i = 1; i <= 301; ++i) {
    Send(WM_RBUTTONUP);
    ASSERT_EQ(Viewer.ViewMode, i % 2) << i;
  }
  Send(WM_RBUTTONUP);
  // Size and move changes only reach the projection.
  Send(WM_SIZE, 0, Point(300, 200));
  EXPECT_EQ(Viewer.ViewMode, 0);
  // A click before the pointer was ever over a layer goes to -1: nothing.
  EXPECT_EQ(Send(WM_LBUTTONUP), -1);
  EXPECT_EQ(Viewer.OpMapDocument, nullptr);
  EXPECT_EQ(WindowProc(window, WM_USER, static_cast<WPARAM>(-1), 15), 0);
  EXPECT_EQ(WindowProc(window, WM_USER, 2, 7), 0);  // another lParam: no click
}

TEST_F(ViewerProgram, RecomposeLaysTheButtonsOverTheGradient) {
  // Scribble over the background, then recompose it.
  for (uint32_t i = 0; i < kHalfBytes / 4; ++i) Images.Background[i] = 0x123456;
  SendMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(Framebuffer.Pixels, Images.Staging);
  const uint32_t* bg = Images.Background;
  auto grey = [](int row) {
    const uint32_t v = 128 + 128 * (767 - row) / 768;
    return (v << 16) | (v << 8) | v;
  };
  EXPECT_EQ(bg[0], 0xFFFFFFu);
  EXPECT_EQ(bg[767 * 1024 + 1023], 0x808080u);
  EXPECT_EQ(bg[400 * 1024 + 700], grey(400));
  EXPECT_EQ(bg[200 * 1024 + 300], grey(200));  // the panel is not part of the background
  // The buttons in frame 0 at their places.
  for (int32_t b = 0; b < 3; ++b) {
    const Layer* layer = GetLayer(b);
    const ImageView image = ViewOfBitmap(layer->ImageBitmap);
    for (int y : {0, 15, 29})
      for (int x : {0, 50, 104}) ASSERT_EQ(bg[(layer->Y + y) * 1024 + layer->X + x], image.at(x, y)) << b;
  }
  // A tick presents background and layers; the window shows the top-left part.
  Tick();
  const ImageView screen = ViewOfDc(Images.ScreenDc);
  EXPECT_EQ(screen.at(700, 400), grey(400));
  EXPECT_EQ(screen.at(300, 200), ViewOfBitmap(Panel()->ImageBitmap).at(150, 189));
  const ImageView shown = ViewOfDc(Viewer.WindowDc);
  ASSERT_NE(shown.pixels, nullptr);
  EXPECT_EQ(shown.at(300, 200), screen.at(300, 200));
  EXPECT_EQ(shown.at(20, 40), screen.at(20, 40));
}

TEST_F(ViewerProgram, ClickProtocol) {
  TempDir dir;
  InFolder inside(dir.path);
  WriteBytes(dir / "OpMap.txt", "first\r\n");

  // Hover "Word Map", then release over empty space: it still gets the click.
  Send(WM_MOUSEMOVE, 0, Point(40, 45));
  Tick();
  EXPECT_EQ(Viewer.FocusIndex, Viewer.WordMapButton);
  Send(WM_MOUSEMOVE, 0, Point(590, 470));
  Tick();
  EXPECT_EQ(Viewer.FocusIndex, Viewer.WordMapButton);
  Send(WM_LBUTTONUP);
  ASSERT_NE(Viewer.OpMapDocument, nullptr);
  TextDocument* first = Viewer.OpMapDocument;
  EXPECT_EQ(Panel()->Document, first);
  EXPECT_EQ(std::string(first->Text, 5), "first");

  // Scroll, then a second click: the same document from line 1, not re-read.
  WriteBytes(dir / "OpMap.txt", "second\r\n");
  Panel()->TopLine = 2;
  Panel()->ScrollX = 40;
  Send(WM_LBUTTONUP);
  EXPECT_EQ(Viewer.OpMapDocument, first);
  EXPECT_EQ(std::string(first->Text, 5), "first");
  EXPECT_EQ(Panel()->TopLine, 1u);
  EXPECT_EQ(Panel()->ScrollX, 0);

  // "File Analyze" without an editor, then with a title that is no file,
  // then with a real file; a later editor file is not seen.
  Viewer.FocusIndex = Viewer.FileAnalyzeButton;
  Send(WM_LBUTTONUP);
  EXPECT_EQ(Viewer.EditorDocument, nullptr);
  EXPECT_EQ(Panel()->Document, first);
  const HWND untitled = HeadlessAddExternalWindow("TMorvekClassTE", "Untitled - no file here");
  Send(WM_LBUTTONUP);
  EXPECT_EQ(Viewer.EditorDocument, nullptr);
  HeadlessRemoveExternalWindow(untitled);
  WriteBytes(dir / "edited.asm", "MOV AX,1\r\n");
  const std::string path = dir / "edited.asm";
  const HWND editor = HeadlessAddExternalWindow("TMorvekClassTE", path.c_str());
  Send(WM_LBUTTONUP);
  ASSERT_NE(Viewer.EditorDocument, nullptr);
  EXPECT_EQ(Panel()->Document, Viewer.EditorDocument);
  EXPECT_EQ(std::string(Viewer.EditorDocument->Text, 8), "MOV AX,1");
  HeadlessRemoveExternalWindow(editor);
  TextDocument* editorDocument = Viewer.EditorDocument;
  Send(WM_LBUTTONUP);  // the editor is gone, the loaded file stays
  EXPECT_EQ(Viewer.EditorDocument, editorDocument);

  // Back to "Word Map": the first document again. The panel and -1 do nothing.
  Viewer.FocusIndex = Viewer.WordMapButton;
  Send(WM_LBUTTONUP);
  EXPECT_EQ(Panel()->Document, first);
  Viewer.FocusIndex = Viewer.TextPanel;
  EXPECT_EQ(Send(WM_LBUTTONUP), -1);
  EXPECT_EQ(Panel()->Document, first);

  // "Exit": the quit message with code 0.
  Viewer.FocusIndex = Viewer.ExitButton;
  EXPECT_EQ(Send(WM_LBUTTONUP), 0);
}

// "File Analyze" takes only a title that names a regular file whole: the
// others do nothing, each click under a deadline so a read that waits on a
// FIFO fails instead of hanging. A 511-character path fits.
TEST_F(ViewerProgram, FileAnalyzeReadsOnlyARegularFileNamedWhole) {
  TempDir dir;
  InFolder inside(dir.path);
  const CutPath longPath = MakeCutPath(dir.path, 600, 511, "MOV AX,1\r\n");
  ASSERT_EQ(mkfifo((dir / "pipe.asm").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path / "folder.asm");
  const std::string titles[] = {longPath.whole, dir / "pipe.asm", dir / "folder.asm", "/dev/zero"};
  const auto click = [] { OnClick(Viewer.FileAnalyzeButton); };
  for (const std::string& title : titles) {
    Viewer.EditorDocument = nullptr;
    const HWND editor = HeadlessAddExternalWindow("TMorvekClassTE", title.c_str());
    if (!ReturnsInAChildWithin(click, 10)) {
      ADD_FAILURE() << title << ": the click did not return";
      HeadlessRemoveExternalWindow(editor);
      continue;
    }
    click();
    EXPECT_EQ(Viewer.EditorDocument, nullptr) << title;
    EXPECT_EQ(Panel()->Document, nullptr) << title;
    HeadlessRemoveExternalWindow(editor);
  }
  const HWND editor = HeadlessAddExternalWindow("TMorvekClassTE", longPath.cut.c_str());
  click();
  ASSERT_NE(Viewer.EditorDocument, nullptr);
  EXPECT_EQ(std::string(Viewer.EditorDocument->Text, 8), "MOV AX,1");
  HeadlessRemoveExternalWindow(editor);
}

TEST_F(ViewerProgram, MissingOpMapIsCreatedEmptyAndShowsNothing) {
  TempDir dir;
  InFolder inside(dir.path);
  OnClick(Viewer.WordMapButton);
  ASSERT_NE(Viewer.OpMapDocument, nullptr);
  EXPECT_EQ(Viewer.OpMapDocument->Size, 0u);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "OpMap.txt"));
  EXPECT_EQ(ViewOfBitmap(Panel()->ImageBitmap).bright(20, 0, 400, 400, 0xE0), 0);
}

TEST_F(ViewerProgram, ADocumentWithoutMemoryIsNotLoaded) {
  TempDir dir;
  InFolder inside(dir.path);
  WriteBytes(dir / "OpMap.txt", "text\r\n");
  // Take every global block the platform has left.
  std::vector<HGLOBAL> taken;
  for (HGLOBAL block; (block = GlobalAlloc(GPTR, 16)) != 0;) taken.push_back(block);
  OnClick(Viewer.WordMapButton);
  for (HGLOBAL block : taken) GlobalFree(block);
  EXPECT_EQ(Viewer.OpMapDocument, nullptr);
  EXPECT_EQ(Panel()->Document, nullptr);
  EXPECT_EQ(Panel()->TopLine, 0u);
  // With memory back, the next click loads it.
  OnClick(Viewer.WordMapButton);
  ASSERT_NE(Viewer.OpMapDocument, nullptr);
  EXPECT_EQ(Panel()->Document, Viewer.OpMapDocument);
}

TEST_F(ViewerProgram, ReleasingOverEmptySpaceAfterExitQuits) {
  Send(WM_MOUSEMOVE, 0, Point(50, 110));
  Tick();
  EXPECT_EQ(Viewer.FocusIndex, Viewer.ExitButton);
  // The hovered button blinks, and keeps blinking once the pointer has left.
  Tick();
  const int frame = GetLayer(Viewer.ExitButton)->Frame;
  Send(WM_MOUSEMOVE, 0, Point(580, 20));
  Tick();
  EXPECT_NE(GetLayer(Viewer.ExitButton)->Frame, frame);
  Tick();
  EXPECT_EQ(GetLayer(Viewer.ExitButton)->Frame, frame);
  EXPECT_EQ(Send(WM_LBUTTONUP), 0);
}

TEST_F(ViewerProgram, KeysActOnThePanelOnlyOnTicksOfTheDesktop) {
  TempDir dir;
  InFolder inside(dir.path);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r\n";
  WriteBytes(dir / "OpMap.txt", text);
  OnClick(Viewer.WordMapButton);
  ASSERT_EQ(Panel()->TopLine, 1u);
  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(Panel()->TopLine, 1u);  // no effect on the key-down itself
  Tick();
  EXPECT_EQ(Panel()->TopLine, 2u);
  // Held across a switch to the OpenGL view and back: no panel ticks there,
  // scrolling again on the desktop.
  Send(WM_RBUTTONUP);
  Tick();
  Tick();
  EXPECT_EQ(Panel()->TopLine, 2u);
  Send(WM_RBUTTONUP);
  Tick();
  Tick();
  EXPECT_EQ(Panel()->TopLine, 3u);
}

TEST_F(ViewerProgram, SceneStartsWithItsProjectionAndTransforms) {
  const GlScene& start = SceneAtStart();
  EXPECT_EQ(start.FieldOfView, 5.0);
  EXPECT_EQ(start.Aspect, 1.0);
  EXPECT_EQ(start.NearPlane, 3.0);
  EXPECT_EQ(start.FarPlane, 7.0);
  const float light[4] = {-2.0f, -2.0f, -4.0f, 0.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(start.Light0Position[i], light[i]);
  const float translate1[3] = {0.0f, 0.0f, -5.0f};
  const float translate2[3] = {0.01f, 0.0f, 0.12f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(start.Translate1[i], translate1[i]);
    EXPECT_EQ(start.Translate2[i], translate2[i]);
    EXPECT_EQ(start.Spin1[i], 0.0f);
    EXPECT_EQ(start.Spin2[i], 0.0f);
    EXPECT_EQ(start.Spin3[i], 0.0f);
    EXPECT_EQ(start.Angles1[i], 0.0f);
    EXPECT_EQ(start.Angles2[i], 0.0f);
  }
}

TEST_F(ViewerProgram, GlKeysChangeSpinsAndFieldOfView) {
  Viewer.ViewMode = 1;
  for (int i = 0; i < 3; ++i) Send(WM_KEYDOWN, 'A');
  // Each press adds the extended-precision 0.1 to the float and rounds.
  float spin = 0.0f;
  for (int i = 0; i < 3; ++i) spin = static_cast<float>(static_cast<long double>(spin) - 10.0L / 100.0L);
  EXPECT_EQ(Scene.Spin1[0], spin);
  EXPECT_NEAR(Scene.Spin1[0], -0.3f, 1e-6);
  // The presses rendered a frame each: -0.1, -0.2 and -0.3 (as floats) so far.
  float angle = 0.0f;
  float step = 0.0f;
  for (int i = 0; i < 3; ++i) {
    step = static_cast<float>(static_cast<long double>(step) - 10.0L / 100.0L);
    angle += step;
  }
  EXPECT_EQ(Scene.Angles1[0], angle);
  for (int i = 0; i < 4; ++i) {
    Tick();
    angle += spin;
  }
  EXPECT_EQ(Scene.Angles1[0], angle);
  EXPECT_EQ(Scene.Angles2[0], 0.0f);

  Send(WM_KEYDOWN, 'D');
  EXPECT_EQ(Scene.Spin1[0], static_cast<float>(static_cast<long double>(spin) + 10.0L / 100.0L));
  Send(WM_KEYDOWN, 'W');
  Send(WM_KEYDOWN, 'W');
  Send(WM_KEYDOWN, 'S');
  float pitch = 0.0f;
  for (long double direction : {1.0L, 1.0L, -1.0L}) {
    pitch = static_cast<float>(static_cast<long double>(pitch) + direction * (10.0L / 100.0L));
  }
  EXPECT_EQ(Scene.Spin1[1], pitch);
  const float anglesY = Scene.Angles1[1];
  Send(WM_KEYDOWN, 'X');
  EXPECT_EQ(Scene.FieldOfView, 0.0);
  Send(WM_KEYDOWN, 'X');
  EXPECT_EQ(Scene.FieldOfView, -5.0);  // not limited
  Send(WM_KEYDOWN, 'Z');
  Send(WM_KEYDOWN, 'Z');
  Send(WM_KEYDOWN, 'Z');
  EXPECT_EQ(Scene.FieldOfView, 10.0);
  EXPECT_EQ(Scene.Angles1[1], anglesY);  // W, S, X and Z render no frame
  // In view mode 0 the same keys change nothing in the scene.
  Viewer.ViewMode = 0;
  Send(WM_KEYDOWN, 'A');
  Send(WM_KEYDOWN, 'Z');
  EXPECT_EQ(Scene.FieldOfView, 10.0);
  EXPECT_EQ(Scene.Spin1[0], static_cast<float>(static_cast<long double>(spin) + 10.0L / 100.0L));
}

TEST(ViewerMainHeadless, EndsWithCodeZeroWithoutAPixelFormat) {
  // The headless backend has no OpenGL: creation posts the quit message with
  // code 0, finishes the desktop, and the loop ends on it.
  const HWND fixtureWindow = ViewerTestWindow();
  EXPECT_EQ(ViewerMain(0, 0, "", 10), 0);
  EXPECT_NE(Viewer.Window, fixtureWindow);
  EXPECT_EQ(LayerCount(), 4);
  EXPECT_EQ(Viewer.TextPanel, 3);
  // Put the fixture's window back in charge for the tests that follow.
  DestroyWindow(Viewer.Window);
  ASSERT_EQ(InitLayerTable(), 0);
  int exitCode = -1;
  HeadlessPumpMessages(&exitCode);
}

}  // namespace
