// The end of a run that asked for more memory than it can have: one line
// that says so, instead of an abort without a word.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace {

// Made when the handler is set, since nothing may be allocated once memory
// has run out.
char gMessage[160];
size_t gLength = 0;

void EndRun() {
  static bool ending = false;
  if (ending) _exit(1);  // what runs at exit asked for memory again
  ending = true;
  for (size_t done = 0; done < gLength;) {
    const ssize_t n = write(STDERR_FILENO, gMessage + done, gLength - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // exit, not _exit: the handlers registered at exit put the terminal back.
  std::exit(1);
}

}  // namespace

void EndOnOutOfMemory(const char* program) {
  std::snprintf(gMessage, sizeof gMessage, "%s: error: out of memory\n", program);
  gLength = std::strlen(gMessage);
  std::set_new_handler(EndRun);
}
