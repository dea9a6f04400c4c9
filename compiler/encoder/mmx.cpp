// MMX: 0F xx with an MMX register in the reg field and an MMX register or a
// 64-bit memory operand in r/m; the shifts also take an immediate count
// (0F 71/72/73 with a /digit). No operand-size prefix is ever needed. SSE2
// runs the same instructions on XMM registers and 128-bit memory, with 66
// before the opcode.
#include "families.h"

namespace {

bool IsMmx(const Operand& op) { return IsRegister(op, kClassMmx); }
bool IsXmm(const Operand& op) { return IsRegister(op, kClassXmm); }

bool MemoryOf(const Operand& op, int32_t bytes, LineFault& fault) {
  if (op.Marker == kMarkerNone || MarkerSize(op.Marker) == bytes) return true;
  return Refuse(fault, kFaultSizeMismatch);
}

// The opcode `opcode` (0F xx), with 66 before it for XMM registers.
void SetVectorOpcode(Instruction& ins, uint32_t opcode, bool xmm) {
  SetOpcode(ins, xmm ? 0x660000u | opcode : opcode, xmm ? 3 : 2);
}

}  // namespace

bool EncodeMmx(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& dst = Op(in, 0);
  const Operand& src = Op(in, 1);
  const bool xmm = IsXmm(dst);
  if (!IsMmx(dst) && !xmm) return Refuse(fault);
  if (IsImmediate(src)) {
    if (row.ShiftOpcode == 0) return Refuse(fault);
    SetVectorOpcode(ins, 0x0F00u | row.ShiftOpcode, xmm);
    SetRegField(ins, row.Digit);
    SetRmRegister(ins, dst.Number);
    return SetImmediate(ins, src, 1, in, fault);
  }
  const bool sameClass = IsRegister(src, dst.Class);
  if (!sameClass && !IsMemory(src)) return Refuse(fault);
  if (IsMemory(src) && !MemoryOf(src, xmm ? 16 : 8, fault)) return false;
  SetVectorOpcode(ins, row.Opcode, xmm);
  SetRegField(ins, dst.Number);
  if (sameClass) {
    SetRmRegister(ins, src.Number);
    return true;
  }
  return SetRmMemory(ins, src, in, fault);
}

// MOVD (0F 6E/7E with a 32-bit register or memory) and MOVQ (0F 6F/7F with an
// MMX register or 64-bit memory): the store form when the MMX register is
// second. With an XMM register MOVD takes 66, and MOVQ is F3 0F 7E to load and
// 66 0F D6 to store.
bool EncodeMovdq(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  const bool load = IsMmx(a) || IsXmm(a);
  const Operand& vector = load ? a : b;
  const Operand& other = load ? b : a;
  const bool xmm = IsXmm(vector);
  if (!IsMmx(vector) && !xmm) return Refuse(fault);
  const bool movd = row.Opcode == 0x0F6E;
  const bool otherFits = IsMemory(other) || (movd ? IsRegister(other, kClassGeneral32) : IsRegister(other, vector.Class));
  if (!otherFits) return Refuse(fault);
  if (IsMemory(other) && !MemoryOf(other, movd ? 4 : 8, fault)) return false;
  // A register pair keeps the first in the reg field (0F 6F, F3 0F 7E).
  const bool store = !load;
  if (movd || !xmm) {
    SetVectorOpcode(ins, row.Opcode + (store ? 0x10u : 0u), xmm);
  } else {
    SetOpcode(ins, store ? 0x660FD6u : 0xF30F7Eu, 3);
  }
  SetRegField(ins, vector.Number);
  if (other.Kind == kOperandRegister) {
    SetRmRegister(ins, other.Number);
    return true;
  }
  return SetRmMemory(ins, other, in, fault);
}
