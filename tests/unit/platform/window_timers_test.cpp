// Window timers through the headless clock: the 10 ms floor, merged ticks,
// callbacks, and timers that end with their window.
#include "window_fixture.h"

namespace {

std::vector<uintptr_t>& Calls() {
  static std::vector<uintptr_t> calls;
  return calls;
}

void OnTick(HWND, UINT message, uintptr_t id, DWORD) {
  if (message == WM_TIMER) Calls().push_back(id);
}

// Advances the clock in steps and dispatches after each, as a busy loop would.
int TicksOver(int steps, DWORD step) {
  int before = Count(WM_TIMER);
  for (int i = 0; i < steps; i++) {
    HeadlessAdvanceClock(step);
    HeadlessPumpMessages(nullptr);
  }
  return Count(WM_TIMER) - before;
}

TEST_F(WindowTest, ShortPeriodsBecomeTenMilliseconds) {
  HWND w = Make();
  for (UINT period : {0u, 1u, 9u}) {
    Log().clear();
    ASSERT_EQ(SetTimer(w, 1, period, nullptr), 1u);
    EXPECT_EQ(TicksOver(9, 1), 0) << period;
    EXPECT_EQ(TicksOver(1, 1), 1) << period;
    EXPECT_EQ(TicksOver(100, 1), 10) << period;
  }
  Log().clear();
  SetTimer(w, 1, 25, nullptr);
  EXPECT_EQ(TicksOver(100, 1), 4);
  EXPECT_EQ(Log().back().wParam, 1u);
  EXPECT_EQ(Log().back().window, w);
}

TEST_F(WindowTest, OverdueTicksMergeIntoOne) {
  HWND w = Make();
  SetTimer(w, 1, 1, nullptr);
  Log().clear();
  // A long step: 500 ms pass before the loop looks again.
  HeadlessAdvanceClock(500);
  HeadlessAdvanceClock(500);
  EXPECT_EQ(HeadlessPumpMessages(nullptr), 1);
  EXPECT_EQ(Count(WM_TIMER), 1);
  // The next tick comes one period after the merged one, not at once.
  EXPECT_EQ(TicksOver(9, 1), 0);
  EXPECT_EQ(TicksOver(1, 1), 1);
}

TEST_F(WindowTest, TimerMessagesWaitBehindPostedOnes) {
  HWND w = Make();
  SetTimer(w, 1, 10, nullptr);
  HeadlessAdvanceClock(10);
  PostMessageA(w, WM_USER, 0, 0);
  Log().clear();
  HeadlessPumpMessages(nullptr);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].message, WM_USER);
  EXPECT_EQ(Log()[1].message, WM_TIMER);
}

TEST_F(WindowTest, CallbacksKillingAndSeveralTimers) {
  HWND w = Make();
  Calls().clear();
  SetTimer(w, 4, 100, OnTick);
  SetTimer(w, 5, 50, nullptr);
  Log().clear();
  TicksOver(20, 10);
  EXPECT_EQ(Calls().size(), 2u);  // the callback, not the procedure
  EXPECT_EQ(Calls()[0], 4u);
  EXPECT_EQ(Count(WM_TIMER), 4);
  EXPECT_TRUE(KillTimer(w, 4));
  EXPECT_FALSE(KillTimer(w, 4));
  TicksOver(20, 10);
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Count(WM_TIMER), 8);
  // Setting an existing timer again replaces it.
  SetTimer(w, 5, 200, nullptr);
  EXPECT_EQ(TicksOver(20, 10), 1);
}

TEST_F(WindowTest, GetMessageWaitsForTheNextTick) {
  HWND w = Make();
  SetTimer(w, 9, 100, nullptr);
  DWORD start = GetTickCount();
  MSG m{};
  ASSERT_EQ(GetMessageA(&m, 0, 0, 0), 1);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_EQ(GetTickCount() - start, 100u);
}

TEST_F(WindowTest, TimersEndWithTheirWindowAndBadWindowsFail) {
  HWND w = Make();
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  Log().clear();
  EXPECT_EQ(TicksOver(5, 10), 0);
  EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(0x12345, 1, 10, nullptr), 0u);
  // A timer without a window gets its own id and runs its callback.
  Calls().clear();
  uintptr_t id = SetTimer(0, 0, 10, OnTick);
  ASSERT_NE(id, 0u);
  TicksOver(3, 10);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0], id);
  EXPECT_TRUE(KillTimer(0, id));
}

}  // namespace
