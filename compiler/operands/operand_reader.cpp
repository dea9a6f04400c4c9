// The operand reader: the one place that reads operand text. Operands are
// separated by commas outside brackets, quotes and parentheses; each becomes
// a register, a memory reference, an immediate, a far address or a port.
#include <cstring>
#include <initializer_list>
#include <string>

#include "operands/expression.h"
#include "operands/operand_record.h"
#include "operands/segment_frames.h"
#include "operands/symbols.h"
#include "text/chars.h"

namespace {

struct Span {
  const char* text;
  int32_t length;
};

Span Trim(Span s) {
  while (s.length > 0 && IsBlank(s.text[0])) ++s.text, --s.length;
  while (s.length > 0 && IsBlank(s.text[s.length - 1])) --s.length;
  return s;
}

bool SpanIs(Span s, const char* word) {
  const int32_t n = static_cast<int32_t>(std::strlen(word));
  return s.length == n && std::memcmp(s.text, word, static_cast<size_t>(n)) == 0;
}

// The leading word of s and the rest after its blanks, when a blank follows it.
bool SplitWord(Span s, Span* word, Span* rest) {
  int32_t i = 0;
  while (i < s.length && !IsBlank(s.text[i])) ++i;
  if (i == s.length) return false;
  *word = {s.text, i};
  *rest = Trim({s.text + i, s.length - i});
  return true;
}

// The first `c` in s outside quotes, or nullptr: a quoted ':' or '@' is a
// character constant, not a far address or an anonymous label.
const char* FindOutsideQuotes(Span s, char c) {
  char quote = 0;
  for (int32_t i = 0; i < s.length; ++i) {
    const char ch = s.text[i];
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (ch == c) {
      return s.text + i;
    }
  }
  return nullptr;
}

// The characters of a plain word: a name's, but '.' (a size marker) and '@'
// (an anonymous label).
struct PlainChars {
  bool Of[256];
};

constexpr PlainChars MakePlainChars() {
  PlainChars t{};
  for (int c = 0; c < 256; ++c) t.Of[c] = IsNameChar(static_cast<char>(c)) && c != '.' && c != '@';
  return t;
}

constexpr PlainChars kPlainChars = MakePlainChars();

bool IsRegisterWord(Span s) {
  RegisterClass cls = kClassNone;
  return LookupRegisterWord(s.text, s.length, &cls) != kNoRegister;
}

// The whole span is one register name: its class and number. kBadRegister
// (with a reason) for 'MM8' or 'ST(9)'.
int32_t ReadRegister(Span s, RegisterClass* cls, LineFault& fault) {
  const int32_t n = LookupRegisterWord(s.text, s.length, cls);
  if (n == kBadRegister) {
    if (s.length == 5 && s.text[0] == 'S') SetFault(fault, kFaultStackRegister, nullptr, 0, s.text[3] - '0');
    else SetFault(fault, kFaultInvalidRegister, s.text, s.length);
  }
  return n;
}

// What an operand's value holds: a name pass 1 cannot know yet reads as 0
// there, and an encoder that shortens values takes it as small.
uint8_t LabelOf(const ExpressionValue& v, const OperandScope& scope) {
  if (!NeedsFullWidth(v)) return 0;
  return static_cast<uint8_t>(kLabelFullWidth | (v.Later && scope.Pass < 2 ? kLabelUnknown : 0) |
                              (v.Addresses != 0 || v.Complex ? kLabelAddress : 0));
}

uint8_t ReadMarker(Span* s) {
  // A marker is one or two letters and a full stop.
  if (s->length < 3 || (s->text[1] != '.' && s->text[2] != '.')) return kMarkerNone;
  struct MarkerWord {
    const char* text;
    uint8_t marker;
  };
  static constexpr MarkerWord kMarkers[] = {{"B.", kMarkerByte},  {"W.", kMarkerWord},     {"D.", kMarkerDword},
                                            {"Q.", kMarkerQword}, {"T.", kMarkerTbyte},    {"FW.", kMarkerFpuWide},
                                            {"F.", kMarkerFar},   {"O.", kMarkerOword}};
  for (const MarkerWord& m : kMarkers) {
    const int32_t n = static_cast<int32_t>(std::strlen(m.text));
    if (s->length > n && std::memcmp(s->text, m.text, static_cast<size_t>(n)) == 0) {
      *s = Trim({s->text + n, s->length - n});
      return m.marker;
    }
  }
  return kMarkerNone;
}

// 'ES:' in front of a memory operand: 1 + the segment register's number.
uint8_t ReadSegmentOverride(Span* s) {
  if (s->length < 3 || s->text[2] != ':') return 0;
  RegisterClass cls = kClassNone;
  const int32_t n = LookupRegisterWord(s->text, 2, &cls);
  if (n < 0 || cls != kClassSegment) return 0;
  *s = Trim({s->text + 3, s->length - 3});
  return static_cast<uint8_t>(n + 1);
}

// A scale written beside an index register: 1, 2, 4 or 8, known in pass 1
// since it decides whether the address takes a SIB byte.
bool ReadScale(Span factor, const OperandScope& scope, int32_t* scale, LineFault& fault) {
  ExpressionValue v{};
  if (!EvaluateExpression(factor.text, factor.length, scope, &v, fault)) return false;
  if (v.Later) return SetFault(fault, kFaultPassOneValue), false;
  if (NeedsFullWidth(v) || (v.Value != 1 && v.Value != 2 && v.Value != 4 && v.Value != 8)) {
    return SetFault(fault, kFaultInvalidAddress), false;
  }
  *scale = static_cast<int32_t>(v.Value);
  return true;
}

// A register term inside brackets: 'BX', 'ESI*4' or '4*ESI'. 1 when the term
// was a register and is now in op, 0 when it names none (it is part of the
// displacement), -1 when it fails.
int32_t AddRegisterTerm(Span term, bool negative, const OperandScope& scope, Operand& op, LineFault& fault) {
  const char* star = static_cast<const char*>(std::memchr(term.text, '*', static_cast<size_t>(term.length)));
  Span reg = term;
  Span factor{nullptr, 0};
  if (star != nullptr) {
    Span left = Trim({term.text, static_cast<int32_t>(star - term.text)});
    Span right = Trim({star + 1, term.length - static_cast<int32_t>(star - term.text) - 1});
    if (IsRegisterWord(left)) reg = left, factor = right;
    else if (IsRegisterWord(right)) reg = right, factor = left;
    else return 0;
  }
  RegisterClass cls = kClassNone;
  const int32_t n = ReadRegister(reg, &cls, fault);
  if (n == kBadRegister) return -1;
  if (n < 0) return 0;
  int32_t scale = 1;
  if (star != nullptr && !ReadScale(factor, scope, &scale, fault)) return -1;
  if (negative) return SetFault(fault, kFaultInvalidAddress), -1;
  const uint8_t size = cls == kClassGeneral16 ? 2 : cls == kClassGeneral32 ? 4 : 0;
  if (size == 0 || (op.AddressSize != 0 && op.AddressSize != size)) {
    return SetFault(fault, kFaultInvalidAddress), -1;
  }
  op.AddressSize = size;
  if (size == 2) {
    // 16-bit addressing: one of BX/BP and one of SI/DI, no scale.
    if (star != nullptr) return SetFault(fault, kFaultInvalidAddress), -1;
    int8_t* slot = (n == 3 || n == 5) ? &op.Base : (n == 6 || n == 7) ? &op.Index : nullptr;
    if (slot == nullptr || *slot != -1) return SetFault(fault, kFaultInvalidAddress), -1;
    *slot = static_cast<int8_t>(n);
    return 1;
  }
  const uint8_t scaleBits = static_cast<uint8_t>(scale == 1 ? 0 : scale == 2 ? 1 : scale == 4 ? 2 : 3);
  if (star == nullptr && op.Base == -1) {
    op.Base = static_cast<int8_t>(n);
  } else if (op.Index == -1) {
    op.Index = static_cast<int8_t>(n);
    op.Scale = scaleBits;
  } else {
    return SetFault(fault, kFaultInvalidAddress), -1;
  }
  return 1;
}

bool ReadMemory(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  // s is "[...]" exactly. The terms are split at the '+' and '-' that join
  // them (outside parentheses and quotes, after an operand); register terms
  // go to base and index, and everything else, with its signs, is the
  // displacement, read as one expression: [TABLE+BX+2*4] is BX and TABLE+2*4.
  op.Kind = kOperandMemory;
  op.Base = op.Index = -1;
  Span inner = Trim({s.text + 1, s.length - 2});
  if (inner.length == 0) return SetFault(fault, kFaultInvalidAddress), false;
  // The displacement's text: where it is written while it is one term,
  // joined from its terms once there are more.
  Span displacement{nullptr, 0};
  std::string joined;
  int32_t depth = 0;
  char quote = 0;
  bool afterOperand = false;
  int32_t start = 0;  // the term's first character, its sign included
  for (int32_t i = 0; i <= inner.length; ++i) {
    // The characters of a word say only that an operand was read.
    while (quote == 0 && i < inner.length && kPlainChars.Of[static_cast<uint8_t>(inner.text[i])]) {
      afterOperand = true;
      ++i;
    }
    const char c = i < inner.length ? inner.text[i] : '\0';
    if (i < inner.length) {
      if (quote != 0) {
        if (c == quote) quote = 0, afterOperand = true;
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
        continue;
      }
      if (c == '(' || c == ')') {
        depth += c == '(' ? 1 : -1;
        afterOperand = c == ')';
        continue;
      }
      if (IsBlank(c)) continue;
      if (depth != 0 || !afterOperand || (c != '+' && c != '-')) {
        afterOperand = IsOperandChar(c);
        continue;
      }
    }
    // A term ends here: inner.text[start] may be its sign.
    const bool signed_ = inner.text[start] == '+' || inner.text[start] == '-';
    Span term = Trim({inner.text + start + (signed_ ? 1 : 0), i - start - (signed_ ? 1 : 0)});
    if (term.length == 0) return SetFault(fault, kFaultInvalidAddress), false;
    const int32_t added = AddRegisterTerm(term, signed_ && inner.text[start] == '-', scope, op, fault);
    if (added == -1) return false;
    if (added == 0 && displacement.length == 0) {
      displacement = {inner.text + start, i - start};
    } else if (added == 0) {
      if (joined.empty()) joined.assign(displacement.text, static_cast<size_t>(displacement.length));
      joined.append(inner.text + start, static_cast<size_t>(i - start));
      displacement = {joined.data(), static_cast<int32_t>(joined.size())};
    }
    start = i;
    afterOperand = false;
  }
  if (displacement.length != 0) {
    ExpressionValue v{};
    if (!EvaluateExpression(displacement.text, displacement.length, scope, &v, fault) || !FitsOperand(v, scope, fault)) return false;
    op.Value = static_cast<int32_t>(v.Value);
    op.HasDisplacement = 1;
    op.Label = LabelOf(v, scope);
    // '[COUNT+SI]' is sized by COUNT's type where the family types its data.
    if (v.DataSize != 0 && RulesOf(scope.Family).TypedData) op.Marker = MarkerOfSize(v.DataSize);
  }
  // An index written alone with scale 1 is a base ([ESI*1] is [ESI]).
  if (op.AddressSize == 4 && op.Base == -1 && op.Index != -1 && op.Scale == 0) op.Base = op.Index, op.Index = -1;
  if (op.AddressSize == 4 && op.Index == 4) {
    // ESP cannot be an index; unscaled, the pair can swap.
    if (op.Scale != 0 || op.Base == 4) return SetFault(fault, kFaultInvalidAddress), false;
    op.Index = op.Base;
    op.Base = 4;
  }
  return true;
}

bool ReadOne(Span s, const OperandScope& scope, Operand& op, LineFault& fault);

// MASM's 'WORD PTR X': the size that PTR gives the operand after it.
uint8_t ReadPtr(Span* s) {
  static constexpr struct {
    const char* Word;
    uint8_t Marker;
  } kSizes[] = {{"BYTE", kMarkerByte},   {"WORD", kMarkerWord},   {"DWORD", kMarkerDword}, {"FWORD", kMarkerFar},
                {"QWORD", kMarkerQword}, {"TBYTE", kMarkerTbyte}, {"OWORD", kMarkerOword}};
  Span word{}, rest{};
  if (!SplitWord(*s, &word, &rest)) return kMarkerNone;
  Span ptr{}, after{};
  if (!SplitWord(rest, &ptr, &after) || !SpanIs(ptr, "PTR")) return kMarkerNone;
  for (const auto& size : kSizes) {
    if (SpanIs(word, size.Word)) {
      *s = after;
      return size.Marker;
    }
  }
  return kMarkerNone;
}

// MASM writes memory without brackets around its name: 'TABLE[BX+2]' is
// '[TABLE+BX+2]', and after a segment override 'ES:COUNT' is '[COUNT]'. The
// operand in brackets goes to `bracketed` ("" when it is as written); false
// for text after the closing bracket.
bool BracketedInMasm(Span s, bool overridden, std::string& bracketed) {
  if (s.length == 0 || s.text[0] == '[') return true;
  const char* open = FindOutsideQuotes(s, '[');
  if (open == nullptr) {
    if (overridden) bracketed = "[" + std::string(s.text, static_cast<size_t>(s.length)) + "]";
    return true;
  }
  if (s.text[s.length - 1] != ']') return false;
  const Span name = Trim({s.text, static_cast<int32_t>(open - s.text)});
  bracketed = "[" + std::string(name.text, static_cast<size_t>(name.length)) + "+" +
              std::string(open + 1, static_cast<size_t>(s.text + s.length - open - 1));
  return true;
}

// SEGMENT:OFFSET, a far address; `colon` joins the two.
bool ReadFar(Span s, const char* colon, const OperandScope& scope, Operand& op, LineFault& fault) {
  Span seg = Trim({s.text, static_cast<int32_t>(colon - s.text)});
  Span off = Trim({colon + 1, s.length - static_cast<int32_t>(colon - s.text) - 1});
  int32_t segment = 0;
  bool wide = false;
  if (!ReadValue(seg.text, seg.length, scope, &segment, &wide, fault)) return false;
  if (!(wide && scope.Pass < 2) && (segment < 0 || segment > 0xFFFF)) {
    return SetFault(fault, kFaultValueRange, "16", 2, segment), false;
  }
  Operand offset{};
  SegmentFrames* frames = scope.Symbols != nullptr ? scope.Symbols->Frames : nullptr;
  if (frames != nullptr) frames->InFar = true;
  const bool read = ReadOne(off, scope, offset, fault);
  if (frames != nullptr) frames->InFar = false;
  if (!read || offset.Kind != kOperandImmediate || offset.Marker != kMarkerNone) {
    return SetFault(fault, kFaultInvalidOperands), false;
  }
  op = offset;
  op.Kind = kOperandFar;
  op.FarSegment = static_cast<uint16_t>(segment);
  return true;
}

// A word with '@': '@B' (and '@@') name the nearest '@@' line before, '@F'
// the nearest after; no other word with '@' names anything.
bool ReadAnonymous(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  const bool forward = s.length == 2 && s.text[0] == '@' && s.text[1] == 'F';
  const bool backward = s.length == 2 && s.text[0] == '@' && (s.text[1] == 'B' || s.text[1] == '@');
  if (!forward && !backward) return SetFault(fault, kFaultUndefinedLabel, s.text, s.length), false;
  op.AnonLabel = 1;
  op.Label = static_cast<uint8_t>(kLabelFullWidth | kLabelAddress | (forward && scope.Pass < 2 ? kLabelUnknown : 0));
  NoteReadsNames(scope);
  const int32_t missing = forward ? kFaultNoAnonymousAfter : kFaultNoAnonymousBefore;
  if (scope.Symbols == nullptr) {
    // A line alone knows only the '@@' lines encoded before it.
    if (forward || !scope.AnonSeen) return SetFault(fault, missing), false;
    op.Value = static_cast<int32_t>(scope.AnonLabel);
    return true;
  }
  const int32_t k = forward ? AnonymousAfter(*scope.Symbols, scope.Line) : AnonymousBefore(*scope.Symbols, scope.Line);
  if (k < 0) return SetFault(fault, missing), false;
  // In pass 1 a later line has no address yet; the operand takes its full
  // width either way.
  op.Value = static_cast<int32_t>(scope.Symbols->Anonymous[static_cast<size_t>(k)].Address);
  return true;
}

// In a program of segments, a memory operand that names a label goes
// through the segment register ASSUME says holds the label's frame: another
// than the usual one is written as an override.
bool ReachAssumed(const SymbolTable& table, Operand& op, LineFault& fault) {
  const SegmentFrames& frames = *table.Frames;
  const int32_t k = frames.MemoryLabel;
  if (k < 0 || op.Segment != 0) return true;
  const int32_t frame = frames.SymbolFrame[static_cast<size_t>(k)];
  if (frame < 0) return true;
  const bool stack = op.Base == 5 || (op.AddressSize == 4 && op.Base == 4);
  const int32_t usual = stack ? kRegisterSs : kRegisterDs;
  const int32_t reg = ReachingRegister(frames, frame, usual);
  if (reg < 0) {
    const Symbol& symbol = table.Symbols[static_cast<size_t>(k)];
    return SetFault(fault, kFaultUnreachable, SymbolName(table, symbol), static_cast<int32_t>(symbol.NameLength)), false;
  }
  if (reg != usual) op.Segment = static_cast<uint8_t>(1 + reg);
  return true;
}

// A value that names typed data ('COUNT', 'COUNT+2' where COUNT DW) is the
// memory there, in a family that types its data: a direct address, sized by
// the data's type unless a size is written.
void TypedMemory(const ExpressionValue& v, const OperandScope& scope, Operand& op) {
  if (v.DataSize == 0 || !RulesOf(scope.Family).TypedData) return;
  op.Kind = kOperandMemory;
  op.Base = op.Index = -1;
  op.HasDisplacement = 1;
  if (op.Marker == kMarkerNone) op.Marker = MarkerOfSize(v.DataSize);
}

// The span as an expression: the operand's value.
bool TakeValue(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  ExpressionValue v{};
  SegmentFrames* frames = scope.Symbols != nullptr ? scope.Symbols->Frames : nullptr;
  if (frames != nullptr) frames->InValue = true, frames->MemoryLabel = -1;
  const bool read = EvaluateExpression(s.text, s.length, scope, &v, fault);
  if (frames != nullptr) frames->InValue = false;
  if (!read || !FitsOperand(v, scope, fault)) return false;
  op.Value = static_cast<int32_t>(v.Value);
  op.Label = LabelOf(v, scope);
  TypedMemory(v, scope, op);
  return op.Kind != kOperandMemory || frames == nullptr || ReachAssumed(*scope.Symbols, op, fault);
}

// The '@' at `at` starts @DATA or @CODE in a program of segments.
bool NamesFrame(const char* at, Span s, const OperandScope& scope) {
  if (scope.Symbols == nullptr || scope.Symbols->Frames == nullptr) return false;
  int32_t length = 1;
  while (at + length < s.text + s.length && IsNameChar(at[length])) ++length;
  return FrameOfName(*scope.Symbols->Frames, at, length) >= 0;
}

// What is neither a register nor memory: a raw short displacement, a far
// address, an anonymous label, a port or a value.

bool ReadImmediate(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  op.Kind = kOperandImmediate;
  // '$FE' after a jump is the displacement itself; '$' alone or before an
  // operator is the line's address, as everywhere.
  if (scope.JumpTarget && s.text[0] == '$' && IsHexDigit(*SkipBlanks(s.text + 1)) &&
      SkipBlanks(s.text + 1) < s.text + s.length) {
    op.RawShort = 1;
    bool label = false;
    return ReadValue(s.text + 1, s.length - 1, scope, &op.Value, &label, fault);
  }
  const char* colon = FindOutsideQuotes(s, ':');
  if (colon != nullptr) return ReadFar(s, colon, scope, op, fault);
  const char* at = FindOutsideQuotes(s, '@');
  if (at != nullptr && !NamesFrame(at, s, scope)) return ReadAnonymous(s, scope, op, fault);
  if (s.text[0] == 'P' && s.length > 1 && op.Marker == kMarkerNone) {
    // P60: an immediate port, unless a label or constant carries the name.
    int64_t port = 0;
    if (ReadNumberLiteral(s.text + 1, s.length - 1, &port) &&
        !(scope.Symbols != nullptr && FindSymbol(*scope.Symbols, s.text, s.length) >= 0)) {
      op.Kind = kOperandPort;
      op.Value = static_cast<int32_t>(port);
      return true;
    }
  }
  return TakeValue(s, scope, op, fault);
}

// The whole span is a register operand: 1 when it names one and op holds it,
// 0 when it names none, -1 for a bad register.
int32_t TakeRegister(Span s, Operand& op, LineFault& fault) {
  RegisterClass cls = kClassNone;
  const int32_t n = ReadRegister(s, &cls, fault);
  if (n == kBadRegister) return -1;
  if (n < 0) return 0;
  op.Kind = kOperandRegister;
  op.Class = cls;
  op.Number = static_cast<uint8_t>(n);
  return 1;
}

bool ReadOne(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  op = Operand{};
  op.Base = op.Index = -1;
  s = Trim(s);
  if (s.length == 0) return SetFault(fault, kFaultInvalidOperands), false;
  Span word{}, rest{};
  const char first = s.text[0];
  if ((first == 'S' || first == 'O' || first == 'A' || first == 'N') && SplitWord(s, &word, &rest)) {
    const bool isShort = SpanIs(word, "SHORT");
    if (isShort || SpanIs(word, "NEAR")) {
      if (!ReadOne(rest, scope, op, fault)) return false;
      if (op.Kind != kOperandImmediate || op.Short || op.Near) return SetFault(fault, kFaultInvalidOperands), false;
      (isShort ? op.Short : op.Near) = 1;
      return true;
    }
  }
  op.Marker = ReadMarker(&s);
  if (scope.Family == SyntaxFamily::kMasm && op.Marker == kMarkerNone) op.Marker = ReadPtr(&s);
  op.Segment = ReadSegmentOverride(&s);
  if (op.Marker == kMarkerNone && op.Segment != 0) op.Marker = ReadMarker(&s);
  std::string bracketed;
  if (scope.Family == SyntaxFamily::kMasm && !BracketedInMasm(s, op.Segment != 0, bracketed)) {
    return SetFault(fault, kFaultInvalidOperands), false;
  }
  if (!bracketed.empty()) s = Span{bracketed.data(), static_cast<int32_t>(bracketed.size())};
  if (s.length >= 2 && s.text[0] == '[') {
    if (s.text[s.length - 1] != ']' ||
        std::memchr(s.text + 1, ']', static_cast<size_t>(s.length - 2)) != nullptr) {
      return SetFault(fault, kFaultInvalidOperands), false;
    }
    const uint8_t marker = op.Marker, segment = op.Segment;
    SegmentFrames* frames = scope.Symbols != nullptr ? scope.Symbols->Frames : nullptr;
    if (frames != nullptr) frames->InMemory = true, frames->MemoryLabel = -1;
    const bool read = ReadMemory(s, scope, op, fault);
    if (frames != nullptr) frames->InMemory = false;
    if (!read) return false;
    if (marker != kMarkerNone || op.Marker == kMarkerNone) op.Marker = marker;
    op.Segment = segment;
    return frames == nullptr || ReachAssumed(*scope.Symbols, op, fault);
  }
  if (op.Segment != 0) return SetFault(fault, kFaultInvalidOperands), false;
  if (op.Marker == kMarkerNone) {
    const int32_t named = TakeRegister(s, op, fault);
    if (named != 0) return named > 0;
  }
  return ReadImmediate(s, scope, op, fault);
}

// An operand of plain words and operators without a blank ('AX', 'L1',
// '#10', '-5', 'L1+2'): no size marker, segment override, brackets, SHORT or
// NEAR (they need a blank), far address, anonymous label or raw displacement
// ('$') can be in it. Most operands are one: a register, a name or a number.
// One that starts with 'P' may be a port, which the general reading tells.
bool ReadWord(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  if (s.text[0] == 'P' && s.length > 1) return ReadOne(s, scope, op, fault);
  op = Operand{};
  op.Base = op.Index = -1;
  // A register's name ('AX', 'EAX', 'MM0', 'XMM0', and 'MM8', which fails)
  // is two to four characters and starts with a letter.
  if (s.length >= 2 && s.length <= 4 && !IsDigit(s.text[0])) {
    const int32_t named = TakeRegister(s, op, fault);
    if (named != 0) return named > 0;
  }
  op.Kind = kOperandImmediate;
  return TakeValue(s, scope, op, fault);
}

}  // namespace

