#pragma once
// Register names and the register-form ModRM words. All operations read the
// upper-case text in place and never change it, and never read past its NUL.
// Operands are found by position: the first is the text after the first blank,
// the second the text after the first comma (blanks and tabs skipped). A name
// is recognised from its first two or three characters alone, so 'AX,BX' is AX
// and 'ALPHA' is AL.
#include <cstdint>

enum RegisterKind : int32_t {
  Reg8 = 0,   // AL CL DL BL AH CH DH BH
  Reg16 = 1,  // AX CX DX BX SP BP SI DI
  Reg32 = 2,  // EAX ECX EDX EBX ESP EBP ESI EDI
  RegMM = 3,  // MM0-MM7 (only the first letter and the digit count)
  RegST = 4,  // ST0-ST7
  RegCR = 5,  // CR0-CR7
  RegDR = 6,  // DR0-DR7
  RegTR = 7,  // TR0-TR7
};

// A ModRM byte with opcode-bit flags; -1 means failure.
//   bits 0-2 r/m, 3-5 reg, 6-7 mod (3 for register-to-register forms)
//   bit 8  W      the operands are 16- or 32-bit: OR'd into opcode bit 0
//   bit 9  D      the reg field names the destination: OR'd into opcode bit 1
//   bit 12 Store  the store form of MOVD/MOVQ: 6E/6F become 7E/7F
using ModRMWord = int32_t;
constexpr ModRMWord kModRMW = 0x100;
constexpr ModRMWord kModRMD = 0x200;
constexpr ModRMWord kModRMStore = 0x1000;

constexpr int32_t ModRMByte(ModRMWord w) { return w & 0xFF; }
constexpr int32_t ModRMMod(ModRMWord w) { return (w >> 6) & 3; }
constexpr int32_t ModRMReg(ModRMWord w) { return (w >> 3) & 7; }
constexpr int32_t ModRMRm(ModRMWord w) { return w & 7; }
// Bits 8-15: what the general encoders OR into their opcode byte.
constexpr int32_t ModRMOpcodeBits(ModRMWord w) { return (w >> 8) & 0xFF; }

// The register named at p: its number 0-7 and (in *kind) its RegisterKind;
// -1 when p names no register (kind then untouched). "ES" is no register here.
int32_t LookupRegister(const char* p, RegisterKind* kind = nullptr);

// Segment register at p (leading blanks and tabs skipped): its number times 8
// (ES 0, CS 8, SS 16, DS 24, FS 32, GS 40: the reg field in place), or -1.
int32_t SegmentRegisterField(const char* p);

// The number of an 8-, 16- or 32-bit register named at p, or -1; these try
// only their own row. *kind (when given) is set to Reg8, Reg16, Reg32.
int32_t Reg8Code(const char* p, RegisterKind* kind = nullptr);
int32_t Reg16Code(const char* p, RegisterKind* kind = nullptr);
int32_t Reg32Code(const char* p, RegisterKind* kind = nullptr);

// Two registers of one kind ('MOV AX,BX'): mod 3, reg = first, r/m = second,
// D set, W set for Reg16/Reg32; *kind receives the kind. -1 when either
// operand is no register, there is no comma, or the kinds differ.
ModRMWord RegRegModRM(const char* text, RegisterKind* kind = nullptr);

// A 32-bit register with an MMX register, either order: mod 3, reg = the MMX
// number, r/m = the 32-bit register; Store set when the 32-bit register is
// first ('MOVD EAX,MM1' -> C8 with Store). -1 for any other pair.
ModRMWord MovdModRM(const char* text);

// A control, debug or test register with another register: mod 3, reg = the
// special register, r/m = the other; D set when the special register is first.
// *kind receives the special register's kind. -1 when there is no blank or no
// comma, either operand is no register, both are of one kind, or neither is a
// control, debug or test register. The other operand's kind is not examined.
ModRMWord SpecialRegModRM(const char* text, RegisterKind* kind = nullptr);
