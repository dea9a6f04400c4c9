// Conditional jumps, JMP and LOOP: the instructions whose bytes depend on
// addresses. Every form has one size for a given mnemonic, operand syntax and
// code size, never one chosen by the distance to its target, so pass 1 lays
// every line out at its final address and pass 2 only rewrites displacements.
#include "control_transfer.h"
#include "encoder/instruction_encoders.h"
#include "line_draft.h"
#include "operands/labels.h"
#include "operands/registers.h"

void PutRelative(LineDraft& draft, const AsmLineContext& ctx, uint32_t target, int32_t opcodeLength) {
  // The displacement counts from the end of the instruction.
  uint32_t here = ctx.Origin + ctx.Location;
  if (ctx.Mode == 2) {
    Put32(draft, target - (here + static_cast<uint32_t>(opcodeLength) + 4u));
  } else {
    Put16(draft, target - (here + static_cast<uint32_t>(opcodeLength) + 2u));
  }
}

int32_t PutRegisterIndirect(LineDraft& draft, const AsmLineContext& ctx, const char* operand, uint32_t digit) {
  int32_t size = 1;
  int32_t r = Reg16Code(operand);
  if (r < 0) {
    size = 2;
    r = Reg32Code(operand);
  }
  if (r < 0) return -1;
  PutSizePrefix(draft, ctx, size);
  Put8(draft, 0xFF);
  Put8(draft, 0xC0u | (digit << 3) | static_cast<uint32_t>(r));
  return 0;
}

int32_t PutFarAddress(LineDraft& draft, const AsmLineContext& ctx, uint8_t opcode, char* segment, char* colon,
                      uint32_t offset, int32_t offsetFromLabel) {
  // The segment is the number up to the colon, whatever its radix.
  *colon = ' ';
  int32_t valid = 0;
  uint32_t selector = static_cast<uint32_t>(ReadNumber(segment, &valid));
  if (!valid || selector > 0xFFFF) return -1;
  if (ctx.Mode != 2 && offset > 0xFFFF) {
    // 16-bit code has a 16-bit offset. A label's address is final only in
    // pass 2; in pass 1 a forward label may still hold an old value.
    if (!offsetFromLabel || ctx.Pass != 1) return -1;
  }
  Put8(draft, opcode);
  if (ctx.Mode == 2) Put32(draft, offset);
  else Put16(draft, offset);
  Put16(draft, selector);
  return 0;
}

int32_t EncodeJcc(AsmLineContext& ctx, char* line, uint8_t opcode, WorkbenchState& state) {
  LineDraft draft{};
  char* dollar = FindInLine(line, '$');
  if (dollar != nullptr) {
    // "$" gives the short displacement itself.
    int32_t valid = 0;
    Put8(draft, opcode);
    Put8(draft, static_cast<uint32_t>(ReadNumber(SkipBlanks(dollar + 1), &valid)));
    return CommitDraft(ctx, draft);
  }

  int32_t known = 1;
  uint32_t target = ctx.AnonLabel;
  if (FindInLine(line, '@') == nullptr) {
    // A label at address 0 is a label like any other.
    int32_t address = LookupLabel(state, line);
    known = address != -1;
    target = static_cast<uint32_t>(address);
  }
  Put8(draft, 0x0F);
  Put8(draft, opcode + 0x10u);
  PutRelative(draft, ctx, target, 2);
  // An unknown label fails the line, but its bytes are counted all the same.
  if (CommitDraft(ctx, draft) != 0 || !known) {
    ctx.Error = -1;
    return -1;
  }
  return 0;
}

int32_t EncodeJmp(AsmLineContext& ctx, char* line, WorkbenchState& state) {
  LineDraft draft{};
  char* dollar = FindInLine(line, '$');
  if (dollar != nullptr) {
    int32_t valid = 0;
    Put8(draft, 0xEB);
    Put8(draft, static_cast<uint32_t>(ReadNumber(SkipBlanks(dollar + 1), &valid)));
    return CommitDraft(ctx, draft);
  }

  char* operand = FirstOperand(line);
  if (operand == nullptr || *operand == '\0') return -1;  // a JMP needs a target

  char* colon = FindInLine(line, ':');
  if (colon != nullptr) {
    // Far: the offset is a number, or after ALAM or OFFS the label named next.
    char* offsetText = SkipBlanks(colon + 1);
    uint32_t offset = 0;
    int32_t fromLabel = BeginsWith(offsetText, "ALAM") || BeginsWith(offsetText, "OFFS");
    if (fromLabel) {
      int32_t address = LookupLabel(state, offsetText);
      if (address == -1) return -1;
      offset = static_cast<uint32_t>(address);
    } else {
      int32_t valid = 0;
      offset = static_cast<uint32_t>(ReadNumber(offsetText, &valid));
      if (!valid) return -1;
    }
    if (PutFarAddress(draft, ctx, 0xEA, operand, colon, offset, fromLabel) != 0) return -1;
    return CommitDraft(ctx, draft);
  }

  uint32_t target = ctx.AnonLabel;
  if (FindInLine(line, '@') == nullptr) {
    int32_t address = LookupLabel(state, line);
    if (address != -1) {
      target = static_cast<uint32_t>(address);
    } else if (PutRegisterIndirect(draft, ctx, operand, 4) == 0) {
      return CommitDraft(ctx, draft);
    } else {
      // No label: an absolute address, but only a real number is one; a
      // misspelt label must not become a jump to FFFFFFFF.
      int32_t valid = 0;
      target = static_cast<uint32_t>(ReadNumber(operand, &valid));
      if (!valid) return -1;
    }
  }
  Put8(draft, 0xE9);
  PutRelative(draft, ctx, target, 1);
  return CommitDraft(ctx, draft);
}

int32_t EncodeLoop(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  if (FirstOperand(line) == nullptr) return -1;
  int32_t address = LookupLabel(state, line);
  if (address == -1) return -1;
  uint32_t here = ctx.Origin + ctx.Location;
  int32_t distance = static_cast<int32_t>(static_cast<uint32_t>(address) - (here + 2u));
  // The range holds once addresses are final; in pass 1 a forward label may
  // still hold an earlier compilation's address (or 0).
  if (ctx.Pass != 1 && (distance < -128 || distance > 127)) return -1;
  LineDraft draft{};
  Put8(draft, 0xE2);
  Put8(draft, static_cast<uint32_t>(distance));
  return CommitDraft(ctx, draft);
}
