#pragma once
// Entry points of the instruction-class encoders, one per mnemonic family, as
// the mnemonic dispatch (mnemonic_dispatch.cpp) calls them.
//
// Every entry point follows one result protocol:
//   -1   the line fails (the dispatch then sets Error = -1 in the context);
//   any other value: success, possibly with nothing emitted.
//   EncodeTwoOperand also returns -3 for a register pair of a kind it does not
//   encode (nothing emitted); -3 is not a failure.
// Bytes are appended to ctx.Bytes from ctx.ByteCount on and counted in
// ctx.ByteCount. Each encoder works on a private copy of the context and copies
// it back on a normal exit; the failure exits that drop what they appended do
// so by not copying back.
//
// The line is upper case, NUL-terminated, without leading blanks or comment,
// in a buffer of kLineBufferSize bytes with zeros behind the text; encoders may
// overwrite characters of it (a ',' ']' or ')' becomes a blank so that a
// number ends there). The first operand is the text after the first blank,
// the second the text after the first comma.
//
// The dispatch calls no encoder while ctx.Mode is neither 1 nor 2 (an invalid
// BITS value): such a line fails before it reaches the encoder. The one
// exception is EncodeFpu, which recognises its own mnemonics (see below).
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// Size of the buffer that holds one source line (1,023 characters and a NUL).
constexpr int32_t kLineBufferSize = 1024;

// An opcode form of 1 to 4 bytes, emitted most significant byte first.
// Length 0: the mnemonic has no such form.
struct OpcodeForm {
  uint32_t Value;
  int32_t Length;
};

// The opcode forms of one two-operand mnemonic.
struct TwoOperandForms {
  int32_t RmOpcode;         // register/memory form, D and W clear; -1: none
  OpcodeForm AccImm8Form;   // AL, imm8
  OpcodeForm RegImm8Form;   // r8, imm8; register number OR'd into the last byte
  OpcodeForm AccImmForm;    // AX/EAX, imm16/imm32
  OpcodeForm RegImmForm;    // r16/r32, imm16/imm32; register number OR'd in
  OpcodeForm MemImmForm;    // memory, imm: opcode (high byte), ModRM reg bits (low byte)
};

