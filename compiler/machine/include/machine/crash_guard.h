#pragma once
// Runs a call so that a crash inside it (a segmentation fault, a bus error,
// an illegal instruction, an arithmetic fault of the host or an abort)
// returns to the caller instead of ending the process. The machine runs the emulator this
// way: whatever a guest program does to it, the host sees a stop, never a
// signal. What the call was doing when it crashed is lost; its state must
// not be used again.
#include <cstdint>

// Runs body(data) on this thread. Returns 0 when it returned, else the
// number of the signal that ended it. The signal handlers in force before are
// in force again afterwards.
int32_t RunGuarded(void (*body)(void*), void* data);
