// Bracketed directives, label lines and constant lines.
#include <cstring>
#include <initializer_list>

#include "line_kinds.h"
#include "operands/expression.h"
#include "operands/labels.h"
#include "operands/operand_record.h"

namespace {

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool StartsWith(const char* p, const char* word) { return std::strncmp(p, word, std::strlen(word)) == 0; }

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

// [BITS n]: a plain number; anything else selects no code size.
int32_t BitsNumber(const char* p) {
  p = SkipBlanks(p);
  int32_t length = 0;
  while (p[length] != '\0' && p[length] != ']' && p[length] != ' ') ++length;
  int64_t value = 0;
  return ReadNumberLiteral(p, length, &value) ? static_cast<int32_t>(value) : 0;
}

// [ORG expression]: the origin decides every later address, so pass 1 must
// know it.
bool SetOrigin(const WorkbenchState& state, AsmLineContext& ctx, const char* p) {
  const OperandScope scope{&state, ctx.Labels, ctx.Origin + ctx.Location, ctx.AnonLabel, ctx.Pass, false, ctx.Line};
  ExpressionValue v{};
  if (!EvaluateExpression(p, DirectiveTextLength(p), scope, &v, ctx.Fault)) return false;
  if (v.Later) return Fail(ctx, kFaultPassOneValue);
  if (!FitsOperand(v, scope, ctx.Fault)) return false;
  ctx.Origin = static_cast<uint32_t>(v.Value);
  return true;
}

}  // namespace

bool EncodeDirective(const WorkbenchState& state, AsmLineContext& ctx, const char* line) {
  const char* p = SkipBlanks(line + 1);
  if (StartsWith(p, "ORG ") || StartsWith(p, "ASLI")) return SetOrigin(state, ctx, p + 4);
  if (StartsWith(p, "BITS")) {
    // Numbers are hexadecimal: [BITS 10] or [BITS #16] is 16-bit code.
    const int32_t bits = BitsNumber(p + 4);
    ctx.Mode = bits == 0x10 ? 1 : bits == 0x20 ? 2 : -1;
    return true;
  }
  switch (CaseDirective(line)) {
    case kCaseExact: ctx.KeepCase = 1; return true;
    case kCaseUpper: ctx.KeepCase = 0; return true;
    case kCaseUnknown: return Fail(ctx, kFaultInvalidOperands);
    default: break;
  }
  // MODE and any other keyword have no effect.
  return true;
}

bool EncodeConstant(const WorkbenchState& state, AsmLineContext& ctx, const char* expression) {
  const OperandScope scope{&state, ctx.Labels, ctx.Origin + ctx.Location, ctx.AnonLabel, ctx.Pass, false, ctx.Line};
  ExpressionValue v{};
  // The value is read again wherever the name is used; here the line shows
  // its own faults, even when nothing uses it.
  return EvaluateConstantLine(expression, static_cast<int32_t>(std::strlen(expression)), ctx.Line, scope, &v,
                              ctx.Fault) &&
         FitsOperand(v, scope, ctx.Fault);
}

const char* AfterLabel(const char* line) {
  int32_t n = 0;
  while (line[n] != '\0' && line[n] != ' ' && line[n] != ':') ++n;
  if (line[n] == ':') return SkipBlanks(line + n + 1);
  if (line[n] == '\0') return line;
  const char* second = SkipBlanks(line + n);
  if (second[0] != 'P' && second[0] != 'D' && second[0] != 'L' && second[0] != 'E') return line;
  for (const char* keyword : {"PROC", "DATA", "LABEL", "EQU"}) {
    const size_t k = std::strlen(keyword);
    if (std::strncmp(second, keyword, k) == 0 && (second[k] == '\0' || second[k] == ' ')) return nullptr;
  }
  return line;
}
