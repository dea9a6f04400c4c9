#pragma once
// What a run prints besides the program's own output: the trace lines, the
// report of a stop, the final screen.
#include <cstdint>
#include <cstdio>

#include "machine/machine.h"

// "AX=0000 BX=0000 CX=0000 DX=0000 SI=0000 DI=0000 BP=0000 SP=FFFE DS=1000
// ES=1000 SS=1000  NV UP EI PL NZ NA PO NC" (32-bit registers for 32-bit
// code): the registers and the flags as DEBUG shows them.
void PrintRegisters(FILE* out, const Machine& machine);

// "1000:0100" (real mode) or "00400000" (32-bit code), at least 16 bytes.
void FormatPlace(const Machine& machine, uint32_t segment, uint32_t offset, char* dst, uint32_t room);

// One trace line: the place, the bytes (at most 8 shown), the instruction's
// text, then the registers after it.
void PrintTraceLine(FILE* out, const Machine& machine, const char* place, const uint8_t* bytes, uint32_t count,
                    const char* text);

// The screen's rows as UTF-8 text (code page 437), trailing blanks cut and
// the blank rows at its end left out.
void PrintScreen(FILE* out, const Machine& machine);
