#pragma once
// Laying out the real-mode PC's memory for a program (pc_layout.cpp).
// `memory` is the 1 MiB of guest memory.
#include <cstdint>

#include "machine/machine.h"

struct ExeHeader;

// What every real-mode program finds: each vector pointing at its entry
// point, an IRET that the machine answers before it runs; the BIOS data
// area; the blank screen.
void LayOutPc(Machine& machine, uint8_t* memory);

// The variables of the environment DOS gives the first program, each ended
// by 0 and all by an empty one (the size counts it).
extern const uint8_t kDosVariables[];
extern const uint32_t kDosVariablesSize;
// The bytes an environment of `variablesSize` bytes of variables and the
// program's name takes.
uint32_t EnvironmentSize(uint32_t variablesSize, const char* name);
// The environment at SEGMENT:0: the variables, then a count of 1 and the
// program's full name (C:\ and its file's name in capitals), where a program
// finds its own file.
void LayOutEnvironment(uint8_t* memory, uint32_t segment, const uint8_t* variables, uint32_t size, const char* name);

// A program segment prefix as DOS builds it: INT 20h at its start, which a
// RET from a .com's top level reaches; the end of the program's memory; its
// parent's prefix; its environment; DOS's far entry; blank FCBs; the
// command tail at 80h.
struct PrefixLayout {
  uint32_t Segment;
  uint32_t EndSegment;
  uint32_t Parent;
  uint32_t Environment;
  const uint8_t* Tail;  // its characters (at most 126 are kept), without the count and the CR
  uint32_t TailLength;
};
void LayOutPrefix(uint8_t* memory, const PrefixLayout& prefix);

// An .exe's load module at SEGMENT:0, `factor` added to its segment words
// (the load segment, or an overlay's own); the header was read and checked.
void PlaceExeModule(uint8_t* memory, const MachineProgram& program, const ExeHeader& header, uint32_t segment,
                    uint32_t factor);

// The registers DOS starts a program with, besides CS:IP and SS:SP: AX says
// both FCB drives are good, CX is 00FF, DX and DS and ES the prefix, SI and
// DI the first IP and SP, BP what DOS 5 leaves there.
MachineRegisters DosStartRegisters(uint32_t prefix, uint32_t cs, uint32_t ip, uint32_t ss, uint32_t sp);

// A boot image: its first sector at 0000:7C00, the whole image as the disk.
// False when it has no boot signature (Stop says so) or no memory is left.
bool LoadBootImage(Machine& machine, uint8_t* memory, const MachineProgram& program);
void FreeBootImage(Machine& machine);
