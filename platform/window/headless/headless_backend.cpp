// The headless backend: windows without a display, a clock that moves only
// when told to, other programs' windows that the tests register, and the test
// hooks that inject messages and read what was presented.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>
#include "platform/headless.h"
#include "window/window_core.h"

namespace {

struct HeadlessWindow {
  RECT rect;
  int presents;
};

struct External {
  uint64_t nativeId;
  std::string className;
  std::string title;
};

struct Headless {
  std::unordered_map<HWND, HeadlessWindow> windows;
  std::vector<External> externals;
  uint64_t nextNativeId;
  DWORD now;
};

Headless& State() {
  static Headless& state = *new Headless();  // kept to the end, like the window core
  return state;
}

bool Active() { return &ActiveBackend() == &HeadlessBackend(); }

BOOL Create(HWND window, const char*, const char*, int x, int y, int width, int height) {
  State().windows[window] = HeadlessWindow{RECT{x, y, x + width, y + height}, 0};
  return 1;
}

void Destroy(HWND window) { State().windows.erase(window); }

void Show(HWND, int) {}

void SetTitle(HWND, const char*) {}

// Without decorations the client area is the whole window.
void ClientSize(HWND window, int* width, int* height) {
  auto it = State().windows.find(window);
  *width = it == State().windows.end() ? 0 : it->second.rect.right - it->second.rect.left;
  *height = it == State().windows.end() ? 0 : it->second.rect.bottom - it->second.rect.top;
}

void WindowRect(HWND window, RECT* rect) {
  auto it = State().windows.find(window);
  *rect = it == State().windows.end() ? RECT{0, 0, 0, 0} : it->second.rect;
}

void Present(HWND window, const uint32_t*, int, int) {
  auto it = State().windows.find(window);
  if (it != State().windows.end()) it->second.presents++;
}

// No events ever arrive; waiting for a timer moves the clock to it, and
// waiting with nothing to wait for could never end.
int PumpEvents(int timeoutMs) {
  if (timeoutMs < 0) return -1;
  State().now += static_cast<DWORD>(timeoutMs);
  return 0;
}

HWND FindExternal(const char* className) {
  for (const External& e : State().externals) {
    if (CoreSameText(e.className.c_str(), className)) return WindowCoreExternal(e.nativeId);
  }
  return 0;
}

int ExternalTitle(HWND external, char* buffer, int room) {
  uint64_t id = WindowCoreNativeId(external);
  for (const External& e : State().externals) {
    if (e.nativeId != id || room <= 0) continue;
    size_t n = e.title.copy(buffer, static_cast<size_t>(room - 1));
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  return -1;
}

DWORD Now() { return State().now; }

}  // namespace

const Backend& HeadlessBackend() {
  static const Backend backend = {
      "headless", Create,        Destroy, Show,    SetTitle, ClientSize, WindowRect, Present,
      PumpEvents, FindExternal,  ExternalTitle, Now, nullptr, nullptr,   nullptr,    nullptr,
      nullptr};
  return backend;
}

HWND HeadlessAddExternalWindow(const char* className, const char* title) {
  if (!Active() || className == nullptr) return 0;
  Headless& s = State();
  uint64_t id = ++s.nextNativeId;
  s.externals.push_back(External{id, className, title != nullptr ? title : ""});
  HWND window = WindowCoreExternal(id);
  if (window == 0) s.externals.pop_back();
  return window;
}

void HeadlessRemoveExternalWindow(HWND window) {
  if (!Active()) return;
  uint64_t id = WindowCoreNativeId(window);
  if (id == 0) return;
  std::vector<External>& list = State().externals;
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].nativeId == id) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  CoreFreeWindow(window);
}

void HeadlessInjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Active()) WindowCorePost(window, message, wParam, lParam);
}

void HeadlessAdvanceClock(DWORD milliseconds) {
  if (!Active()) return;
  State().now += milliseconds;
  CoreRunTimers(State().now);
}

int HeadlessPumpMessages(int* exitCode) {
  if (!Active()) return 0;
  // Bounded, so a procedure that posts on every message cannot hold a test forever.
  constexpr int kMaxPumped = 100000;
  int count = 0;
  MSG message;
  while (count < kMaxPumped && PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      if (exitCode != nullptr) *exitCode = static_cast<int>(message.wParam);
      break;
    }
    DispatchMessageA(&message);
    count++;
  }
  return count;
}

int HeadlessPresentCount(HWND window) {
  if (!Active()) return 0;
  auto it = State().windows.find(window);
  return it == State().windows.end() ? 0 : it->second.presents;
}

void HeadlessReset() {
  if (!Active()) return;
  WindowCoreReset();
  Headless& s = State();
  s.windows.clear();
  s.externals.clear();
  s.now = 0;
}
