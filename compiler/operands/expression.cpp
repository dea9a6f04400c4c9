// The expression evaluator: a precedence climber over a span of text. Names
// are looked up in the symbol table as they are met; a constant's value is
// its EQU line's expression, read where it is first used in a pass and kept,
// so a constant may stand before or after its line.
#include "operands/expression.h"
#include "operands/number_words.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "operands/real_number.h"
#include "operands/segment_frames.h"
#include "operands/symbols.h"
#include "text/chars.h"

namespace {

// Parentheses and unary operators: each level costs stack. Constants within
// constants cost none (see ReadChain).
constexpr int32_t kMaxDepth = 128;

struct Evaluation {
  const OperandScope* scope;
  LineFault* fault;
  const char* text;  // the span read, without its outer blanks
  const char* end;
  int32_t depth;
  bool inChain;  // reading the texts of a chain of constants
  // Unread constants the text of a constant met: it is read again once they
  // are, so until then its values are unknown and its failures not yet kept.
  int32_t unread;
  int32_t firstLater;  // the first line after the scope's that declares a name read; INT32_MAX: none
  // The failure kept, and the constant it names ('X' is defined by itself).
  int32_t failCode;
  int32_t failSymbol;
  // The first name no line declares (pass 2). It fails the expression only
  // once the text has been read whole, so a text that is no expression at
  // all says so instead of naming a word in it.
  const char* undefined;
  int32_t undefinedLength;
};

// Where the reading stands, and what '$' means there: the current line's
// address, or the address of the EQU line a constant's text comes from.
struct Cursor {
  const char* p;
  const char* end;
  int32_t dollarLine;
  uint32_t dollarAddress;
};

void SkipBlanks(Cursor& c) {
  while (c.p < c.end && IsBlank(*c.p)) ++c.p;
}

bool Fail(Evaluation& ev, int32_t code, const char* word = nullptr, int32_t length = 0) {
  if (ev.unread != 0) return false;
  SetFault(*ev.fault, code, word, length);
  ev.failCode = code;
  ev.failSymbol = -1;
  return false;
}

bool Known(const Evaluation& ev, const ExpressionValue& v) {
  return (!v.Later || ev.scope->Pass >= 2) && ev.undefined == nullptr && ev.unread == 0;
}

// The address laid out for source line n as this line sees it: its own
// line's address is the scope's; pass 1 has not laid out later lines yet.
int64_t LineAddress(const Evaluation& ev, int32_t n, uint32_t laidOut) {
  const OperandScope& s = *ev.scope;
  if (n == s.Line) return s.Address;
  if (n > s.Line && s.Pass < 2) return 0;
  return laidOut;
}

// Reading a name or '$' declared on line n.
void Depends(Evaluation& ev, ExpressionValue* out, int32_t n) {
  out->Later = out->Later || n > ev.scope->Line;
  if (n > ev.scope->Line) ev.firstLater = std::min(ev.firstLater, n);
  out->Latest = std::max(out->Latest, n);
  NoteReadsNames(*ev.scope);
}

constexpr WideValue kWideMax = static_cast<WideValue>(~WideDigits{0} >> 1);
constexpr WideValue kWideMin = -kWideMax - 1;

// A hexadecimal word; values from 2^127 up do not fit the arithmetic.
int32_t ReadHexWord(const char* p, int32_t length, WideValue* value) {
  WideDigits v = 0;
  const int32_t read = ReadDigits(p, length, 16, &v);
  if (read != 1) return read;
  if (v > static_cast<WideDigits>(kWideMax)) return -1;
  *value = static_cast<WideValue>(v);
  return 1;
}

// A number that starts with a decimal digit: hexadecimal as the dialect
// writes it (1234), or as other assemblers do (0x1234, 1234h).
int32_t ReadDigitWord(const char* p, int32_t length, WideValue* value) {
  if (length > 2 && p[0] == '0' && (p[1] == 'X' || p[1] == 'x')) return ReadHexWord(p + 2, length - 2, value);
  if (length > 1 && (p[length - 1] == 'H' || p[length - 1] == 'h')) return ReadHexWord(p, length - 1, value);
  return ReadHexWord(p, length, value);
}

int32_t WordLength(const char* p, const char* end) {
  int32_t n = 0;
  while (p + n < end && IsNameChar(p[n])) ++n;
  return n;
}

// A letter or a digit: what a number of a family with a radix is made of.
bool IsAlphaNumber(char c) { return IsDigit(c) || (UpperOf(c) >= 'A' && UpperOf(c) <= 'Z'); }

// A number as the families with a radix write it: digits of the radix, or
// of the base a last letter names (h hexadecimal, b or y binary, o or q
// octal, d or t decimal; b and d are digits under a radix above 11 and 13).
int32_t ReadRadixWord(const char* p, int32_t length, uint32_t radix, WideValue* value) {
  uint32_t base = 0;
  if (length > 1) {
    switch (UpperOf(p[length - 1])) {
      case 'H': base = 16; break;
      case 'Y': base = 2; break;
      case 'T': base = 10; break;
      case 'O': case 'Q': base = 8; break;
      case 'B': base = radix <= 11 ? 2 : 0; break;
      case 'D': base = radix <= 13 ? 10 : 0; break;
      default: break;
    }
  }
  WideDigits v = 0;
  const int32_t read = ReadDigits(p, base != 0 ? length - 1 : length, base != 0 ? base : radix, &v);
  if (read != 1) return read;
  if (v > static_cast<WideDigits>(kWideMax)) return -1;
  *value = static_cast<WideValue>(v);
  return 1;
}

// A number that starts with a decimal digit, in the scope's forms.
int32_t ReadNumberWord(const OperandScope& scope, const char* p, int32_t length, WideValue* value) {
  return scope.Radix == 0 ? ReadDigitWord(p, length, value) : ReadRadixWord(p, length, scope.Radix, value);
}

// '#' decimal, '#-' negative decimal, '#B' binary at c.p. 1 read, 0 not a
// number, -1 too large.
int32_t ReadHashNumber(Cursor& c, WideValue* value) {
  const char* p = c.p + 1;
  bool negative = false;
  uint32_t radix = 10;
  if (p < c.end && *p == '-') negative = true, ++p;
  const int32_t length = WordLength(p, c.end);
  const char* digits = p;
  int32_t count = length;
  if (!negative && length > 1 && (*p == 'B' || *p == 'b')) radix = 2, ++digits, --count;
  WideDigits v = 0;
  const int32_t read = ReadDigits(digits, count, radix, &v);
  if (read != 1) return read;
  if (v > static_cast<WideDigits>(kWideMax) + (negative ? 1 : 0)) return -1;
  *value = negative ? static_cast<WideValue>(0 - v) : static_cast<WideValue>(v);
  c.p = p + length;
  return 1;
}

// A quoted constant of one to four characters, the first most significant,
// with its closing quote.
bool ReadQuoted(Evaluation& ev, Cursor& c, WideValue* value) {
  const int32_t length = QuotedLength(c.p, c.end);
  uint32_t v = 0;
  int32_t n = 0;
  for (int32_t i = 1; i < length - 1; ++i, ++n) {
    if (c.p[i] == c.p[0]) ++i;  // a doubled quote is one
    v = (v << 8) | static_cast<uint8_t>(c.p[i]);
  }
  if (n == 0 || n > 4) return Fail(ev, kFaultNumberExpected);
  *value = v;
  c.p += length;
  return true;
}

bool ParseBinary(Evaluation& ev, Cursor& c, int32_t minLevel, ExpressionValue* out);

// A pass keeps what reading a constant gave: the same value serves every
// later use in pass 2, and in pass 1 every use once no later name is in it,
// or else the lines before any later name it reads is laid out.
bool MemoServes(const ConstantMemo& m, const OperandScope& s) {
  return m.Pass == s.Pass &&
         (s.Pass >= 2 || !m.Value.Later || (m.AtLine <= s.Line && s.Line < m.FirstLater));
}

ConstantMemo& MemoOf(SymbolTable& table, int32_t k) {
  return table.Constants[static_cast<size_t>(table.Symbols[static_cast<size_t>(k)].Constant)].Memo;
}

void EnterChain(SymbolTable& table, int32_t k) {
  const uint32_t waiting = static_cast<uint32_t>(table.Waiting.size());
  table.Reading.push_back(ReadingConstant{k, INT32_MAX, waiting, waiting, waiting});
  table.Constants[static_cast<size_t>(table.Symbols[static_cast<size_t>(k)].Constant)].Reading = true;
}

void LeaveChain(SymbolTable& table) {
  const ReadingConstant top = table.Reading.back();
  table.Constants[static_cast<size_t>(table.Symbols[static_cast<size_t>(top.Symbol)].Constant)].Reading = false;
  table.Waiting.resize(top.FirstWaiting);
  table.Reading.pop_back();
}

// One reading of constant k's text, with '$' its own line's address.
bool ReadConstantText(Evaluation& ev, int32_t k, ExpressionValue* out) {
  const SymbolTable& table = *ev.scope->Symbols;
  const Symbol& d = table.Symbols[static_cast<size_t>(k)];
  const Constant& constant = table.Constants[static_cast<size_t>(d.Constant)];
  ev.undefined = nullptr;
  ev.undefinedLength = 0;
  ev.unread = 0;
  ev.firstLater = INT32_MAX;
  const char* text = table.Text + constant.Expression;
  Cursor inner{text, text + constant.ExpressionLength, d.Line, d.Address};
  *out = ExpressionValue{};
  bool ok = ParseBinary(ev, inner, 1, out);
  SkipBlanks(inner);
  if (ok && inner.p != inner.end) ok = Fail(ev, kFaultNumberExpected);
  return ok;
}

// A failed reading is kept for every constant of the chain, so a later use
// fails at once, as reading it again would: the constant the failure names
// as defined by itself, and each one read from it on, names itself; those
// before it fail for the same reason.
void KeepFailure(const Evaluation& ev, SymbolTable& table) {
  bool cycle = ev.failCode == kFaultDefinedByItself && ev.failSymbol >= 0 &&
               table.Constants[static_cast<size_t>(table.Symbols[static_cast<size_t>(ev.failSymbol)].Constant)].Reading;
  int32_t firstLater = INT32_MAX;
  for (size_t i = table.Reading.size(); i-- > 0;) {
    const ReadingConstant& r = table.Reading[i];
    firstLater = std::min(firstLater, r.FirstLater);
    ConstantMemo failed{ev.scope->Pass, ev.scope->Line, ExpressionValue{}, 0, 0, firstLater, ev.failCode,
                        cycle ? r.Symbol : ev.failSymbol};
    failed.Value.Later = true;  // served by the lines before firstLater, as a value would be
    MemoOf(table, r.Symbol) = failed;
    if (r.Symbol == ev.failSymbol) cycle = false;
  }
}

// Reads constant k and, before it, each unread constant its text meets, and
// theirs, as a chain kept in the table rather than on the stack: a text is
// read to its first failure or its end, the constants it met unread are read
// in the order it met them, and then the text again. So the values, and the
// first failure, are what reading each constant where it is met would give.
// Each reading is kept as the constant's memo.
bool ReadChain(Evaluation& ev, int32_t k) {
  SymbolTable& table = *ev.scope->Symbols;
  // The chain's own undefined names are kept with its constants, whatever
  // the expression that uses it met before.
  const char* outerUndefined = ev.undefined;
  const int32_t outerLength = ev.undefinedLength;
  const int32_t outerFirstLater = ev.firstLater;
  ev.inChain = true;
  EnterChain(table, k);
  bool ok = true;
  while (ok && !table.Reading.empty()) {
    ReadingConstant& top = table.Reading.back();
    if (top.NextWaiting < top.EndWaiting) {
      const int32_t next = table.Waiting[top.NextWaiting++];
      // An earlier one of those met may have read it already.
      if (!MemoServes(MemoOf(table, next), *ev.scope)) {
        EnterChain(table, next);
      } else {
        top.FirstLater = std::min(top.FirstLater, MemoOf(table, next).FirstLater);
      }
      continue;
    }
    table.Waiting.resize(top.FirstWaiting);
    ExpressionValue value;
    const bool read = ReadConstantText(ev, top.Symbol, &value);
    top.FirstLater = ev.firstLater;
    if (ev.unread != 0) {
      top.EndWaiting = static_cast<uint32_t>(table.Waiting.size());
      continue;
    }
    ok = read;
    if (!ok) break;
    const Symbol& d = table.Symbols[static_cast<size_t>(top.Symbol)];
    Depends(ev, &value, d.Line);
    ConstantMemo& memo = MemoOf(table, top.Symbol);
    memo = ConstantMemo{ev.scope->Pass, ev.scope->Line, value, 0, 0, ev.firstLater, 0, -1};
    if (ev.undefined != nullptr) {
      memo.Undefined = static_cast<uint32_t>(ev.undefined - table.Text);
      memo.UndefinedLength = ev.undefinedLength;
    }
    LeaveChain(table);
    if (!table.Reading.empty()) {
      ReadingConstant& reader = table.Reading.back();
      reader.FirstLater = std::min(reader.FirstLater, memo.FirstLater);
    }
  }
  if (!ok) KeepFailure(ev, table);
  while (!table.Reading.empty()) LeaveChain(table);
  ev.inChain = false;
  ev.unread = 0;
  ev.undefined = outerUndefined;
  ev.undefinedLength = outerLength;
  ev.firstLater = outerFirstLater;
  return ok;
}

// The value of constant `k`, read where this expression uses it: kept from
// its first reading in this pass, or read from its expression now. Inside a
// chain's text an unread constant is noted to be read first.
bool ReadConstant(Evaluation& ev, int32_t k, const char* name, int32_t length, ExpressionValue* out) {
  SymbolTable& table = *ev.scope->Symbols;
  const Symbol& d = table.Symbols[static_cast<size_t>(k)];
  NoteReadsNames(*ev.scope);
  const Constant& constant = table.Constants[static_cast<size_t>(d.Constant)];
  if (constant.Reading) {
    Fail(ev, kFaultDefinedByItself, name, length);
    if (ev.unread == 0) ev.failSymbol = k;
    return false;
  }
  if (!MemoServes(constant.Memo, *ev.scope)) {
    if (ev.inChain) {
      table.Waiting.push_back(k);
      ++ev.unread;
      *out = ExpressionValue{};
      return true;
    }
    if (!ReadChain(ev, k)) return false;
  }
  const ConstantMemo& kept = constant.Memo;
  ev.firstLater = std::min(ev.firstLater, kept.FirstLater);
  if (kept.Fault != 0) {
    const Symbol& named = table.Symbols[static_cast<size_t>(kept.FaultSymbol >= 0 ? kept.FaultSymbol : k)];
    Fail(ev, kept.Fault, SymbolName(table, named), static_cast<int32_t>(named.NameLength));
    if (ev.unread == 0) ev.failSymbol = kept.FaultSymbol;
    return false;
  }
  *out = kept.Value;
  if (ev.scope->Pass >= 2) out->Later = kept.UndefinedLength != 0 || out->Latest > ev.scope->Line;
  if (kept.UndefinedLength != 0 && ev.undefined == nullptr) {
    ev.undefined = table.Text + kept.Undefined;
    ev.undefinedLength = kept.UndefinedLength;
  }
  return true;
}

// A segment's or group's frame: a word the loader relocates, so it takes its
// field's full width.
bool ReadFrame(Evaluation& ev, int32_t frame, ExpressionValue* out) {
  SegmentFrames& frames = *ev.scope->Symbols->Frames;
  out->Value = frames.Values[static_cast<size_t>(frame)] + frames.Probe;
  out->Complex = true;
  frames.Read = true;
  NoteReadsNames(*ev.scope);
  return true;
}

// SEG NAME: the frame of the segment NAME lies in, or that a segment's or
// group's name stands for.
bool ReadSegmentOf(Evaluation& ev, Cursor& c, ExpressionValue* out) {
  const OperandScope& s = *ev.scope;
  SkipBlanks(c);
  const int32_t length = WordLength(c.p, c.end);
  if (length == 0) return Fail(ev, kFaultNumberExpected);
  const char* name = c.p;
  c.p += length;
  *out = ExpressionValue{};
  const SegmentFrames& frames = *s.Symbols->Frames;
  int32_t frame = FrameOfName(frames, name, length);
  const int32_t k = frame >= 0 ? -1 : FindSymbol(*s.Symbols, name, length);
  if (k >= 0 && static_cast<size_t>(k) < frames.SymbolFrame.size()) frame = frames.SymbolFrame[static_cast<size_t>(k)];
  if (frame >= 0) return ReadFrame(ev, frame, out);
  if (k < 0 && s.Pass < 2) {
    out->Later = true;
    NoteReadsNames(s);
    return true;
  }
  return Fail(ev, k < 0 ? kFaultUndefinedLabel : kFaultNoSegment, name, length);
}

// A word that starts with a letter: a declared name first, then a number its
// letters spell, then a register (which has no value here) or an undefined
// name.
bool ReadName(Evaluation& ev, Cursor& c, int32_t length, ExpressionValue* out) {
  const OperandScope& s = *ev.scope;
  const char* name = c.p;
  c.p += length;
  // Where numbers start with a digit (every family with a radix), a word
  // that starts with a letter is a name.
  const bool mayBeDeclared =
      s.Symbols != nullptr && (s.Radix != 0 || s.Symbols->HexNames != 0 || !IsHexWord(name, length));
  const int32_t k = mayBeDeclared ? FindSymbol(*s.Symbols, name, length) : -1;
  if (k >= 0) {
    const Symbol& d = s.Symbols->Symbols[static_cast<size_t>(k)];
    if (d.Kind == kSymbolConstant) {
      if (d.Line > s.Line && s.Pass < 2) {
        // Pass 1 does not read a constant from a later line: what it uses may
        // not be laid out yet.
        Depends(ev, out, d.Line);
        return true;
      }
      return ReadConstant(ev, k, name, length, out);
    }
    out->Value = LineAddress(ev, d.Line, d.Address);
    out->Addresses = 1;
    out->DataSize = d.DataSize;
    Depends(ev, out, d.Line);
    SegmentFrames* frames = s.Symbols->Frames;
    if (frames != nullptr && (frames->InMemory || frames->InValue) && frames->MemoryLabel < 0) frames->MemoryLabel = k;
    // A data name is memory, not a jump's label.
    if (frames != nullptr && s.JumpTarget && d.DataSize == 0 && !frames->InMemory && !frames->InFar &&
        frames->CurrentFrame >= 0) {
      const int32_t frame = frames->SymbolFrame[static_cast<size_t>(k)];
      if (frame >= 0 && frame != frames->CurrentFrame) return Fail(ev, kFaultOtherSegment, name, length);
    }
    return true;
  }
  if (s.Symbols != nullptr && s.Symbols->Frames != nullptr) {
    const int32_t frame = FrameOfName(*s.Symbols->Frames, name, length);
    if (frame >= 0) return ReadFrame(ev, frame, out);
  }
  const int32_t digits = s.Radix == 0 ? ReadHexWord(name, length, &out->Value) : 0;
  if (digits == -1) return Fail(ev, kFaultOverflow);
  if (digits == 1) return true;
  RegisterClass cls = kClassNone;
  if (LookupRegisterWord(name, length, &cls) >= 0) return Fail(ev, kFaultNumberExpected);
  // A name no line declares; pass 1 lays the line out as if it were.
  if (s.Pass >= 2 && ev.undefined == nullptr) ev.undefined = name, ev.undefinedLength = length;
  out->Later = true;
  NoteReadsNames(s);
  return true;
}

bool ParsePrimary(Evaluation& ev, Cursor& c, ExpressionValue* out) {
  SkipBlanks(c);
  *out = ExpressionValue{};
  if (c.p == c.end) return Fail(ev, kFaultNumberExpected);
  const char first = *c.p;
  if (first == '(') {
    if (ev.depth >= kMaxDepth) return Fail(ev, kFaultNestedTooDeeply);
    ++c.p;
    ++ev.depth;
    const bool ok = ParseBinary(ev, c, 1, out);
    --ev.depth;
    if (!ok) return false;
    SkipBlanks(c);
    if (c.p == c.end || *c.p != ')') return Fail(ev, kFaultNumberExpected);
    ++c.p;
    return true;
  }
  if (first == '$' && c.p + 1 < c.end && c.p[1] == '$') {
    // '$$': the address of the image's first byte.
    if (c.p + 2 < c.end && IsOperandChar(c.p[2])) return Fail(ev, kFaultNumberExpected);
    c.p += 2;
    out->Value = ev.scope->ImageStart;
    NoteReadsNames(*ev.scope);
    return true;
  }
  if (first == '$') {
    if (c.p + 1 < c.end && IsOperandChar(c.p[1])) return Fail(ev, kFaultNumberExpected);
    ++c.p;
    out->Value = LineAddress(ev, c.dollarLine, c.dollarAddress);
    out->Addresses = 1;
    Depends(ev, out, c.dollarLine);
    return true;
  }
  if (first == '\'' || first == '"') return ReadQuoted(ev, c, &out->Value);
  if (first == '#') {
    const int32_t read = ReadHashNumber(c, &out->Value);
    if (read == 1) return true;
    return Fail(ev, read == -1 ? kFaultOverflow : kFaultNumberExpected);
  }
  const int32_t length = WordLength(c.p, c.end);
  if (length == 0) return Fail(ev, kFaultNumberExpected);
  if (first >= '0' && first <= '9') {
    // Reals are data only: no expression of integers takes one.
    if (RealNumberLength(c.p, c.end) > 0) return Fail(ev, kFaultRealNumber);
    const int32_t read = ReadNumberWord(*ev.scope, c.p, length, &out->Value);
    if (read != 1) return Fail(ev, read == -1 ? kFaultOverflow : kFaultNumberExpected);
    c.p += length;
    return true;
  }
  return ReadName(ev, c, length, out);
}

// OFFSET NAME is NAME: the word only says that an address is meant. A word
// OFFSET with nothing after it is a name like any other.
bool SkipOffsetWord(Cursor& c) {
  static constexpr const char* kWords[] = {"OFFSET", "ALAMAT", "ALMT"};
  for (const char* word : kWords) {
    const int32_t n = static_cast<int32_t>(std::strlen(word));
    if (c.end - c.p <= n || std::memcmp(c.p, word, static_cast<size_t>(n)) != 0 || !IsBlank(c.p[n])) continue;
    Cursor after{c.p + n, c.end, c.dollarLine, c.dollarAddress};
    SkipBlanks(after);
    if (after.p == after.end) return false;
    c.p = after.p;
    return true;
  }
  return false;
}

// The word SEG and a blank before a name, in a program of segments.
bool SkipSegWord(const Evaluation& ev, Cursor& c) {
  if (ev.scope->Symbols == nullptr || ev.scope->Symbols->Frames == nullptr) return false;
  if (c.end - c.p <= 3 || std::memcmp(c.p, "SEG", 3) != 0 || !IsBlank(c.p[3])) return false;
  c.p += 3;
  return true;
}

bool ParseUnary(Evaluation& ev, Cursor& c, ExpressionValue* out) {
  SkipBlanks(c);
  if (c.p == c.end) return Fail(ev, kFaultNumberExpected);
  const char op = *c.p;
  if (op == 'S' && SkipSegWord(ev, c)) return ReadSegmentOf(ev, c, out);
  const bool offset = op == 'O' || op == 'A' ? SkipOffsetWord(c) : false;
  if (!offset && op != '-' && op != '+' && op != '~') return ParsePrimary(ev, c, out);
  if (ev.depth >= kMaxDepth) return Fail(ev, kFaultNestedTooDeeply);
  if (!offset) ++c.p;
  ++ev.depth;
  const bool ok = ParseUnary(ev, c, out);
  --ev.depth;
  if (offset) out->DataSize = 0;  // the address, not the data at it
  if (!ok || offset || op == '+') return ok;
  out->DataSize = 0;
  if (!Known(ev, *out)) {
    out->Value = 0;
  } else if (op == '-') {
    if (__builtin_sub_overflow(WideValue{0}, out->Value, &out->Value)) return Fail(ev, kFaultOverflow);
  } else {
    out->Value = ~out->Value;
  }
  if (op == '-') {
    out->Addresses = -out->Addresses;
  } else if (out->Addresses != 0) {
    out->Complex = true;
    out->Addresses = 0;
  }
  return true;
}

// Binary operators, loosest first: the level of the operator at c.p (0 for
// none) and its length.
enum BinaryOp : uint8_t { kOpNone, kOpOr, kOpXor, kOpAnd, kOpShl, kOpShr, kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod };

int32_t LevelOf(uint8_t op) {
  switch (op) {
    case kOpOr: return 1;
    case kOpXor: return 2;
    case kOpAnd: return 3;
    case kOpShl: case kOpShr: return 4;
    case kOpAdd: case kOpSub: return 5;
    case kOpMul: case kOpDiv: case kOpMod: return 6;
    default: return 0;
  }
}

uint8_t PeekOperator(const Cursor& c, int32_t* length) {
  *length = 1;
  if (c.p == c.end) return kOpNone;
  const bool pair = c.p + 1 < c.end && c.p[1] == c.p[0];
  switch (*c.p) {
    case '|': return kOpOr;
    case '^': return kOpXor;
    case '&': return kOpAnd;
    case '+': return kOpAdd;
    case '-': return kOpSub;
    case '*': return kOpMul;
    case '/': return kOpDiv;
    case '%': return kOpMod;
    case '<': *length = 2; return pair ? kOpShl : kOpNone;
    case '>': *length = 2; return pair ? kOpShr : kOpNone;
    default: return kOpNone;
  }
}

bool Combine(Evaluation& ev, uint8_t op, const ExpressionValue& right, ExpressionValue* left) {
  ExpressionValue& l = *left;
  const bool linear = op == kOpAdd || op == kOpSub;
  // A typed name keeps its type with a number added or taken away.
  l.DataSize = linear && right.Addresses == 0 ? l.DataSize : linear && op == kOpAdd && l.Addresses == 0 ? right.DataSize : 0;
  if (linear) {
    l.Addresses = op == kOpAdd ? l.Addresses + right.Addresses : l.Addresses - right.Addresses;
  } else if (l.Addresses != 0 || right.Addresses != 0) {
    l.Complex = true;
    l.Addresses = 0;
  }
  l.Complex = l.Complex || right.Complex;
  l.Later = l.Later || right.Later;
  l.Latest = std::max(l.Latest, right.Latest);
  if (!Known(ev, l)) {
    l.Value = 0;
    return true;
  }
  const WideValue a = l.Value, b = right.Value;
  WideValue r = 0;
  switch (op) {
    case kOpOr: r = a | b; break;
    case kOpXor: r = a ^ b; break;
    case kOpAnd: r = a & b; break;
    case kOpShl: r = static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63)); break;
    case kOpShr: r = a >> (b & 63); break;
    case kOpAdd: if (__builtin_add_overflow(a, b, &r)) return Fail(ev, kFaultOverflow); break;
    case kOpSub: if (__builtin_sub_overflow(a, b, &r)) return Fail(ev, kFaultOverflow); break;
    case kOpMul: if (__builtin_mul_overflow(a, b, &r)) return Fail(ev, kFaultOverflow); break;
    case kOpDiv:
    case kOpMod:
      if (b == 0) return Fail(ev, kFaultDivisionByZero);
      if (b == -1 && a == kWideMin) return Fail(ev, kFaultOverflow);
      r = op == kOpDiv ? a / b : a % b;
      break;
    default: break;
  }
  l.Value = r;
  return true;
}

