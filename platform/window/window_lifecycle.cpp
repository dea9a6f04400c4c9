// Windows: creation, showing, destruction, their rectangles, their drawing
// context and its presentation.
#include "draw/draw_internal.h"
#include "window/window_core.h"

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// With both sides at most 16384 (0x4000), a height shifted left by 16 is at most 0x40000000, so
// the packed WM_SIZE value stays a positive 32-bit int.
constexpr int kMaxSide = 16384;
constexpr size_t kMaxTitle = 4096;

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The class background paints a new or enlarged window image.
uint32_t BackgroundOf(const WindowRecord& r) {
  if (r.windowClass < 0) return 0;
  // Signed 64 bits keep a negative "no colour" answer apart from every 32-bit colour; it falls
  // back to black.
  int64_t color = DrawBrushColor(Core().classes[r.windowClass].background);
  return color < 0 ? 0 : static_cast<uint32_t>(color);
}

void Present(HWND window, const WindowRecord& r) {
  int width = 0, height = 0;
  const uint32_t* pixels = ContextPixels(r.dc, &width, &height);
  if (pixels != nullptr) ActiveBackend().present(window, pixels, width, height);
}

// A null title gives an empty string. The 4096-byte cut lets the 4097-byte buffer of FindWindowA's
// title comparison hold a whole title.
std::string Bounded(const char* text) {
  std::string s;
  for (; text != nullptr && *text != 0 && s.size() < kMaxTitle; text++) s += *text;
  return s;
}

}  // namespace

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND, uint32_t, uint32_t, void*) {
  if (className == nullptr) return 0;
  WindowCore& core = Core();
  int32_t found = -1;
  for (size_t i = 0; i < core.classes.size(); i++) {
    if (CoreSameText(core.classes[i].name.c_str(), className)) found = static_cast<int32_t>(i);
  }
  if (found < 0) return 0;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  // The default marker is the most negative int, so it must be replaced before the clamp, which
  // would turn it into a width of 1.
  if (width == CW_USEDEFAULT) width = kDefaultWidth;
  if (height == CW_USEDEFAULT) height = kDefaultHeight;
  width = Clamp(width, 1, kMaxSide);
  height = Clamp(height, 1, kMaxSide);

  WindowRecord* r = nullptr;
  HWND window = CoreAllocateWindow(&r);
  if (window == 0) return 0;
  // The class index has to be in the record before any message is sent, because the send looks up
  // the window procedure through it.
  r->windowClass = found;
  r->style = style;
  r->title = Bounded(title);
  const Backend& backend = ActiveBackend();
  if (!backend.create_window(window, core.classes[found].name.c_str(), r->title.c_str(), x, y,
                             width, height)) {
    CoreFreeWindow(window);
    return 0;
  }
  int clientWidth = 0, clientHeight = 0;
  backend.client_size(window, &clientWidth, &clientHeight);
  // The image takes the client size, which the backend can report only once its native window
  // exists.
  r->dc = DrawCreateWindowContext(Clamp(clientWidth, 1, kMaxSide),
                                  Clamp(clientHeight, 1, kMaxSide), BackgroundOf(*r));
  if (r->dc == 0) {
    backend.destroy_window(window);
    CoreFreeWindow(window);
    return 0;
  }
  // A procedure refuses creation by returning -1; it then still receives WM_DESTROY, unless it has
  // already destroyed the window.
  if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(window);
    return 0;
  }
  if (CoreOwnWindow(window) == nullptr) return 0;  // destroyed while being created
  RECT client{};
  GetClientRect(window, &client);
  // Width goes in the low 16 bits and height above: 640 × 480 gives 0x01E00280. Sent rather than
  // posted, so it is handled before the first show.
  SendMessageA(window, WM_SIZE, 0, static_cast<LPARAM>((client.right & 0xFFFF) | (client.bottom << 16)));
  if ((style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOW);
  return CoreOwnWindow(window) != nullptr ? window : 0;
}

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr) return 0;
  BOOL wasVisible = r->visible;
  r->visible = command != SW_HIDE;
  ActiveBackend().show_window(window, command);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr) return 0;
  if (DrawTakeDirty(r->dc)) Present(window, *r);
  return 1;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr || r->destroying) return 0;
  // Makes a nested DestroyWindow from the WM_DESTROY handler return 0 instead of recursing.
  r->destroying = 1;
  // The program's destroy handling runs while the window and its context still exist.
  SendMessageA(window, WM_DESTROY, 0, 0);
  // Looked up again because the handler can still drop the record another way, such as
  // WindowCoreReset.
  r = CoreOwnWindow(window);
  if (r == nullptr) return 1;
  CoreKillTimers(window);
  // Also discards what the handler posted to this window. A PostQuitMessage survives, since the
  // quit flag is kept outside the posted messages.
  CoreDropMessages(window);
  ActiveBackend().destroy_window(window);
  DrawDeleteWindowContext(r->dc);
  // Last, because the steps before it still need the handle and the record's context.
  CoreFreeWindow(window);
  return 1;
}