inline constexpr TwoOperandForms kAddForms = {0x00, {0x04, 1}, {0x80C0, 2}, {0x05, 1}, {0x81C0, 2}, {0, 0}};
inline constexpr TwoOperandForms kOrForms = {0x08, {0x0C, 1}, {0x80C8, 2}, {0x0D, 1}, {0x81C8, 2}, {0, 0}};
inline constexpr TwoOperandForms kAdcForms = {0x10, {0x14, 1}, {0x80D0, 2}, {0x15, 1}, {0x81D0, 2}, {0, 0}};
inline constexpr TwoOperandForms kAndForms = {0x20, {0x24, 1}, {0x80E0, 2}, {0x25, 1}, {0x81E0, 2}, {0, 0}};
inline constexpr TwoOperandForms kSubForms = {0x28, {0x2C, 1}, {0x80E8, 2}, {0x2D, 1}, {0x81E8, 2}, {0, 0}};
inline constexpr TwoOperandForms kXorForms = {0x30, {0x34, 1}, {0x80F0, 2}, {0x35, 1}, {0x81F0, 2}, {0, 0}};
inline constexpr TwoOperandForms kCmpForms = {0x38, {0x3C, 1}, {0x80F8, 2}, {0x3D, 1}, {0x81F8, 2}, {0, 0}};
inline constexpr TwoOperandForms kTestForms = {-1, {0xA8, 1}, {0xF6C0, 2}, {0xA9, 1}, {0xF7C0, 2}, {0, 0}};
inline constexpr TwoOperandForms kXchgForms = {0x86, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
inline constexpr TwoOperandForms kMovForms = {0x88, {0xB0, 1}, {0xB0, 1}, {0xB8, 1}, {0xB8, 1}, {0xC600, 2}};
inline constexpr TwoOperandForms kLeaForms = {0x8D, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};

// The opcode forms of one one-operand mnemonic. The register number is added
// to RegForm; MemForm has mod 0 and the /digit in its reg field, and the
// encoder adds the r/m and mod bits. Length 0: no such form.
struct OneOperandForms {
  OpcodeForm RegForm;
  OpcodeForm MemForm;
};

inline constexpr OneOperandForms kIncForms = {{0x40, 1}, {0xFF00, 2}};
inline constexpr OneOperandForms kDecForms = {{0x48, 1}, {0xFF08, 2}};
inline constexpr OneOperandForms kNotForms = {{0xF7D0, 2}, {0xF710, 2}};
inline constexpr OneOperandForms kNegForms = {{0xF7D8, 2}, {0xF718, 2}};
inline constexpr OneOperandForms kMulForms = {{0xF7E0, 2}, {0xF720, 2}};
inline constexpr OneOperandForms kImulForms = {{0xF7E8, 2}, {0xF728, 2}};
inline constexpr OneOperandForms kDivForms = {{0xF7F0, 2}, {0xF730, 2}};
inline constexpr OneOperandForms kIdivForms = {{0xF7F8, 2}, {0xF738, 2}};
inline constexpr OneOperandForms kPushForms = {{0x50, 1}, {0xFF30, 2}};
inline constexpr OneOperandForms kPopForms = {{0x58, 1}, {0x8F00, 2}};
inline constexpr OneOperandForms kBswapForms = {{0x0FC8, 2}, {0, 0}};
inline constexpr OneOperandForms kLgdtForms = {{0, 0}, {0x0F0110, 3}};
inline constexpr OneOperandForms kLidtForms = {{0, 0}, {0x0F0118, 3}};
inline constexpr OneOperandForms kLmswForms = {{0x0F01F0, 3}, {0, 0}};
inline constexpr OneOperandForms kLmsdForms = {{0x0F22C0, 3}, {0, 0}};
inline constexpr OneOperandForms kSmswForms = {{0x0F01E0, 3}, {0, 0}};
inline constexpr OneOperandForms kSmsdForms = {{0x0F20C0, 3}, {0, 0}};
inline constexpr OneOperandForms kJmpIndirectForms = {{0, 0}, {0xFF20, 2}};

// ---- Fixed-form, string and stack-frame instructions ----------------------

// A constant instruction of 1 or 2 bytes (value emitted high byte first);
// anything after the mnemonic is ignored. NOP 90, EMMS 0F77, ...
int32_t EncodeConstant(AsmLineContext& ctx, char* line, uint32_t value, int32_t length);
// AAD (opcode D5) and AAM (D4): the opcode, then 0A or the number after the blank.
int32_t EncodeAsciiAdjust(AsmLineContext& ctx, char* line, uint8_t opcode);
// INT n: CD and the number's low byte.
int32_t EncodeInt(AsmLineContext& ctx, char* line);
// ENTER size,level: C8 iw ib.
int32_t EncodeEnter(AsmLineContext& ctx, char* line);
// The RET family: opcode C3 (RET), CB (RETF) or C2 (RETN, with its count).
// The encoder applies the fifth-character 'D' rule itself.
int32_t EncodeRet(AsmLineContext& ctx, char* line, uint8_t opcode);
// PUSHA/POPA/PUSHF/POPF and their D forms: opcode 60, 61, 9C or 9D; size is the
// instruction's operand size in the coding of Mode (1 = 16-bit, 2 = 32-bit),
// and 0x66 goes first when it differs from the code size.
int32_t EncodeStackFlags(AsmLineContext& ctx, char* line, uint8_t opcode, int32_t size);
// MOVSx (A4), LODSx (AC), STOSx (AA), CMPSB (A6): the opcode for the size
// letter B in the fifth character, opcode + 1 for W and D.
int32_t EncodeString(AsmLineContext& ctx, char* line, uint8_t byteOpcode);
// REP and every mnemonic that begins with REP: F3 and the string word after it.
int32_t EncodeRep(AsmLineContext& ctx, char* line);

// ---- Two-operand encoder --------------------------------------------------

// ADD, OR, ADC, AND, SUB, XOR, CMP with their forms above.
int32_t EncodeTwoOperand(WorkbenchState& state, AsmLineContext& ctx, char* line, const TwoOperandForms& forms);
// MOV: the control-register form, the general form with kMovForms, then the
// segment-register form.
int32_t EncodeMov(WorkbenchState& state, AsmLineContext& ctx, char* line);
// MOVD: 0F 6E / 0F 7E between an MMX register and a 32-bit register.
int32_t EncodeMovd(AsmLineContext& ctx, char* line);
// LEA: the memory form with opcode 8D.
int32_t EncodeLea(WorkbenchState& state, AsmLineContext& ctx, char* line);
// BTS (opcode AB) and BTR (B3): 0F, the opcode, a register-pair ModRM.
int32_t EncodeBitTest(AsmLineContext& ctx, char* line, uint8_t opcode);
// TEST and XCHG: EncodeTwoOperand with kTestForms / kXchgForms and whatever
// forms of their own they add.
int32_t EncodeTest(WorkbenchState& state, AsmLineContext& ctx, char* line);
int32_t EncodeXchg(WorkbenchState& state, AsmLineContext& ctx, char* line);

// ---- One-operand encoder --------------------------------------------------

// INC, DEC, NOT, NEG, MUL, IMUL, DIV, IDIV, BSWAP, LGDT, LIDT, LMSW, LMSD, SMSW,
// SMSD, the indirect JMP and the x87 memory forms. Fails with nothing appended.
int32_t EncodeOneOperand(WorkbenchState& state, AsmLineContext& ctx, char* line, const OneOperandForms& forms);
// PUSH and POP: the one-operand forms, then segment registers (and for PUSH the
// sized immediates).
int32_t EncodePush(WorkbenchState& state, AsmLineContext& ctx, char* line);
int32_t EncodePop(WorkbenchState& state, AsmLineContext& ctx, char* line);

// ---- Jumps, calls and loops -----------------------------------------------

// A conditional jump; opcode is the short form 70..7F of its condition.
int32_t EncodeJcc(AsmLineContext& ctx, char* line, uint8_t opcode, WorkbenchState& state);
// A direct JMP (short with "$", far, or near). The dispatch tries the indirect
// form (EncodeOneOperand with kJmpIndirectForms) first when the line has "[".
int32_t EncodeJmp(AsmLineContext& ctx, char* line, WorkbenchState& state);
// CALL: memory-indirect, far, register or near.
int32_t EncodeCall(AsmLineContext& ctx, char* line, WorkbenchState& state);
// LOOP label: E2 and the 8-bit displacement.
int32_t EncodeLoop(WorkbenchState& state, AsmLineContext& ctx, char* line);

// ---- Shifts, rotates and port I/O -----------------------------------------

// ROL 0, ROR 1, RCL 2, RCR 3, SHL 4, SHR 5: the immediate-count form C0/C1 /digit.
int32_t EncodeShift(AsmLineContext& ctx, char* line, int32_t digit);
// IN (opcode E4) and OUT (E6).
int32_t EncodePort(AsmLineContext& ctx, char* line, uint8_t opcode);

// ---- x87 --------------------------------------------------------------------

// Every line whose first character is F. The x87 encoder recognises its own
// mnemonics by their leading characters: an F word that is no x87 mnemonic, or
// one that is recognised but not encoded, returns 0 with nothing emitted (so a
// label line such as 'FOO:' passes). Because of that the dispatch calls it
// whatever Mode holds: it must itself return -1 for a mnemonic it encodes while
// Mode is neither 1 nor 2.
int32_t EncodeFpu(WorkbenchState& state, AsmLineContext& ctx, char* line);