bool ParseBinary(Evaluation& ev, Cursor& c, int32_t minLevel, ExpressionValue* out) {
  if (!ParseUnary(ev, c, out)) return false;
  for (;;) {
    Cursor at = c;
    SkipBlanks(at);
    int32_t length = 0;
    const uint8_t op = PeekOperator(at, &length);
    const int32_t level = LevelOf(op);
    if (level == 0 || level < minLevel) return true;
    at.p += length;
    ExpressionValue right{};
    if (!ParseBinary(ev, at, level + 1, &right)) return false;
    if (!Combine(ev, op, right, out)) return false;
    c = at;
  }
}

void Start(Evaluation& ev, const OperandScope& scope, LineFault& fault, const char* text, int32_t length) {
  ev.scope = &scope;
  ev.fault = &fault;
  ev.text = text;
  ev.end = text + (length > 0 ? length : 0);
  ev.depth = 0;
  ev.inChain = false;
  ev.unread = 0;
  ev.firstLater = INT32_MAX;
  ev.failCode = 0;
  ev.failSymbol = -1;
  ev.undefined = nullptr;
  ev.undefinedLength = 0;
  while (ev.text < ev.end && IsBlank(*ev.text)) ++ev.text;
  while (ev.end > ev.text && IsBlank(ev.end[-1])) --ev.end;
}

