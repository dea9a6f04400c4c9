// Finding windows by class name (ours and other programs'), their titles, and
// the core handles that stand for other programs' windows.
#include <cstring>
#include "window/window_core.h"

namespace {

// Copies at most room - 1 bytes and a NUL; the count copied before the NUL.
int CopyBounded(const char* text, char* buffer, int room) {
  if (buffer == nullptr || room <= 0) return 0;
  int n = 0;
  while (n < room - 1 && text[n] != 0) {
    buffer[n] = text[n];
    n++;
  }
  buffer[n] = 0;
  return n;
}

bool TitleMatches(HWND window, const char* title) {
  if (title == nullptr) return true;
  char text[4097];
  GetWindowTextA(window, text, sizeof text);
  return CoreSameText(text, title);
}

}  // namespace

HWND FindWindowA(const char* className, const char* title) {
  WindowCore& core = Core();
  for (size_t i = 0; i < core.windows.size(); i++) {
    const WindowRecord& r = core.windows[i];
    if (!r.used || r.external || r.destroying) continue;
    if (className != nullptr && !CoreSameText(core.classes[r.windowClass].name.c_str(), className)) {
      continue;
    }
    if (TitleMatches(CoreHandleOf(i), title)) return CoreHandleOf(i);
  }
  if (className == nullptr) return 0;
  HWND external = ActiveBackend().find_window(className);
  if (external != 0 && TitleMatches(external, title)) return external;
  return 0;
}

int GetWindowTextA(HWND window, char* buffer, int room) {
  WindowRecord* r = CoreAnyWindow(window);
  if (r == nullptr || buffer == nullptr || room <= 0) {
    if (buffer != nullptr && room > 0) buffer[0] = 0;
    return 0;
  }
  if (!r->external) return CopyBounded(r->title.c_str(), buffer, room);
  int n = ActiveBackend().get_external_title(window, buffer, room);
  // The backend's answer is bounded again here, whatever it reports.
  buffer[room - 1] = 0;
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  return static_cast<int>(strnlen(buffer, static_cast<size_t>(room)));
}

BOOL SetWindowTextA(HWND window, const char* title) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr) return 0;  // other programs' titles are not ours to change
  r->title.clear();
  for (const char* c = title; c != nullptr && *c != 0 && r->title.size() < 4096; c++) r->title += *c;
  ActiveBackend().set_title(window, r->title.c_str());
  return 1;
}

HWND WindowCoreExternal(uint64_t nativeId) {
  WindowCore& core = Core();
  for (size_t i = 0; i < core.windows.size(); i++) {
    const WindowRecord& r = core.windows[i];
    if (r.used && r.external && r.nativeId == nativeId) return CoreHandleOf(i);
  }
  WindowRecord* r = nullptr;
  HWND window = CoreAllocateWindow(&r);
  if (window == 0) return 0;
  r->external = 1;
  r->nativeId = nativeId;
  return window;
}

uint64_t WindowCoreNativeId(HWND external) {
  WindowRecord* r = CoreAnyWindow(external);
  return (r != nullptr && r->external) ? r->nativeId : 0;
}
