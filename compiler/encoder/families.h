#pragma once
// The instruction families: each mnemonic is a row of the table
// (mnemonic_table.cpp) naming its family and the family's parameters; each
// family matches the operand record against its forms and describes the one
// instruction it finds, or gives the most specific reason it found none.
#include <cstdint>

#include "instruction.h"

enum Family : uint8_t {
  kFamilyFixed,          // constant bytes; Size: operand size the bytes imply (0, 2, 4)
  kFamilyAlu,            // ADD OR ADC SBB AND SUB XOR CMP: Digit
  kFamilyTest,
  kFamilyXchg,
  kFamilyMov,
  kFamilyLea,
  kFamilyUnary,          // NOT NEG MUL IMUL DIV IDIV: Digit (F6/F7 group)
  kFamilyIncDec,         // Digit 0 INC, 1 DEC
  kFamilyShift,          // ROL ROR RCL RCR SHL SAL SHR SAR: Digit
  kFamilyShiftDouble,    // SHLD SHRD: Opcode of the immediate form
  kFamilyPush,
  kFamilyPop,
  kFamilyJcc,            // Condition
  kFamilyJmp,
  kFamilyCall,
  kFamilyLoop,           // Opcode E0/E1/E2, E3 (JCXZ); Size: counter size, 0 = code size
  kFamilyRet,            // Opcode: C3 (near) or CB (far); kRowCountAlways for RETN
  kFamilyInt,
  kFamilyEnter,
  kFamilyAsciiAdjust,    // Opcode D4/D5
  kFamilyString,         // Opcode: the byte form; Size: 1, 2 or 4
  kFamilyPort,           // Opcode E4 (IN) or E6 (OUT)
  kFamilyBitTest,        // Digit 4-7
  kFamilyRegRm,          // reg <- r/m: Opcode (BSF BSR LAR LSL CMOVcc)
  kFamilyRmReg,          // r/m <- reg: Opcode with its byte form (XADD CMPXCHG), kRowWordOnly for ARPL
  kFamilyMovx,           // MOVZX MOVSX: Opcode of the byte-source form
  kFamilySetcc,          // Condition
  kFamilyRmGroup,        // one r/m operand: Opcode and Digit (SLDT ... INVLPG, CMPXCHG8B, FXSAVE)
  kFamilyBswap,
  kFamilyLoadFar,        // LDS LES LFS LGS LSS, BOUND: Opcode
  kFamilyControlMove,    // LMSD (0F 22) SMSD (0F 20): CR0 with a 32-bit register
  kFamilyFpu,            // x87: Form (FpuKind) and X87
  kFamilyMmx,            // mm, mm/m64 or xmm, xmm/m128 (66): Opcode; ShiftOpcode and Digit: the immediate-shift form
  kFamilyMovdq,          // MOVD (Opcode 6E) MOVQ (6F), with MMX or XMM registers
  kFamilySse,            // SSE and SSE2: Form (SseForm), Size of the memory operand
  kFamilyData,           // DB DW DD DQ DT: Size
  kFamilyAlign,          // ALIGN n, EVEN (Size 2): pads with NOP
  kFamilyTimes,          // TIMES n statement
  kFamilyUnsupported,    // what the dialect leaves out
};

// Row flags.
constexpr uint8_t kRowMemoryOnly = 1;    // no register operand (LGDT)
constexpr uint8_t kRowDirect32 = 2;      // a bare [NAME] keeps the 32-bit direct form
constexpr uint8_t kRowWordOnly = 4;      // the operand is 16-bit whatever the code size
constexpr uint8_t kRowCountAlways = 8;   // a count is written even when none is given (RETN: C2 00 00)
constexpr uint8_t kRowOnMmx = 16;        // an SSE form's vector registers are MMX registers (PSHUFW, MOVNTQ)
constexpr uint8_t kRowLock = 32;         // LOCK may go before it, with a memory destination
constexpr uint8_t kRowWait = 64;         // the waiting form of an x87 control instruction (FINIT, not FNINIT)

// A row names its level: one left out would be taken for the 8086's.
constexpr CpuLevel kCpuNotGiven = static_cast<CpuLevel>(-1);

// One mnemonic. Each family reads the fields its comment above names; the
// others stay 0.
struct MnemonicRow {
  const char* Name;
  uint8_t Family;
  // The oldest processor that runs the mnemonic (its x87 included); forms
  // that need a later one (32-bit operands, FSTSW AX, ...) are checked by
  // their own rule (cpu_levels.cpp).
  CpuLevel Cpu = kCpuNotGiven;
  uint32_t Opcode = 0;        // 0F xx is written F xx, with its mandatory 66/F2/F3 before it
  uint8_t OpcodeLength = 0;
  uint8_t Digit = 0;          // the ModRM reg field (/digit)
  uint8_t Condition = 0;      // a conditional jump's or SETcc's condition, 0-F
  uint8_t Form = 0;           // the family's form kind: FpuKind (fpu_forms.h), SseForm (sse_forms.h)
  uint8_t Predicate = 0;      // the immediate of an SSE compare (CMPLTPS: 1)
  uint8_t Size = 0;
  uint8_t ShiftOpcode = 0;    // an MMX shift's immediate form: its opcode byte after 0F (71, 72, 73)
  uint8_t Flags = 0;          // kRow...
  uint32_t X87 = 0;           // an x87 row's forms, packed by PackFpu (fpu_forms.h)
};

// The index of the row of a whole word of `length` characters, or -1.
int32_t FindMnemonic(const char* word, int32_t length);
const MnemonicRow& MnemonicRowAt(int32_t index);
// The row a mnemonic takes when operands follow it: another one for the words
// that name two instructions (MOVSD, CMPSD), else the row itself.
const MnemonicRow* FindOperandForm(const MnemonicRow& row);

using FamilyEncoder = bool (*)(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);

bool EncodeFixed(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeAlu(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeTest(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeXchg(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeMov(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeLea(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeUnary(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeIncDec(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeShift(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeShiftDouble(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodePush(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodePop(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeJcc(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeJmp(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeCall(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeLoop(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeRet(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeInt(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeEnter(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeAsciiAdjust(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeString(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodePort(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeBitTest(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeRegRm(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeRmReg(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeMovx(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeSetcc(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeRmGroup(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeBswap(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeLoadFar(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeControlMove(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeFpu(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeMmx(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeMovdq(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);
bool EncodeSse(const MnemonicRow&, const EncodeInput&, Instruction&, LineFault&);

// Shared shape checks: the record has exactly n operands.
inline bool OperandCount(const EncodeInput& in, int32_t n, LineFault& fault) {
  if (in.Record->Count == n) return true;
  SetFault(fault, kFaultInvalidOperands);
  return false;
}
inline const Operand& Op(const EncodeInput& in, int32_t i) { return in.Record->Ops[i]; }
inline bool Refuse(LineFault& fault, int32_t code = kFaultInvalidCombination) {
  SetFault(fault, code);
  return false;
}
