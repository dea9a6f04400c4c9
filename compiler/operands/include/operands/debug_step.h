#pragma once
// The debug step: executes one source line against the simulated registers.
// Only two kinds of line have an effect: a BITS directive sets the code size,
// and 'JMP name' moves the step position to the label's line.
#include <cstdint>

#include "operands/workbench_state.h"

// 26 slots of 32 bits, zero at start; one instance for the whole program,
// shared by the debug step and the register panel. The line walk below keeps
// the registers at 0; a run of the compiled program fills them, ESP, EBP, EIP
// and EFLAGS included.
struct SimRegisters {
  uint32_t EAX;
  uint32_t EBX;
  uint32_t ECX;
  uint32_t EDX;
  uint32_t ESP;
  uint32_t EBP;
  uint32_t ESI;
  uint32_t EDI;
  uint32_t EIP;
  uint32_t EFLAGS;
  uint32_t Reserved10[15];
  int32_t CodeSize;  // 0 not yet set, 1 = 16-bit, 2 = 32-bit, -1 = another BITS value
};
static_assert(sizeof(SimRegisters) == 104, "26 slots of 32 bits");

// Executes source line PosSCL (the caller then adds 1 to PosSCL). Rebuilds the
// label table first, so stepping works without a compilation.
void StepSourceLine(WorkbenchState& record, SimRegisters& registers);
// Applies one upper-case, normalised line to the registers and the record.
void SimulateLine(WorkbenchState& record, SimRegisters& registers, char* line);
