// The x87 family. A row's Digit names the form kind and its Opcode packs the
// kind's bytes (fpu_forms.h). Memory operands follow the one-operand
// conventions: no size letter or D. is the 32-bit form, FW. adds 4 to the
// first opcode byte (64-bit real, 16-bit integer) and, as it always has, 0x66
// in 32-bit code; Q. on a real-number form and W. on an integer form name the
// same wide form without that prefix; Q. and T. select the 64-bit integer and
// the 80-bit forms.
#include "families.h"
#include "fpu_forms.h"

namespace {

bool IsStack(const Operand& op) { return IsRegister(op, kClassStack); }

void RegisterForm(Instruction& ins, uint32_t twoBytes, int32_t i) { SetOpcode(ins, twoBytes + static_cast<uint32_t>(i), 2); }

// A memory operand with the first opcode byte and the /digit; the marker was
// checked by the caller.
bool MemoryForm(uint32_t first, int32_t digit, const Operand& mem, const EncodeInput& in, Instruction& ins,
                LineFault& fault) {
  SetOpcode(ins, first, 1);
  if (mem.Marker == kMarkerFpuWide && CodeBytes(in.Code) == 4) ins.OperandPrefix = 0x66;
  SetRegField(ins, digit);
  ins.SizePrefixFirst = mem.AddressSize == 0 && mem.Label ? 0 : 1;
  return SetRmMemory(ins, mem, in, fault, true);
}

// ST(i) from the operands ST(i), 'ST,ST(i)' or none (ST(1) when allowed).
// *reverse is set for 'ST(i),ST', the form with ST(i) as destination.
bool StackOperand(const EncodeInput& in, bool allowNone, bool allowReverse, int32_t* i, bool* reverse,
                  LineFault& fault) {
  const int32_t count = in.Record->Count;
  *reverse = false;
  if (count == 0 && allowNone) return *i = 1, true;
  if (count == 0) return Refuse(fault, kFaultInvalidOperands);
  if (count == 1 && IsStack(Op(in, 0))) return *i = Op(in, 0).Number, true;
  if (count == 2 && IsStack(Op(in, 0)) && IsStack(Op(in, 1))) {
    if (Op(in, 0).Number == 0) return *i = Op(in, 1).Number, true;
    if (allowReverse && Op(in, 1).Number == 0) return *reverse = true, *i = Op(in, 0).Number, true;
  }
  return Refuse(fault);
}

// The wide form (4 added to the first opcode byte): FW., or the letter that
// can only mean it: Q. for a 64-bit real, W. for a 16-bit integer.
bool IsWide(const Operand& mem, bool real) {
  return mem.Marker == kMarkerFpuWide || mem.Marker == (real ? kMarkerQword : kMarkerWord);
}

// The letters of the 32-bit and the wide form.
bool ShortOrWide(const Operand& mem, bool real) {
  return mem.Marker == kMarkerNone || mem.Marker == kMarkerDword || IsWide(mem, real);
}

bool SingleMemory(const EncodeInput& in, LineFault& fault) {
  if (in.Record->Count != 1) return Refuse(fault, kFaultInvalidOperands);
  return IsMemory(Op(in, 0)) ? true : Refuse(fault);
}

// FADD FMUL FCOM FCOMP FSUB FSUBR FDIV FDIVR.
bool FpuArithmetic(const FpuForms& f, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  int32_t i = 0;
  bool reverse = false;
  // D8 /d for 32-bit reals, DC /d for FW.; D8 C0+8d+i, DC for ST(i),ST
  // (where the subtract and divide forms trade places).
  if (in.Record->Count == 1 && IsMemory(Op(in, 0))) {
    const Operand& mem = Op(in, 0);
    if (!ShortOrWide(mem, true)) return Refuse(fault, kFaultSizeMismatch);
    return MemoryForm(IsWide(mem, true) ? 0xDC : 0xD8, f.Digit, mem, in, ins, fault);
  }
  const bool compare = f.Digit == 2 || f.Digit == 3;
  if (!StackOperand(in, compare, !compare, &i, &reverse, fault)) return false;
  const int32_t digit = reverse && f.Digit >= 4 ? f.Digit ^ 1 : f.Digit;
  RegisterForm(ins, (reverse ? 0xDCC0u : 0xD8C0u) + static_cast<uint32_t>(digit) * 8u, i);
  return true;
}

// FLD FST FSTP FILD FIST FISTP FBLD FBSTP: a register form (when the row
// has one), the 32-bit/FW. memory forms (when it has a digit), and the
// Q./T. form (when it has a long digit).
bool FpuLoadStore(const FpuForms& f, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  if (in.Record->Count == 1 && IsStack(Op(in, 0)) && f.Register != 0) {
    RegisterForm(ins, f.Register, Op(in, 0).Number);
    return true;
  }
  if (!SingleMemory(in, fault)) return false;
  const Operand& mem = Op(in, 0);
  // FLD FST FSTP load and store reals (first byte D9), the others integers.
  const bool real = f.First == 0xD9;
  // FBLD and FBSTP have one size, so the letter may be left out.
  const bool onlyLong = f.First == 0 && mem.Marker == kMarkerNone;
  const bool longForm = mem.Marker == kMarkerTbyte || (mem.Marker == kMarkerQword && !real);
  if (longForm || onlyLong) {
    if (f.LongFirst == 0 || (!onlyLong && mem.Marker != f.LongMarker)) return Refuse(fault, kFaultSizeMismatch);
    return MemoryForm(f.LongFirst, f.LongDigit, mem, in, ins, fault);
  }
  if (f.First == 0 || !ShortOrWide(mem, real)) return Refuse(fault, kFaultSizeMismatch);
  return MemoryForm(f.First + (IsWide(mem, real) ? 4u : 0u), f.Digit, mem, in, ins, fault);
}

}  // namespace

