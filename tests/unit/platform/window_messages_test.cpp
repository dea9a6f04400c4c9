// Window creation, message routing, nested sends, quitting, close → destroy,
// and presentation of the window's image.
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, CreationSendsCreateAndSizeAndGivesAClientImage) {
  HWND w = Make();
  ASSERT_NE(w, 0u);
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[0].message, WM_CREATE);  // before CreateWindowExA returned
  EXPECT_EQ(Log()[0].window, w);
  EXPECT_EQ(Log()[1].message, WM_SIZE);
  // WM_SIZE carries the height in the high 16 bits and the width in the low 16.
  EXPECT_EQ(Log()[1].lParam, (100 << 16) | 200);
  EXPECT_TRUE(IsWindow(w));
  RECT r{};
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // Right and bottom are position plus size: 10 + 200 and 20 + 100. The client image below is also
  // 200 by 100, so no room is taken off for a frame.
  EXPECT_EQ(r.right, 210);
  EXPECT_EQ(r.bottom, 120);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDC(w), dc);
  int width = 0, height = 0;
  uint32_t* pixels = ContextPixels(dc, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 100);
  EXPECT_EQ(pixels[0], 0xA0A0A0u);  // the class background, button shadow
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_FALSE(DeleteDC(dc));  // a window's context belongs to the window
  EXPECT_EQ(GetDC(w), dc);
}

TEST_F(WindowTest, CreationFailures) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
  EXPECT_EQ(CreateWindowExA(0, nullptr, "x", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
  WNDCLASSEXA wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "testclass";  // class names ignore case
  // SetUp has already registered TestClass, so this spelling counts as a duplicate.
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  wc.lpszClassName = nullptr;
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(RegisterClassExA(nullptr), 0);
  // A procedure that refuses creation.
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Answering WM_CREATE with -1 makes the creation fail: the half-made window is destroyed,
    // which logs one WM_DESTROY, and the caller gets 0.
    return m == WM_CREATE ? -1 : DefWindowProcA(w, m, wp, lp);
  };
  EXPECT_EQ(Make(), 0u);
  EXPECT_EQ(Count(WM_DESTROY), 1);
  // Odd sizes are brought into range rather than refused.
  Behaviour() = nullptr;
  HWND tiny = Make("t", -5, 0);
  ASSERT_NE(tiny, 0u);
  RECT r{};
  GetClientRect(tiny, &r);
  // Width -5 and height 0 both become 1, so even this window has an image with a pixel.
  EXPECT_EQ(r.right, 1);
  EXPECT_EQ(r.bottom, 1);
}

TEST_F(WindowTest, NestedSendRunsBeforeTheSenderContinues) {
  // Without captures the lambda converts to the plain function pointer that Behaviour holds, so it
  // hands values to the test through the log.
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER && lp == 15) {
      LRESULT inner = SendMessageA(w, WM_USER, wp + 1, 0);
      Log().push_back(Logged{w, WM_USER + 99, static_cast<WPARAM>(inner), 0});
      return inner + 1;
    }
    if (m == WM_USER) return static_cast<LRESULT>(wp * 10);
    return DefWindowProcA(w, m, wp, lp);
  };
  HWND w = Make();
  Log().clear();
  // The outer message carries 4 and sends 5, which returns 5 * 10 = 50. That 50 is logged under
  // WM_USER + 99, and the outer call returns 50 + 1.
  EXPECT_EQ(SendMessageA(w, WM_USER, 4, 15), 51);
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0].lParam, 15);
  EXPECT_EQ(Log()[1].wParam, 5u);  // the nested message, handled inside the first
  EXPECT_EQ(Log()[2].message, WM_USER + 99);
  EXPECT_EQ(Log()[2].wParam, 50u);
}