BOOL IsWindow(HWND window) { return CoreAnyWindow(window) != nullptr; }

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr || CoreOwnWindow(window) == nullptr) return 0;
  ActiveBackend().window_rect(window, rect);
  return 1;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowRecord* r = CoreOwnWindow(window);
  if (rect == nullptr || r == nullptr) return 0;
  int width = 0, height = 0;
  // The size comes from the drawing image, not the backend, so it matches what can be drawn on.
  ContextPixels(r->dc, &width, &height);
  *rect = RECT{0, 0, width, height};
  return 1;
}

HDC GetDC(HWND window) {
  WindowRecord* r = CoreOwnWindow(window);
  return r != nullptr ? r->dc : 0;
}

// A window keeps its one context for its lifetime; releasing it only checks it.
int ReleaseDC(HWND window, HDC dc) {
  WindowRecord* r = CoreOwnWindow(window);
  return (r != nullptr && r->dc == dc && dc != 0) ? 1 : 0;
}

void PresentWindow(HWND window) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr) return;
  // Presents whether or not anything was drawn; taking the mark first spares a second present at
  // the end of the dispatch.
  DrawTakeDirty(r->dc);
  Present(window, *r);
}

void CorePresentDirty() {
  WindowCore& core = Core();
  for (size_t i = 0; i < core.windows.size(); i++) {
    WindowRecord& r = core.windows[i];
    // The mark is tested last, so it is taken only from windows that are then presented.
    if (!r.used || r.external || r.dc == 0 || !DrawTakeDirty(r.dc)) continue;
    Present(CoreHandleOf(i), r);
  }
}

void WindowCoreResized(HWND window, int width, int height) {
  WindowRecord* r = CoreOwnWindow(window);
  if (r == nullptr) return;
  // Clamped before the comparison: a reported width of 0 becomes 1 and equals an image already 1
  // wide, so no repeated WM_SIZE follows.
  width = Clamp(width, 1, kMaxSide);
  height = Clamp(height, 1, kMaxSide);
  int oldWidth = 0, oldHeight = 0;
  ContextPixels(r->dc, &oldWidth, &oldHeight);
  if (width == oldWidth && height == oldHeight) return;
  DrawResizeWindowContext(r->dc, width, height, BackgroundOf(*r));
  WindowCorePost(window, WM_SIZE, 0, static_cast<LPARAM>((width & 0xFFFF) | (height << 16)));
}

HWND WindowCoreDcWindow(HDC dc) {
  // Records without a context hold 0 too, so 0 must not reach the search.
  if (dc == 0) return 0;
  WindowCore& core = Core();
  for (size_t i = 0; i < core.windows.size(); i++) {
    const WindowRecord& r = core.windows[i];
    if (r.used && !r.external && r.dc == dc) {
      return CoreHandleOf(i);
    }
  }
  return 0;
}