bool ReadValue(const char* text, int32_t length, const OperandScope& scope, int32_t* value, bool* label,
               LineFault& fault) {
  ExpressionValue v{};
  *label = false;
  if (!EvaluateExpression(text, length, scope, &v, fault) || !FitsOperand(v, scope, fault)) return false;
  *value = static_cast<int32_t>(v.Value);
  *label = NeedsFullWidth(v);
  return true;
}

namespace {

// The characters that matter when operands are split, and kOther for those
// that make an operand more than plain words and operators (kPlain).
enum : uint8_t { kPlain = 0, kQuote = 1, kOpen = 2, kClose = 3, kComma = 4, kOther = 5 };

struct SplitClasses {
  uint8_t Of[256];
};

constexpr SplitClasses MakeSplitClasses() {
  SplitClasses c{};
  for (int ch = 0; ch < 256; ++ch) c.Of[ch] = kPlainChars.Of[ch] ? kPlain : kOther;
  for (const char op : {'#', '+', '-', '*', '/', '%', '&', '|', '^', '~', '<', '>'}) c.Of[static_cast<uint8_t>(op)] = kPlain;
  c.Of[static_cast<uint8_t>('\'')] = kQuote;
  c.Of[static_cast<uint8_t>('"')] = kQuote;
  c.Of[static_cast<uint8_t>('[')] = kOpen;
  c.Of[static_cast<uint8_t>('(')] = kOpen;
  c.Of[static_cast<uint8_t>(']')] = kClose;
  c.Of[static_cast<uint8_t>(')')] = kClose;
  c.Of[static_cast<uint8_t>(',')] = kComma;
  return c;
}

constexpr SplitClasses kSplit = MakeSplitClasses();

}  // namespace