// Reads from ev.text as far as the expression goes; with `whole`, text left
// after it fails the reading.
bool Read(Evaluation& ev, bool whole, ExpressionValue* result, const char** stop) {
  Cursor c{ev.text, ev.end, ev.scope->Line, ev.scope->Address};
  *result = ExpressionValue{};
  if (!ParseBinary(ev, c, 1, result)) return false;
  // Text after the expression is more than one operand. An undefined name in
  // what was read is the more specific reason, and wins.
  if (whole && c.p != ev.end) Fail(ev, kFaultInvalidOperands);
  if (ev.undefined != nullptr) return Fail(ev, kFaultUndefinedLabel, ev.undefined, ev.undefinedLength);
  if (whole && c.p != ev.end) return false;
  *stop = c.p;
  return true;
}

// The end of the lone term at text: a word of name characters that does not
// start with a digit (a name, or a number its letters spell), or a '#'
// number; nullptr for anything else. A term so found is what the parser's
// first primary would read there: no unary operator, parenthesis or OFFSET
// word starts it.
const char* LoneTermEnd(const char* text, const char* end) {
  if (text == end || IsDigit(*text)) return nullptr;
  const char* p = text;
  if (*p == '#') {
    ++p;
    if (p < end && *p == '-') ++p;
  } else if (!IsNameChar(*p)) {
    return nullptr;
  }
  while (p < end && IsNameChar(*p)) ++p;
  return p;
}

