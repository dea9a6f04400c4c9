// Instructions whose bytes are constants, perhaps behind an operand-size
// prefix, some carrying one or two numbers: the constant group, AAD/AAM, INT,
// ENTER, the RET family and the stack-flag group.
#include "encoder/instruction_encoders.h"
#include "line_draft.h"

int32_t EncodeConstant(AsmLineContext& ctx, char* line, uint32_t value, int32_t length) {
  (void)line;  // whatever follows the mnemonic is ignored
  LineDraft draft{};
  PutOpcode(draft, value, length);
  return CommitDraft(ctx, draft);
}

int32_t EncodeAsciiAdjust(AsmLineContext& ctx, char* line, uint8_t opcode) {
  LineDraft draft{};
  Put8(draft, opcode);
  // Base 10 unless an operand names another; a blank with nothing behind it
  // (a trailing comment was cut off) is no operand.
  uint32_t base = 0x0A;
  char* operand = FirstOperand(line);
  if (operand != nullptr && *operand != '\0') {
    int32_t valid = 0;
    base = static_cast<uint32_t>(ReadNumber(operand, &valid));
  }
  Put8(draft, base);
  return CommitDraft(ctx, draft);
}

int32_t EncodeInt(AsmLineContext& ctx, char* line) {
  char* operand = FirstOperand(line);
  if (operand == nullptr || *operand == '\0') return -1;  // no vector to call
  int32_t valid = 0;
  LineDraft draft{};
  Put8(draft, 0xCD);
  Put8(draft, static_cast<uint32_t>(ReadNumber(operand, &valid)));
  return CommitDraft(ctx, draft);
}

int32_t EncodeEnter(AsmLineContext& ctx, char* line) {
  char* size = FirstOperand(line);
  if (size == nullptr || *size == '\0') return -1;
  // The frame size ends at the comma; the level follows the next blank.
  char* comma = FindInLine(size, ',');
  if (comma != nullptr) *comma = ' ';
  int32_t valid = 0;
  LineDraft draft{};
  Put8(draft, 0xC8);
  Put16(draft, static_cast<uint32_t>(ReadNumber(size, &valid)));
  char* gap = FindInLine(size, ' ');
  char* level = gap != nullptr ? SkipBlanks(gap) : nullptr;
  if (level == nullptr || *level == '\0') {
    // Without its level the instruction keeps its four bytes, so the layout
    // does not shift, and the line fails.
    Put8(draft, 0);
    CommitDraft(ctx, draft);
    return -1;
  }
  Put8(draft, static_cast<uint32_t>(ReadNumber(level, &valid)));
  return CommitDraft(ctx, draft);
}

int32_t EncodeRet(AsmLineContext& ctx, char* line, uint8_t opcode) {
  // A D as fifth letter of the mnemonic word (RETND, RETFD) names no
  // instruction; 'RET D' has an operand D, not such a word.
  int32_t wordLength = 0;
  while (line[wordLength] != '\0' && line[wordLength] != ' ') ++wordLength;
  if (wordLength >= 5 && line[4] == 'D') return -1;

  char* operand = FirstOperand(line);
  int32_t hasCount = operand != nullptr && *operand != '\0';
  LineDraft draft{};
  if (opcode == 0xC2 || hasCount) {
    // The count form sits one below the plain form: C3 -> C2, CB -> CA.
    Put8(draft, opcode == 0xC2 ? 0xC2u : static_cast<uint32_t>(opcode - 1));
    int32_t valid = 0;
    Put16(draft, hasCount ? static_cast<uint32_t>(ReadNumber(operand, &valid)) : 0u);
  } else {
    Put8(draft, opcode);
  }
  return CommitDraft(ctx, draft);
}

int32_t EncodeStackFlags(AsmLineContext& ctx, char* line, uint8_t opcode, int32_t size) {
  (void)line;
  LineDraft draft{};
  PutSizePrefix(draft, ctx, size);
  Put8(draft, opcode);
  return CommitDraft(ctx, draft);
}
