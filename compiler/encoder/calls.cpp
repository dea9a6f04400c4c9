// CALL: through memory, near to a label, far to segment:offset, or through a
// register. The forms are told apart by the operand's syntax alone, so a
// CALL has the same size in both passes.
#include "control_transfer.h"
#include "encoder/instruction_encoders.h"
#include "line_draft.h"
#include "operands/labels.h"

namespace {

// CALL through memory: FF /2, or FF /3 for a far pointer ('CALL F.[EBX]',
// the letter before the line's first '.').
int32_t EncodeCallThroughMemory(AsmLineContext& ctx, char* line, WorkbenchState& state) {
  char* dot = FindInLine(line, '.');
  int32_t far = dot != nullptr && dot > line && dot[-1] == 'F';
  const OneOperandForms forms = {{0, 0}, {far ? 0xFF18u : 0xFF10u, 2}};
  return EncodeOneOperand(state, ctx, line, forms);
}

}  // namespace

int32_t EncodeCall(AsmLineContext& ctx, char* line, WorkbenchState& state) {
  if (FindInLine(line, '[') != nullptr) return EncodeCallThroughMemory(ctx, line, state);

  char* operand = FirstOperand(line);
  if (operand == nullptr || *operand == '\0') return -1;  // a CALL needs a target

  LineDraft draft{};
  char* colon = FindInLine(operand, ':');
  char* anon = FindInLine(operand, '@');
  // The anonymous label, unless it is the offset of a far address.
  uint32_t target = ctx.AnonLabel;
  int32_t found = 1;
  if (anon == nullptr || colon != nullptr) {
    int32_t address = LookupLabel(state, line);
    found = address != -1;
    target = static_cast<uint32_t>(address);
  }
  if (found) {
    Put8(draft, 0xE8);
    PutRelative(draft, ctx, target, 1);
    return CommitDraft(ctx, draft);
  }

  if (colon != nullptr) {
    // Far: the offset is the anonymous label or a number.
    char* offsetText = SkipBlanks(colon + 1);
    uint32_t offset = ctx.AnonLabel;
    int32_t fromLabel = FindInLine(offsetText, '@') != nullptr;
    if (!fromLabel) {
      int32_t valid = 0;
      offset = static_cast<uint32_t>(ReadNumber(offsetText, &valid));
      if (!valid) {
        ctx.Error = -1;
        return -1;
      }
    }
    if (PutFarAddress(draft, ctx, 0x9A, operand, colon, offset, fromLabel) != 0) {
      ctx.Error = -1;
      return -1;
    }
    return CommitDraft(ctx, draft);
  }

  if (PutRegisterIndirect(draft, ctx, operand, 2) == 0) return CommitDraft(ctx, draft);

  // Neither a label, a far address nor a register.
  ctx.Error = -1;
  return -1;
}
