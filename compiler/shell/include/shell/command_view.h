#pragma once
// State 6, the Command view: the debugger's console on the debug view's
// machine. The session scrolls up the work area in the pinned face; the
// input line at the bottom takes the keys typed (Backspace rubs out, Enter
// runs the command, Up recalls the ones before).
#include <deque>
#include <string>
#include <vector>

#include "platform/types.h"
#include "shell/debug_step.h"
#include "shell/workbench_state.h"

struct CommandView {
  std::string Input;
  std::deque<std::string> Lines;     // the session, cut to the view's width; the last kCommandLinesKept
  std::string Open;                  // the answer's line that has not ended yet, shorter than a row
  std::vector<std::string> Entered;  // the commands run, oldest first
  size_t Recalled;                   // Up's place in Entered; Entered.size(): none recalled
};

extern CommandView gCommandView;

void DrawCommandView(const WorkbenchState& record);
// A WM_CHAR character or a WM_KEYDOWN key for the view.
void CommandViewKey(WorkbenchState& record, SimRegisters& registers, UINT message, WPARAM key);