bool ReadOperands(const char* text, const OperandScope& scope, OperandRecord& record, LineFault& fault) {
  record.Count = 0;
  Span all = Trim({text, static_cast<int32_t>(std::strlen(text))});
  if (all.length == 0) return true;
  int32_t depth = 0;
  char quote = 0;
  int32_t start = 0;
  bool plain = true;  // the operand so far is plain words and operators
  for (int32_t i = 0; i <= all.length; ++i) {
    while (i < all.length && kSplit.Of[static_cast<uint8_t>(all.text[i])] == kPlain) ++i;
    const char c = i < all.length ? all.text[i] : ',';
    const uint8_t kind = kSplit.Of[static_cast<uint8_t>(c)];
    if (kind != kComma) plain = false;
    if (quote != 0) {
      if (c == quote) quote = 0;
      if (i < all.length) continue;
    } else if (kind == kQuote) {
      quote = c;
      continue;
    } else if (kind == kOpen) {
      ++depth;
      continue;
    } else if (kind == kClose) {
      --depth;
      continue;
    }
    if (kind != kComma || (depth > 0 && i < all.length)) continue;
    if (record.Count == kMaxOperands) return SetFault(fault, kFaultInvalidOperands), false;
    const Span operand{all.text + start, i - start};
    Operand& op = record.Ops[record.Count];
    if (!(plain && operand.length > 0 ? ReadWord(operand, scope, op, fault) : ReadOne(operand, scope, op, fault))) {
      return false;
    }
    ++record.Count;
    start = i + 1;
    plain = true;
  }
  return true;
}

uint8_t MarkerOfSize(int32_t bytes) {
  switch (bytes) {
    case 1: return kMarkerByte;
    case 2: return kMarkerWord;
    case 4: return kMarkerDword;
    case 6: return kMarkerFar;
    case 8: return kMarkerQword;
    case 10: return kMarkerTbyte;
    case 16: return kMarkerOword;
    default: return kMarkerNone;
  }
}

int32_t MarkerSize(uint8_t marker) {
  switch (marker) {
    case kMarkerByte: return 1;
    case kMarkerWord: return 2;
    case kMarkerDword: return 4;
    case kMarkerQword: return 8;
    case kMarkerTbyte: return 10;
    case kMarkerOword: return 16;
    default: return 0;
  }
}