// Most operands and data items are one term: it is read as the parser reads
// its first primary, without the operator levels around it.
bool ReadLoneTerm(Evaluation& ev, const char* termEnd, ExpressionValue* result) {
  Cursor c{ev.text, ev.end, ev.scope->Line, ev.scope->Address};
  // A name is all the primary reads there; only a '#' number is more.
  const bool read = *ev.text == '#' ? ParsePrimary(ev, c, result)
                                    : ReadName(ev, c, static_cast<int32_t>(termEnd - ev.text), result);
  if (!read) return false;
  if (ev.undefined != nullptr) return Fail(ev, kFaultUndefinedLabel, ev.undefined, ev.undefinedLength);
  return true;
}

}  // namespace

// A number alone, with its sign: hexadecimal digits that start with a decimal
// one, so no name can be meant. Most operands are one; they need no parse.
// In a family with a radix, the digits and the suffix letter of its forms.
bool ReadPlainNumber(const char* text, const char* end, uint32_t radix, WideValue* value) {
  const bool negative = text < end && *text == '-';
  if (text < end && (*text == '-' || *text == '+')) ++text;
  if (text == end || !IsDigit(*text)) return false;
  for (const char* p = text; p < end; ++p) {
    if (radix == 0 ? !IsHexDigit(*p) : !IsAlphaNumber(*p)) return false;
  }
  WideValue v = 0;
  const int32_t length = static_cast<int32_t>(end - text);
  if ((radix == 0 ? ReadHexWord(text, length, &v) : ReadRadixWord(text, length, radix, &v)) != 1) return false;
  *value = negative ? -v : v;
  return true;
}

