#pragma once
// The line encoder: one prepared source line (upper case, tabs made blanks,
// the comment and the blanks around the text removed, NUL-terminated) to
// machine-code bytes in the per-line context. A line either assembles to
// exactly the instruction it says or fails with a reason in ctx.Fault.
#include <cstdint>

#include "encoder/asm_line_context.h"

// Encodes one line on its own, as the passes encode a line of a source:
// ctx.Bytes receives its bytes; on failure ctx.Failed and ctx.Fault say why
// and it leaves none; directive and '@@' lines update Code, Origin or
// AnonLabel. Names are those of ctx.Symbols (none when it is nullptr); the
// line declares none. The line is read, never changed.
void EncodeLine(AsmLineContext& ctx, const char* line);

// The mnemonics of the dialect in name order: the index-th, or nullptr past
// the last (the opcode table and the help list them).
const char* MnemonicName(int32_t index);
