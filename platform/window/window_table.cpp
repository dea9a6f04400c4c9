// The table of windows and classes behind the small-integer handles, and class
// registration.
#include <cctype>
#include "draw/draw_internal.h"
#include "window/window_core.h"

namespace {

// Handles are (generation << 16) | (slot + kHandleBase), as for drawing objects.
constexpr uint32_t kHandleBase = 0x100;
// The low word has to hold slot + 0x100, so 0xFF00 slots fit and the last one gets 0xFFFF.
constexpr uint32_t kMaxSlots = 0x10000 - kHandleBase;
constexpr size_t kMaxClasses = 1024;
constexpr size_t kMaxName = 256;

WindowRecord* Slot(HWND window) {
  WindowCore& core = Core();
  uint32_t low = window & 0xFFFF;
  // Issued handles have a low word of at least 0x100 and bit 31 clear, so 0 and other small
  // integers fail here, before the subtraction could wrap.
  if (low < kHandleBase || (window >> 31) != 0) return nullptr;
  uint32_t slot = low - kHandleBase;
  if (slot >= core.windows.size()) return nullptr;
  WindowRecord& r = core.windows[slot];
  // A freed slot may already hold another window; the generation tells the old handle from the new
  // one.
  if (!r.used || r.generation != (window >> 16)) return nullptr;
  return &r;
}

}  // namespace

WindowCore& Core() {
  // Never destroyed: windows may outlive static destruction at exit.
  static WindowCore& core = *new WindowCore();
  return core;
}

WindowRecord* CoreAnyWindow(HWND window) { return Slot(window); }

// The slot must be a valid index; neither the range nor whether the slot is in use is checked.
HWND CoreHandleOf(size_t slot) {
  return (static_cast<uint32_t>(Core().windows[slot].generation) << 16) |
         static_cast<uint32_t>(slot + kHandleBase);
}

// External windows give null just like stale handles, so callers need one test for both.
WindowRecord* CoreOwnWindow(HWND window) {
  WindowRecord* r = Slot(window);
  return (r != nullptr && !r->external) ? r : nullptr;
}

HWND CoreAllocateWindow(WindowRecord** record) {
  WindowCore& core = Core();
  uint32_t slot;
  if (!core.freeSlots.empty()) {
    slot = core.freeSlots.back();
    core.freeSlots.pop_back();
  } else {
    if (core.windows.size() >= kMaxSlots) return 0;
    slot = static_cast<uint32_t>(core.windows.size());
    core.windows.emplace_back();
  }
  WindowRecord& r = core.windows[slot];
  // Read before the record is wiped below. Generations run from 1 to 0x7FFF and then return to 1,
  // which keeps bit 31 of the handle clear.
  uint16_t generation = static_cast<uint16_t>((r.generation + 1) & 0x7FFF);
  if (generation == 0) generation = 1;
  r = WindowRecord{};
  r.generation = generation;
  r.used = 1;
  r.windowClass = -1;
  *record = &r;
  return (static_cast<uint32_t>(generation) << 16) | (slot + kHandleBase);
}

void CoreFreeWindow(HWND window) {
  WindowRecord* r = Slot(window);
  if (r == nullptr) return;
  uint16_t generation = r->generation;
  *r = WindowRecord{};
  // The count must survive the wipe so that the next use of the slot moves on from it: after
  // 0x00010100 is freed, slot 0 comes back as 0x00020100 and the old handle no longer matches.
  r->generation = generation;
  Core().freeSlots.push_back((window & 0xFFFF) - kHandleBase);
}

// Ignores case. The terminators are compared too, so "Edit" and "Edit1" differ at the fifth
// character. Neither pointer may be null.
bool CoreSameText(const char* a, const char* b) {
  for (;; a++, b++) {
    // The cast matters because tolower is undefined for negative values other than EOF.
    int x = std::tolower(static_cast<unsigned char>(*a));
    int y = std::tolower(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}

void WindowCoreReset() {
  WindowCore& core = Core();
  for (WindowRecord& r : core.windows) {
    // The drawing contexts go first, while the records still hold their handles.
    if (r.used && r.dc != 0) DrawDeleteWindowContext(r.dc);
  }
  core.windows.clear();
  core.freeSlots.clear();
  core.classes.clear();
  core.timers.clear();
  core.nextTimer = 0;
  core.sendDepth = 0;
  CoreResetQueue();
}

uint16_t RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0) {
    return 0;
  }
  WindowCore& core = Core();
  std::string name;
  for (const char* c = windowClass->lpszClassName; *c != 0; c++) {
    // A name of 256 characters is accepted; a longer one is refused, not cut short.
    if (name.size() >= kMaxName) return 0;
    name += *c;
  }
  for (const WindowClass& c : core.classes) {
    // Names that differ only in case count as duplicates, and the first registration stays.
    if (CoreSameText(c.name.c_str(), name.c_str())) return 0;
  }
  // The atom comes from the position in the list, so this limit keeps atoms within 0xC000 to
  // 0xC3FF.
  if (core.classes.size() >= kMaxClasses) return 0;
  core.classes.push_back(WindowClass{name, windowClass->style, windowClass->lpfnWndProc,
                                     windowClass->hbrBackground});
  // Atoms of registered classes start at 0xC000.
  return static_cast<uint16_t>(0xC000 + core.classes.size() - 1);
}

// Only the defaults exist; any non-zero value stands for them.
uint32_t LoadIconA(uint32_t, uint32_t id) { return id != 0 ? id : IDI_APPLICATION; }
uint32_t LoadCursorA(uint32_t, uint32_t id) { return id != 0 ? id : IDC_ARROW; }