// The number a data item starts with, read the same way, when the expression
// ends there: nothing but blanks before a separator, ')' or 'DUP' follows.
const char* ReadLeadingNumber(const char* text, const char* end, uint32_t radix, WideValue* value) {
  const char* p = text < end && (*text == '-' || *text == '+') ? text + 1 : text;
  if (p == end || !IsDigit(*p)) return nullptr;
  while (p < end && (radix == 0 ? IsHexDigit(*p) : IsAlphaNumber(*p))) ++p;
  if (p < end && IsOperandChar(*p)) return nullptr;
  const char* next = p;
  while (next < end && IsBlank(*next)) ++next;
  if (next < end) {
    switch (*next) {
      case '+': case '-': case '*': case '/': case '%': case '&': case '|': case '^': case '<': case '>': case '(':
        return nullptr;
      default: break;
    }
  }
  return ReadPlainNumber(text, p, radix, value) ? p : nullptr;
}

// Every reader but DQ's and DT's takes values of 64 bits at most.
bool FitsSixtyFourBits(bool read, const ExpressionValue& v, LineFault& fault) {
  if (!read) return false;
  if (v.Value >= INT64_MIN && v.Value <= INT64_MAX) return true;
  SetFault(fault, kFaultOverflow);
  return false;
}

bool ReadExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                    int32_t* used, LineFault& fault) {
  return FitsSixtyFourBits(ReadWideExpression(text, length, scope, result, used, fault), *result, fault);
}

