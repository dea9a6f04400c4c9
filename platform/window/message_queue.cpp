// The message queue of the window thread: posting, retrieval, dispatch,
// synchronous (nested) sending, the quit message and default handling.
#include <deque>
#include "window/window_core.h"

namespace {

// A queue that nobody empties stops growing here; the post then fails.
constexpr size_t kMaxQueued = 10000;
// Sends nested deeper than this (a procedure that sends to itself without
// end) are refused instead of exhausting the stack.
constexpr int kMaxSendDepth = 200;

struct Queue {
  std::deque<MSG> posted;
  int quit;
  int quitCode;
};

thread_local Queue tQueue;

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool coalesceMoves) {
  if (window != 0 && CoreOwnWindow(window) == nullptr) return 0;
  Queue& q = tQueue;
  // Pointer motion that the program has not read yet is replaced, not queued.
  if (coalesceMoves && message == WM_MOUSEMOVE && !q.posted.empty() &&
      q.posted.back().message == WM_MOUSEMOVE && q.posted.back().hwnd == window) {
    q.posted.back().lParam = lParam;
    q.posted.back().wParam = wParam;
    return 1;
  }
  if (q.posted.size() >= kMaxQueued) return 0;
  q.posted.push_back(MSG{window, message, wParam, lParam, ActiveBackend().now_ms(), POINT{0, 0}});
  return 1;
}

// Posted messages first, then the quit message, then timer ticks.
bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  Queue& q = tQueue;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if ((window == 0 || it->hwnd == window) && InRange(it->message, first, last)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  DWORD now = ActiveBackend().now_ms();
  if (q.quit && InRange(WM_QUIT, first, last)) {
    *out = MSG{0, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, now, POINT{0, 0}};
    if (remove) q.quit = 0;
    return true;
  }
  if (!InRange(WM_TIMER, first, last)) return false;
  CoreRunTimers(now);
  return CoreTakeTimer(window, out, now, remove);
}

LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* r = CoreOwnWindow(window);
  WindowCore& core = Core();
  if (r == nullptr || core.sendDepth >= kMaxSendDepth) return 0;
  WNDPROC proc = core.classes[r->windowClass].proc;
  core.sendDepth++;
  LRESULT result = proc(window, message, wParam, lParam);
  Core().sendDepth--;
  return result;
}

}  // namespace

void WindowCorePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Post(window, message, wParam, lParam, true);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(window, message, wParam, lParam, false);
}

void PostQuitMessage(int exitCode) {
  tQueue.quit = 1;
  tQueue.quitCode = exitCode;
}

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return -1;
  const Backend& backend = ActiveBackend();
  for (;;) {
    if (backend.pump_events(0) < 0) return -1;
    if (Take(message, window, first, last, true)) return message->message == WM_QUIT ? 0 : 1;
    // Nothing yet: wait for the backend's next event or the next timer.
    if (backend.pump_events(CoreTimerWait(backend.now_ms())) < 0) return -1;
  }
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return 0;
  if (ActiveBackend().pump_events(0) < 0) return 0;
  return Take(message, window, first, last, (remove & PM_REMOVE) != 0) ? 1 : 0;
}

// Key codes are all the programs read, so no character messages are made.
BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  LRESULT result = 0;
  TimerRecord* timer = message->message == WM_TIMER
                           ? CoreFindTimer(message->hwnd, message->wParam)
                           : nullptr;
  if (timer != nullptr && timer->callback != nullptr) {
    timer->callback(message->hwnd, WM_TIMER, message->wParam, message->time);
  } else {
    result = CallProc(message->hwnd, message->message, message->wParam, message->lParam);
  }
  // What the message drew reaches the screen now; a window that only showed
  // OpenGL frames is left as it is.
  CorePresentDirty();
  return result;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void CoreDropMessages(HWND window) {
  std::deque<MSG>& posted = tQueue.posted;
  for (auto it = posted.begin(); it != posted.end();) {
    it = it->hwnd == window ? posted.erase(it) : it + 1;
  }
}

void CoreResetQueue() {
  tQueue.posted.clear();
  tQueue.quit = 0;
  tQueue.quitCode = 0;
}
