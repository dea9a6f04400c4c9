// Looks up another program's window by class, for the Xvfb tests. Usage:
//   x11_find CLASS [ROOM] [REPEAT]
// Prints "found LENGTH TITLE" (the title read into a buffer of ROOM bytes,
// default 512) or "none"; with REPEAT, searches that many times and prints
// the last result and how many searches found the window.
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: x11_find CLASS [ROOM] [REPEAT]\n");
    return 2;
  }
  int room = argc > 2 ? atoi(argv[2]) : 512;
  int repeat = argc > 3 ? atoi(argv[3]) : 1;
  if (room < 1 || repeat < 1) return 2;
  std::vector<char> title(static_cast<size_t>(room), 'X');
  int found = 0, length = -1;
  for (int i = 0; i < repeat; ++i) {
    HWND window = FindWindowA(argv[1], nullptr);
    if (window == 0) continue;
    length = GetWindowTextA(window, title.data(), room);
    if (length >= 0) ++found;
  }
  if (repeat > 1) printf("searches %d found %d\n", repeat, found);
  if (found == 0) {
    printf("none\n");
    return 1;
  }
  printf("found %d %s\n", length, title.data());
  return 0;
}
