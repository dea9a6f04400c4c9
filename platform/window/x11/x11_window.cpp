// Our own top-level windows: creation with the GLX visual, class and title
// properties, showing, and the sizes the window core asks for.
#include <X11/Xatom.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include "platform/window.h"
#include "window/x11/x11_internal.h"

namespace {

// X11Present drops frames with a side above this same limit, so a larger window could not show a
// full-size frame. Change both together.
constexpr int kLargestSide = 16384;

// CW_USEDEFAULT, zero and negative sides all take the fallback, because X refuses a window with a
// zero side. With fallback 640, a side of 0 gives 640, 800 stays 800 and 20000 gives 16384.
int ClampSide(int side, int fallback) {
  if (side == CW_USEDEFAULT || side <= 0) return fallback;
  return side > kLargestSide ? kLargestSide : side;
}

// Writes the title twice, as WM_NAME and as the UTF-8 typed property that newer window managers
// prefer. A null title becomes an empty one. Nothing is flushed here; both callers do that.
void StoreTitle(Display* display, Window xid, const char* title) {
  if (title == nullptr) title = "";
  XStoreName(display, xid, title);  // WM_NAME
  XChangeProperty(display, xid, gX11.netWmName, gX11.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(strlen(title)));
}

}  // namespace

// Creates the window unmapped; X11ShowWindow makes it visible. Returns 0 without a display, for a
// zero or already registered handle, or when all slots are taken. The slot is filled in only at
// the end, so an early return leaves it free.
BOOL X11CreateWindow(HWND window, const char* className, const char* title, int x, int y,
                     int width, int height) {
  Display* display = X11Display();
  if (display == nullptr || window == 0 || X11FindWindow(window) != nullptr) return 0;
  X11Window* native = nullptr;
  for (X11Window& slot : gX11Windows) {
    if (slot.handle == 0) {
      native = &slot;
      break;
    }
  }
  if (native == nullptr) return 0;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  width = ClampSide(width, 640);
  height = ClampSide(height, 480);

  XSetWindowAttributes attributes;
  memset(&attributes, 0, sizeof attributes);
  // When the visual or depth differs from the root's, X needs an explicit colormap and border
  // pixel; inheriting them would fail with BadMatch.
  attributes.colormap = gX11.colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // no server clear before our repaint
  attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                          PointerMotionMask | ButtonPressMask | ButtonReleaseMask;
  Window xid = XCreateWindow(display, gX11.root, x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, gX11.visual.depth, InputOutput,
                             gX11.visual.visual,
                             CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask,
                             &attributes);
  if (xid == 0) return 0;

  // The class name is what other programs search for; the instance name is
  // the program's own.
  char classCopy[256];
  char instance[256];
  snprintf(classCopy, sizeof classCopy, "%s", className != nullptr ? className : "");
  snprintf(instance, sizeof instance, "%s", program_invocation_short_name);
  XClassHint classHint = {instance, classCopy};
  XSetClassHint(display, xid, &classHint);
  StoreTitle(display, xid, title);
  // With this protocol set, the close box sends a client message instead of the window manager
  // cutting the connection.
  XSetWMProtocols(display, xid, &gX11.wmDeleteWindow, 1);
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = USPosition | PPosition | PSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
  }
  // Xlib takes format 32 property data as an array of long, even where long has 64 bits, so the
  // pid must be widened first.
  long pid = static_cast<long>(getpid());
  XChangeProperty(display, xid, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  XFlush(display);

  // Zeroing leaves image null and the shm flags clear, which makes the first X11Present allocate a
  // frame. Setting handle is what marks the slot as taken.
  memset(native, 0, sizeof *native);
  native->handle = window;
  native->xid = xid;
  native->gc = XCreateGC(display, xid, 0, nullptr);
  native->x = x;
  native->y = y;
  native->width = width;
  native->height = height;
  return 1;
}

// The image and GC go before the window, and zeroing the slot last makes it free for reuse. An
// unknown handle is ignored.
void X11DestroyWindow(HWND window) {
  X11Window* native = X11FindWindow(window);
  if (native == nullptr) return;
  X11ReleaseImage(native);
  // A context left current on a destroyed window would draw into nothing.
  if (glXGetCurrentDrawable() == native->xid) glXMakeCurrent(gX11.display, None, nullptr);
  XFreeGC(gX11.display, native->gc);
  XDestroyWindow(gX11.display, native->xid);
  XFlush(gX11.display);
  memset(native, 0, sizeof *native);
}

// SW_HIDE only unmaps, so the kept frame and the slot survive; any other command maps and raises.
void X11ShowWindow(HWND window, int command) {
  X11Window* native = X11FindWindow(window);
  if (native == nullptr) return;
  if (command == SW_HIDE) {
    XUnmapWindow(gX11.display, native->xid);
  } else {
    XMapRaised(gX11.display, native->xid);
  }
  XFlush(gX11.display);
}

void X11SetTitle(HWND window, const char* title) {
  X11Window* native = X11FindWindow(window);
  if (native == nullptr) return;
  StoreTitle(gX11.display, native->xid, title);
  XFlush(gX11.display);
}

// Answers from the recorded size without asking the server; an unknown handle gives 0 by 0.
void X11ClientSize(HWND window, int* width, int* height) {
  X11Window* native = X11FindWindow(window);
  *width = native != nullptr ? native->width : 0;
  *height = native != nullptr ? native->height : 0;
}

// The frame belongs to the window manager, so the outer rectangle is the
// client area placed on the screen.
void X11WindowRect(HWND window, RECT* rect) {
  // Right and bottom are exclusive: a 640x480 client at 100,50 gives 100,50,740,530.
  X11Window* native = X11FindWindow(window);
  if (native == nullptr) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  *rect = RECT{native->x, native->y, native->x + native->width, native->y + native->height};
}
