// ROL, ROR, RCL, RCR, SHL, SHR: one encoder, the /digit picks the operation.
#include "encoder/instruction_encoders.h"
#include "encoder/shift_port.h"
#include "line_draft.h"
#include "operands/registers.h"

constexpr int32_t kCountIsCl = -2;
constexpr int32_t kNoCount = -3;

int32_t ShiftOperand(char* line, RegisterKind* kind, int32_t* count) {
  char* operand = FirstOperand(line);
  if (!operand) return -1;
  // 16-bit first, then 32-bit, then 8-bit, as the names overlap ('EAX' vs 'AX').
  int32_t number = Reg16Code(operand, kind);
  if (number == -1) number = Reg32Code(operand, kind);
  if (number != -1) {
    number |= 0x100;
  } else {
    number = Reg8Code(operand, kind);
    if (number == -1) return -1;
  }
  char* comma = FindInLine(line, ',');
  if (!comma) {
    *count = kNoCount;
  } else {
    char* text = SkipBlanks(comma + 1);
    if (Reg8Code(text) == 1) {
      *count = kCountIsCl;  // CL is no hexadecimal number, so this cannot clash
    } else {
      int32_t valid = 0;
      *count = ReadNumber(text, &valid) & 0xFF;
    }
  }
  return number;
}

int32_t EncodeShift(AsmLineContext& ctx, char* line, int32_t digit) {
  RegisterKind kind = Reg8;
  int32_t count = 0;
  const int32_t reg = ShiftOperand(line, &kind, &count);
  // Memory operands are not accepted, and a shift must say how far.
  if (reg == -1 || count == kNoCount) return -1;
  LineDraft draft{};
  if (kind != Reg8) PutSizePrefix(draft, ctx, kind == Reg16 ? 1 : 2);
  const uint32_t wide = kind == Reg8 ? 0 : 1;
  Put8(draft, (count == kCountIsCl ? 0xD2 : 0xC0) | wide);
  Put8(draft, 0xC0 | static_cast<uint32_t>(digit) << 3 | static_cast<uint32_t>(reg & 7));
  if (count != kCountIsCl) Put8(draft, static_cast<uint32_t>(count));
  return CommitDraft(ctx, draft);
}
