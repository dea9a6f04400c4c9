// Jumps, calls, loops and returns. Unless the line asks for the shortest
// encodings, every form has a size that depends only on the line, never on the
// distance: jumps to labels are near unless SHORT is written, so pass 1 lays
// out every line at its final address. Shortened, a jump without SHORT or NEAR
// starts short and grows only when a pass finds its target out of reach.
#include "families.h"

namespace {

// The target of a direct jump: a label, '@@' or an absolute address.
bool RelativeTarget(const Operand& target, int32_t bytes, RelativeReach reach, Instruction& ins) {
  ins.Relative = 1;
  ins.RelativeChecked = reach;
  ins.Target = static_cast<uint32_t>(target.Value);
  ins.TargetUnknown = (target.Label & kLabelUnknown) ? 1 : 0;
  ins.ImmediateSize = static_cast<uint8_t>(bytes);
  return true;
}

// '$n': n is the displacement byte itself.
bool RawShort(uint32_t opcode, const Operand& target, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  SetOpcode(ins, opcode, 1);
  return SetImmediate(ins, target, 1, in, fault);
}

// The far pointer EA/9A: offset (code size) then segment.
bool FarPointer(uint32_t opcode, const Operand& far, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  SetOpcode(ins, opcode, 1);
  if (!SetImmediate(ins, far, CodeBytes(in.Code), in, fault)) return false;
  ins.SecondImmediateSize = 2;
  ins.SecondImmediate = far.FarSegment;
  return true;
}

// FF /digit through a register or memory; F. selects the far form (digit + 1).
bool Indirect(int32_t digit, const Operand& op, bool spellDirect32, const EncodeInput& in, Instruction& ins,
              LineFault& fault) {
  SetOpcode(ins, 0xFF, 1);
  const bool far = op.Marker == kMarkerFar;
  SetRegField(ins, far ? digit + 1 : digit);
  if (op.Kind == kOperandRegister) {
    if (op.Class != kClassGeneral16 && op.Class != kClassGeneral32) return Refuse(fault);
    SetOperandSize(ins, RegisterBytes(op), CodeBytes(in.Code));
    SetRmRegister(ins, op.Number);
    return true;
  }
  const int32_t bytes = MarkerSize(op.Marker);
  if (bytes == 2 || bytes == 4) SetOperandSize(ins, bytes, CodeBytes(in.Code));
  else if (bytes != 0) return Refuse(fault, kFaultSizeMismatch);
  ins.SizePrefixFirst = op.AddressSize == 0 && op.Label ? 0 : 1;
  return SetRmMemory(ins, op, in, fault, spellDirect32);
}

}  // namespace

bool EncodeJcc(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& target = Op(in, 0);
  if (!IsImmediate(target)) return Refuse(fault);
  if (target.RawShort) return RawShort(0x70u + row.Condition, target, in, ins, fault);
  const uint32_t shortOpcode = 0x70u + row.Condition;
  if (target.Short) {
    SetOpcode(ins, shortOpcode, 1);
    return RelativeTarget(target, 1, kReachShort, ins);
  }
  const bool mayShorten = (in.ShortJumps & kShortConditional) && !target.Near;
  if (mayShorten) ins.ShortOpcode = static_cast<uint8_t>(shortOpcode);
  if (in.Cpu >= kCpu386) {
    SetOpcode(ins, 0x0F80u + row.Condition, 2);
    return RelativeTarget(target, CodeBytes(in.Code), kReachAny, ins);
  }
  // Before the 386 a conditional jump is short. Shortening, one out of reach
  // becomes the opposite short jump over a near JMP.
  if (in.Shorten == kShortenNone) {
    if (target.Near) {
      SetFault(fault, kFaultCpuForm, nullptr, 0, CpuFormNumber(kFormNearJcc, kCpu386));
      return false;
    }
    SetOpcode(ins, shortOpcode, 1);
    return RelativeTarget(target, 1, kReachShort8086, ins);
  }
  SetOpcode(ins, ((shortOpcode ^ 1u) << 16) | 0x03E9u, 3);
  return RelativeTarget(target, 2, kReachAny, ins);
}

