// Data lines: DB, DW, DD with numbers, labels and quoted strings. A string
// in DW or DD is padded with zeros to a whole unit.
#include "line_kinds.h"
#include "operands/operand_record.h"

namespace {

constexpr int32_t kLongestString = 200;

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

bool Append(AsmLineContext& ctx, uint32_t value, int32_t width) {
  if (ctx.ByteCount + width > kLineBytesRoom) {
    SetFault(ctx.Fault, kFaultDataTooLong);
    return false;
  }
  for (int32_t i = 0; i < width; ++i) ctx.Bytes[ctx.ByteCount++] = static_cast<uint8_t>(value >> (8 * i));
  return true;
}

// A quoted string at p (its quote included); *end receives the position after
// the closing quote.
bool AppendString(AsmLineContext& ctx, const char* p, int32_t unit, const char** end) {
  const char quote = *p;
  int32_t n = 1;
  while (p[n] != '\0' && p[n] != quote) ++n;
  if (p[n] != quote) {
    SetFault(ctx.Fault, kFaultInvalidOperands);
    return false;
  }
  if (n - 1 > kLongestString) {
    SetFault(ctx.Fault, kFaultStringTooLong);
    return false;
  }
  for (int32_t i = 1; i < n; ++i) {
    if (!Append(ctx, static_cast<uint8_t>(p[i]), 1)) return false;
  }
  for (int32_t pad = (n - 1) % unit; pad != 0 && pad < unit; ++pad) {
    if (!Append(ctx, 0, 1)) return false;
  }
  *end = p + n + 1;
  return true;
}

}  // namespace

bool EncodeData(const WorkbenchState& state, AsmLineContext& ctx, const char* items, int32_t unit) {
  const OperandScope scope{&state, ctx.Labels, ctx.Origin + ctx.Location, ctx.AnonLabel, ctx.Pass, false};
  const char* p = items;
  int32_t count = 0;
  for (;;) {
    while (IsSeparator(*p)) ++p;
    if (*p == '\0') break;
    ++count;
    if (*p == '"' || (*p == '\'' && unit == 1)) {
      if (!AppendString(ctx, p, unit, &p)) return false;
      continue;
    }
    int32_t length = 0;
    char quote = 0;
    while (p[length] != '\0' && (quote != 0 || !IsSeparator(p[length]))) {
      if (p[length] == '\'') quote = quote ? 0 : '\'';
      ++length;
    }
    int32_t value = 0;
    bool label = false;
    if (!ReadValue(p, length, scope, &value, &label, ctx.Fault)) return false;
    if (!(label && ctx.Pass < 2) && unit < 4 && !((unit == 1 && value >= -0x80 && value <= 0xFF) ||
                                                 (unit == 2 && value >= -0x8000 && value <= 0xFFFF))) {
      SetFault(ctx.Fault, kFaultValueRange, unit == 1 ? "8" : "16", unit == 1 ? 1 : 2, value);
      return false;
    }
    if (!Append(ctx, static_cast<uint32_t>(value), unit)) return false;
    p += length;
  }
  if (count == 0) {
    SetFault(ctx.Fault, kFaultInvalidOperands);
    return false;
  }
  return true;
}
