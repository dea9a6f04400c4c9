// IN and OUT: an immediate port written after "P", or the DX port implied.
#include "encoder/instruction_encoders.h"
#include "line_draft.h"
#include "operands/registers.h"

// The accumulator an operand names: 8, 16 or 32; 0 for anything else.
static int32_t AccumulatorBits(const char* operand) {
  if (Reg32Code(operand) == 0) return 32;
  if (Reg8Code(operand) == 0) return 8;
  if (Reg16Code(operand) == 0) return 16;
  return 0;
}

int32_t EncodePort(AsmLineContext& ctx, char* line, uint8_t opcode) {
  LineDraft draft{};
  char* operand = FirstOperand(line);
  if (char* p = FindInLine(line, 'P')) {
    // The accumulator is the operand that is not the port.
    const char* accumulator = operand;
    if (!operand || operand == p) {
      char* comma = FindInLine(line, ',');
      accumulator = comma ? SkipBlanks(comma + 1) : nullptr;
    }
    // The port ends at a comma as well, so 'OUT P43,AL' is port 43.
    char* port = SkipBlanks(p + 1);
    if (char* comma = FindInLine(port, ',')) *comma = ' ';
    int32_t valid = 0;
    const int32_t number = ReadNumber(port, &valid);
    const int32_t bits = accumulator ? AccumulatorBits(accumulator) : 8;
    if (bits == 16 || bits == 32) {
      PutSizePrefix(draft, ctx, bits == 16 ? 1 : 2);
      Put8(draft, opcode + 1u);
    } else {
      Put8(draft, opcode);  // AL, or an operand that names no wider accumulator
    }
    Put8(draft, static_cast<uint32_t>(number));
    return CommitDraft(ctx, draft);
  }
  if (!operand) return -1;
  // The DX port is implied; the accumulator comes first ('OUT AL,DX').
  switch (AccumulatorBits(operand)) {
    case 8:
      Put8(draft, opcode + 8u);
      break;
    case 16:
      PutSizePrefix(draft, ctx, 1);
      Put8(draft, opcode + 9u);
      break;
    case 32:
      PutSizePrefix(draft, ctx, 2);
      Put8(draft, opcode + 9u);
      break;
    default:
      return -1;
  }
  return CommitDraft(ctx, draft);
}