bool ReadWideExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                        int32_t* used, LineFault& fault) {
  Evaluation ev;
  Start(ev, scope, fault, text, length);
  *result = ExpressionValue{};
  const char* stop = ReadLeadingNumber(ev.text, ev.end, scope.Radix, &result->Value);
  if (stop != nullptr) {
    *used = static_cast<int32_t>(stop - text);
    return true;
  }
  // A term that a comma or the end follows: no operator can continue it.
  stop = LoneTermEnd(ev.text, ev.end);
  if (stop != nullptr && (stop == ev.end || *stop == ',')) {
    if (!ReadLoneTerm(ev, stop, result)) return false;
    *used = static_cast<int32_t>(stop - text);
    return true;
  }
  stop = text;
  if (!Read(ev, false, result, &stop)) return false;
  *used = static_cast<int32_t>(stop - text);
  return true;
}

bool EvaluateExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                        LineFault& fault) {
  Evaluation ev;
  Start(ev, scope, fault, text, length);
  *result = ExpressionValue{};
  // A lone term starts with no digit, a plain number with one (after its sign).
  if (LoneTermEnd(ev.text, ev.end) == ev.end) return FitsSixtyFourBits(ReadLoneTerm(ev, ev.end, result), *result, fault);
  if (ReadPlainNumber(ev.text, ev.end, scope.Radix, &result->Value)) return FitsSixtyFourBits(true, *result, fault);
  const char* stop = nullptr;
  return FitsSixtyFourBits(Read(ev, true, result, &stop), *result, fault);
}

