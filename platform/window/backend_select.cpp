// The one place that picks the backend: x11 when DISPLAY is set, unless the
// program asked for the headless one first.
#include <cstdlib>
#include "window/backend.h"
#include "platform/window.h"

namespace {

const Backend* gActive = nullptr;

}  // namespace

const Backend& ActiveBackend() {
  if (gActive == nullptr) {
    const char* display = std::getenv("DISPLAY");
    gActive = (display != nullptr && display[0] != 0) ? &X11Backend() : &HeadlessBackend();
  }
  return *gActive;
}

// Once windows exist on one backend they stay there, so a late call changes nothing.
void PlatformUseHeadless() {
  if (gActive == nullptr) gActive = &HeadlessBackend();
}

BOOL PlatformHasDisplay() { return &ActiveBackend() == &X11Backend() ? 1 : 0; }
