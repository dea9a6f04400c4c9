// The line encoder: tells directives, '@@', label lines, constants and data
// from instructions, reads the mnemonic as a whole word and the operands
// once, and hands the record to the mnemonic's family.
#include "encoder/line_encoder.h"

#include <cstring>
#include <string>

#include "families.h"
#include "line_kinds.h"
#include "operands/source_lines.h"
#include "text/chars.h"

namespace {

constexpr FamilyEncoder kEncoders[] = {
    EncodeFixed,   EncodeAlu,        EncodeTest,   EncodeXchg,      EncodeMov,      EncodeLea,
    EncodeUnary,   EncodeIncDec,     EncodeShift,  EncodeShiftDouble, EncodePush,   EncodePop,
    EncodeJcc,     EncodeJmp,        EncodeCall,   EncodeLoop,      EncodeRet,      EncodeInt,
    EncodeEnter,   EncodeAsciiAdjust, EncodeString, EncodePort,     EncodeBitTest,  EncodeRegRm,
    EncodeRmReg,   EncodeMovx,       EncodeSetcc,  EncodeRmGroup,   EncodeBswap,    EncodeLoadFar,
    EncodeControlMove, EncodeFpu,    EncodeMmx,    EncodeMovdq,     EncodeSse,
};
static_assert(sizeof kEncoders / sizeof kEncoders[0] == kFamilyData, "one encoder per instruction family");

int32_t WordLength(const char* p) {
  int32_t n = 0;
  while (p[n] != '\0' && !IsBlank(p[n])) ++n;
  return n;
}

bool IsJumpFamily(uint8_t family) {
  return family == kFamilyJcc || family == kFamilyJmp || family == kFamilyCall || family == kFamilyLoop;
}

// LOCK and the repeat prefixes, written before the mnemonic on the line.
uint8_t PrefixByte(const char* word, int32_t length) {
  if (word[0] != 'L' && word[0] != 'R') return 0;
  struct PrefixWord {
    const char* text;
    uint8_t byte;
  };
  static constexpr PrefixWord kPrefixes[] = {{"LOCK", 0xF0}, {"REP", 0xF3},   {"REPE", 0xF3},
                                             {"REPZ", 0xF3}, {"REPNE", 0xF2}, {"REPNZ", 0xF2}};
  for (const PrefixWord& p : kPrefixes) {
    if (static_cast<int32_t>(std::strlen(p.text)) == length && std::memcmp(p.text, word, static_cast<size_t>(length)) == 0) {
      return p.byte;
    }
  }
  return 0;
}

bool Fail(AsmLineContext& ctx, int32_t code, const char* word = nullptr, int32_t length = 0) {
  SetFault(ctx.Fault, code, word, length);
  return false;
}

// A statement: its prefix word (if any), mnemonic and operands, found once.
void ReadStatement(const char* line, KeptLine& kept) {
  const char* text = line + kept.Body;
  int32_t length = WordLength(text);
  kept.Prefix = PrefixByte(text, length);
  if (kept.Prefix != 0) {
    text = SkipBlanks(text + length);
    length = WordLength(text);
  }
  kept.Word = static_cast<uint16_t>(text - line);
  kept.Mnemonic = static_cast<int16_t>(length == 0 ? -1 : FindMnemonic(text, length));
  kept.Operands = static_cast<uint16_t>(SkipBlanks(text + length) - line);
}

// An instruction or data line from its kept parts.
bool EncodeStatement(AsmLineContext& ctx, const char* line, const KeptLine& kept) {
  const char* word = line + kept.Word;
  if (kept.Prefix != 0 && *word == '\0') {
    // A prefix alone on its line is that one byte.
    Instruction ins{};
    ins.RepeatOrLock = kept.Prefix;
    return EmitInstruction(ctx, ins);
  }
  if (kept.Mnemonic < 0) return Fail(ctx, kFaultUnknownInstruction, word, WordLength(word));
  const char* operands = line + kept.Operands;
  const MnemonicRow& named = MnemonicRowAt(kept.Mnemonic);
  const MnemonicRow& row = *operands != '\0' ? *FindOperandForm(named) : named;
  if (row.Family == kFamilyUnsupported) return Fail(ctx, kFaultNotSupported, word, WordLength(word));
  if (row.Family == kFamilyData) {
    if (kept.Prefix != 0) return Fail(ctx, kFaultInvalidCombination);
    return EncodeData(ctx, operands, row.Size);
  }
  if (kept.Prefix >= 0xF2 && row.Family != kFamilyString) return Fail(ctx, kFaultInvalidCombination);
  if (ctx.Code != CodeSize::k16 && ctx.Code != CodeSize::k32) return Fail(ctx, kFaultCodeSize);

  // Operands after an instruction that takes none are refused before they are read.
  if ((row.Family == kFamilyFixed || row.Family == kFamilyString) && *operands != '\0') {
    return Fail(ctx, kFaultInvalidOperands);
  }
  const OperandScope scope = ScopeOf(ctx, IsJumpFamily(row.Family));
  OperandRecord record{};
  if (!ReadOperands(operands, scope, record, ctx.Fault)) return false;
  const EncodeInput in{&record, ctx.Code, scope.Address, ctx.Pass};
  Instruction ins{};
  if (!kEncoders[row.Family](row, in, ins, ctx.Fault)) return false;
  ins.RepeatOrLock = kept.Prefix;
  return EmitInstruction(ctx, ins);
}

// The name a declaring line starts with: up to its first blank or colon.
int32_t DeclaredNameLength(const char* line) {
  int32_t length = 0;
  while (line[length] != '\0' && line[length] != ' ' && line[length] != ':') ++length;
  return length;
}

bool EncodeKind(AsmLineContext& ctx, const char* line, const KeptLine& kept) {
  // A name declared on an earlier line already.
  if (kept.Redeclared) return Fail(ctx, kFaultDefinedTwice, line, DeclaredNameLength(line));
  if (kept.Anonymous) {
    ctx.AnonLabel = ctx.Origin + ctx.Location;
    ctx.AnonSeen = true;
  }
  switch (kept.Kind) {
    case kLineDirective: return EncodeDirective(ctx, line);
    case kLineConstant: return EncodeConstant(ctx, kept.Symbol, line + kept.Body);
    case kLineStatement: return EncodeStatement(ctx, line, kept);
    case kLineFaulty: return Fail(ctx, kept.Fault);
    default: return true;
  }
}

}  // namespace

