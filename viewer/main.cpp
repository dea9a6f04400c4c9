// The graphics test program: a software-composed desktop of layers and an
// OpenGL view in one window.
#include "platform/memory.h"
#include "viewer_state.h"

int main(int argc, char** argv) {
  EndOnOutOfMemory("viewer");
  // The command line is kept and never used.
  const char* commandLine = argc > 0 ? argv[0] : "";
  return ViewerMain(0, 0, commandLine, 10);
}
