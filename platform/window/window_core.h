#pragma once
// The backend-independent window core: classes, windows, the message queue,
// timers. Everything runs on the one window thread.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "platform/window.h"
#include "window/backend.h"

struct WindowClass {
  std::string name;
  UINT style;
  WNDPROC proc;
  HBRUSH background;
};

struct WindowRecord {
  uint16_t generation;
  uint8_t used;
  uint8_t external;    // another program's window, known only by its native id
  uint8_t destroying;
  uint8_t visible;
  int32_t windowClass;
  DWORD style;
  HDC dc;              // client-sized image; 0 for external windows
  uint64_t nativeId;
  std::string title;
};

struct TimerRecord {
  HWND window;
  uintptr_t id;
  UINT period;
  TIMERPROC callback;
  DWORD due;
  uint8_t pending;  // one tick waiting; further ticks merge into it
};

struct WindowCore {
  std::deque<WindowRecord> windows;  // a deque keeps records in place as it grows
  std::vector<uint32_t> freeSlots;
  std::vector<WindowClass> classes;
  std::vector<TimerRecord> timers;
  size_t nextTimer;      // where the search for a pending tick starts, for fairness
  uintptr_t nextThreadTimerId;
  int sendDepth;
};

WindowCore& Core();
// Our own live window, or null.
WindowRecord* CoreOwnWindow(HWND window);
// An own or external window, or null.
WindowRecord* CoreAnyWindow(HWND window);
HWND CoreAllocateWindow(WindowRecord** record);
// The handle of the record in slot `slot` of Core().windows.
HWND CoreHandleOf(size_t slot);
void CoreFreeWindow(HWND window);
// Case-insensitive, as class names and titles are compared.
bool CoreSameText(const char* a, const char* b);

// Presents every window whose image was drawn into since its last present.
void CorePresentDirty();
// Timers: marks the due ones pending; hands out one pending tick.
void CoreRunTimers(DWORD now);
bool CoreTakeTimer(HWND window, MSG* message, DWORD now, bool remove);
// Milliseconds until the next timer falls due, -1 when there is none.
int CoreTimerWait(DWORD now);
void CoreKillTimers(HWND window);
TimerRecord* CoreFindTimer(HWND window, uintptr_t id);
// The queue: drops a window's posted messages; forgets everything.
void CoreDropMessages(HWND window);
void CoreResetQueue();
// Forgets every window, class, timer and message (the headless reset).
void WindowCoreReset();
