#pragma once
// x87 stack-register operands.
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// i of the first "ST(i)" after the first blank (blanks skipped; the ")" is
// blanked); -1 when there is no blank, no "(", or i is above 7.
int32_t FpuStackOperand(WorkbenchState& state, AsmLineContext& ctx, char* line);
// i of the first "(" of the line; -1 when the line has no comma, no "(", or
// i is above 7.
int32_t FpuStackPair(WorkbenchState& state, AsmLineContext& ctx, char* line);
