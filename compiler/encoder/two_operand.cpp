// The two-operand families: the arithmetic group, TEST, XCHG, MOV and LEA.
// Register pairs keep the destination in the reg field (ADD AX,BX -> 03 C3),
// and immediates are as wide as their operand; only a line that asks for the
// shortest encodings gets the sign-extended byte form (83) and XCHG's 90+r.
#include "families.h"

namespace {

// W bit of the r/m forms: 1 for 16- and 32-bit operands.
uint32_t WideBit(int32_t bytes) { return bytes == 1 ? 0 : 1; }

// reg <- r/m or r/m <- reg for an opcode whose bit 1 is the direction:
// `toRegister` when the register operand is the destination.
bool RegisterWithRm(uint32_t opcode, const Operand& reg, const Operand& rm, bool toRegister, const EncodeInput& in,
                    Instruction& ins, LineFault& fault) {
  const int32_t bytes = RegisterBytes(reg);
  if (CommonSize(reg, rm, fault) == -1) return false;
  SetOpcode(ins, opcode | (toRegister ? 2u : 0u) | WideBit(bytes), 1);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  return SetRm(ins, rm, in, fault);
}

// r/m, immediate through a group opcode (80/81, C6/C7, F6/F7) with /digit.
bool RmWithImmediate(uint32_t byteOpcode, int32_t digit, const Operand& rm, const Operand& imm,
                     const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const int32_t bytes = OperandBytes(rm);
  if (bytes != 1 && bytes != 2 && bytes != 4) {
    return Refuse(fault, bytes == 0 ? kFaultSizeNotSpecified : kFaultSizeMismatch);
  }
  SetOpcode(ins, byteOpcode | WideBit(bytes), 1);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, digit);
  if (!SetRm(ins, rm, in, fault)) return false;
  return SetImmediate(ins, imm, bytes, in, fault);
}

// The accumulator with an immediate, by its short opcode (04/05, A8/A9).
bool AccumulatorImmediate(uint32_t byteOpcode, const Operand& acc, const Operand& imm, const EncodeInput& in,
                          Instruction& ins, LineFault& fault) {
  const int32_t bytes = RegisterBytes(acc);
  SetOpcode(ins, byteOpcode | WideBit(bytes), 1);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  return SetImmediate(ins, imm, bytes, in, fault);
}

bool IsAccumulator(const Operand& op) { return IsGeneral(op) && op.Number == 0; }

// 83 /digit ib: a 16- or 32-bit r/m with an immediate that fits a signed byte.
bool RmWithSignedByte(int32_t digit, const Operand& rm, const Operand& imm, const EncodeInput& in, Instruction& ins,
                      LineFault& fault) {
  SetOpcode(ins, 0x83, 1);
  SetOperandSize(ins, OperandBytes(rm), CodeBytes(in.Code));
  SetRegField(ins, digit);
  if (!SetRm(ins, rm, in, fault)) return false;
  ins.ImmediateSize = 1;
  ins.Immediate = static_cast<uint32_t>(imm.Value);
  return true;
}

bool TakesSignedByte(const Operand& rm, const Operand& imm, const EncodeInput& in) {
  const int32_t bytes = OperandBytes(rm);
  return (bytes == 2 || bytes == 4) && MayShorten(imm, in) && FitsSignedByte(imm, bytes);
}

}  // namespace

bool EncodeAlu(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  const uint32_t base = row.Digit * 8u;
  if (IsGeneral(a) && IsGeneral(b) && in.Rules->PairsToRm) return RegisterWithRm(base, b, a, false, in, ins, fault);
  if (IsGeneral(a) && IsRm(b)) return RegisterWithRm(base, a, b, true, in, ins, fault);
  if (IsMemory(a) && IsGeneral(b)) return RegisterWithRm(base, b, a, false, in, ins, fault);
  if (IsImmediate(b)) NoteShortenedName(ins, b, in);
  if (IsImmediate(b) && IsRm(a) && TakesSignedByte(a, b, in)) return RmWithSignedByte(row.Digit, a, b, in, ins, fault);
  if (IsImmediate(b) && IsAccumulator(a)) return AccumulatorImmediate(base + 4, a, b, in, ins, fault);
  if (IsImmediate(b) && IsRm(a)) return RmWithImmediate(0x80, row.Digit, a, b, in, ins, fault);
  return Refuse(fault);
}

bool EncodeTest(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  if (IsImmediate(b) && IsAccumulator(a)) return AccumulatorImmediate(0xA8, a, b, in, ins, fault);
  if (IsImmediate(b) && IsRm(a)) return RmWithImmediate(0xF6, 0, a, b, in, ins, fault);
  // 84/85 has no direction bit: the register operand is in the reg field.
  if (IsRm(a) && IsGeneral(b)) return RegisterWithRm(0x84, b, a, false, in, ins, fault);
  if (IsGeneral(a) && IsMemory(b)) return RegisterWithRm(0x84, a, b, false, in, ins, fault);
  return Refuse(fault);
}

