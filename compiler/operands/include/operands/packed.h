#pragma once
// The packed (MMX) instructions: opcode 0F xx and a ModRM byte.
#include <cstdint>

#include "operands/asm_line_context.h"

// Appends the instruction for 'MNEMONIC MMn,MMm', 'MNEMONIC MMn,[mem]' or (for
// MOVQ only) 'MOVQ [mem],MMn' to ctx.Bytes and ctx.ByteCount. `opcode` is the
// byte after 0F (0x6F for MOVQ, 0xFC for PADDB). Emits 0x67 when the
// addressing differs from the code size, then a segment-override prefix when
// one is written ('MOVQ MM0,ES:[BX]' -> 26 0F 6F 07), then 0F, the opcode
// (plus 0x10 for the store form), ModRM, SIB, displacement.
// Result: the number of bytes appended, or -1 when the line fails (operands fit
// neither form, a register that is not MMX, a store form other than MOVQ's, or
// a code size other than 16 or 32 bits); the context is then unchanged.
// `text` may be modified as ParseMemoryOperand says.
int32_t EncodePacked(AsmLineContext& ctx, char* text, int32_t opcode);