TEST_F(WindowTest, EndlessSelfSendingIsCutOff) {
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return SendMessageA(w, WM_USER, 0, 0) + 1;
    return DefWindowProcA(w, m, wp, lp);
  };
  HWND w = Make();
  // Each level adds one to the result of the level below, so the result grows with the nesting
  // depth. The bounds leave the exact limit open.
  LRESULT depth = SendMessageA(w, WM_USER, 0, 0);
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 10000);
}

TEST_F(WindowTest, PostedMessagesInOrderThenQuitWithItsCode) {
  HWND w = Make();
  Log().clear();
  EXPECT_TRUE(PostMessageA(w, WM_USER, 1, 0));
  // The quit waits until the posted messages are read, even the one posted after it, so 1 and 2
  // arrive before WM_QUIT.
  PostQuitMessage(7);
  EXPECT_TRUE(PostMessageA(w, WM_USER, 2, 0));
  MSG m{};
  ASSERT_EQ(GetMessageA(&m, 0, 0, 0), 1);
  EXPECT_EQ(m.wParam, 1u);
  DispatchMessageA(&m);
  ASSERT_EQ(GetMessageA(&m, 0, 0, 0), 1);
  EXPECT_EQ(m.wParam, 2u);
  DispatchMessageA(&m);
  // A return of 0 is what ends an ordinary message loop; the exit code arrives in wParam.
  EXPECT_EQ(GetMessageA(&m, 0, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(Count(WM_USER), 2);
  // Nothing left and nothing to wait for: headless says so instead of hanging.
  EXPECT_EQ(GetMessageA(&m, 0, 0, 0), -1);
  EXPECT_EQ(PeekMessageA(&m, 0, 0, 0, PM_REMOVE), 0);
}

TEST_F(WindowTest, PeekWithoutRemovingAndFilters) {
  HWND a = Make("a"), b = Make("b");
  PostMessageA(a, WM_USER, 1, 0);
  PostMessageA(b, WM_USER + 1, 2, 0);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 1u);
  // The window filter passes over the older message of the other window, which stays queued.
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  // The message with WM_USER + 1 is already taken and the remaining WM_USER lies below the range,
  // so nothing matches.
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_USER + 1, WM_USER + 5, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CloseGoesToDestroyThroughTheDefaultProcedure) {
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) {
      PostQuitMessage(3);
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  };
  HWND w = Make();
  PostMessageA(w, WM_USER, 0, 0);
  HeadlessInjectMessage(w, WM_CLOSE, 0, 0);
  PostMessageA(w, WM_USER, 1, 0);  // dropped with the window
  int code = -1;
  // The two are the first WM_USER and WM_CLOSE. The default procedure answers the close by
  // destroying the window, WM_DESTROY is sent directly and not counted here, and the second
  // WM_USER is never delivered.
  EXPECT_EQ(HeadlessPumpMessages(&code), 2);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(Count(WM_DESTROY), 1);
  EXPECT_EQ(Count(WM_USER), 1);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetDC(w), 0u);
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, ClosingHandledByTheProgramKeepsTheWindow) {
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CLOSE) {
      // Returning here keeps WM_CLOSE from DefWindowProcA, whose handling would destroy the
      // window.
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  };
  HWND w = Make();
  HeadlessInjectMessage(w, WM_CLOSE, 0, 0);
  // Starts at -1 so that a quit code of 0 can be told from no code at all.
  int code = -1;
  HeadlessPumpMessages(&code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(Count(WM_DESTROY), 0);
}