KeptLine ReadKeptLine(const char* line, const LineShape& shape) {
  KeptLine kept{};
  kept.Symbol = -1;
  kept.Kind = shape.Kind;
  kept.Fault = static_cast<uint8_t>(shape.Fault);
  kept.Anonymous = shape.Anonymous;
  kept.Body = static_cast<uint16_t>(shape.Body);
  kept.Mnemonic = -1;
  if (shape.Kind == kLineStatement) ReadStatement(line, kept);
  return kept;
}

void EncodeKeptLine(AsmLineContext& ctx, const char* line, const KeptLine& kept) {
  ctx.Fault = LineFault{};
  ctx.Failed = false;
  ctx.ReadsNames = false;
  ctx.Bytes.clear();
  if (!EncodeKind(ctx, line, kept)) {
    ctx.Failed = true;
    ctx.Bytes.clear();
  }
}

void EncodeLine(AsmLineContext& ctx, const char* source) {
  // The line ends at its NUL, CR or LF; trailing blanks are not part of it.
  size_t length = std::strcspn(source, "\r\n");
  while (length > 0 && IsBlank(source[length - 1])) --length;
  if (length > kLongestLine) {
    ctx.Bytes.clear();
    ctx.Fault = LineFault{};
    SetFault(ctx.Fault, kFaultLineTooLong);
    ctx.Failed = true;
    return;
  }
  const std::string line(source, length);
  EncodeKeptLine(ctx, line.c_str(), ReadKeptLine(line.c_str(), ClassifyLine(line.c_str())));
}
