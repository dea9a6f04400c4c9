// Window timers. A tick is not a queued message but a flag per timer that the
// queue turns into WM_TIMER when nothing else is waiting, so ticks that fall
// due while a message is handled merge into one instead of piling up.
#include <cstddef>
#include "window/window_core.h"

namespace {

constexpr UINT kMinPeriod = 10;           // shorter periods become 10 ms, as desktop timers do
constexpr UINT kMaxPeriod = 0x7FFFFFFF;   // keeps due times comparable across clock wrap
constexpr size_t kMaxTimers = 10000;

bool Due(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

uintptr_t SetTimer(HWND window, uintptr_t id, UINT periodMs, TIMERPROC callback) {
  if (window != 0 && CoreOwnWindow(window) == nullptr) return 0;
  WindowCore& core = Core();
  if (periodMs < kMinPeriod) periodMs = kMinPeriod;
  if (periodMs > kMaxPeriod) periodMs = kMaxPeriod;
  DWORD now = ActiveBackend().now_ms();
  TimerRecord* existing = CoreFindTimer(window, id);
  if (existing == nullptr && window == 0) {
    // A timer without a window gets an id of its own.
    do {
      id = ++core.nextThreadTimerId;
    } while (id == 0 || CoreFindTimer(0, id) != nullptr);
  }
  if (existing == nullptr) {
    if (core.timers.size() >= kMaxTimers) return 0;
    core.timers.push_back(TimerRecord{window, id, 0, nullptr, 0, 0});
    existing = &core.timers.back();
  }
  existing->period = periodMs;
  existing->callback = callback;
  existing->due = now + periodMs;
  existing->pending = 0;
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, uintptr_t id) {
  WindowCore& core = Core();
  for (size_t i = 0; i < core.timers.size(); i++) {
    if (core.timers[i].window == window && core.timers[i].id == id) {
      core.timers.erase(core.timers.begin() + static_cast<std::ptrdiff_t>(i));
      return 1;
    }
  }
  return 0;
}

DWORD GetTickCount() { return ActiveBackend().now_ms(); }

TimerRecord* CoreFindTimer(HWND window, uintptr_t id) {
  for (TimerRecord& t : Core().timers) {
    if (t.window == window && t.id == id) return &t;
  }
  return nullptr;
}

void CoreRunTimers(DWORD now) {
  for (TimerRecord& t : Core().timers) {
    if (!Due(now, t.due)) continue;
    t.pending = 1;
    t.due = now + t.period;  // overdue periods are skipped, not caught up
  }
}

bool CoreTakeTimer(HWND window, MSG* message, DWORD now, bool remove) {
  WindowCore& core = Core();
  size_t count = core.timers.size();
  for (size_t k = 0; k < count; k++) {
    size_t i = (core.nextTimer + k) % count;
    TimerRecord& t = core.timers[i];
    if (!t.pending || (window != 0 && t.window != window)) continue;
    *message = MSG{t.window, WM_TIMER, static_cast<WPARAM>(t.id), 0, now, POINT{0, 0}};
    if (remove) {
      t.pending = 0;
      core.nextTimer = i + 1;  // the others get their turn first next time
    }
    return true;
  }
  return false;
}

int CoreTimerWait(DWORD now) {
  int wait = -1;
  for (const TimerRecord& t : Core().timers) {
    int left = t.pending || Due(now, t.due) ? 0 : static_cast<int>(t.due - now);
    if (wait < 0 || left < wait) wait = left;
  }
  return wait;
}

void CoreKillTimers(HWND window) {
  std::vector<TimerRecord>& timers = Core().timers;
  for (size_t i = timers.size(); i-- > 0;) {
    if (timers[i].window == window) timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
