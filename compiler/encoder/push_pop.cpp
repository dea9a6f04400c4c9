// PUSH and POP: the one-operand forms (a 16- or 32-bit register, memory),
// then the segment registers, and for PUSH an immediate sized by a letter
// before "." ('PUSH B.12', 'PUSH W.1234', 'PUSH D.12345678').
#include "encoder/instruction_encoders.h"
#include "instruction_bytes.h"
#include "line_draft.h"

namespace {

struct SegmentStackForms {
  OpcodeForm Push;
  OpcodeForm Pop;
};

// By segment-register number: ES, CS, SS, DS, FS, GS. Popping CS is no
// instruction of the processors we assemble for.
constexpr SegmentStackForms kSegmentStackForms[] = {
    {{0x06, 1}, {0x07, 1}},
    {{0x0E, 1}, {0, 0}},
    {{0x16, 1}, {0x17, 1}},
    {{0x1E, 1}, {0x1F, 1}},
    {{0x0FA0, 2}, {0x0FA1, 2}},
    {{0x0FA8, 2}, {0x0FA9, 2}},
};

// The segment register's form, or nothing when the operand names none.
OpcodeForm SegmentForm(const char* operand, bool push) {
  const int32_t field = SegmentRegisterAt(operand);
  if (field == -1) return {0, 0};
  const SegmentStackForms& row = kSegmentStackForms[field / 8];
  return push ? row.Push : row.Pop;
}

int32_t AppendForm(AsmLineContext& ctx, OpcodeForm form) {
  InstructionBytes ins{};
  PutForm(ins, form.Value, form.Length);
  return AppendInstruction(ctx, ins);
}

int32_t EncodePushImmediate(AsmLineContext& ctx, const char* line) {
  const char* dot = FindInText(line, '.');
  if (!dot || dot == line) return -1;
  // A misspelt number would push FFFF; only a real literal is pushed.
  int32_t valid = 0;
  const uint32_t value = static_cast<uint32_t>(ReadNumber(SkipBlanksAndTabs(dot + 1), &valid));
  if (!valid) return -1;
  InstructionBytes ins{};
  switch (dot[-1]) {
    case 'B':
      PutByte(ins, 0x6A);
      PutByte(ins, value);
      break;
    case 'W':
      if (ctx.Mode == 2) PutByte(ins, 0x66);
      PutByte(ins, 0x68);
      PutLittle(ins, value, 2);
      break;
    case 'D':
      if (ctx.Mode == 1) PutByte(ins, 0x66);
      PutByte(ins, 0x68);
      PutLittle(ins, value, 4);
      break;
    default:
      return -1;
  }
  return AppendInstruction(ctx, ins);
}

}  // namespace

int32_t EncodePush(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  if (!CodeSizeKnown(ctx)) return -1;
  if (EncodeOneOperand(state, ctx, line, kPushForms) != -1) return 0;
  // A memory operand the one-operand forms refused has no other form.
  if (FindInText(line, '[')) return -1;
  const char* operand = FirstOperandOf(line);
  if (!operand) return -1;
  const OpcodeForm segment = SegmentForm(operand, true);
  if (segment.Length > 0) return AppendForm(ctx, segment);
  return EncodePushImmediate(ctx, line);
}

int32_t EncodePop(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  if (!CodeSizeKnown(ctx)) return -1;
  if (EncodeOneOperand(state, ctx, line, kPopForms) != -1) return 0;
  if (FindInText(line, '[')) return -1;
  const char* operand = FirstOperandOf(line);
  if (!operand) return -1;
  const OpcodeForm segment = SegmentForm(operand, false);
  if (segment.Length == 0) return -1;
  return AppendForm(ctx, segment);
}
