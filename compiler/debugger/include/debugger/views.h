#pragma once
// What the console shows of the machine, as text: the registers in DEBUG's
// layout, instructions with the source lines that made them, memory rows.
#include <cstdint>
#include <string>

#include "debugger/debugger.h"

// A place in 16-bit code as SEG:OFF; in 32-bit code only Offset counts (a
// linear address).
struct DebugPlace {
  uint32_t Segment;
  uint32_t Offset;
};

uint64_t LinearOf(const Machine& machine, DebugPlace place);
// The place a linear address of the program has, seen from `segment`.
DebugPlace PlaceOfLinear(const Machine& machine, uint64_t linear, uint32_t segment);
// "1000:0100", or "00400000" in 32-bit code.
std::string PlaceText(const Machine& machine, DebugPlace place);

// R: the registers, the flags, then the next instruction. 16-bit code
// shows the 32-bit registers when `wide` or when one's top half is not 0.
void ShowRegisters(const Debugger& debugger, bool wide, std::string& out);
// R FPU: ST0-ST7 as numbers and as their raw 80 bits (exponent word, then
// significand), "empty" by the tag; then the control, status and tag words.
void ShowFpu(const Debugger& debugger, std::string& out);
// R XMM: XMM0-XMM7 as 32 hexadecimal digits, highest byte first.
void ShowXmm(const Debugger& debugger, std::string& out);
// One instruction at `place`: its source line above it when it begins one
// (`lastLine` keeps the line shown last, so a line is shown once), then
// "1000:0100 B8004C         mov ax, 0x4C00". Returns its length in bytes
// (1 for bytes that are no instruction, 0 outside memory).
uint32_t ShowInstruction(const Debugger& debugger, DebugPlace place, uint32_t* lastLine, std::string& out);
// D: `count` bytes from `place`, 16 a row: "1000:0100  B8 00 4C CD 21 ...".
void ShowMemory(const Debugger& debugger, DebugPlace place, uint32_t count, std::string& out);
// How a run or step ended, when it did not simply end: "Stopped: breakpoint
// at line 6", "Program ended with exit code 0", "Stopped: ...".
void ShowEnd(const Debugger& debugger, DebugEnd end, std::string& out);
