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
  kFamilyJcc,            // Digit: condition 0-F
  kFamilyJmp,
  kFamilyCall,
  kFamilyLoop,           // Opcode E0/E1/E2, E3 (JCXZ); Size: counter size, 0 = code size
  kFamilyRet,            // Opcode: C3 (near) or CB (far); Flags kRowCountAlways for RETN
  kFamilyInt,
  kFamilyEnter,
  kFamilyAsciiAdjust,    // Opcode D4/D5
  kFamilyString,         // Opcode: the byte form; Size: 1, 2 or 4
  kFamilyPort,           // Opcode E4 (IN) or E6 (OUT)
  kFamilyBitTest,        // Digit 4-7
  kFamilyRegRm,          // reg <- r/m: Opcode (BSF BSR LAR LSL CMOVcc)
  kFamilyRmReg,          // r/m <- reg: Opcode with its byte form (XADD CMPXCHG), Flags for ARPL
  kFamilyMovx,           // MOVZX MOVSX: Opcode of the byte-source form
  kFamilySetcc,          // Digit: condition
  kFamilyRmGroup,        // one r/m operand: Opcode and Digit (SLDT ... INVLPG, CMPXCHG8B)
  kFamilyBswap,
  kFamilyLoadFar,        // LDS LES LFS LGS LSS, BOUND: Opcode
  kFamilyControlMove,    // LMSD (0F 22) SMSD (0F 20): CR0 with a 32-bit register
  kFamilyFpu,            // x87: Digit is the x87 form kind (fpu.cpp)
  kFamilyMmx,            // mm, mm/m64 or xmm, xmm/m128 (66): Opcode; Digit and Group: the immediate-shift form
  kFamilyMovdq,          // MOVD (Opcode 6E) MOVQ (6F), with MMX or XMM registers
  kFamilySse,            // SSE and SSE2: Digit is the form kind (sse_forms.h)
  kFamilyData,           // DB DW DD DQ DT: Size
  kFamilyAlign,          // ALIGN n, EVEN (Size 2): pads with NOP
  kFamilyTimes,          // TIMES n statement
  kFamilyUnsupported,    // what the dialect leaves out
};

// Row flags.
constexpr uint8_t kRowMemoryOnly = 1;   // no register operand (LGDT)
constexpr uint8_t kRowDirect32 = 4;     // a bare [NAME] keeps the 32-bit direct form
constexpr uint8_t kRowWordOnly = 8;     // the operand is 16-bit whatever the code size
constexpr uint8_t kRowCountAlways = 32; // a count is written even when none is given (RETN: C2 00 00)

struct MnemonicRow {
  const char* Name;
  uint8_t Family;
  uint8_t Digit;
  uint8_t Size;
  uint8_t Flags;
  uint32_t Opcode;
  uint8_t OpcodeLength;
  uint8_t Group = 0;  // an MMX shift's immediate form: its opcode byte after 0F (71, 72, 73)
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
