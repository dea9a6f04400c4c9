// The x11 backend: the display connection, its error handling and the table
// the window core calls through.
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include "window/x11/x11_internal.h"

X11Connection gX11;
X11Window gX11Windows[kX11MaxWindows];

namespace {

// Errors arrive for windows of other programs that vanish while we read them
// and for requests on a server that refuses MIT-SHM; both are expected, and
// every caller checks the result of its request, so errors are only noted.
int NoteError(Display*, XErrorEvent* error) {
  gX11.lastError = error->error_code;
  return 0;
}

// A display that goes away leaves nothing to draw on or read from: say so once
// and end, instead of letting Xlib print its own diagnostics.
int DisplayLost(Display* display) {
  fprintf(stderr, "%s: lost the connection to the X display %s\n", program_invocation_short_name,
          DisplayString(display));
  _exit(1);
}

// Prefers a double-buffered GLX visual with a depth buffer, so the OpenGL
// binding can bind to any window; the default visual when GLX is missing.
void ChooseVisual(Display* display) {
  int screen = DefaultScreen(display);
  int errorBase = 0, eventBase = 0;
  if (glXQueryExtension(display, &errorBase, &eventBase)) {
    int wanted[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                    GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* info = glXChooseVisual(display, screen, wanted);
    if (info != nullptr) {
      gX11.visual = *info;
      gX11.visualIsGlx = 1;
      XFree(info);
      return;
    }
  }
  XVisualInfo info;
  if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info)) {
    info.visual = DefaultVisual(display, screen);
    info.visualid = XVisualIDFromVisual(info.visual);
    info.depth = DefaultDepth(display, screen);
    info.red_mask = info.visual->red_mask;
    info.green_mask = info.visual->green_mask;
    info.blue_mask = info.visual->blue_mask;
  }
  gX11.visual = info;
  gX11.visualIsGlx = 0;
}

void NoteShm(Display* display) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  gX11.hasShm = XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps);
  gX11.shmCompletion = gX11.hasShm ? XShmGetEventBase(display) + ShmCompletion : -1;
}

DWORD NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                            static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace

Display* X11Display() {
  if (gX11.display != nullptr || gX11.triedOpen) return gX11.display;
  gX11.triedOpen = 1;
  XSetErrorHandler(NoteError);
  XSetIOErrorHandler(DisplayLost);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = getenv("DISPLAY");
    fprintf(stderr, "morvek: cannot open the X display \"%s\"\n", name != nullptr ? name : "");
    return nullptr;
  }
  gX11.display = display;
  gX11.root = DefaultRootWindow(display);
  ChooseVisual(display);
  gX11.colormap = XCreateColormap(display, gX11.root, gX11.visual.visual, AllocNone);
  NoteShm(display);
  gX11.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  gX11.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  gX11.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  gX11.utf8String = XInternAtom(display, "UTF8_STRING", False);
  gX11.netClientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  // A held key then repeats key presses only and is released once.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  return display;
}

X11Window* X11FindWindow(HWND window) {
  if (window == 0) return nullptr;
  for (X11Window& native : gX11Windows) {
    if (native.handle == window) return &native;
  }
  return nullptr;
}

X11Window* X11FindXid(Window xid) {
  for (X11Window& native : gX11Windows) {
    if (native.handle != 0 && native.xid == xid) return &native;
  }
  return nullptr;
}

const Backend& X11Backend() {
  static const Backend backend = {
      "x11",
      X11CreateWindow,
      X11DestroyWindow,
      X11ShowWindow,
      X11SetTitle,
      X11ClientSize,
      X11WindowRect,
      X11Present,
      X11PumpEvents,
      X11FindExternal,
      X11ExternalTitle,
      NowMs,
      X11ChoosePixelFormat,
      X11CreateGlContext,
      X11MakeGlCurrent,
      X11SwapBuffers,
      X11DeleteGlContext,
  };
  return backend;
}
