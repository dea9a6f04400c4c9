// What each processor can run: the oldest one an instruction needs, by its
// mnemonic, and the forms that need more than their mnemonic does (32-bit
// registers, FS and GS, immediates where the 8086 took none).
#include <cstring>

#include "cpu_levels.h"

namespace {

// MnemonicLevel scans these rows by name and asks FamilyLevel only when none matches, so a row
// here overrides its family's level. PAVGB, for instance, gets kCpu686 although its MMX family
// gives kCpu586.
struct LevelRow {
  const char* Name;
  CpuLevel Level;
};

// The mnemonics after the 8086 that their family does not place.
constexpr LevelRow kLevels[] = {
    {"BOUND", kCpu186},    {"ENTER", kCpu186},    {"INSB", kCpu186},     {"INSW", kCpu186},
    {"OUTSB", kCpu186},    {"OUTSW", kCpu186},    {"LEAV", kCpu186},     {"LEAVE", kCpu186},
    {"POPA", kCpu186},     {"PUSHA", kCpu186},
    {"ARPL", kCpu286},     {"CLTS", kCpu286},     {"LAR", kCpu286},      {"LSL", kCpu286},
    {"LGD", kCpu286},      {"LGDT", kCpu286},     {"LID", kCpu286},      {"LIDT", kCpu286},
    {"LLDT", kCpu286},     {"LMS", kCpu286},      {"LMSW", kCpu286},     {"LTR", kCpu286},
    {"SGDT", kCpu286},     {"SIDT", kCpu286},     {"SLDT", kCpu286},     {"SMS", kCpu286},
    {"SMSW", kCpu286},     {"STR", kCpu286},      {"VERR", kCpu286},     {"VERW", kCpu286},
    {"BSF", kCpu386},      {"BSR", kCpu386},      {"CDQ", kCpu386},      {"CWDE", kCpu386},
    {"INSD", kCpu386},     {"OUTSD", kCpu386},    {"IRETD", kCpu386},    {"JECXZ", kCpu386},
    {"LFS", kCpu386},      {"LGS", kCpu386},      {"LSS", kCpu386},      {"LODSD", kCpu386},
    {"STOSD", kCpu386},    {"SCASD", kCpu386},    {"MOVSD", kCpu386},    {"CMPSD", kCpu386},
    {"LOOPD", kCpu386},    {"LOOPDE", kCpu386},   {"LOOPDNE", kCpu386},  {"LOOPDNZ", kCpu386},
    {"LOOPDZ", kCpu386},   {"POPAD", kCpu386},    {"POPFD", kCpu386},    {"PUSHAD", kCpu386},
    {"PUSHFD", kCpu386},   {"ICEBP", kCpu386},    {"INT1", kCpu386},
    // The 387 came with the 386: the 8087 and 287 lack these.
    {"FCOS", kCpu386},     {"FSIN", kCpu386},     {"FSINCOS", kCpu386},  {"FPREM1", kCpu386},
    {"FUCOM", kCpu386},    {"FUCOMP", kCpu386},   {"FUCOMPP", kCpu386},
    {"CMPXCHG", kCpu486},  {"XADD", kCpu486},     {"INVD", kCpu486},     {"INVLPG", kCpu486},
    {"WBINVD", kCpu486},
    {"CPUID", kCpu586},    {"RDTSC", kCpu586},    {"RDMSR", kCpu586},    {"WRMSR", kCpu586},
    {"RSM", kCpu586},      {"CMPXCHG8B", kCpu586},
    {"FCMOVB", kCpu686},   {"FCMOVBE", kCpu686},  {"FCMOVE", kCpu686},   {"FCMOVNB", kCpu686},
    {"FCMOVNBE", kCpu686}, {"FCMOVNE", kCpu686},  {"FCMOVNU", kCpu686},  {"FCMOVU", kCpu686},
    {"FCOMI", kCpu686},    {"FCOMIP", kCpu686},   {"FUCOMI", kCpu686},   {"FUCOMIP", kCpu686},
    {"RDPMC", kCpu686},    {"SYSENTER", kCpu686}, {"SYSEXIT", kCpu686},  {"UD2", kCpu686},
    {"LFENCE", kCpu686},   {"MFENCE", kCpu686},   {"SFENCE", kCpu686},   {"PAUSE", kCpu686},
    // The MMX instructions that came with SSE and SSE2.
    {"PAVGB", kCpu686},    {"PAVGW", kCpu686},    {"PMAXSW", kCpu686},   {"PMAXUB", kCpu686},
    {"PMINSW", kCpu686},   {"PMINUB", kCpu686},   {"PMULHUW", kCpu686},  {"PSADBW", kCpu686},
    {"PADDQ", kCpu686},    {"PSUBQ", kCpu686},    {"PMULUDQ", kCpu686},
};

// The level of a whole family, for the families that came at once.
CpuLevel FamilyLevel(const MnemonicRow& row) {
  switch (row.Family) {
    case kFamilySse: return kCpu686;
    case kFamilyMmx:
    case kFamilyMovdq: return kCpu586;
    case kFamilyBswap: return kCpu486;
    case kFamilySetcc:
    case kFamilyMovx:
    case kFamilyBitTest:
    case kFamilyShiftDouble:
    case kFamilyControlMove: return kCpu386;
    // The mask drops the condition, the opcode's low four bits: 0x0F44 (CMOVE) becomes 0x0F40 and
    // needs a 686. The family's other rows get kCpu8086 here, so BSF and BSR depend on their rows
    // in kLevels.
    case kFamilyRegRm: return (row.Opcode & 0xFFF0u) == 0x0F40u ? kCpu686 : kCpu8086;  // CMOVcc
    // A later mnemonic of a family not listed above needs its own row in kLevels, or it counts as
    // an 8086 instruction.
    default: return kCpu8086;
  }
}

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

// The SSE test has to come before the scan by name, which would find the string instruction's row
// and answer kCpu386.
CpuLevel MnemonicLevel(const MnemonicRow& row) {
  // The SSE2 MOVSD and CMPSD share their names with the string instructions.
  if (row.Family == kFamilySse) return kCpu686;
  for (const LevelRow& level : kLevels) {
    if (std::strcmp(level.Name, row.Name) == 0) return level.Level;
  }
  return FamilyLevel(row);
}

// Looks first at the operands as written, then at the prefixes and opcode in ins, which must be
// filled in by then. The mnemonic's own level is not tested here.
bool CheckCpuForms(const EncodeInput& in, const Instruction& ins, LineFault& fault) {
  if (in.Cpu >= kCpu386) return true;
  bool registers32 = false, fsOrGs = false;
  for (int32_t i = 0; i < in.Record->Count; ++i) {
    const Operand& op = in.Record->Ops[i];
    if (op.Kind == kOperandRegister) {
      // Control, debug and test registers count as 32-bit ones, since they too arrived with the
      // 386 in this form.
      registers32 = registers32 || op.Class == kClassGeneral32 || op.Class == kClassControl ||
                    op.Class == kClassDebug || op.Class == kClassTest;
      fsOrGs = fsOrGs || (op.Class == kClassSegment && IsFsOrGs(op.Number));
    }
    if (op.Kind == kOperandMemory) {
      registers32 = registers32 || op.AddressSize == 4;
      // A memory operand's Segment is one more than the register number, with 0 for no override: 5
      // becomes 4, which is FS.
      fsOrGs = fsOrGs || (op.Segment != 0 && IsFsOrGs(static_cast<uint8_t>(op.Segment - 1)));
    }
  }
  // Both flags are complete before either is reported, so a line with EAX and FS gets the register
  // fault whatever the operand order.
  if (registers32) return FailForm(fault, kFormRegisters32, kCpu386);
  if (fsOrGs) return FailForm(fault, kFormSegmentsFsGs, kCpu386);
  // Catches sizes that no register shows, such as a doubleword in memory in 16-bit code.
  if (ins.OperandPrefix) return FailForm(fault, kFormOperands32, kCpu386);
  if (ins.AddressPrefix) return FailForm(fault, kFormAddresses32, kCpu386);
  // IMUL as a mnemonic passes for the 8086, so its two-operand form, 0F AF, shows only in the
  // opcode.
  if (ins.OpcodeLength == 2 && ins.Opcode[0] == 0x0F && ins.Opcode[1] == 0xAF) {
    return FailForm(fault, kFormImulTwo, kCpu386);
  }
  // The forms left to check need a 186 and have one-byte opcodes.
  if (in.Cpu >= kCpu186 || ins.OpcodeLength != 1) return true;
  switch (ins.Opcode[0]) {
    // Shifts by an immediate count. Shifts by 1 or CL use D0 to D3 and pass.
    case 0xC0:
    case 0xC1: return FailForm(fault, kFormShiftCount, kCpu186);
    case 0x68:
    case 0x6A: return FailForm(fault, kFormPushImmediate, kCpu186);
    case 0x69:
    case 0x6B: return FailForm(fault, kFormImulImmediate, kCpu186);
    default: return true;
  }
}
