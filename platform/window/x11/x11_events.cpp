// Native events into window messages: pointer and buttons with client
// coordinates, keys as virtual-key codes, size changes, the close box. The
// wait blocks in poll() on the connection, so an idle program sleeps until
// its next timer.
#include <X11/keysym.h>
#include <poll.h>
#include "platform/window.h"
#include "window/x11/x11_internal.h"

namespace {

constexpr WPARAM kMkLeft = 0x0001;
constexpr WPARAM kMkRight = 0x0002;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;
constexpr WPARAM kMkMiddle = 0x0010;

struct KeyRange {
  KeySym first, last;
  WPARAM code;  // of `first`; the range maps in order
};

constexpr KeyRange kKeys[] = {
    {XK_a, XK_z, 0x41},           {XK_A, XK_Z, 0x41},
    {XK_0, XK_9, 0x30},           {XK_KP_0, XK_KP_9, 0x60},
    {XK_Left, XK_Down, 0x25},     {XK_F1, XK_F12, 0x70},
    {XK_BackSpace, XK_BackSpace, 0x08}, {XK_Tab, XK_Tab, 0x09},
    {XK_Return, XK_Return, 0x0D}, {XK_KP_Enter, XK_KP_Enter, 0x0D},
    {XK_Shift_L, XK_Shift_R, 0x10}, {XK_Control_L, XK_Control_R, 0x11},
    {XK_Alt_L, XK_Alt_R, 0x12},   {XK_Pause, XK_Pause, 0x13},
    {XK_Caps_Lock, XK_Caps_Lock, 0x14}, {XK_Escape, XK_Escape, 0x1B},
    {XK_space, XK_space, 0x20},   {XK_Prior, XK_Prior, 0x21},
    {XK_Next, XK_Next, 0x22},     {XK_End, XK_End, 0x23},
    {XK_Home, XK_Home, 0x24},     {XK_Insert, XK_Insert, 0x2D},
    {XK_Delete, XK_Delete, 0x2E},
};

WPARAM VirtualKey(XKeyEvent* event) {
  KeySym symbol = XLookupKeysym(event, 0);
  for (const KeyRange& range : kKeys) {
    if (symbol >= range.first && symbol <= range.last) {
      return range.code + static_cast<WPARAM>(symbol - range.first);
    }
  }
  return 0;
}

// Client coordinates, low word x and high word y, each cut to 16 bits.
LPARAM PointParam(int x, int y) {
  uint32_t packed = (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu);
  return static_cast<LPARAM>(packed);
}

// Buttons and modifiers held after the event.
WPARAM ButtonFlags(unsigned state, unsigned changed, int pressed) {
  WPARAM flags = 0;
  if (state & Button1Mask) flags |= kMkLeft;
  if (state & Button2Mask) flags |= kMkMiddle;
  if (state & Button3Mask) flags |= kMkRight;
  if (state & ShiftMask) flags |= kMkShift;
  if (state & ControlMask) flags |= kMkControl;
  WPARAM own = changed == Button1 ? kMkLeft : changed == Button2 ? kMkMiddle
               : changed == Button3 ? kMkRight : 0;
  return pressed ? (flags | own) : (flags & ~own);
}

// The characters a pressed key types (with Shift and the keyboard's layout),
// one WM_CHAR each, Backspace and Enter among them, after its WM_KEYDOWN.
void PostTypedCharacters(X11Window* native, XKeyEvent* event, uint32_t flags) {
  char typed[8];
  KeySym symbol = 0;
  const int count = XLookupString(event, typed, sizeof typed, &symbol, nullptr);
  for (int i = 0; i < count; ++i) {
    WindowCorePost(native->handle, WM_CHAR, static_cast<unsigned char>(typed[i]), static_cast<LPARAM>(flags));
  }
}

void TranslateKey(X11Window* native, XKeyEvent* event, int pressed) {
  WPARAM code = VirtualKey(event);
  unsigned keycode = event->keycode & 0xFFu;
  // Repeat count 1 and the scan code; bit 30: the key was down before,
  // bit 31: it is being released.
  uint32_t flags = 1u | (((keycode - 8u) & 0xFFu) << 16);
  if (pressed) {
    if (code != 0) {
      if (gX11.keyDown[keycode]) flags |= 1u << 30;
      gX11.keyDown[keycode] = 1;
      WindowCorePost(native->handle, WM_KEYDOWN, code, static_cast<LPARAM>(flags));
    }
    PostTypedCharacters(native, event, flags);
  } else if (code != 0) {
    gX11.keyDown[keycode] = 0;
    flags |= 3u << 30;
    WindowCorePost(native->handle, WM_KEYUP, code, static_cast<LPARAM>(flags));
  }
}

void TranslateButton(X11Window* native, XButtonEvent* event, int pressed) {
  UINT message = 0;
  if (event->button == Button1) message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (event->button == Button3) message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (message == 0) return;  // middle button and wheel: no message
  WindowCorePost(native->handle, message, ButtonFlags(event->state, event->button, pressed),
                 PointParam(event->x, event->y));
}

void TranslateMotion(Display* display, X11Window* native, XMotionEvent* event) {
  // Only the latest of a run of moves matters, as with desktop pointer messages.
  if (XEventsQueued(display, QueuedAlready) > 0) {
    XEvent next;
    XPeekEvent(display, &next);
    if (next.type == MotionNotify && next.xmotion.window == event->window) return;
  }
  WindowCorePost(native->handle, WM_MOUSEMOVE, ButtonFlags(event->state, 0, 0),
                 PointParam(event->x, event->y));
}

void TranslateConfigure(Display* display, X11Window* native, XConfigureEvent* event) {
  // The event's position is relative to the parent, which a window manager
  // may have put in between; ask where the client area sits on the root.
  int rootX = event->x, rootY = event->y;
  Window child = 0;
  if (!event->send_event) {
    XTranslateCoordinates(display, native->xid, gX11.root, 0, 0, &rootX, &rootY, &child);
  }
  native->x = rootX;
  native->y = rootY;
  if (event->width != native->width || event->height != native->height) {
    native->width = event->width;
    native->height = event->height;
    WindowCoreResized(native->handle, event->width, event->height);
  }
}

void TranslateEvent(Display* display, XEvent* event) {
  if (event->type == gX11.shmCompletion) {
    X11Window* native = X11FindXid(reinterpret_cast<XShmCompletionEvent*>(event)->drawable);
    if (native != nullptr) native->shmPending = 0;
    return;
  }
  X11Window* native = X11FindXid(event->xany.window);
  if (native == nullptr) return;  // a window already destroyed
  switch (event->type) {
    case KeyPress: TranslateKey(native, &event->xkey, 1); break;
    case KeyRelease: TranslateKey(native, &event->xkey, 0); break;
    case ButtonPress: TranslateButton(native, &event->xbutton, 1); break;
    case ButtonRelease: TranslateButton(native, &event->xbutton, 0); break;
    case MotionNotify: TranslateMotion(display, native, &event->xmotion); break;
    case ConfigureNotify: TranslateConfigure(display, native, &event->xconfigure); break;
    case Expose:
      // An OpenGL frame is redrawn by the program's next tick, not from here.
      if (event->xexpose.count == 0 && !native->glShown) X11PutImage(native);
      break;
    case ClientMessage:
      if (event->xclient.message_type == gX11.wmProtocols && event->xclient.format == 32 &&
          static_cast<Atom>(event->xclient.data.l[0]) == gX11.wmDeleteWindow) {
        WindowCorePost(native->handle, WM_CLOSE, 0, 0);
      }
      break;
    default: break;
  }
}

}  // namespace

int X11PumpEvents(int timeoutMs) {
  Display* display = gX11.display;
  if (display == nullptr) {
    // No window was ever made: only timers can wake us.
    if (timeoutMs != 0) poll(nullptr, 0, timeoutMs);
    return 0;
  }
  if (XPending(display) == 0 && timeoutMs != 0) {
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    int ready = poll(&connection, 1, timeoutMs);
    if (ready < 0) return 0;  // interrupted: the caller checks its timers
    // A hang-up is read by XPending below, which then ends the program
    // through the connection-lost handler.
  }
  int handled = 0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    TranslateEvent(display, &event);
    ++handled;
  }
  return handled;
}