bool EvaluateConstant(int32_t symbol, const OperandScope& scope, ExpressionValue* result, LineFault& fault) {
  const Symbol& d = scope.Symbols->Symbols[static_cast<size_t>(symbol)];
  const char* name = SymbolName(*scope.Symbols, d);
  Evaluation ev;
  Start(ev, scope, fault, name, static_cast<int32_t>(d.NameLength));
  *result = ExpressionValue{};
  if (!ReadConstant(ev, symbol, name, static_cast<int32_t>(d.NameLength), result)) return false;
  if (ev.undefined != nullptr) return Fail(ev, kFaultUndefinedLabel, ev.undefined, ev.undefinedLength);
  return FitsSixtyFourBits(true, *result, fault);
}

bool ReadNumberLiteral(const char* text, int32_t length, int64_t* value) {
  Cursor c{text, text + length, 0, 0};
  WideValue v = 0;
  if (length <= 0) return false;
  const bool read = *text == '#'                      ? ReadHashNumber(c, &v) == 1 && c.p == c.end
                    : *text >= '0' && *text <= '9' ? ReadDigitWord(text, length, &v) == 1
                                                   : ReadHexWord(text, length, &v) == 1;
  if (!read || v < INT64_MIN || v > INT64_MAX) return false;
  *value = static_cast<int64_t>(v);
  return true;
}

bool FitsOperand(const ExpressionValue& v, const OperandScope& scope, LineFault& fault) {
  if ((v.Later && scope.Pass < 2) || (v.Value >= INT32_MIN && v.Value <= static_cast<int64_t>(UINT32_MAX))) {
    return true;
  }
  char value[kFaultWordRoom];
  SetFault(fault, kFaultValueTooLarge, value, FormatValue(v.Value, value, sizeof value));
  return false;
}
