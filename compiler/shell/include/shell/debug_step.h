#pragma once
// The debug walk: executes one source line against the simulated registers
// when no compiled program is in memory. Only two kinds of line have an
// effect: a BITS directive sets the code size, and 'JMP name' moves the step
// position to the line that declares the name.
#include <cstdint>

#include "encoder/code_size.h"
#include "shell/workbench_state.h"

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
  uint32_t CS, DS, ES, SS;  // shown beside the first rows of the panel
  uint32_t Reserved14[11];
  CodeSize Code;  // kUnset until the first line, then as BITS lines say
};
static_assert(sizeof(SimRegisters) == 104, "26 slots of 32 bits");

// Executes source line PosSCL of the loaded source (the caller then adds 1 to
// PosSCL). The names are read from the source as it is, so the walk works
// without a compilation.
void StepSourceLine(WorkbenchState& record, SimRegisters& registers);
