// The one ViewerState of the program.
#include "viewer_state.h"

ViewerState Viewer = {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, nullptr, nullptr};

void ResetViewerState() { Viewer = ViewerState{0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, nullptr, nullptr}; }
