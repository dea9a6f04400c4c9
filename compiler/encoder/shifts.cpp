// Shifts and rotates (C0/C1 with a count byte, D2/D3 with CL; a count of 1
// keeps the count-byte form unless the line is shortened or for an 8086, which
// has only D0/D1 for it) and the double shifts SHLD/SHRD.
#include "families.h"

namespace {

// The class is tested as well as the number, because CX and ECX are register 1 too and cannot be a
// count.
bool IsCl(const Operand& op) { return IsRegister(op, kClassGeneral8) && op.Number == 1; }

bool ByOne(const Operand& count, const EncodeInput& in) {
  if (!IsImmediate(count)) return false;
  if (MayShorten(count, in)) return (count.Label & kLabelUnknown) || count.Value == 1;
  if (in.Rules->ShiftByOne && !count.Label) return count.Value == 1;
  return in.Cpu < kCpu186 && count.Value == 1;
}

}  // namespace

bool EncodeShift(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& rm = Op(in, 0);
  const Operand& count = Op(in, 1);
  if (!IsRm(rm) || (!IsImmediate(count) && !IsCl(count))) return Refuse(fault);
  const int32_t bytes = OperandBytes(rm);
  if (bytes == 0) return Refuse(fault, kFaultSizeNotSpecified);
  if (bytes != 1 && bytes != 2 && bytes != 4) return Refuse(fault, kFaultSizeMismatch);
  const uint32_t wide = bytes == 1 ? 0 : 1;
  const bool one = ByOne(count, in);
  if (IsImmediate(count)) NoteShortenedName(ins, count, in);
  // Bit 0 only tells bytes from wider operands; SetOperandSize separates 16 from 32 bits. SHL
  // AX,CL gives D2 | 1 = D3, and SHL EAX,5 gives C1 with a count byte of 05.
  SetOpcode(ins, (IsCl(count) ? 0xD2u : one ? 0xD0u : 0xC0u) | wide, 1);
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  SetRegField(ins, row.Digit);
  if (!SetRm(ins, rm, in, fault)) return false;
  // The D0 to D3 forms end without a count byte; one added there would be run as the start of the
  // next instruction.
  return IsCl(count) || one || SetImmediate(ins, count, 1, in, fault);
}

bool EncodeShiftDouble(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 3, fault)) return false;
  const Operand& rm = Op(in, 0);
  const Operand& reg = Op(in, 1);
  const Operand& count = Op(in, 2);
  // An 8-bit register is refused because SHLD and SHRD exist only for 16-bit and wider operands.
  if (!IsRm(rm) || !IsGeneral(reg) || reg.Class == kClassGeneral8 || (!IsImmediate(count) && !IsCl(count))) {
    return Refuse(fault);
  }
  if (CommonSize(rm, reg, fault) == -1) return false;
  // The CL form sits one above the count-byte form, as 0F A5 follows 0F A4 for SHLD.
  SetOpcode(ins, row.Opcode + (IsCl(count) ? 1u : 0u), 2);
  SetOperandSize(ins, RegisterBytes(reg), CodeBytes(in.Code));
  SetRegField(ins, reg.Number);
  if (!SetRm(ins, rm, in, fault)) return false;
  return IsCl(count) || SetImmediate(ins, count, 1, in, fault);
}
