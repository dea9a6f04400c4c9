// The string instructions, named with their size letter (MOVSB, LODSW, ...),
// and the REP line that puts a repeat prefix before one of them.
#include "encoder/instruction_encoders.h"
#include "line_draft.h"

namespace {

// The byte form's opcode for B; the next opcode for W and D, behind 0x66 when
// the size differs from the code size. -1 for any other letter.
int32_t PutSizedString(LineDraft& draft, const AsmLineContext& ctx, uint8_t byteOpcode, char letter) {
  switch (letter) {
    case 'B':
      Put8(draft, byteOpcode);
      return 0;
    case 'W':
      PutSizePrefix(draft, ctx, 1);
      Put8(draft, byteOpcode + 1u);
      return 0;
    case 'D':
      PutSizePrefix(draft, ctx, 2);
      Put8(draft, byteOpcode + 1u);
      return 0;
    default:
      return -1;
  }
}

struct RepeatedWord {
  char Name[5];
  uint8_t ByteOpcode;
  int32_t LetterRequired;  // 1: an unknown size letter fails the line
};

// The four-letter words a repeat prefix may stand before; the fifth letter
// is the size. A word without a known size letter must not leave a bare
// prefix where a LODS, STOS or MOVS was written.
constexpr RepeatedWord kRepeatedWords[] = {
    {"MOVS", 0xA4, 1}, {"OUTS", 0x6E, 0}, {"CMPS", 0xA6, 0},
    {"STOS", 0xAA, 1}, {"LODS", 0xAC, 1},
};

}  // namespace

int32_t EncodeString(AsmLineContext& ctx, char* line, uint8_t byteOpcode) {
  // The size letter is the fifth character; a shorter word has none.
  char letter = 0;
  if (line[0] && line[1] && line[2] && line[3]) letter = line[4];
  LineDraft draft{};
  if (PutSizedString(draft, ctx, byteOpcode, letter) != 0) return -1;
  return CommitDraft(ctx, draft);
}

int32_t EncodeRep(AsmLineContext& ctx, char* line) {
  // REPNE and REPNZ repeat while not equal (F2); REP, REPE, REPZ use F3.
  LineDraft draft{};
  Put8(draft, BeginsWith(line, "REPN") ? 0xF2u : 0xF3u);

  char* word = FirstOperand(line);
  if (word == nullptr || *word == '\0') return CommitDraft(ctx, draft);

  for (const RepeatedWord& known : kRepeatedWords) {
    if (!BeginsWith(word, known.Name)) continue;
    if (PutSizedString(draft, ctx, known.ByteOpcode, word[4]) == 0) return CommitDraft(ctx, draft);
    // The prefix stays counted, so the layout does not depend on the verdict.
    if (CommitDraft(ctx, draft) != 0) return -1;
    return known.LetterRequired ? -1 : 0;
  }
  // INS carries its size letter in the fourth place.
  if (BeginsWith(word, "INS") && PutSizedString(draft, ctx, 0x6C, word[3]) == 0) {
    return CommitDraft(ctx, draft);
  }
  return CommitDraft(ctx, draft);
}
