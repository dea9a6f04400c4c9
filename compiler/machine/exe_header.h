#pragma once
// An .exe file's MZ header as DOS reads it, checked against the file it
// heads (exe_header.cpp).
#include <cstdint>

#include "machine/machine.h"

struct ExeHeader {
  uint32_t ModuleStart;      // the load module's offset in the file: the header's size
  uint32_t ModuleSize;       // its bytes
  uint32_t RelocationCount;  // the segment words to fix up
  uint32_t RelocationTable;  // the file offset of their OFF, SEG pairs
  uint32_t MinParagraphs;    // memory it needs past the load module
  uint32_t MaxParagraphs;    // memory it would take
  uint32_t SS, SP, CS, IP;   // SS and CS relative to the load segment
};

// Reads the header and checks every size and relocation it gives against
// the file: false with machine.Stop saying what is wrong (StopKind::kBadExeHeader).
bool ReadExeHeader(Machine& machine, const MachineProgram& program, ExeHeader* header);
// The image offset of relocation `index`'s segment word (ReadExeHeader has
// checked that it lies in the load module).
uint32_t ExeRelocationOffset(const MachineProgram& program, const ExeHeader& header, uint32_t index);
// The paragraphs of the memory block an .exe gets when `free` are free:
// its prefix, its load module and at least its minimum past it, as much of
// its maximum as there is. 0 when even the least does not fit (*least says
// how much that is).
uint32_t ExeBlockParagraphs(const ExeHeader& header, uint32_t free, uint32_t* least);
