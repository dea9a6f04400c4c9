// MMX: 0F xx with an MMX register in the reg field and an MMX register or a
// 64-bit memory operand in r/m; the shifts also take an immediate count
// (0F 71/72/73 with a /digit). No operand-size prefix is ever needed.
#include "families.h"

namespace {

bool IsMmx(const Operand& op) { return IsRegister(op, kClassMmx); }

bool MemoryOf(const Operand& op, int32_t bytes, LineFault& fault) {
  if (op.Marker == kMarkerNone || MarkerSize(op.Marker) == bytes) return true;
  return Refuse(fault, kFaultSizeMismatch);
}

}  // namespace

bool EncodeMmx(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& dst = Op(in, 0);
  const Operand& src = Op(in, 1);
  if (!IsMmx(dst)) return Refuse(fault);
  if (IsImmediate(src)) {
    if (row.Size == 0) return Refuse(fault);
    SetOpcode(ins, 0x0F00u | row.Size, 2);
    SetRegField(ins, row.Digit);
    SetRmRegister(ins, dst.Number);
    return SetImmediate(ins, src, 1, in, fault);
  }
  if (!IsMmx(src) && !IsMemory(src)) return Refuse(fault);
  if (IsMemory(src) && !MemoryOf(src, 8, fault)) return false;
  SetOpcode(ins, row.Opcode, 2);
  SetRegField(ins, dst.Number);
  if (IsMmx(src)) {
    SetRmRegister(ins, src.Number);
    return true;
  }
  return SetRmMemory(ins, src, in, fault);
}

// MOVD (0F 6E/7E with a 32-bit register or memory) and MOVQ (0F 6F/7F with an
// MMX register or 64-bit memory): the store form when the MMX register is second.
bool EncodeMovdq(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  const bool load = IsMmx(a);
  const Operand& mmx = load ? a : b;
  const Operand& other = load ? b : a;
  if (!IsMmx(mmx)) return Refuse(fault);
  const bool movd = row.Opcode == 0x0F6E;
  const bool otherFits = IsMemory(other) || (movd ? IsRegister(other, kClassGeneral32) : IsMmx(other));
  if (!otherFits) return Refuse(fault);
  if (IsMemory(other) && !MemoryOf(other, movd ? 4 : 8, fault)) return false;
  // A register pair of MOVQ keeps the first in the reg field (0F 6F).
  const bool store = !load;
  SetOpcode(ins, row.Opcode + (store ? 0x10u : 0u), 2);
  SetRegField(ins, mmx.Number);
  if (other.Kind == kOperandRegister) {
    SetRmRegister(ins, other.Number);
    return true;
  }
  return SetRmMemory(ins, other, in, fault);
}
