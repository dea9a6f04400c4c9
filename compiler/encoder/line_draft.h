#pragma once
// The private working copy of the fixed-form and control-transfer encoders.
// An encoder reads the context's scalar fields and builds its instruction in a
// LineDraft; only a normal exit hands the bytes to the context (CommitDraft),
// so a failure exit that must drop what it built simply returns. Copying the
// whole context, with its 4 KiB of byte room, in and out of every encoder would
// cost more than the encoding itself.
//
// The text helpers here never read past a line's NUL.
#include <cstdint>

#include "operands/asm_line_context.h"

struct LineDraft {
  uint8_t Bytes[16];
  int32_t Count;
};

inline void Put8(LineDraft& draft, uint32_t value) {
  if (draft.Count < static_cast<int32_t>(sizeof draft.Bytes)) {
    draft.Bytes[draft.Count++] = static_cast<uint8_t>(value);
  }
}

inline void Put16(LineDraft& draft, uint32_t value) {
  Put8(draft, value);
  Put8(draft, value >> 8);
}

inline void Put32(LineDraft& draft, uint32_t value) {
  Put16(draft, value);
  Put16(draft, value >> 16);
}

// An opcode of 1 to 4 bytes, most significant byte first.
inline void PutOpcode(LineDraft& draft, uint32_t value, int32_t length) {
  for (int32_t i = length - 1; i >= 0; --i) Put8(draft, value >> (8 * i));
}

// The operand-size prefix when the instruction's size (1 = 16-bit, 2 = 32-bit)
// differs from the code size.
inline void PutSizePrefix(LineDraft& draft, const AsmLineContext& ctx, int32_t size) {
  if (size != ctx.Mode) Put8(draft, 0x66);
}

// Appends the draft to the line's bytes; -1 when the context has no room left.
inline int32_t CommitDraft(AsmLineContext& ctx, const LineDraft& draft) {
  if (ctx.ByteCount < 0 || ctx.ByteCount > kLineBytesRoom - draft.Count) return -1;
  for (int32_t i = 0; i < draft.Count; ++i) ctx.Bytes[ctx.ByteCount + i] = draft.Bytes[i];
  ctx.ByteCount += draft.Count;
  return 0;
}

// Blanks and tabs skipped; stops at the NUL instead of stepping past it.
inline char* SkipBlanks(char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The text after the first blank of the line, blanks skipped; nullptr when the
// line has no blank. The result may be empty (a blank at the end of the line).
inline char* FirstOperand(char* line) {
  for (char* p = line; *p != '\0' && *p != '\r'; ++p) {
    if (*p == ' ') return SkipBlanks(p + 1);
  }
  return nullptr;
}

// The first occurrence of ch in the line, or nullptr.
inline char* FindInLine(char* line, char ch) {
  for (char* p = line; *p != '\0' && *p != '\r'; ++p) {
    if (*p == ch) return p;
  }
  return nullptr;
}

// 1 when the text begins with the given letters.
inline int32_t BeginsWith(const char* text, const char* letters) {
  for (; *letters != '\0'; ++text, ++letters) {
    if (*text != *letters) return 0;
  }
  return 1;
}

// A number literal as the source language writes it (hexadecimal unless '#',
// '#B', '-' or a quote says otherwise). *valid is 1 when the text is a
// well-formed literal of at least one digit that ends where a number may end;
// the value is that of ParseNumber in either case, but a quoted constant never
// reads past the NUL.
int32_t ReadNumber(const char* p, int32_t* valid);