bool EncodeFpu(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const FpuForms f = UnpackFpuForms(row.X87);
  int32_t i = 0;
  bool reverse = false;
  switch (row.Form) {
    case kFpuArithmetic:
      return FpuArithmetic(f, in, ins, fault);
    case kFpuPopArithmetic:
      if (in.Record->Count == 2 && !(IsStack(Op(in, 1)) && Op(in, 1).Number == 0)) return Refuse(fault);
      if (in.Record->Count == 0) i = 1;
      else if (IsStack(Op(in, 0))) i = Op(in, 0).Number;
      else return Refuse(fault);
      RegisterForm(ins, f.Register, i);
      return true;
    case kFpuIntegerArithmetic: {
      if (!SingleMemory(in, fault)) return false;
      const Operand& mem = Op(in, 0);
      if (!ShortOrWide(mem, false)) return Refuse(fault, kFaultSizeMismatch);
      return MemoryForm(IsWide(mem, false) ? 0xDE : 0xDA, f.Digit, mem, in, ins, fault);
    }
    case kFpuLoadStore:
      return FpuLoadStore(f, in, ins, fault);
    case kFpuStackRegister:
      // FXCH, FUCOM, FUCOMP, FFREE: ST(i), 'ST,ST(i)', or none for ST(1).
      if (!StackOperand(in, f.Digit != 0, false, &i, &reverse, fault)) return false;
      RegisterForm(ins, f.Register, i);
      return true;
    case kFpuCompareMove:
      // FCOMI FCOMIP FUCOMI FUCOMIP FCMOVcc: ST,ST(i) or ST(i).
      if (!StackOperand(in, false, false, &i, &reverse, fault)) return false;
      RegisterForm(ins, f.Register, i);
      return true;
    case kFpuControl:
      // Environment and control words: one memory operand of one size, no letter.
      if (!SingleMemory(in, fault)) return false;
      if (Op(in, 0).Marker != kMarkerNone) return Refuse(fault, kFaultSizeMismatch);
      return MemoryForm(f.First, f.Digit, Op(in, 0), in, ins, fault);
    case kFpuStatusWord:
      if (in.Record->Count == 1 && IsRegister(Op(in, 0), kClassGeneral16) && Op(in, 0).Number == 0) {
        SetOpcode(ins, 0xDFE0, 2);
        return true;
      }
      if (!SingleMemory(in, fault)) return false;
      if (Op(in, 0).Marker != kMarkerNone) return Refuse(fault, kFaultSizeMismatch);
      return MemoryForm(0xDD, 7, Op(in, 0), in, ins, fault);
    default:
      return Refuse(fault);
  }
}