TEST_F(WindowTest, DrawingIsPresentedAtTheEndOfTheMessage) {
  Behaviour() = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER && wp == 1) {
      HDC dc = GetDC(w);
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Rectangle(dc, 0, 0, 10, 10);
      // Not yet shown while the message is being handled.
      Log().push_back(Logged{w, WM_USER + 50, static_cast<WPARAM>(HeadlessPresentCount(w)), 0});
    }
    return DefWindowProcA(w, m, wp, lp);
  };
  HWND w = Make();
  // Later counts are compared with values taken here and below, so presentations made during
  // creation don't matter.
  int before = HeadlessPresentCount(w);
  HeadlessInjectMessage(w, WM_USER, 0, 0);  // draws nothing
  HeadlessPumpMessages(nullptr);
  EXPECT_EQ(HeadlessPresentCount(w), before);
  int settled = HeadlessPresentCount(w);
  HeadlessInjectMessage(w, WM_USER, 1, 0);
  HeadlessPumpMessages(nullptr);
  // The rectangle leads to one presentation after the procedure returns; the count logged inside
  // the handler is still the old one.
  EXPECT_EQ(HeadlessPresentCount(w), settled + 1);
  EXPECT_EQ(Log().back().wParam, static_cast<WPARAM>(settled));
  HeadlessInjectMessage(w, WM_USER, 0, 0);
  HeadlessPumpMessages(nullptr);
  // A message that draws nothing adds no presentation, so the earlier drawing is no longer
  // pending.
  EXPECT_EQ(HeadlessPresentCount(w), settled + 1);
  // An explicit call presents even when nothing new was drawn.
  PresentWindow(w);
  EXPECT_EQ(HeadlessPresentCount(w), settled + 2);
  // Drawing through a blit into the window's context counts too.
  HDC mem = CreateCompatibleDC(GetDC(w));
  HBITMAP image = CreateCompatibleBitmap(mem, 5, 5);
  SelectObject(mem, image);
  // This blit happens outside message handling, so UpdateWindow is what brings it to the window.
  BitBlt(GetDC(w), 0, 0, 5, 5, mem, 0, 0, SRCCOPY);
  EXPECT_TRUE(UpdateWindow(w));
  EXPECT_EQ(HeadlessPresentCount(w), settled + 3);
  // The context goes first, because a bitmap should not be deleted while it is selected into one.
  DeleteDC(mem);
  DeleteObject(image);
}

TEST_F(WindowTest, ShowAndTitle) {
  HWND w = Make("First");
  // ShowWindow returns whether the window was visible before, not whether the call worked: 0 for
  // the new window, then 1 when it is hidden.
  EXPECT_EQ(ShowWindow(w, SW_SHOWNORMAL), 0);
  EXPECT_EQ(ShowWindow(w, SW_HIDE), 1);
  EXPECT_TRUE(SetWindowTextA(w, "Second"));
  char title[32];
  EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 6);
  EXPECT_STREQ(title, "Second");
  EXPECT_FALSE(ShowWindow(0, SW_SHOW));
  EXPECT_FALSE(SetWindowTextA(0, "x"));
}

}  // namespace

namespace {

TEST_F(WindowTest, PointerMotionNotYetReadIsReplaced) {
  HWND w = Make();
  Log().clear();
  HeadlessInjectMessage(w, WM_MOUSEMOVE, 0, (1 << 16) | 1);
  HeadlessInjectMessage(w, WM_MOUSEMOVE, 0, (5 << 16) | 5);
  HeadlessInjectMessage(w, WM_LBUTTONDOWN, 1, (5 << 16) | 5);
  HeadlessInjectMessage(w, WM_MOUSEMOVE, 1, (6 << 16) | 6);
  // Four are injected and three arrive: the move to 5,5 replaces the unread one to 1,1, but the
  // button press in between keeps 6,6 from replacing 5,5. Merging across it would move the press
  // to another place in the pointer's path.
  EXPECT_EQ(HeadlessPumpMessages(nullptr), 3);
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0].lParam, (5 << 16) | 5);
  EXPECT_EQ(Log()[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(Log()[2].lParam, (6 << 16) | 6);
  // Messages a program posts itself are never merged.
  PostMessageA(w, WM_MOUSEMOVE, 0, 1);
  PostMessageA(w, WM_MOUSEMOVE, 0, 2);
  EXPECT_EQ(HeadlessPumpMessages(nullptr), 2);
}

TEST_F(WindowTest, TheHeadlessBackendIsInUse) { EXPECT_FALSE(PlatformHasDisplay()); }

}  // namespace
