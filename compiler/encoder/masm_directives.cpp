// MASM's directive words that act on the line they stand on; the segment
// directives are the segment layout's (segment_layout.cpp).
#include <cstring>

#include "line_kinds.h"
#include "operands/expression.h"
#include "operands/line_words.h"
#include "operands/symbols.h"
#include "text/chars.h"

namespace {

bool Fail(AsmLineContext& ctx, int32_t code, const char* word = nullptr, int32_t length = 0) {
  SetFault(ctx.Fault, code, word, length);
  return false;
}

int32_t NameLength(const char* p) {
  int32_t n = 0;
  while (IsNameChar(p[n])) ++n;
  return n;
}

// .EXIT [n]: back to DOS, with the code n when given.
bool EncodeExit(AsmLineContext& ctx, const char* operands) {
  if (*operands == '\0') {
    ctx.Bytes.insert(ctx.Bytes.end(), {0xB4, 0x4C, 0xCD, 0x21});  // MOV AH,4Ch; INT 21h
    return true;
  }
  const OperandScope scope = ScopeOf(ctx, false);
  ExpressionValue v{};
  if (!EvaluateExpression(operands, static_cast<int32_t>(std::strlen(operands)), scope, &v, ctx.Fault)) return false;
  if (v.Value < 0 || v.Value > 0xFF) {
    SetFault(ctx.Fault, kFaultValueRange, "8", 1, static_cast<int32_t>(v.Value));
    return false;
  }
  // MOV AX,4C00h+n; INT 21h
  ctx.Bytes.insert(ctx.Bytes.end(), {0xB8, static_cast<uint8_t>(v.Value), 0x4C, 0xCD, 0x21});
  return true;
}

// .RADIX n: n is decimal, whatever the radix before it.
bool SetRadix(AsmLineContext& ctx, const char* operands) {
  const int32_t length = NameLength(operands);
  int32_t radix = 0;
  for (int32_t i = 0; i < length && IsDigit(operands[i]) && radix <= 16; ++i) radix = radix * 10 + (operands[i] - '0');
  if (length == 0 || !IsDigit(operands[length - 1]) || radix < 2 || radix > 16 || operands[length] != '\0') {
    return Fail(ctx, kFaultInvalidOperands);
  }
  ctx.Radix = static_cast<uint8_t>(radix);
  return true;
}

// .8086 ... .686P: the processor from here on, as [CPU n].
bool SetCpuLevel(AsmLineContext& ctx, const char* word) {
  int32_t length = NameLength(word + 1);
  if (length > 0 && word[length] == 'P') --length;  // the privileged forms are part of the level
  ctx.Cpu = static_cast<CpuLevel>(CpuLevelNamed(word + 1, length));
  return true;
}

// EXTRN NAME:TYPE, ...: a name the program defines is its own; another
// would come from a module linked beside it.
bool CheckExternals(AsmLineContext& ctx, const char* operands) {
  for (const char* p = operands; *p != '\0';) {
    p = SkipBlanks(p);
    const int32_t length = NameLength(p);
    if (length == 0) return Fail(ctx, kFaultNameExpected);
    ctx.ReadsNames = true;
    if (ctx.Pass >= 2 && (ctx.Symbols == nullptr || FindSymbol(*ctx.Symbols, p, length) < 0)) {
      return Fail(ctx, kFaultExternal, p, length);
    }
    p += length;
    while (*p != '\0' && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return true;
}

}  // namespace

bool EncodeDirectiveWord(AsmLineContext& ctx, const char* line, const KeptLine& kept) {
  if (kept.Mnemonic < 0) return Fail(ctx, kFaultUnknownDirective);
  const LineWord& row = LineWordAt(kept.Mnemonic);
  const char* operands = line + kept.Operands;
  switch (row.Handler) {
    case kHandleExit: return EncodeExit(ctx, operands);
    case kHandleRadix: return SetRadix(ctx, operands);
    case kHandleCpuLevel: return SetCpuLevel(ctx, line + kept.Body);
    case kHandleExternal: return CheckExternals(ctx, operands);
    case kHandleOrigin: return SetOrigin(ctx, operands);
    case kHandleNoEffect: return true;
    case kHandleUnsupported: {
      const char* word = line + kept.Body;
      return Fail(ctx, kFaultNotSupported, word, static_cast<int32_t>(std::strcspn(word, " ")));
    }
    default: return Fail(ctx, kFaultUnknownDirective);
  }
}
