#pragma once
// Laying out the real-mode PC's memory for a program (pc_layout.cpp).
#include <cstdint>

#include "machine/machine.h"

struct ExeHeader;

// A .com program at SEGMENT:ORG, its program segment prefix at SEGMENT:0
// owning all memory above; `memory` is the 1 MiB of guest memory.
void LoadComProgram(Machine& machine, uint8_t* memory, const MachineProgram& program, uint32_t segment);
// An .exe's load module at SEGMENT+10h:0, its segment words fixed up, behind
// its prefix, which owns `paragraphs` from SEGMENT on.
void LoadExeProgram(Machine& machine, uint8_t* memory, const MachineProgram& program, const ExeHeader& header,
                    uint32_t segment, uint32_t paragraphs);
// A boot image: its first sector at 0000:7C00, the whole image as the disk.
// False when it has no boot signature (Stop says so) or no memory is left.
bool LoadBootImage(Machine& machine, uint8_t* memory, const MachineProgram& program);
void FreeBootImage(Machine& machine);
