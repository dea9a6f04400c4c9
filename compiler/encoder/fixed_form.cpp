// Instructions with constant bytes, AAD/AAM, the string instructions and
// port I/O.
#include "families.h"

bool EncodeFixed(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 0, fault)) return false;
  SetOpcode(ins, row.Opcode, row.OpcodeLength);
  SetOperandSize(ins, row.Size, CodeBytes(in.Code));
  return true;
}

// The operand is optional: none gives the default base, one must be an immediate that goes out as
// a single byte, and more are refused.
bool EncodeAsciiAdjust(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (in.Record->Count > 1) return Refuse(fault, kFaultInvalidOperands);
  SetOpcode(ins, row.Opcode, 1);
  if (in.Record->Count == 0) {
    // The base is ten unless written.
    ins.ImmediateSize = 1;
    ins.Immediate = 0x0A;
    return true;
  }
  if (!IsImmediate(Op(in, 0))) return Refuse(fault, kFaultNumberExpected);
  return SetImmediate(ins, Op(in, 0), 1, in, fault);
}

bool EncodeString(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 0, fault)) return false;
  // Only size 1 keeps the row's opcode; other sizes take the next one, so A4 becomes A5 for words
  // and doublewords alike, and the operand size set below tells those two apart.
  SetOpcode(ins, row.Opcode + (row.Size == 1 ? 0u : 1u), 1);
  SetOperandSize(ins, row.Size, CodeBytes(in.Code));
  return true;
}

namespace {

bool IsDx(const Operand& op) { return IsRegister(op, kClassGeneral16) && op.Number == 2; }
// Number 0 is AL, AX or EAX, depending on the register's size.
bool IsAccumulatorRegister(const Operand& op) { return IsGeneral(op) && op.Number == 0; }

}  // namespace

// IN acc,port and OUT port,acc; the port is P60, a number or DX. The
// accumulator may also come first for OUT, and alone it means DX.
bool EncodePort(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const int32_t count = in.Record->Count;
  if (count < 1 || count > 2) return Refuse(fault, kFaultInvalidOperands);
  const bool out = row.Opcode == 0xE6;
  const bool accFirst = IsAccumulatorRegister(Op(in, 0));
  // In 'OUT DX,AL' the first operand is no accumulator, so the second is taken. A lone operand
  // must itself be the accumulator.
  const Operand& acc = accFirst || count == 1 ? Op(in, 0) : Op(in, 1);
  if (!IsAccumulatorRegister(acc)) return Refuse(fault);
  // Port-first order is left to OUT; IN needs its destination first.
  if (!accFirst && !out) return Refuse(fault);
  const int32_t bytes = RegisterBytes(acc);
  const uint32_t wide = bytes == 1 ? 0 : 1;
  SetOperandSize(ins, bytes, CodeBytes(in.Code));
  if (count == 1) {
    // Adding 8 moves from the immediate-port to the DX opcodes: 'OUT AX' gives E6 + 8 + 1 = EF.
    SetOpcode(ins, row.Opcode + 8 + wide, 1);
    return true;
  }
  const Operand& port = accFirst ? Op(in, 1) : Op(in, 0);
  // DX is tested first because the check below refuses registers.
  if (IsDx(port)) {
    SetOpcode(ins, row.Opcode + 8 + wide, 1);
    return true;
  }
  if (port.Kind != kOperandPort && !IsImmediate(port)) return Refuse(fault);
  SetOpcode(ins, row.Opcode + wide, 1);
  return SetImmediate(ins, port, 1, in, fault);
}