bool EncodeJmp(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& target = Op(in, 0);
  if (target.Kind == kOperandFar) return FarPointer(0xEA, target, in, ins, fault);
  if (IsRm(target)) return Indirect(4, target, true, in, ins, fault);
  if (!IsImmediate(target)) return Refuse(fault);
  if (target.RawShort) return RawShort(0xEB, target, in, ins, fault);
  if ((in.ShortJumps & kShortJmp) && !target.Short && !target.Near) ins.ShortOpcode = 0xEB;
  SetOpcode(ins, target.Short ? 0xEB : 0xE9, 1);
  return RelativeTarget(target, target.Short ? 1 : CodeBytes(in.Code), target.Short ? kReachShort : kReachAny, ins);
}

bool EncodeCall(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& target = Op(in, 0);
  if (target.Kind == kOperandFar) return FarPointer(0x9A, target, in, ins, fault);
  if (IsRm(target)) return Indirect(2, target, false, in, ins, fault);
  if (!IsImmediate(target) || target.RawShort || target.Short) return Refuse(fault);
  SetOpcode(ins, 0xE8, 1);
  return RelativeTarget(target, CodeBytes(in.Code), kReachAny, ins);
}

namespace {

// LOOP, LOOPE and LOOPNE may name their counter after the target (LOOP L,ECX);
// the rows with the counter in their name (LOOPW, JCXZ) take no second operand.
bool CounterBytes(const MnemonicRow& row, const EncodeInput& in, int32_t& bytes, LineFault& fault) {
  bytes = row.Size;
  if (in.Record->Count == 1) return true;
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& counter = Op(in, 1);
  const bool named = IsRegister(counter, kClassGeneral16) || IsRegister(counter, kClassGeneral32);
  if (row.Size != 0 || row.Opcode == 0xE3 || !named || counter.Number != 1) return Refuse(fault);
  bytes = RegisterBytes(counter);
  return true;
}

}  // namespace

bool EncodeLoop(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  int32_t counterBytes = 0;
  if (!CounterBytes(row, in, counterBytes, fault)) return false;
  const Operand& target = Op(in, 0);
  if (!IsImmediate(target)) return Refuse(fault);
  // The counter is CX or ECX: 0x67 when it is not the code size's.
  if (counterBytes != 0 && counterBytes != CodeBytes(in.Code)) ins.AddressPrefix = 0x67;
  if (target.Near) return Refuse(fault);
  if (target.RawShort) return RawShort(row.Opcode, target, in, ins, fault);
  SetOpcode(ins, row.Opcode, 1);
  return RelativeTarget(target, 1, kReachShort, ins);
}

bool EncodeRet(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (in.Record->Count > 1) return Refuse(fault, kFaultInvalidOperands);
  const bool count = in.Record->Count == 1 || (row.Flags & kRowCountAlways) != 0;
  SetOpcode(ins, count ? row.Opcode - 1 : row.Opcode, 1);
  if (!count) return true;
  if (in.Record->Count == 0) {
    ins.ImmediateSize = 2;  // RETN alone: a count of 0
    return true;
  }
  if (!IsImmediate(Op(in, 0))) return Refuse(fault, kFaultNumberExpected);
  return SetImmediate(ins, Op(in, 0), 2, in, fault);
}

bool EncodeInt(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  if (!IsImmediate(Op(in, 0))) return Refuse(fault, kFaultNumberExpected);
  SetOpcode(ins, 0xCD, 1);
  return SetImmediate(ins, Op(in, 0), 1, in, fault);
}

bool EncodeEnter(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  if (!IsImmediate(Op(in, 0)) || !IsImmediate(Op(in, 1))) return Refuse(fault, kFaultNumberExpected);
  SetOpcode(ins, 0xC8, 1);
  if (!SetImmediate(ins, Op(in, 0), 2, in, fault)) return false;
  Instruction level{};
  if (!SetImmediate(level, Op(in, 1), 1, in, fault)) return false;
  ins.SecondImmediateSize = 1;
  ins.SecondImmediate = level.Immediate;
  return true;
}
