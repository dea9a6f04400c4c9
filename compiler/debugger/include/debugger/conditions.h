#pragma once
// The condition of a breakpoint or a watchpoint: two operands, read as the
// assembler reads them (a register, memory as [BX+SI+4] under its size
// letter, B.[SI], a number, hexadecimal unless written with #), compared
// unsigned: AX=5, B.[SI]<>0, CX>10. A label of the program's source stands
// for its address.
#include <cstdint>
#include <string>

#include "debugger/source_map.h"
#include "machine/machine.h"
#include "operands/operand_record.h"

enum class Comparison : uint8_t { kEqual, kNotEqual, kBelow, kAbove, kBelowOrEqual, kAboveOrEqual };

struct BreakCondition {
  bool Present;  // false: the breakpoint always stops
  Operand Left, Right;
  int32_t LeftSize, RightSize;  // bytes of each side (a number takes the other's)
  Comparison Compare;
  std::string Text;  // as written, for BL
};

// Reads `text` (the words after IF); false when it is no condition, with
// *errorAt the offset in `text` where it fails.
bool ReadCondition(const std::string& text, const SourceMap& source, BreakCondition* condition, size_t* errorAt);
// Whether the condition holds on the machine as it stands; an absent one
// does, one whose memory lies outside does not.
bool ConditionHolds(const BreakCondition& condition, const Machine& machine);
