// Bracketed directives, constant lines, ALIGN and END.
#include <cstring>

#include "line_kinds.h"
#include "operands/expression.h"
#include "operands/line_words.h"
#include "operands/source_lines.h"
#include "operands/symbols.h"
#include "text/chars.h"

namespace {

bool Fail(AsmLineContext& ctx, int32_t code) {
  SetFault(ctx.Fault, code);
  return false;
}

// The directive's text from p up to ']' or the line's end.
int32_t DirectiveTextLength(const char* p) {
  int32_t length = 0;
  while (p[length] != '\0' && p[length] != ']') ++length;
  return length;
}

// The number of a [BITS n] line, up to ']' or a blank.
CodeSize BitsOfDirective(const char* p) {
  p = SkipBlanks(p);
  int32_t length = 0;
  while (p[length] != '\0' && p[length] != ']' && p[length] != ' ') ++length;
  return CodeSizeOfBits(p, length);
}

}  // namespace

// [ORG expression]: the origin decides every later address, so pass 1 must
// know it. The first ORG of pass 1 is the image's origin: the later passes
// start from it and do not read that line again, since its '$' would then
// count from its own value.
bool SetOrigin(AsmLineContext& ctx, const char* p) {
  if (ctx.Pass >= 2 && ctx.OriginLine > 0 && ctx.Line == ctx.OriginLine) {
    ctx.Origin = ctx.ImageOrigin;
    return true;
  }
  const OperandScope scope = ScopeOf(ctx, false);
  ExpressionValue v{};
  if (!EvaluateExpression(p, DirectiveTextLength(p), scope, &v, ctx.Fault)) return false;
  if (v.Later) return Fail(ctx, kFaultPassOneValue);
  if (!FitsOperand(v, scope, ctx.Fault)) return false;
  ctx.Origin = static_cast<uint32_t>(v.Value);
  if (ctx.Pass == 1 && ctx.OriginLine == 0 && ctx.Line > 0) {
    ctx.OriginLine = ctx.Line;
    ctx.ImageOrigin = ctx.Origin;
  }
  return true;
}

int32_t CpuLevelNamed(const char* name, int32_t length) {
  static constexpr const char* kNames[] = {"8086", "186", "286", "386", "486", "586", "686"};
  for (int32_t level = kCpu8086; level <= kCpu686; ++level) {
    const char* known = kNames[level];
    if (static_cast<int32_t>(std::strlen(known)) == length && std::strncmp(name, known, static_cast<size_t>(length)) == 0) {
      return level;
    }
  }
  return -1;
}

namespace {

// [CPU n]: the processor named as people write it, 8086 to 686.
bool SetCpu(AsmLineContext& ctx, const char* p) {
  p = SkipBlanks(p);
  int32_t length = 0;
  while (p[length] != '\0' && p[length] != ']' && p[length] != ' ') ++length;
  const char end = *SkipBlanks(p + length);
  const int32_t level = end == ']' || end == '\0' ? CpuLevelNamed(p, length) : -1;
  if (level < 0) return Fail(ctx, kFaultCpuBits);
  ctx.Cpu = static_cast<CpuLevel>(level);
  return true;
}

// [OPTIMIZE] and [OPTIMIZE OFF] (ON too): the shortest encodings from here on.
bool SetOptimize(AsmLineContext& ctx, const char* p) {
  p = SkipBlanks(p);
  const int32_t length = DirectiveTextLength(p);
  int32_t word = length;
  while (word > 0 && p[word - 1] == ' ') --word;
  if (word == 0 || (word == 2 && std::strncmp(p, "ON", 2) == 0)) {
    ctx.Optimize = true;
    ctx.LongJumps = false;
    return true;
  }
  if (word == 3 && std::strncmp(p, "OFF", 3) == 0) {
    ctx.Optimize = false;
    return true;
  }
  return Fail(ctx, kFaultInvalidOperands);
}

// [BITS n]: the code size from here on.
bool SetBits(AsmLineContext& ctx, const char* p) {
  const CodeSize code = BitsOfDirective(p);
  if (code == CodeSize::kInvalid) return Fail(ctx, kFaultBitsValue);
  ctx.Code = code;
  return true;
}

// The line scan keeps the case of quoted text after [CASE EXACT]; here a CASE
// with another word fails.
bool CheckCase(AsmLineContext& ctx, const char* p) {
  if (CaseDirective(p) == kCaseUnknown) return Fail(ctx, kFaultInvalidOperands);
  return true;
}

bool NoEffect(AsmLineContext&, const char*) { return true; }

// What the handler of a bracketed directive's word (the line-words table)
// does with the text after the word (for CASE, the whole line). The
// gathering read [SYNTAX] already.
struct DirectiveAction {
  uint8_t Handler;  // WordHandler
  bool (*Apply)(AsmLineContext& ctx, const char* rest);
  bool WholeLine;
};
constexpr DirectiveAction kDirectiveActions[] = {
    {kHandleOrigin, SetOrigin, false},     {kHandleBits, SetBits, false}, {kHandleCpu, SetCpu, false},
    {kHandleOptimize, SetOptimize, false}, {kHandleCase, CheckCase, true}, {kHandleSyntax, NoEffect, false},
    {kHandleNoEffect, NoEffect, false},
};

}  // namespace

