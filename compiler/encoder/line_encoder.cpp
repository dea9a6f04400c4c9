// The line encoder: tells directives, '@@', label lines and data from
// instructions, reads the mnemonic as a whole word and the operands once,
// and hands the record to the mnemonic's family.
#include "encoder/line_encoder.h"

#include <cstring>
#include <initializer_list>

#include "families.h"
#include "line_kinds.h"
#include "operands/labels.h"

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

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

// An instruction (with its prefix word, if any) from the mnemonic on.
bool EncodeInstruction(const WorkbenchState& state, AsmLineContext& ctx, const char* text) {
  int32_t length = WordLength(text);
  const uint8_t prefix = PrefixByte(text, length);
  if (prefix != 0) {
    const char* rest = SkipBlanks(text + length);
    if (*rest == '\0') {
      // A prefix alone on its line is that one byte.
      Instruction ins{};
      ins.RepeatOrLock = prefix;
      return EmitInstruction(ctx, ins);
    }
    text = rest;
    length = WordLength(text);
  }
  const MnemonicRow* row = FindMnemonic(text, length);
  if (row == nullptr) return Fail(ctx, kFaultUnknownInstruction, text, length);
  const char* operands = SkipBlanks(text + length);
  if (*operands != '\0') row = FindOperandForm(*row);
  if (row->Family == kFamilyUnsupported) return Fail(ctx, kFaultNotSupported, text, length);
  if (row->Family == kFamilyData) {
    if (prefix != 0) return Fail(ctx, kFaultInvalidCombination);
    return EncodeData(state, ctx, operands, row->Size);
  }
  if (prefix >= 0xF2 && row->Family != kFamilyString) return Fail(ctx, kFaultInvalidCombination);
  if (ctx.Mode != 1 && ctx.Mode != 2) return Fail(ctx, kFaultCodeSize);

  // Operands after an instruction that takes none are refused before they are read.
  if ((row->Family == kFamilyFixed || row->Family == kFamilyString) && *operands != '\0') {
    return Fail(ctx, kFaultInvalidOperands);
  }
  const uint32_t address = ctx.Origin + ctx.Location;
  const OperandScope scope{&state,   ctx.Labels, address, ctx.AnonLabel,
                           ctx.Pass, IsJumpFamily(row->Family), ctx.Line};
  OperandRecord record{};
  if (!ReadOperands(operands, scope, record, ctx.Fault)) return false;
  const EncodeInput in{&record, ctx.Mode == 2 ? 4 : 2, address, ctx.Pass};
  Instruction ins{};
  if (!kEncoders[row->Family](*row, in, ins, ctx.Fault)) return false;
  ins.RepeatOrLock = prefix;
  return EmitInstruction(ctx, ins);
}

}  // namespace

void EncodeLine(const WorkbenchState& state, AsmLineContext& ctx, const char* source) {
  ctx.Fault = LineFault{};
  bool ok = true;
  // The line ends at its NUL, CR or LF; trailing blanks are not part of it.
  char line[kLineBufferSize];
  size_t length = strnlen(source, kLineBufferSize);
  for (const char end : {'\r', '\n'}) {
    const void* found = std::memchr(source, end, length);
    if (found != nullptr) length = static_cast<size_t>(static_cast<const char*>(found) - source);
  }
  if (length < static_cast<size_t>(kLineBufferSize)) {
    while (length > 0 && IsBlank(source[length - 1])) --length;
    std::memcpy(line, source, length);
    line[length] = '\0';
  }
  if (length >= static_cast<size_t>(kLineBufferSize)) {
    ok = Fail(ctx, kFaultLineTooLong);
  } else if (line[0] == '[') {
    ok = EncodeDirective(state, ctx, line);
  } else if (line[0] == '@') {
    // "@@" is the anonymous label; an instruction may follow it on its line.
    if (line[1] != '@' || (line[2] != '\0' && line[2] != ':' && line[2] != ' ')) {
      ok = Fail(ctx, kFaultNotAnInstruction);
    } else {
      ctx.AnonLabel = ctx.Origin + ctx.Location;
      const char* rest = line + 2 + (line[2] == ':' ? 1 : 0);
      while (IsBlank(*rest)) ++rest;
      ok = *rest == '\0' || EncodeInstruction(state, ctx, rest);
    }
  } else if (line[0] < 'A' || line[0] > 'Z') {
    ok = line[0] == '\0' || Fail(ctx, kFaultNotAnInstruction);
  } else {
    const char* text = AfterLabel(line);
    if (text != line && ctx.Line != 0 && ctx.Line == RedeclaredLine(ctx.Labels)) {
      // The scan found the name declared on an earlier line already.
      int32_t length = 0;
      while (line[length] != '\0' && line[length] != ' ' && line[length] != ':') ++length;
      ok = Fail(ctx, kFaultDefinedTwice, line, length);
    } else if (text == nullptr) {
      const char* expression = ConstantExpression(line);
      ok = expression == nullptr || EncodeConstant(state, ctx, expression);
    } else {
      ok = *text == '\0' || EncodeInstruction(state, ctx, text);
    }
  }
  if (!ok) ctx.Error = -1;
}
