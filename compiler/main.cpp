// The workbench program; its window and state machine are in compiler/shell/.
#include "platform/memory.h"
#include "shell/workbench.h"

int main() {
  EndOnOutOfMemory("compiler");
  return RunWorkbench();
}
