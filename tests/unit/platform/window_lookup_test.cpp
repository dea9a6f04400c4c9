// Finding windows by class name and reading titles into bounded buffers.
#include <cstring>
#include <string>
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, FindsAnotherProgramsWindowByClass) {
  HWND editor = HeadlessAddExternalWindow("TMorvekClassTE", "C:\\work\\prog.asm");
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(FindWindowA("TMorvekClassTE", nullptr), editor);
  EXPECT_EQ(FindWindowA("TMorvekClassTE", "C:\\work\\prog.asm"), editor);
  EXPECT_EQ(FindWindowA("TMorvekClassTE", "other"), 0u);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), 0u);
  EXPECT_TRUE(IsWindow(editor));
  char title[250];
  // The length leaves out the terminating zero: the path has 16 characters.
  EXPECT_EQ(GetWindowTextA(editor, title, sizeof title), 16);
  EXPECT_STREQ(title, "C:\\work\\prog.asm");
  // Ours are found too; nothing is sent to the other program's window.
  HWND own = Make("Mine");
  EXPECT_EQ(FindWindowA("TestClass", nullptr), own);
  EXPECT_EQ(SendMessageA(editor, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(editor, WM_USER, 0, 0));
  EXPECT_EQ(GetDC(editor), 0u);
  HeadlessRemoveExternalWindow(editor);
  EXPECT_EQ(FindWindowA("TMorvekClassTE", nullptr), 0u);
  EXPECT_FALSE(IsWindow(editor));
}

TEST_F(WindowTest, TitlesAreCutToTheBuffer) {
  std::string longTitle(300, 'p');
  // A first letter unlike the rest shows that the start of the title is kept and its end is cut.
  longTitle[0] = 'C';
  HWND editor = HeadlessAddExternalWindow("TMorvekClassTE", longTitle.c_str());
  HWND own = Make(longTitle.c_str());
  for (HWND w : {editor, own}) {
    char buffer[260];
    std::memset(buffer, 'x', sizeof buffer);
    // Room for 250 holds 249 characters and the terminating zero at index 249. Both kinds of
    // window must cut alike.
    EXPECT_EQ(GetWindowTextA(w, buffer, 250), 249);
    EXPECT_EQ(buffer[249], 0);
    EXPECT_EQ(buffer[250], 'x');  // nothing written past the room given
    EXPECT_EQ(std::string(buffer), longTitle.substr(0, 249));
    EXPECT_EQ(GetWindowTextA(w, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
    // The call with room for one wrote a zero here, so the mark is set again to show that sizes 0
    // and -3 write nothing.
    buffer[0] = 'x';
    EXPECT_EQ(GetWindowTextA(w, buffer, 0), 0);
    EXPECT_EQ(GetWindowTextA(w, buffer, -3), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetWindowTextA(w, nullptr, 10), 0);
  }
  char buffer[8] = "xxxxxxx";
  // An unknown handle still empties the buffer, so a caller that ignores the result doesn't read
  // old text.
  EXPECT_EQ(GetWindowTextA(0x4242, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
