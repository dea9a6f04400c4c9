#pragma once
// Pieces shared by the jump and call encoders.
#include <cstdint>

#include "line_draft.h"
#include "operands/asm_line_context.h"

// The relative displacement to target, counted from the end of an instruction
// whose opcode takes opcodeLength bytes: 2 bytes in 16-bit code, 4 in 32-bit.
void PutRelative(LineDraft& draft, const AsmLineContext& ctx, uint32_t target, int32_t opcodeLength);

// FF /digit through a 16- or 32-bit register named at operand ('JMP AX',
// 'CALL EBX'), 0x66 first when its size differs from the code size. -1 when
// operand names no such register (nothing put).
int32_t PutRegisterIndirect(LineDraft& draft, const AsmLineContext& ctx, const char* operand, uint32_t digit);

// A far JMP (EA) or CALL (9A): the opcode, the offset (2 bytes in 16-bit code,
// 4 in 32-bit) and the segment, the number from `segment` up to `colon`
// (which is blanked). -1 (nothing put) when the segment is no number of 16
// bits, or in 16-bit code the offset does not fit 16 bits; an offset taken
// from a label is checked in pass 2 only.
int32_t PutFarAddress(LineDraft& draft, const AsmLineContext& ctx, uint8_t opcode, char* segment, char* colon,
                      uint32_t offset, int32_t offsetFromLabel);
