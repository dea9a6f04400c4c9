#pragma once
// Shared records of the x11 backend: the one display connection and the native
// side of each of our windows. Xlib, MIT-SHM and GLX stay inside this folder
// and platform/gl/.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <GL/glx.h>
#include <cstdint>
#include "window/backend.h"

struct X11Window {
  HWND handle;  // 0: free slot
  Window xid;
  GC gc;  // of the window's depth, which may differ from the root's
  int x, y;            // client origin on the root window
  int width, height;   // client size as last configured
  // The last presented frame, kept so an exposed window can be repainted
  // without asking the program.
  XImage* image;
  XShmSegmentInfo shm;
  int usesShm;
  int shmPending;      // the server may still be reading the segment
  int glShown;         // the last thing shown was an OpenGL frame
};

struct X11Connection {
  Display* display;
  int triedOpen;
  Window root;
  XVisualInfo visual;  // the visual every window is created with
  int visualIsGlx;
  Colormap colormap;
  int hasShm;
  int shmCompletion;   // event type of MIT-SHM completion events
  int lastError;       // code of the last X error seen (0: none)
  Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netClientList;
  unsigned char keyDown[256];  // which keycodes are held, to flag repeats
};

constexpr int kX11MaxWindows = 64;
extern X11Connection gX11;
extern X11Window gX11Windows[kX11MaxWindows];

// Opens the connection on first use; null when there is no display.
Display* X11Display();
X11Window* X11FindWindow(HWND window);
X11Window* X11FindXid(Window xid);
// Repaints the window from its kept frame.
void X11PutImage(X11Window* native);
void X11ReleaseImage(X11Window* native);

// Window operations (x11_window.cpp).
BOOL X11CreateWindow(HWND window, const char* className, const char* title, int x, int y,
                     int width, int height);
void X11DestroyWindow(HWND window);
void X11ShowWindow(HWND window, int command);
void X11SetTitle(HWND window, const char* title);
void X11ClientSize(HWND window, int* width, int* height);
void X11WindowRect(HWND window, RECT* rect);
// Presenting (x11_present.cpp).
void X11Present(HWND window, const uint32_t* pixels, int width, int height);
// Events (x11_events.cpp).
int X11PumpEvents(int timeoutMs);
// Other programs' windows (x11_find.cpp).
HWND X11FindExternal(const char* className);
int X11ExternalTitle(HWND external, char* buffer, int room);
// OpenGL (x11_gl.cpp).
int X11ChoosePixelFormat(HWND window);
HGLRC X11CreateGlContext(HWND window);
BOOL X11MakeGlCurrent(HWND window, HGLRC context);
BOOL X11SwapBuffers(HWND window);
void X11DeleteGlContext(HGLRC context);
