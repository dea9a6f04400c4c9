#pragma once
// Helpers of the two-operand encoder that callers and tests use on their own.
// The entry points themselves (EncodeTwoOperand, EncodeMov, ...) are declared
// with the other instruction-class encoders in instruction_encoders.h.
#include <cstdint>

#include "operands/registers.h"

// MOV between a segment register and a 16-bit register: mod 3, reg = the
// segment register's number (ES 0, CS 1, SS 2, DS 3, FS 4, GS 5), r/m = the
// 16-bit register's number, D set when the segment register is the first
// operand. -1 when the operands are not one segment register and one 16-bit
// register.
ModRMWord SegRegModRM(const char* line);
