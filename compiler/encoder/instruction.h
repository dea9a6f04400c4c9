#pragma once
// One instruction as the encoders describe it and the emitter writes it:
// prefixes, opcode, ModRM, SIB, displacement, immediates. The encoders never
// write bytes themselves.
#include <cstdint>

#include "encoder/asm_line_context.h"
#include "operands/operand_record.h"
#include "operands/syntax_family.h"

struct Instruction {
  uint8_t RepeatOrLock;      // F0, F2 or F3 written on the line; 0 none
  uint8_t AddressPrefix;     // 0x67 or 0
  uint8_t OperandPrefix;     // 0x66 or 0
  uint8_t SegmentPrefix;     // 26 2E 36 3E 64 65 or 0
  uint8_t SizePrefixFirst;   // write 0x66 before 0x67 (the one-operand family's order)
  uint8_t SegmentFirst;      // write the segment override before 0x66 and 0x67
  uint8_t Opcode[3];
  uint8_t OpcodeLength;
  uint8_t HasModRM;
  uint8_t ModRM;
  uint8_t HasSib;
  uint8_t Sib;
  uint8_t DisplacementSize;  // 0, 1, 2 or 4
  int32_t Displacement;
  uint8_t ImmediateSize;     // 0, 1, 2 or 4
  uint8_t Relative;          // the immediate is Target relative to the next instruction
  uint8_t RelativeChecked;   // a rel8 that must reach its target (pass 2): kReach...
  // A jump that may be short: its rel8 opcode, tried first when the target is
  // in reach (or not known yet); 0 none.
  uint8_t ShortOpcode;
  uint8_t TargetUnknown;     // pass 1 does not know the target yet
  uint8_t SizeFromNames;     // a shortened form was chosen by a name's value
  uint32_t Target;
  uint32_t Immediate;
  uint8_t SecondImmediateSize;
  uint32_t SecondImmediate;  // ENTER's level, a far pointer's segment
};

// How a rel8 that must reach its target fails when it does not.
enum RelativeReach : uint8_t { kReachAny = 0, kReachShort = 1, kReachShort8086 = 2 };

// Which values an encoder may write in their shortest form.
enum Shortening : uint8_t {
  kShortenNone = 0,     // the dialect's fixed widths
  kShortenAll = 1,      // every value by its size now; an unknown one is taken as small
  kShortenNumbers = 2,  // only values that read no name (the line settled at its long form)
};

// What a family encoder works from.
struct EncodeInput {
  const OperandRecord* Record;
  CodeSize Code;     // 16- or 32-bit code
  uint32_t Address;  // the line's address
  int32_t Pass;
  CpuLevel Cpu;
  Shortening Shorten;
  uint8_t ShortJumps;  // kShort...: the jumps without SHORT or NEAR that start short
  const FamilyRules* Rules;  // the encodings where the family chooses its own
};

// Which jumps may start short and grow: all of them when shortened (not
// under -O1), and the family's conditional jumps whatever the shortening.
constexpr uint8_t kShortConditional = 1;
constexpr uint8_t kShortJmp = 2;

// The value of `op` may be written in its shortest form: never an address,
// which moves with the code (as nasm keeps a label's address at full width).
inline bool MayShorten(const Operand& op, const EncodeInput& in) {
  return (in.Shorten == kShortenAll && !(op.Label & kLabelAddress)) || (in.Shorten == kShortenNumbers && !op.Label);
}
// The form chosen for `op` depends on a name's value, so on the layout.
inline void NoteShortenedName(Instruction& ins, const Operand& op, const EncodeInput& in) {
  if (op.Label && MayShorten(op, in)) ins.SizeFromNames = 1;
}
// A value that may be shortened fits a sign-extended byte (an unknown one is
// taken to fit; a later pass grows it when it does not). `bytes` is the
// operand's size: FFFF is -1 for a 16-bit operand.
bool FitsSignedByte(const Operand& op, int32_t bytes);
// 32-bit addressing in 16-bit code for a bare [NAME] in the families that
// have always spelled it so; not when shortening or below the 386.
inline bool KeepDirect32(const EncodeInput& in) { return in.Shorten == kShortenNone && in.Cpu >= kCpu386; }

