#pragma once
// One instruction of guest code as text, by the Zydis disassembler, in
// Intel syntax ("mov ax, word ptr [bx+si+0x04]"), and what its bytes say
// before the opcode.
#include <cstdint>

// Decodes the instruction at the start of `bytes` (at most `count` of
// them), which lies at `address`, as 16- or 32-bit code. Writes its text to
// dst (at most room - 1 characters and a NUL) and returns its length in
// bytes; 0 when the bytes are no instruction ("(bad)" is written then).
int32_t DisassembleInstruction(const uint8_t* bytes, uint32_t count, int32_t bits, uint64_t address, char* dst,
                               int32_t room);

// Whether the byte is an instruction prefix (segment, operand or address
// size, LOCK, REP/REPNE).
bool IsInstructionPrefix(uint8_t byte);
