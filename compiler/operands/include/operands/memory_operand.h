#pragma once
// Bracketed memory operands: 'MOV AX,[BX+4]', 'MOV [EAX+EBX*4+8],CL',
// 'MOV W.[SI],1234'. One base register, optionally "+" and a number or a
// 32-bit index register with a scale, optionally a displacement; of the 16-bit
// forms only a single base register. A minus sign before the displacement is
// a negative displacement ('[BX-2]'). The address the user wrote is either
// encoded exactly or refused (-1); it is never silently changed.
#include <cstdint>

#include "operands/registers.h"

// OperandKinds, a 32-bit word:
//   bits 0-7   address kind: 1 = 16-bit addressing, 2 = 32-bit (or SIB form)
//   bits 8-15  operand kind: RegisterKind of the register operand (0-3), or
//              from the size letter B 0, W 1, D 2
//   bits 16-23 2 in the SIB form, else 0
//   bits 24-31 4 in the immediate form (the other operand is no register)
using OperandKinds = int32_t;
constexpr int32_t kAddress16 = 1;
constexpr int32_t kAddress32 = 2;
constexpr OperandKinds kSibFormBits = 2 << 16;
constexpr OperandKinds kImmediateFormBits = 4 << 24;

constexpr int32_t AddressKind(OperandKinds k) { return k & 0xFF; }
constexpr int32_t OperandKind(OperandKinds k) { return (k >> 8) & 0xFF; }
constexpr bool IsSibForm(OperandKinds k) { return ((k >> 16) & 0xFF) == 2; }
constexpr bool IsImmediateForm(OperandKinds k) { return ((k >> 24) & 0xFF) == 4; }

// DispOrSib: in the plain form the displacement (0 when mod is 0, and 0 for
// the implicit displacement of [BP] and [EBP]); in the SIB form bits 0-7 hold
// the SIB byte (scale 6-7, index 3-5, base 0-2) and bits 8-15 the low byte of
// the displacement.
using DispOrSib = int32_t;

// Written to the caller's record only in the immediate form.
struct MemOperand {
  DispOrSib DispSib;   // offset 0
  ModRMWord ModRM;     // offset 4
  OperandKinds Kinds;  // offset 8 (bits 24-31 = 4)
  int32_t Immediate;   // offset 12
};
static_assert(sizeof(MemOperand) == 16);

// The parse's words in every form. Displacement is the displacement's full
// value: in the SIB form with mod 2 (a displacement outside 0..0x7F, or below
// -0x80 when written with '-') it is the 32-bit displacement to emit, which
// DispOrSib has no room for.
struct MemoryParse {
  ModRMWord ModRM;
  OperandKinds Kinds;
  DispOrSib DispSib;
  int32_t Displacement;
};

// Parses a line with one bracketed memory operand and one other operand (a
// register, or in the immediate form a number, sized by a size letter).
// Result: the ModRMWord (reg = the register operand's number, 0 in the
// immediate form; W, D and Store as registers.h says), or -1 when the operands
// are refused; then `record` is left untouched. Overwrites the "]" that ends a
// displacement with a blank in `text`, so the number ends there. *parse (when
// given) receives all the words. Forms:
//   16-bit base: [BX] r/m 7, [SI] 4, [DI] 5, [BP] 6 ([BP] alone: mod 1, disp 0);
//                a 16-bit base plus an index register is refused
//   32-bit base: r/m = the register ([EBP] alone: mod 1, disp 0);
//                [ESP] and [ESP+d] take the SIB form with SIB byte 0x24
//   SIB form:    [base+index*scale+disp], r/m 4; the scale applies to the
//                register it is written with ('[EAX*4+EBX]' is EBX + EAX*4);
//                EBP as base with no displacement gets mod 1, disp 0;
//                ESP as index, a 16-bit register, or a scale other than
//                1, 2, 4, 8 is refused
//   displacement: 0..0x7F (or -0x80..-1 written with '-') mod 1, else mod 2
//                (16 bits under 16-bit addressing, 32 bits under 32-bit); under
//                16-bit addressing one outside -0x8000..0xFFFF is refused
ModRMWord ParseMemoryOperand(char* text, MemOperand& record, MemoryParse* parse = nullptr);

// -1 when the text has no comma or no "["; D (0x200) when the first "[" stands
// after the first comma (the memory operand is second); else 0.
int32_t MemoryOperandOrder(const char* text);

// The first operand if it is a register, else the second: its number, and in
// *kind its RegisterKind, in *sizeFlag W for Reg16/Reg32 and 0 for Reg8/RegMM.
// -1 when neither operand is a register, or the register found first is an
// x87, control, debug or test register.
int32_t RegisterOperand(const char* text, RegisterKind* kind = nullptr, int32_t* sizeFlag = nullptr);

// 0: no "+" in the text; 1: the text after the first "+" (blanks skipped) is no
// register; 2: it is a 32-bit register; -1: it is any other register.
int32_t IndexKind(const char* text);

// The size letter just before the first "." ('MOV W.[SI],1'): B -> 0, W and D
// -> W (0x100); *operandKind receives 0, 1 or 2. -1 for any other character
// or no "." (or a "." at the very start).
int32_t SizeLetter(const char* text, int32_t* operandKind = nullptr);

// The segment-override prefix for a segment register written just before the
// first ":" ('MOV AX,ES:[DI]'): CS 2E, DS 3E, ES 26, FS 64, GS 65, SS 36; -1 when
// there is no ":" or the two characters before it name no segment register.
int32_t SegmentOverridePrefix(const char* text);

// Writes what follows the opcode for a parsed memory operand: the ModRM byte
// `modrm` (the parse's low byte, possibly OR'd with an opcode extension by the
// caller), the SIB byte and the displacement (little-endian). Result: the
// number of bytes written (at most 7), or -1 when `room` is too small.
int32_t WriteAddressBytes(uint8_t* dst, int32_t room, int32_t modrm, const MemoryParse& parse);