// Writes the instruction to the line's bytes: lock or repeat prefix, then
// 0x67, 0x66 (or 0x66, 0x67) and the segment override (or the segment first),
// opcode, ModRM, SIB,
// displacement, immediates. False with a reason when a relative target is out
// of reach or the image has no room.
bool EmitInstruction(AsmLineContext& ctx, const Instruction& ins);

// --- building blocks for the family encoders -------------------------------

void SetOpcode(Instruction& ins, uint32_t opcode, int32_t length);
// One opcode byte after any 0F escape: adds `value` to the last byte.
void AddToOpcode(Instruction& ins, uint32_t value);
// 0x66 when an operand of `bytes` (2 or 4) differs from the code size.
void SetOperandSize(Instruction& ins, int32_t bytes, int32_t codeBytes);
// The ModRM reg field: a register number or a /digit.
void SetRegField(Instruction& ins, int32_t reg);
// A register in the r/m field (mod 3).
void SetRmRegister(Instruction& ins, int32_t reg);
// A memory operand in the r/m field, with its SIB byte, displacement, 0x67 and
// segment override. `direct32` keeps the long form a bare [NAME] has in the
// one-operand family: 32-bit addressing even in 16-bit code.
bool SetRmMemory(Instruction& ins, const Operand& mem, const EncodeInput& in, LineFault& fault,
                 bool direct32 = false);
// A register or memory operand in the r/m field.
bool SetRm(Instruction& ins, const Operand& op, const EncodeInput& in, LineFault& fault);
// An immediate of `bytes` (1, 2 or 4) from an operand; fails when its value
// does not fit (a label's value is checked in pass 2 only).
bool SetImmediate(Instruction& ins, const Operand& op, int32_t bytes, const EncodeInput& in, LineFault& fault);
// The value fits `bytes` (1 or 2) unsigned or signed, or -1: a signed byte,
// a short jump's reach. Inline: the passes that only find sizes ask it of
// every jump.
inline bool FitsIn(int32_t value, int32_t bytes) {
  switch (bytes) {
    case -1: return value >= -0x80 && value <= 0x7F;
    case 1: return value >= -0x80 && value <= 0xFF;
    case 2: return value >= -0x8000 && value <= 0xFFFF;
    default: return true;
  }
}

// Operand classification used by every family.
inline bool IsGeneral(const Operand& op) {
  return op.Kind == kOperandRegister &&
         (op.Class == kClassGeneral8 || op.Class == kClassGeneral16 || op.Class == kClassGeneral32);
}
inline bool IsRegister(const Operand& op, uint8_t cls) { return op.Kind == kOperandRegister && op.Class == cls; }
inline bool IsMemory(const Operand& op) { return op.Kind == kOperandMemory; }
inline bool IsImmediate(const Operand& op) { return op.Kind == kOperandImmediate; }
inline bool IsRm(const Operand& op) { return IsGeneral(op) || IsMemory(op); }
// Bytes of a general register (1, 2, 4), else 0.
inline int32_t RegisterBytes(const Operand& op) {
  return op.Kind == kOperandRegister ? RegisterClassSize(static_cast<RegisterClass>(op.Class)) : 0;
}

// The size of a register or memory operand: the register's, the marker's, or
// `fallback` when neither gives one. 0 when unknown.
int32_t OperandBytes(const Operand& op, int32_t fallback = 0);
// The size two operands share; records "mismatch in operand sizes" and gives
// -1 when they disagree, 0 when neither knows.
int32_t CommonSize(const Operand& a, const Operand& b, LineFault& fault);
