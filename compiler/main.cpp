// The workbench program; its window and state machine are in compiler/shell/.
#include "shell/workbench.h"

int main() { return RunWorkbench(); }
