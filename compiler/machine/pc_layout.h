#pragma once
// Laying out the real-mode PC's memory for a program (pc_layout.cpp).
#include <cstdint>

#include "machine/machine.h"

// A .com program at kProgramSegment:ORG below its program segment prefix;
// `memory` is the 1 MiB of guest memory.
void LoadComProgram(Machine& machine, uint8_t* memory, const MachineProgram& program);
// A boot image: its first sector at 0000:7C00, the whole image as the disk.
// False when it has no boot signature (Stop says so) or no memory is left.
bool LoadBootImage(Machine& machine, uint8_t* memory, const MachineProgram& program);
void FreeBootImage(Machine& machine);
