// Other programs' top-level windows: found by the class part of WM_CLASS,
// titles read from _NET_WM_NAME (UTF-8) or WM_NAME. Windows may vanish while
// we read them; their requests fail and are passed over.
#include <X11/Xatom.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "window/x11/x11_internal.h"

namespace {

constexpr long kLongestTitle = 65536;  // in 32-bit units, as Xlib counts

// The search runs on a second connection through XCB, so the class of every
// candidate window is asked for at once and the replies are read after: one
// round trip for hundreds of windows instead of one each. A window that
// vanished in between answers with an error, which is passed over.
xcb_connection_t* gSearch = nullptr;
xcb_window_t gSearchRoot = 0;
xcb_atom_t gClientList = XCB_ATOM_NONE;

xcb_connection_t* SearchConnection() {
  if (gSearch != nullptr && !xcb_connection_has_error(gSearch)) return gSearch;
  if (gSearch != nullptr) xcb_disconnect(gSearch);
  int screenNumber = 0;
  gSearch = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(gSearch)) return nullptr;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(gSearch));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return nullptr;
  gSearchRoot = screens.data->root;
  static const char kClientList[] = "_NET_CLIENT_LIST";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      gSearch, xcb_intern_atom(gSearch, 0, sizeof kClientList - 1, kClientList), nullptr);
  gClientList = atom != nullptr ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(atom);
  return gSearch;
}

// Class part of a WM_CLASS value ("instance\0class\0") equals `className`.
int ClassIs(xcb_get_property_reply_t* reply, const char* className) {
  if (reply->type != XCB_ATOM_STRING || reply->format != 8 || reply->bytes_after != 0) return 0;
  const char* value = static_cast<const char*>(xcb_get_property_value(reply));
  size_t length = static_cast<size_t>(xcb_get_property_value_length(reply));
  const char* instanceEnd = static_cast<const char*>(memchr(value, 0, length));
  if (instanceEnd == nullptr) return 0;
  const char* text = instanceEnd + 1;
  size_t rest = length - static_cast<size_t>(text - value);
  const char* classEnd = static_cast<const char*>(memchr(text, 0, rest));
  size_t classLength = classEnd != nullptr ? static_cast<size_t>(classEnd - text) : rest;
  return classLength == strlen(className) && memcmp(text, className, classLength) == 0;
}

// Asks all candidates for WM_CLASS, then reads every reply (each must be
// read). Returns the last match in the list, the top of a stacking order.
// Windows without a class are noted in `unlabelled` when it is given.
Window MatchClass(xcb_connection_t* connection, const std::vector<xcb_window_t>& candidates,
                  const char* className, std::vector<xcb_window_t>* unlabelled) {
  std::vector<xcb_get_property_cookie_t> cookies;
  cookies.reserve(candidates.size());
  for (xcb_window_t window : candidates) {
    cookies.push_back(xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS,
                                       XCB_ATOM_STRING, 0, 256));
  }
  Window found = 0;
  for (size_t i = 0; i < cookies.size(); ++i) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookies[i], &error);
    free(error);  // the window has gone
    if (reply == nullptr) continue;
    if (reply->type == XCB_ATOM_NONE) {
      if (unlabelled != nullptr) unlabelled->push_back(candidates[i]);
    } else if (X11FindXid(candidates[i]) == nullptr && ClassIs(reply, className)) {
      found = candidates[i];
    }
    free(reply);
  }
  return found;
}

// The window manager's list of client windows; false without one.
bool ClientList(xcb_connection_t* connection, std::vector<xcb_window_t>* windows) {
  if (gClientList == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, gSearchRoot, gClientList, XCB_ATOM_WINDOW, 0, 1 << 16),
      nullptr);
  if (reply == nullptr) return false;
  bool listed = reply->type == XCB_ATOM_WINDOW && reply->format == 32;
  if (listed) {
    const xcb_window_t* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    int count = xcb_get_property_value_length(reply) / 4;
    windows->assign(ids, ids + count);
  }
  free(reply);
  return listed;
}

// Children of each parent, asked for at once; bottom of the stack first.
void Children(xcb_connection_t* connection, const std::vector<xcb_window_t>& parents,
              std::vector<xcb_window_t>* children) {
  std::vector<xcb_query_tree_cookie_t> cookies;
  cookies.reserve(parents.size());
  for (xcb_window_t parent : parents) cookies.push_back(xcb_query_tree(connection, parent));
  for (xcb_query_tree_cookie_t cookie : cookies) {
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, cookie, &error);
    free(error);
    if (reply == nullptr) continue;
    const xcb_window_t* ids = xcb_query_tree_children(reply);
    children->insert(children->end(), ids, ids + xcb_query_tree_children_length(reply));
    free(reply);
  }
}

// Without a window manager's list: the root's children, and one level below
// those without a class, where a reparenting manager puts its clients.
Window SearchWindows(const char* className) {
  xcb_connection_t* connection = SearchConnection();
  if (connection == nullptr) return 0;
  std::vector<xcb_window_t> candidates;
  if (ClientList(connection, &candidates)) {
    return MatchClass(connection, candidates, className, nullptr);
  }
  Children(connection, std::vector<xcb_window_t>{gSearchRoot}, &candidates);
  std::vector<xcb_window_t> unlabelled;
  Window found = MatchClass(connection, candidates, className, &unlabelled);
  if (found != 0 || unlabelled.empty()) return found;
  std::vector<xcb_window_t> inner;
  Children(connection, unlabelled, &inner);
  return MatchClass(connection, inner, className, nullptr);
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
  // The handle the core keeps is for the main connection, which must exist.
  if (X11Display() == nullptr || className == nullptr) return 0;
  Window found = SearchWindows(className);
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
