// Data lines: DB, DW, DD, DQ, DT. Items are separated by commas or blanks:
// expressions, quoted strings, real numbers (in DW, DD, DQ and DT), '?' (a
// zero) and 'n DUP (items)', which repeats its items n times. A string in a
// unit wider than a byte is padded with zeros to a whole unit. A DQ or DT
// number takes the unit's whole width, a negative one in two's complement.
#include <cstring>

#include "line_kinds.h"
#include "operands/expression.h"
#include "operands/operand_record.h"
#include "operands/real_number.h"
#include "operands/segment_frames.h"
#include "operands/symbols.h"
#include "text/chars.h"

namespace {

constexpr int32_t kLongestString = 200;
// DUP within DUP: each level is a call.
constexpr int32_t kMaxDupDepth = 8;

struct ItemReader {
  const char* p;
  const char* end;  // the line's NUL
  const OperandScope* scope;
  AsmLineContext* ctx;
  int32_t unit;
};

bool IsSeparator(char c) { return c == ',' || IsBlank(c); }

bool Fail(AsmLineContext& ctx, int32_t code) {
  SetFault(ctx.Fault, code);
  return false;
}

// The value's lowest `width` bytes, its two's complement.
bool Append(AsmLineContext& ctx, WideValue value, int32_t width) {
  if (ImageRoom(ctx) < static_cast<uint64_t>(width)) return Fail(ctx, kFaultOutputTooLarge);
  for (int32_t i = 0; i < width; ++i) ctx.Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return true;
}

// An item's value fits its unit: -80 to FF for DB, -8000 to FFFF for DW, 32
// bits for DD, and as many bits as DQ and DT hold, signed or not (-2^63 to
// 2^64-1 for DQ). A value pass 1 cannot know is checked in pass 2.
bool FitsUnit(const ExpressionValue& v, const ItemReader& r) {
  if (r.unit >= 8) {
    const int32_t bits = r.unit * 8;
    if (v.Value >= -(WideValue{1} << (bits - 1)) && v.Value < WideValue{1} << bits) return true;
    SetFault(r.ctx->Fault, kFaultOverflow, nullptr, 0, bits);
    return false;
  }
  if (!FitsOperand(v, *r.scope, r.ctx->Fault)) return false;
  if ((v.Later && r.scope->Pass < 2) || r.unit == 4) return true;
  const int64_t low = r.unit == 1 ? -0x80 : -0x8000;
  const int64_t high = r.unit == 1 ? 0xFF : 0xFFFF;
  if (v.Value >= low && v.Value <= high) return true;
  SetFault(r.ctx->Fault, kFaultValueRange, r.unit == 1 ? "8" : "16", r.unit == 1 ? 1 : 2,
           static_cast<int32_t>(v.Value));
  return false;
}

// A quoted string at r.p (its quote included), up to its closing quote.
bool AppendString(ItemReader& r) {
  const char* p = r.p;
  const int32_t length = QuotedLength(p, p + std::strlen(p));
  if (length == 0) return Fail(*r.ctx, kFaultInvalidOperands);
  int32_t count = 0;
  for (int32_t i = 1; i < length - 1; ++i, ++count) {
    if (p[i] == p[0]) ++i;  // a doubled quote is one
    if (count == kLongestString) return Fail(*r.ctx, kFaultStringTooLong);
    if (!Append(*r.ctx, static_cast<uint8_t>(p[i]), 1)) return false;
  }
  for (int32_t pad = count % r.unit; pad != 0 && pad < r.unit; ++pad) {
    if (!Append(*r.ctx, 0, 1)) return false;
  }
  r.p = p + length;
  return true;
}

// A binary operator at p (after the blanks behind a term).
bool StartsOperator(const char* p) {
  switch (*p) {
    case '+': case '-': case '*': case '/': case '%': case '&': case '|': case '^': return true;
    case '<': case '>': return p[1] == p[0];
    default: return false;
  }
}

// Quoted text followed by an operator is a character constant inside an
// expression ('A'+1); otherwise it is a string.
bool QuotedStartsExpression(const char* p) {
  const int32_t length = QuotedLength(p, p + std::strlen(p));
  return length != 0 && StartsOperator(SkipBlanks(p + length));
}

bool IsDupWord(const char* p) { return p[0] == 'D' && p[1] == 'U' && p[2] == 'P' && !IsOperandChar(p[3]); }

// A real number with its sign that is a whole item: its length, 0 for
// anything else. One an operator or DUP follows is read as an expression,
// which refuses it.
int32_t RealItemLength(const char* p, const char* end) {
  const int32_t sign = *p == '-' || *p == '+' ? 1 : 0;
  const int32_t length = RealNumberLength(p + sign, end);
  if (length == 0) return 0;
  const char* after = SkipBlanks(p + sign + length);
  return StartsOperator(after) || IsDupWord(after) ? 0 : sign + length;
}

bool AppendReal(ItemReader& r, int32_t length) {
  const bool negative = *r.p == '-';
  const int32_t sign = negative || *r.p == '+' ? 1 : 0;
  uint8_t bytes[10];
  if (!EncodeRealNumber(r.p + sign, length - sign, negative, r.unit, bytes, r.ctx->Fault)) return false;
  if (ImageRoom(*r.ctx) < static_cast<uint64_t>(r.unit)) return Fail(*r.ctx, kFaultOutputTooLarge);
  r.ctx->Bytes.insert(r.ctx->Bytes.end(), bytes, bytes + r.unit);
  r.p += length;
  return true;
}

bool ReadItems(ItemReader& r, char closer, int32_t depth, int32_t* count);

// 'n DUP (items)' after its count: the items once, then copies of their bytes.
bool RepeatItems(ItemReader& r, const ExpressionValue& count, int32_t depth) {
  AsmLineContext& ctx = *r.ctx;
  // The count decides how many bytes the line takes, so pass 1 must know it.
  if (count.Later) return Fail(ctx, kFaultPassOneValue);
  if (count.Value < 0) return Fail(ctx, kFaultInvalidOperands);
  if (count.Value > INT64_MAX) return Fail(ctx, kFaultOutputTooLarge);  // read in a DQ or DT line
  const char* open = SkipBlanks(r.p + 3);
  if (*open != '(') return Fail(ctx, kFaultInvalidOperands);
  if (depth + 1 > kMaxDupDepth) return Fail(ctx, kFaultNestedTooDeeply);
  r.p = open + 1;
  const size_t start = ctx.Bytes.size();
  int32_t items = 0;
  if (!ReadItems(r, ')', depth + 1, &items)) return false;
  if (items == 0 || *r.p != ')') return Fail(ctx, kFaultInvalidOperands);
  ++r.p;
  const size_t block = ctx.Bytes.size() - start;
  if (count.Value == 0) {
    ctx.Bytes.resize(start);
    return true;
  }
  // The first copy is in place already; the room is checked before anything grows.
  if (block > 0 && static_cast<uint64_t>(count.Value - 1) > ImageRoom(ctx) / block) {
    return Fail(ctx, kFaultOutputTooLarge);
  }
  const size_t total = block * static_cast<size_t>(count.Value);
  ctx.Bytes.resize(start + total);
  // Each copy doubles what is there: a long DUP costs few copies.
  for (size_t filled = block; filled < total;) {
    const size_t n = filled < total - filled ? filled : total - filled;
    std::memcpy(ctx.Bytes.data() + start + filled, ctx.Bytes.data() + start, n);
    filled += n;
  }
  return true;
}

// In a program of segments a DD of a label is a far pointer: the label's
// offset, then its segment's frame, which the loader relocates.
void MakeFarPointer(const ItemReader& r, int32_t label, ExpressionValue& v) {
  SegmentFrames* frames = r.scope->Symbols->Frames;
  const int32_t frame = label >= 0 ? frames->SymbolFrame[static_cast<size_t>(label)] : -1;
  if (frame < 0 || v.Addresses != 1 || v.Complex) return;
  const uint32_t segment = frames->Values[static_cast<size_t>(frame)] + frames->Probe;
  v.Value = (v.Value & 0xFFFF) | int64_t{segment & 0xFFFF} << 16;
  frames->Read = true;
}

bool ReadItem(ItemReader& r, int32_t depth) {
  if (r.p[0] == '?' && !IsOperandChar(r.p[1])) {
    ++r.p;
    return Append(*r.ctx, 0, r.unit);
  }
  if ((r.p[0] == '"' || r.p[0] == '\'') && !QuotedStartsExpression(r.p)) return AppendString(r);
  const int32_t real = RealItemLength(r.p, r.end);
  if (real != 0) return AppendReal(r, real);
  ExpressionValue v{};
  int32_t used = 0;
  const auto read = r.unit >= 8 ? ReadWideExpression : ReadExpression;
  SegmentFrames* frames = r.unit == 4 && r.scope->Symbols != nullptr ? r.scope->Symbols->Frames : nullptr;
  if (frames != nullptr) frames->InValue = true, frames->MemoryLabel = -1;
  const bool known = read(r.p, static_cast<int32_t>(r.end - r.p), *r.scope, &v, &used, r.ctx->Fault);
  if (frames != nullptr) frames->InValue = false;
  if (known && frames != nullptr) MakeFarPointer(r, frames->MemoryLabel, v);
  if (!known) {
    // What does not fit the arithmetic does not fit a DQ or DT either.
    if (r.unit >= 8 && r.ctx->Fault.Code == kFaultOverflow) r.ctx->Fault.Number = r.unit * 8;
    return false;
  }
  r.p += used;
  const char* next = SkipBlanks(r.p);
  if (IsDupWord(next)) {
    r.p = next;
    return RepeatItems(r, v, depth);
  }
  return FitsUnit(v, r) && Append(*r.ctx, v.Value, r.unit);
}

// Items up to `closer` (')' inside DUP, NUL for the line); r.p stops on it.
bool ReadItems(ItemReader& r, char closer, int32_t depth, int32_t* count) {
  for (;;) {
    while (IsSeparator(*r.p)) ++r.p;
    if (*r.p == '\0' || *r.p == closer) return true;
    if (!ReadItem(r, depth)) return false;
    ++*count;
    // An item ends at a separator, the closer or the line's end.
    if (*r.p != '\0' && *r.p != closer && !IsSeparator(*r.p)) return Fail(*r.ctx, kFaultInvalidOperands);
  }
}

}  // namespace

bool EncodeData(AsmLineContext& ctx, const char* items, int32_t unit) {
  const OperandScope scope = ScopeOf(ctx, false);
  ItemReader r{items, items + std::strlen(items), &scope, &ctx, unit};
  int32_t count = 0;
  const size_t start = ctx.Bytes.size();
  if (ReadItems(r, '\0', 0, &count) && (count > 0 || Fail(ctx, kFaultInvalidOperands))) return true;
  // A failing line leaves no bytes.
  ctx.Bytes.resize(start);
  return false;
}
