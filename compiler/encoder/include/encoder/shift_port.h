#pragma once
// Shifts, rotates and port I/O.
#include <cstdint>

#include "operands/registers.h"

// The first operand of a shift as a general register: its number, with the W
// flag (0x100) for 16- and 32-bit registers; *kind receives Reg8, Reg16 or
// Reg32 and *count the low byte of the number after the first comma (-2 when
// the count is CL, -3 when the line has no comma). -1 when the first operand
// is no general register.
int32_t ShiftOperand(char* line, RegisterKind* kind, int32_t* count);
