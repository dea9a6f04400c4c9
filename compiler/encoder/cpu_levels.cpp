// What each processor can run beyond its mnemonics (the rows' Cpu column):
// the forms that need more than their mnemonic does (XMM registers, 32-bit
// registers, FS and GS, immediates where the 8086 took none).
#include "cpu_levels.h"

namespace {

// Takes the number x86 encodes for a segment register: ES, CS, SS and DS are 0 to 3, FS is 4 and
// GS is 5.
bool IsFsOrGs(uint8_t segmentRegister) { return segmentRegister == 4 || segmentRegister == 5; }

// Returns false in every case, so a check can record its fault and leave in one statement. The
// form and the level it needs travel packed in the fault's one number.
bool FailForm(LineFault& fault, CpuForm form, CpuLevel level) {
  SetFault(fault, kFaultCpuForm, nullptr, 0, CpuFormNumber(form, level));
  return false;
}

}  // namespace

bool CheckCpuForms(const EncodeInput& in, const Instruction& ins, LineFault& fault) {
  if (in.Cpu >= kCpu686) return true;
  bool xmm = false, registers32 = false, fsOrGs = false;
  for (int32_t i = 0; i < in.Record->Count; ++i) {
    const Operand& op = in.Record->Ops[i];
    if (op.Kind == kOperandRegister) {
      xmm = xmm || op.Class == kClassXmm;
      registers32 = registers32 || op.Class == kClassGeneral32 || op.Class == kClassControl ||
                    op.Class == kClassDebug || op.Class == kClassTest;
      fsOrGs = fsOrGs || (op.Class == kClassSegment && IsFsOrGs(op.Number));
    }
    if (op.Kind == kOperandMemory) {
      registers32 = registers32 || op.AddressSize == 4;
      fsOrGs = fsOrGs || (op.Segment != 0 && IsFsOrGs(static_cast<uint8_t>(op.Segment - 1)));
    }
  }
  // The MMX rows' XMM forms came with SSE2.
  if (xmm) return FailForm(fault, kFormXmmRegisters, kCpu686);
  if (in.Cpu >= kCpu386) return true;
  if (registers32) return FailForm(fault, kFormRegisters32, kCpu386);
  if (fsOrGs) return FailForm(fault, kFormSegmentsFsGs, kCpu386);
  if (ins.OperandPrefix) return FailForm(fault, kFormOperands32, kCpu386);
  if (ins.AddressPrefix) return FailForm(fault, kFormAddresses32, kCpu386);
  if (ins.OpcodeLength == 2 && ins.Opcode[0] == 0x0F && ins.Opcode[1] == 0xAF) {
    return FailForm(fault, kFormImulTwo, kCpu386);
  }
  // FNSTSW AX (DF E0) came with the 287.
  if (in.Cpu < kCpu286 && ins.OpcodeLength == 2 && ins.Opcode[0] == 0xDF && ins.Opcode[1] == 0xE0) {
    return FailForm(fault, kFormStatusToAx, kCpu286);
  }
  if (in.Cpu >= kCpu186 || ins.OpcodeLength != 1) return true;
  switch (ins.Opcode[0]) {
    case 0xC0:
    case 0xC1: return FailForm(fault, kFormShiftCount, kCpu186);
    case 0x68:
    case 0x6A: return FailForm(fault, kFormPushImmediate, kCpu186);
    case 0x69:
    case 0x6B: return FailForm(fault, kFormImulImmediate, kCpu186);
    default: return true;
  }
}
