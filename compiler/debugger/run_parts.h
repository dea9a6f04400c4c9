#pragma once
// What the debugger's files that run the program share: arming the
// machine, the run loop, and going to a step of the history.
#include <cstdint>

#include "debugger/debugger.h"

// The machine's breakpoints and watches: the debugger's with `withOwn`, and
// `extra` (a place to stop at) when not 0. `noting`: a watchpoint without a
// condition only notes its hits, the run goes on (a look for the last one).
void Arm(Debugger& debugger, bool withOwn, uint64_t extra, bool noting);
// Runs at most `budget` instructions until the budget is spent, a pause
// that counts (a breakpoint or watchpoint whose condition holds, the place
// armed), a read with no input left, or a stop. `recorded`: the output is
// kept and checkpoints are taken on the way; else the run is a look through
// the history, which keeps neither.
int32_t RunDebugged(Debugger& debugger, uint64_t budget, bool recorded);
// Back to `written` bytes of output: what is kept past it goes; when it
// lies before the kept part, nothing is kept from there until the run
// writes it again.
void CutOutput(Debugger& debugger, uint64_t written);
// The machine as it was at step `target` of the history (at most the
// present): the latest checkpoint at or before it, run forward to it; the
// later checkpoints go.
void GoToStep(Debugger& debugger, uint64_t target);