// Written 16 and 32 can mean nothing else, since 16h and 32h are no code sizes.
CodeSize CodeSizeOfBits(const char* number, int32_t length) {
  if (length == 2 && std::strncmp(number, "16", 2) == 0) return CodeSize::k16;
  if (length == 2 && std::strncmp(number, "32", 2) == 0) return CodeSize::k32;
  int64_t value = 0;
  if (!ReadNumberLiteral(number, length, &value)) return CodeSize::kInvalid;
  return value == 0x10 ? CodeSize::k16 : value == 0x20 ? CodeSize::k32 : CodeSize::kInvalid;
}

bool EncodeDirective(AsmLineContext& ctx, const char* line) {
  const char* word = SkipBlanks(line + 1);
  size_t length = 0;
  while (IsNameChar(word[length])) ++length;
  const LineWord* known = FindLineWord(word, static_cast<int32_t>(length), ctx.Family, kPlaceBracket);
  // Morvek's four-letter words were always told by their four letters, so a
  // number may follow with no blank: [BITS20] is [BITS 20].
  if (known == nullptr && ctx.Family == SyntaxFamily::kMorvek && length > 4 && IsDigit(word[4])) {
    known = FindLineWord(word, 4, ctx.Family, kPlaceBracket);
    if (known != nullptr) length = 4;
  }
  for (const DirectiveAction& action : kDirectiveActions) {
    if (known != nullptr && known->Handler == action.Handler) {
      return action.Apply(ctx, action.WholeLine ? line : word + length);
    }
  }
  // '[' with nothing in it says nothing, as a blank line does.
  if (length == 0 && (*word == '\0' || *word == ']')) return true;
  SetFault(ctx.Fault, kFaultUnknownDirective, word, static_cast<int32_t>(length));
  return false;
}

bool EncodeConstant(AsmLineContext& ctx, int32_t symbol, const char* expression) {
  const OperandScope scope = ScopeOf(ctx, false);
  ExpressionValue v{};
  // The value is kept for the names that use it; here the line shows its own
  // faults, even when nothing uses it.
  const bool read = symbol >= 0 ? EvaluateConstant(symbol, scope, &v, ctx.Fault)
                                : EvaluateExpression(expression, static_cast<int32_t>(std::strlen(expression)),
                                                     scope, &v, ctx.Fault);
  return read && FitsOperand(v, scope, ctx.Fault);
}

bool EncodeAlign(AsmLineContext& ctx, const char* operands, int32_t unit) {
  const OperandScope scope = ScopeOf(ctx, false);
  int64_t alignment = unit;
  if (unit == 0) {
    ExpressionValue v{};
    if (!EvaluateExpression(operands, static_cast<int32_t>(std::strlen(operands)), scope, &v, ctx.Fault)) return false;
    if (v.Later) return Fail(ctx, kFaultPassOneValue);
    alignment = v.Value;
  } else if (*operands != '\0') {
    return Fail(ctx, kFaultInvalidOperands);
  }
  if (alignment <= 0 || (alignment & (alignment - 1)) != 0 || alignment > (int64_t{1} << 30)) {
    return Fail(ctx, kFaultAlignment);
  }
  // The padding depends on the line's address, which a shortened layout moves.
  ctx.ReadsNames = true;
  ctx.SizeVaries = true;
  ctx.SizeCounted = true;
  const uint64_t offset = scope.Address - scope.ImageStart;
  const uint64_t pad = (static_cast<uint64_t>(alignment) - offset % static_cast<uint64_t>(alignment)) %
                       static_cast<uint64_t>(alignment);
  if (pad > ImageRoom(ctx)) return Fail(ctx, kFaultOutputTooLarge);
  ctx.Bytes.insert(ctx.Bytes.end(), pad, 0x90);
  return true;
}

bool EncodeEnd(AsmLineContext& ctx, const char* label) {
  if (*label == '\0') return true;
  const OperandScope scope = ScopeOf(ctx, false);
  ExpressionValue v{};
  if (!EvaluateExpression(label, static_cast<int32_t>(std::strlen(label)), scope, &v, ctx.Fault)) return false;
  // A MASM program without segments is one flat image, which starts at its
  // first byte; the segment layout finds a program of segments' entry.
  const bool segmented = ctx.Symbols != nullptr && ctx.Symbols->Frames != nullptr;
  if (ctx.Family == SyntaxFamily::kMasm && !segmented && ctx.Pass >= 2 && v.Value != ctx.ImageStart) {
    return Fail(ctx, kFaultEntryNotFirst);
  }
  return true;
}
