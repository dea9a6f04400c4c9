#pragma once
// The bytes of one instruction while the two-operand and one-operand encoders
// build it. Nothing reaches the line's context until AppendInstruction, so a
// failure exit that must drop what was built simply returns; the context's
// 4 KiB of byte room is never copied per line.
//
// Also the operand-position helpers of these encoders: the first operand is
// the text after the first blank, the second the text after the first comma,
// blanks and tabs skipped; neither search reads past the line's NUL or CR.
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/registers.h"

// The longest instruction of these encoders: 67 66 segment, three opcode
// bytes, ModRM, SIB, a 32-bit displacement and a 32-bit immediate.
struct InstructionBytes {
  uint8_t Bytes[20];
  int32_t Count;
};

inline void PutByte(InstructionBytes& ins, uint32_t value) {
  if (ins.Count < static_cast<int32_t>(sizeof ins.Bytes)) ins.Bytes[ins.Count++] = static_cast<uint8_t>(value);
}

// width bytes of value, least significant first.
inline void PutLittle(InstructionBytes& ins, uint32_t value, int32_t width) {
  for (int32_t i = 0; i < width; ++i) PutByte(ins, value >> (8 * i));
}

// An opcode form of 1 to 4 bytes, most significant byte first.
inline void PutForm(InstructionBytes& ins, uint32_t value, int32_t length) {
  for (int32_t i = length - 1; i >= 0; --i) PutByte(ins, value >> (8 * i));
}

// Room left behind the bytes already built.
inline int32_t RoomLeft(const InstructionBytes& ins) { return static_cast<int32_t>(sizeof ins.Bytes) - ins.Count; }

// Appends the instruction to the line's bytes; -1 when the context has no room.
inline int32_t AppendInstruction(AsmLineContext& ctx, const InstructionBytes& ins) {
  if (ctx.ByteCount < 0 || ctx.ByteCount > kLineBytesRoom - ins.Count) return -1;
  for (int32_t i = 0; i < ins.Count; ++i) ctx.Bytes[ctx.ByteCount + i] = ins.Bytes[i];
  ctx.ByteCount += ins.Count;
  return 0;
}

// The prefixes compare the size an operand or address has (1 = 16-bit,
// 2 = 32-bit) with the code size; other code sizes encode nothing.
inline bool CodeSizeKnown(const AsmLineContext& ctx) { return ctx.Mode == 1 || ctx.Mode == 2; }

// Position of the first ch before the line's end (NUL or CR), or nullptr.
inline const char* FindInText(const char* p, char ch) {
  for (; *p != '\0' && *p != '\r'; ++p) {
    if (*p == ch) return p;
  }
  return nullptr;
}
inline char* FindInText(char* p, char ch) {
  return const_cast<char*>(FindInText(static_cast<const char*>(p), ch));
}

inline const char* SkipBlanksAndTabs(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

inline const char* OperandAfter(const char* text, char separator) {
  const char* at = FindInText(text, separator);
  return at ? SkipBlanksAndTabs(at + 1) : nullptr;
}

// nullptr when the line has no blank or no comma.
inline const char* FirstOperandOf(const char* line) { return OperandAfter(line, ' '); }
inline const char* SecondOperandOf(const char* line) { return OperandAfter(line, ','); }

// 1 when the text begins with the letters; stops at the first difference, so
// it never reads past the text's NUL.
inline int32_t StartsWith(const char* text, const char* letters) {
  for (; *letters != '\0'; ++text, ++letters) {
    if (*text != *letters) return 0;
  }
  return 1;
}

// The segment register named at p (ES 0, CS 8, SS 16, DS 24, FS 32, GS 40),
// or -1. A general register is never one, although "ESI" begins with "ES".
inline int32_t SegmentRegisterAt(const char* p) {
  if (LookupRegister(p) != -1) return -1;
  return SegmentRegisterField(p);
}

// A 16-bit displacement holds any value a 16-bit address can reach, written
// either unsigned (up to FFFF) or negative (down to -8000); anything else
// would lose bits when only its low 16 are emitted.
inline bool FitsDisplacement16(int32_t value) { return value >= -0x8000 && value <= 0xFFFF; }
