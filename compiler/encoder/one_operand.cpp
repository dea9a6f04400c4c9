// The one-operand families: NOT NEG MUL IMUL DIV IDIV, INC DEC, PUSH POP.
// A memory operand without a size letter has the code size; the size prefix
// comes before the address-size prefix, and a bare [NAME] keeps its long
// 32-bit direct form unless the line is shortened or below the 386.
#include "families.h"

namespace {

// Places a one-operand r/m with the family's conventions; `bytes` is the
// operand size decided by the caller.
bool PlaceSingle(const Operand& rm, int32_t bytes, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  if (rm.Kind == kOperandRegister) {
    SetRmRegister(ins, rm.Number);
    return true;
  }
  const bool direct = rm.AddressSize == 0 && rm.Label;
  ins.SizePrefixFirst = direct ? 0 : 1;
  return SetRmMemory(ins, rm, in, fault, true);
}

// The size of a single r/m operand: the register's or the marker's; memory
// without a marker has the code size.
int32_t SingleSize(const Operand& rm, const EncodeInput& in) { return OperandBytes(rm, CodeBytes(in.Code)); }

bool ImulWithOperands(const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const Operand& dst = Op(in, 0);
  const bool three = in.Record->Count == 3;
  // IMUL r, imm means IMUL r, r, imm.
  const Operand& src = IsImmediate(Op(in, 1)) && !three ? dst : Op(in, 1);
  const Operand* imm = three ? &Op(in, 2) : IsImmediate(Op(in, 1)) ? &Op(in, 1) : nullptr;
  if (!IsGeneral(dst) || dst.Class == kClassGeneral8 || !IsRm(src) || (imm && !IsImmediate(*imm))) {
    return Refuse(fault);
  }
  const int32_t bytes = RegisterBytes(dst);
  if (CommonSize(dst, src, fault) == -1) return false;
  const bool signedByte = imm != nullptr && MayShorten(*imm, in) && FitsSignedByte(*imm, bytes);
  if (imm != nullptr) NoteShortenedName(ins, *imm, in);
  SetOpcode(ins, imm == nullptr ? 0x0FAF : signedByte ? 0x6B : 0x69, imm ? 1 : 2);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, dst.Number);
  if (!SetRm(ins, src, in, fault)) return false;
  if (signedByte) {
    ins.ImmediateSize = 1;
    ins.Immediate = static_cast<uint32_t>(imm->Value);
    return true;
  }
  return imm == nullptr || SetImmediate(ins, *imm, bytes, in, fault);
}

}  // namespace

bool EncodeUnary(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (row.Digit == 5 && in.Record->Count >= 2) return ImulWithOperands(in, ins, fault);
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& rm = Op(in, 0);
  if (!IsRm(rm)) return Refuse(fault);
  const int32_t bytes = SingleSize(rm, in);
  if (bytes != 1 && bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
  SetOpcode(ins, bytes == 1 ? 0xF6 : 0xF7, 1);
  SetRegField(ins, row.Digit);
  return PlaceSingle(rm, bytes, in, ins, fault);
}

bool EncodeIncDec(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& rm = Op(in, 0);
  if (!IsRm(rm)) return Refuse(fault);
  const int32_t bytes = SingleSize(rm, in);
  if (bytes != 1 && bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
  if (IsGeneral(rm) && bytes != 1) {
    // The one-byte register forms 40+r and 48+r.
    SetOpcode(ins, 0x40u + row.Digit * 8u + rm.Number, 1);
    SetOperandSize(ins, bytes, CodeBytes(in.Code));
    return true;
  }
  SetOpcode(ins, bytes == 1 ? 0xFE : 0xFF, 1);
  SetRegField(ins, row.Digit);
  return PlaceSingle(rm, bytes, in, ins, fault);
}

namespace {

// PUSH and POP of a segment register: one byte, or 0F and one for FS and GS.
bool SegmentPushPop(const Operand& seg, bool push, Instruction& ins, LineFault& fault) {
  static constexpr uint16_t kPush[] = {0x06, 0x0E, 0x16, 0x1E, 0x0FA0, 0x0FA8};
  static constexpr uint16_t kPop[] = {0x07, 0, 0x17, 0x1F, 0x0FA1, 0x0FA9};
  const uint16_t opcode = push ? kPush[seg.Number % 6] : kPop[seg.Number % 6];
  if (opcode == 0) return Refuse(fault);  // POP CS does not exist
  SetOpcode(ins, opcode, opcode > 0xFF ? 2 : 1);
  return true;
}

bool PushPop(bool push, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 1, fault)) return false;
  const Operand& op = Op(in, 0);
  if (IsRegister(op, kClassSegment)) return SegmentPushPop(op, push, ins, fault);
  if (push && IsImmediate(op)) {
    // The size letter says which push: B. 6A ib, W. and D. 68 with 0x66 as
    // needed; without one it is the code size's, as nasm reads it.
    const int32_t bytes = op.Marker == kMarkerNone ? CodeBytes(in.Code) : MarkerSize(op.Marker);
    if (bytes != 1 && bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
    const bool signedByte = bytes == 1 || (MayShorten(op, in) && FitsSignedByte(op, bytes));
    NoteShortenedName(ins, op, in);
    SetOpcode(ins, signedByte ? 0x6A : 0x68, 1);
    SetOperandSize(ins, bytes, CodeBytes(in.Code));
    if (bytes != 1 && signedByte) {
      ins.ImmediateSize = 1;
      ins.Immediate = static_cast<uint32_t>(op.Value);
      return true;
    }
    return SetImmediate(ins, op, bytes, in, fault);
  }
  if (!IsRm(op)) return Refuse(fault);
  const int32_t bytes = SingleSize(op, in);
  if (bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
  if (IsGeneral(op)) {
    SetOpcode(ins, (push ? 0x50u : 0x58u) + op.Number, 1);
    SetOperandSize(ins, bytes, CodeBytes(in.Code));
    return true;
  }
  SetOpcode(ins, push ? 0xFF : 0x8F, 1);
  SetRegField(ins, push ? 6 : 0);
  return PlaceSingle(op, bytes, in, ins, fault);
}

}  // namespace

bool EncodePush(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  return PushPop(true, in, ins, fault);
}

bool EncodePop(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  return PushPop(false, in, ins, fault);
}
