#pragma once
// The per-line working record of the assembler. The compile driver owns the
// one instance of a compilation; the line encoder copies it in on entry and
// back when the line is done, so its changes reach the caller then.
#include <cstdint>

#include "operands/line_fault.h"

struct LabelIndex;

// Room for the longest data line a 1,023-character source line can hold
// (about 511 numbers of 4 bytes each), and for any instruction.
constexpr int32_t kLineBytesRoom = 4096;

struct AsmLineContext {
  uint8_t Bytes[kLineBytesRoom];
  int32_t Mode;            // 1 = 16-bit, 2 = 32-bit, -1 = invalid
  uint32_t Origin;
  uint32_t Location;
  uint32_t AnonLabel;
  int32_t LabelCount;
  uint32_t LabelTableAddr;
  int32_t ByteCount;
  int32_t Error;           // -1 when the line failed
  // Which pass is running (1 or 2). Checks that depend on a label's address
  // apply in pass 2 only: in pass 1 a forward label still holds an old address.
  int32_t Pass;
  LineFault Fault;         // why the line failed
  const LabelIndex* Labels;  // the compile run's label index; nullptr: walk the table
  // The source line being encoded (1-based; 0 outside a compile): names
  // declared on later lines are unknown in pass 1.
  int32_t Line;
  // Set by [CASE EXACT]: the driver fetches the following lines with the case
  // of their quoted text kept.
  int32_t KeepCase;
};
