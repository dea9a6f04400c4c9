// Other programs' top-level windows: found by the class part of WM_CLASS,
// titles read from _NET_WM_NAME (UTF-8) or WM_NAME. Windows may vanish while
// we read them; their requests fail and are passed over.
#include <X11/Xatom.h>
#include <cstring>
#include "window/x11/x11_internal.h"

namespace {

constexpr long kLongestTitle = 65536;  // in 32-bit units, as Xlib counts

int HasClass(Display* display, Window xid, const char* className) {
  XClassHint hint = {nullptr, nullptr};
  if (!XGetClassHint(display, xid, &hint)) return -1;  // no WM_CLASS (or gone)
  int same = hint.res_class != nullptr && strcmp(hint.res_class, className) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return same;
}

// The window manager's list of client windows, newest last; 0 without one.
Window SearchClientList(Display* display, const char* className, int* listed) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  *listed = 0;
  if (XGetWindowProperty(display, gX11.root, gX11.netClientList, 0, 1 << 20, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return 0;
  }
  Window found = 0;
  if (type == XA_WINDOW && format == 32) {
    *listed = 1;
    const unsigned long* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = count; i-- > 0 && found == 0;) {
      Window xid = windows[i];
      if (X11FindXid(xid) == nullptr && HasClass(display, xid, className) == 1) found = xid;
    }
  }
  XFree(data);
  return found;
}

// Without a window manager's list: the root's children, top of the stack
// first, and one level below those a reparenting manager puts clients in.
Window SearchTree(Display* display, Window parent, const char* className, int depth) {
  Window rootReturn = 0, parentReturn = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && found == 0;) {
    Window xid = children[i];
    if (X11FindXid(xid) != nullptr) continue;
    int same = HasClass(display, xid, className);
    if (same == 1) found = xid;
    if (same == -1 && depth > 0) found = SearchTree(display, xid, className, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Copies at most room - 1 bytes without splitting a UTF-8 sequence.
int CopyTitle(const unsigned char* text, size_t length, int latin1, char* buffer, int room) {
  size_t used = 0;
  size_t limit = static_cast<size_t>(room) - 1;
  for (size_t i = 0; i < length && text[i] != 0; ++i) {
    unsigned char byte = text[i];
    if (latin1 && byte >= 0x80) {
      if (used + 2 > limit) break;
      buffer[used++] = static_cast<char>(0xC0 | (byte >> 6));
      buffer[used++] = static_cast<char>(0x80 | (byte & 0x3F));
      continue;
    }
    if (!latin1 && byte >= 0xC0) {
      size_t sequence = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      if (used + sequence > limit) break;
    }
    if (used + 1 > limit) break;
    buffer[used++] = static_cast<char>(byte);
  }
  buffer[used] = 0;
  return static_cast<int>(used);
}

int ReadTitleProperty(Display* display, Window xid, Atom property, char* buffer, int room) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xid, property, 0, kLongestTitle, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success) {
    return -1;
  }
  int copied = -1;
  if (data != nullptr && type != None && format == 8) {
    copied = CopyTitle(data, count, type == XA_STRING, buffer, room);
  }
  if (data != nullptr) XFree(data);
  return copied;
}

}  // namespace

HWND X11FindExternal(const char* className) {
  Display* display = X11Display();
  if (display == nullptr || className == nullptr) return 0;
  int listed = 0;
  Window found = SearchClientList(display, className, &listed);
  if (!listed) found = SearchTree(display, gX11.root, className, 1);
  return found != 0 ? WindowCoreExternal(found) : 0;
}

int X11ExternalTitle(HWND external, char* buffer, int room) {
  if (buffer == nullptr || room <= 0) return -1;
  buffer[0] = 0;
  Display* display = X11Display();
  if (display == nullptr) return -1;
  Window xid = static_cast<Window>(WindowCoreNativeId(external));
  if (xid == 0) return -1;
  int copied = ReadTitleProperty(display, xid, gX11.netWmName, buffer, room);
  if (copied < 0) copied = ReadTitleProperty(display, xid, XA_WM_NAME, buffer, room);
  if (copied < 0) buffer[0] = 0;
  return copied;
}
