// What the Xvfb tests need from the X server that no stock tool does:
//   x11_xtool close WINDOW-ID
//     presses the close box as a window manager does (WM_DELETE_WINDOW).
//   x11_xtool crowd COUNT CHURN-CLASS SECONDS
//     shows COUNT windows of class "MorvekCrowd" and, for SECONDS, keeps
//     creating and destroying windows of CHURN-CLASS, so a search meets
//     windows that vanish under it; then keeps the crowd until killed.
//     Prints "crowd ready" once all are up.
//   x11_xtool clientlist [WINDOW-ID...]
//     sets the root's _NET_CLIENT_LIST as a window manager would.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Close(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

Window MakeWindow(Display* display, const char* className, int index) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), index % 50, index % 40,
                                      20, 20, 0, 0, 0);
  char name[] = "crowd";
  char classCopy[128];
  snprintf(classCopy, sizeof classCopy, "%s", className);
  XClassHint hint = {name, classCopy};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, className);
  XMapWindow(display, window);
  return window;
}

double Seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Crowd(Display* display, int count, const char* churnClass, double seconds) {
  for (int i = 0; i < count; ++i) MakeWindow(display, "MorvekCrowd", i);
  XSync(display, False);
  printf("crowd ready\n");
  fflush(stdout);
  double end = Seconds() + seconds;
  int cycles = 0;
  while (Seconds() < end) {
    std::vector<Window> churn;
    for (int i = 0; i < 20; ++i) churn.push_back(MakeWindow(display, churnClass, i));
    XSync(display, False);
    for (Window window : churn) XDestroyWindow(display, window);
    XSync(display, False);
    ++cycles;
    timespec pause = {0, 2000000};  // leave the server time for the searches
    nanosleep(&pause, nullptr);
  }
  printf("crowd cycles %d\n", cycles);
  fflush(stdout);
  for (;;) pause();
}

int ClientList(Display* display, int count, char** ids) {
  std::vector<unsigned long> windows;
  for (int i = 0; i < count; ++i) windows.push_back(strtoul(ids[i], nullptr, 0));
  XChangeProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(windows.data()), count);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "x11_xtool: no display\n");
    return 1;
  }
  int result = 2;
  if (argc == 3 && strcmp(argv[1], "close") == 0) {
    result = Close(display, static_cast<Window>(strtoul(argv[2], nullptr, 0)));
  } else if (argc == 5 && strcmp(argv[1], "crowd") == 0) {
    result = Crowd(display, atoi(argv[2]), argv[3], atof(argv[4]));
  } else if (argc >= 2 && strcmp(argv[1], "clientlist") == 0) {
    result = ClientList(display, argc - 2, argv + 2);
  } else {
    fprintf(stderr, "usage: x11_xtool close WINDOW-ID | crowd COUNT CHURN-CLASS SECONDS | "
                    "clientlist [WINDOW-ID...]\n");
  }
  XCloseDisplay(display);
  return result;
}
