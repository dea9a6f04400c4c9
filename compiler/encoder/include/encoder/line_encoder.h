#pragma once
// The line encoder: one prepared source line (upper case, tabs made blanks,
// leading blanks and the comment removed, NUL-terminated) to machine-code
// bytes in the per-line context. A line either assembles to exactly the
// instruction it says or fails with a reason in ctx.Fault.
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// The compile driver's line buffer: 1,023 characters and the NUL.
constexpr int32_t kLineBufferSize = 1024;

// Fills ctx.Bytes/ByteCount for the line; on failure sets ctx.Error = -1 and
// ctx.Fault; updates Mode, Origin or AnonLabel for directive and "@@" lines.
// The state and the line are read, never changed.
void EncodeLine(const WorkbenchState& state, AsmLineContext& ctx, const char* line);

// The mnemonics of the dialect in name order: the index-th, or nullptr past
// the last (the opcode table and the help list them).
const char* MnemonicName(int32_t index);
