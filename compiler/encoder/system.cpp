// The 0F families of the 386 and later: bit tests and scans, SETcc, CMOVcc,
// MOVZX/MOVSX, BSWAP, XADD, CMPXCHG, the far-pointer loads, and the
// descriptor and protection group.
#include "families.h"

namespace {

bool IsWideGeneral(const Operand& op) {
  return IsRegister(op, kClassGeneral16) || IsRegister(op, kClassGeneral32);
}

}  // namespace

bool EncodeBitTest(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& rm = Op(in, 0);
  const Operand& bit = Op(in, 1);
  if (!IsRm(rm) || RegisterBytes(rm) == 1) return Refuse(fault);
  if (IsImmediate(bit)) {
    const int32_t bytes = OperandBytes(rm);
    if (bytes == 0) return Refuse(fault, kFaultSizeNotSpecified);
    if (bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
    SetOpcode(ins, 0x0FBA, 2);
    SetOperandSize(ins, bytes, CodeBytes(in.Code));
    SetRegField(ins, row.Digit);
    return SetRm(ins, rm, in, fault) && SetImmediate(ins, bit, 1, in, fault);
  }
  if (!IsWideGeneral(bit) || CommonSize(rm, bit, fault) == -1) return Refuse(fault);
  // BT A3, BTS AB, BTR B3, BTC BB: the bit register is in the reg field.
  SetOpcode(ins, 0x0FA3u + (row.Digit - 4u) * 8u, 2);
  SetOperandSize(ins, RegisterBytes(bit), CodeBytes(in.Code));
  SetRegField(ins, bit.Number);
  return SetRm(ins, rm, in, fault);
}

bool EncodeRegRm(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& reg = Op(in, 0);
  const Operand& rm = Op(in, 1);
  if (!IsWideGeneral(reg) || !IsRm(rm)) return Refuse(fault);
  // LAR and LSL read a 16-bit selector whatever the destination's size.
  if (row.Flags & kRowWordOnly) {
    if (RegisterBytes(rm) == 1 || (IsGeneral(rm) && RegisterBytes(rm) != RegisterBytes(reg) && RegisterBytes(rm) != 2) ||
        (IsMemory(rm) && MarkerSize(rm.Marker) != 0 && MarkerSize(rm.Marker) != 2)) {
      return Refuse(fault, kFaultSizeMismatch);
    }
  } else if (CommonSize(reg, rm, fault) == -1) {
    return false;
  }
  SetOpcode(ins, row.Opcode, row.OpcodeLength);
  SetOperandSize(ins, RegisterBytes(reg), CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  return SetRm(ins, rm, in, fault);
}

bool EncodeRmReg(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& rm = Op(in, 0);
  const Operand& reg = Op(in, 1);
  if (!IsRm(rm) || !IsGeneral(reg)) return Refuse(fault);
  const int32_t bytes = RegisterBytes(reg);
  if (CommonSize(rm, reg, fault) == -1) return false;
  if ((row.Flags & kRowWordOnly) && bytes != 2) return Refuse(fault, kFaultSizeMismatch);
  SetOpcode(ins, row.Opcode + (bytes == 1 || (row.Flags & kRowWordOnly) ? 0u : 1u), row.OpcodeLength);
  if (!(row.Flags & kRowWordOnly)) SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  return SetRm(ins, rm, in, fault);
}

// The marker names the source's size and adds no prefix: MOVZX EAX,W.[ESI].
bool EncodeMovx(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& reg = Op(in, 0);
  const Operand& src = Op(in, 1);
  if (!IsWideGeneral(reg) || !IsRm(src)) return Refuse(fault);
  const int32_t destination = RegisterBytes(reg);
  const int32_t source = OperandBytes(src);
  if (source == 0) return Refuse(fault, kFaultSizeNotSpecified);
  if (source >= destination || (source != 1 && source != 2)) return Refuse(fault, kFaultSizeMismatch);
  SetOpcode(ins, row.Opcode + (source == 2 ? 1u : 0u), 2);
  SetOperandSize(ins, destination, CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  return SetRm(ins, src, in, fault);
}

bool EncodeSetcc(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& rm = Op(in, 0);
  if (!IsRm(rm)) return Refuse(fault);
  if (OperandBytes(rm, 1) != 1) return Refuse(fault, kFaultSizeMismatch);
  SetOpcode(ins, 0x0F90u + row.Condition, 2);
  SetRegField(ins, 0);
  return SetRm(ins, rm, in, fault);
}

// One r/m operand with a /digit: SLDT STR LLDT LTR VERR VERW, SGDT SIDT LGDT
// LIDT, SMSW LMSW, INVLPG, CMPXCHG8B, FXSAVE FXRSTOR. Row flags say which
// operands it takes.
bool EncodeRmGroup(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& rm = Op(in, 0);
  if (!IsRm(rm) || ((row.Flags & kRowMemoryOnly) && !IsMemory(rm))) return Refuse(fault);
  const int32_t bytes = OperandBytes(rm);
  if (bytes != 0 && bytes != row.Size && !(row.Size == 2 && bytes == 4 && IsGeneral(rm) && !(row.Flags & kRowWordOnly))) {
    return Refuse(fault, kFaultSizeMismatch);
  }
  SetOpcode(ins, row.Opcode, row.OpcodeLength);
  // SLDT, STR and SMSW store into a 32-bit register too; the size follows it.
  if (IsGeneral(rm) && !(row.Flags & kRowWordOnly)) SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, row.Digit);
  if (IsMemory(rm) && (row.Flags & kRowDirect32)) {
    ins.SizePrefixFirst = 1;
    return SetRmMemory(ins, rm, in, fault, true);
  }
  return SetRm(ins, rm, in, fault);
}

bool EncodeBswap(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  if (!IsRegister(Op(in, 0), kClassGeneral32)) return Refuse(fault);
  SetOpcode(ins, 0x0FC8u + Op(in, 0).Number, 2);
  SetOperandSize(ins, 4, CodeBytes(in.Code));
  return true;
}

// LDS LES LFS LGS LSS and BOUND: a 16/32-bit register and a memory operand.
bool EncodeLoadFar(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& reg = Op(in, 0);
  const Operand& mem = Op(in, 1);
  if (!IsWideGeneral(reg) || !IsMemory(mem)) return Refuse(fault);
  SetOpcode(ins, row.Opcode, row.OpcodeLength);
  SetOperandSize(ins, RegisterBytes(reg), CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  return SetRmMemory(ins, mem, in, fault);
}

// LMSD and SMSD: CR0 from or into a 32-bit register (0F 22 / 0F 20).
bool EncodeControlMove(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  if (!IsRegister(Op(in, 0), kClassGeneral32)) return Refuse(fault);
  SetOpcode(ins, row.Opcode, 2);
  SetRegField(ins, 0);
  SetRmRegister(ins, Op(in, 0).Number);
  return true;
}