bool EncodeXchg(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  // 86/87 has no direction bit either; a register pair keeps the first in reg.
  const bool pair = IsGeneral(a) && IsGeneral(b) && a.Class != kClassGeneral8 && a.Class == b.Class;
  if (pair && (in.Shorten != kShortenNone || in.Rules->XchgShort) && (IsAccumulator(a) || IsAccumulator(b))) {
    SetOpcode(ins, 0x90u + (IsAccumulator(a) ? b.Number : a.Number), 1);
    SetOperandSize(ins, RegisterBytes(a), CodeBytes(in.Code));
    return true;
  }
  if (IsGeneral(a) && IsRm(b)) return RegisterWithRm(0x86, a, b, false, in, ins, fault);
  if (IsMemory(a) && IsGeneral(b)) return RegisterWithRm(0x86, b, a, false, in, ins, fault);
  return Refuse(fault);
}

namespace {

// MOV with a segment, control, debug or test register.
bool MoveSpecial(const Operand& a, const Operand& b, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (IsRegister(a, kClassSegment) || IsRegister(b, kClassSegment)) {
    const bool toSegment = IsRegister(a, kClassSegment);
    const Operand& seg = toSegment ? a : b;
    const Operand& other = toSegment ? b : a;
    if (!IsRm(other) || (toSegment && seg.Number == 1)) return Refuse(fault);
    const int32_t bytes = OperandBytes(other);
    if (bytes == 1 || (IsMemory(other) && bytes != 0 && bytes != 2)) return Refuse(fault, kFaultSizeMismatch);
    SetOpcode(ins, toSegment ? 0x8E : 0x8C, 1);
    // Only a register that receives a selector has a size worth a prefix
    // (in a family that sizes the other way too, only unshortened).
    const bool sized = !toSegment || (in.Rules->SizedSegmentLoad && in.Shorten == kShortenNone);
    if (IsGeneral(other) && sized) SetOperandSize(ins, bytes, CodeBytes(in.Code));
    SetRegField(ins, seg.Number);
    return SetRm(ins, other, in, fault);
  }
  static constexpr uint8_t kSpecial[][3] = {
      {kClassControl, 0x20, 0x22}, {kClassDebug, 0x21, 0x23}, {kClassTest, 0x24, 0x26}};
  for (const auto& special : kSpecial) {
    const bool toSpecial = IsRegister(a, special[0]);
    if (!toSpecial && !IsRegister(b, special[0])) continue;
    const Operand& other = toSpecial ? b : a;
    if (!IsRegister(other, kClassGeneral32)) return Refuse(fault);
    SetOpcode(ins, 0x0F00u | (toSpecial ? special[2] : special[1]), 2);
    SetRegField(ins, (toSpecial ? a : b).Number);
    SetRmRegister(ins, other.Number);
    return true;
  }
  return Refuse(fault);
}

// MOV AL/AX/EAX with a direct address: A0-A3 and the address alone.
bool MoveAccumulatorDirect(const Operand& acc, const Operand& mem, bool toMemory, const EncodeInput& in,
                           Instruction& ins, LineFault& fault) {
  const int32_t bytes = RegisterBytes(acc);
  if (CommonSize(acc, mem, fault) == -1) return false;
  SetOpcode(ins, (toMemory ? 0xA2u : 0xA0u) | WideBit(bytes), 1);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  Instruction placed{};
  if (!SetRmMemory(placed, mem, in, fault)) return false;
  ins.SegmentPrefix = placed.SegmentPrefix;
  ins.Displacement = placed.Displacement;
  ins.DisplacementSize = placed.DisplacementSize;
  return true;
}

}  // namespace

bool EncodeMov(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  if (IsGeneral(a) && IsImmediate(b)) {
    const int32_t bytes = RegisterBytes(a);
    SetOpcode(ins, (bytes == 1 ? 0xB0u : 0xB8u) + a.Number, 1);
    SetOperandSize(ins, bytes, CodeBytes(in.Code));
    return SetImmediate(ins, b, bytes, in, fault);
  }
  if (IsMemory(a) && IsImmediate(b)) return RmWithImmediate(0xC6, 0, a, b, in, ins, fault);
  const bool direct = (IsMemory(a) && a.AddressSize == 0) || (IsMemory(b) && b.AddressSize == 0);
  if (direct && IsAccumulator(a) && IsMemory(b)) return MoveAccumulatorDirect(a, b, false, in, ins, fault);
  if (direct && IsMemory(a) && IsAccumulator(b)) return MoveAccumulatorDirect(b, a, true, in, ins, fault);
  if (IsGeneral(a) && IsGeneral(b) && in.Rules->PairsToRm) return RegisterWithRm(0x88, b, a, false, in, ins, fault);
  if (IsGeneral(a) && IsRm(b)) return RegisterWithRm(0x88, a, b, true, in, ins, fault);
  if (IsMemory(a) && IsGeneral(b)) return RegisterWithRm(0x88, b, a, false, in, ins, fault);
  if (a.Kind == kOperandRegister || b.Kind == kOperandRegister) return MoveSpecial(a, b, in, ins, fault);
  return Refuse(fault);
}

bool EncodeLea(const MnemonicRow&, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  if (!IsGeneral(a) || a.Class == kClassGeneral8 || !IsMemory(b)) return Refuse(fault);
  SetOpcode(ins, 0x8D, 1);
  SetOperandSize(ins, RegisterBytes(a), CodeBytes(in.Code));
  SetRegField(ins, a.Number);
  return SetRmMemory(ins, b, in, fault);
}
