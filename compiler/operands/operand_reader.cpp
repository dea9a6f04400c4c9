// The operand reader: the one place that reads operand text. Operands are
// separated by commas outside brackets, quotes and parentheses; each becomes
// a register, a memory reference, an immediate, a far address or a port.
#include <cstring>

#include "operands/labels.h"
#include "operands/operand_record.h"

namespace {

struct Span {
  const char* text;
  int32_t length;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '.' || c == '?' ||
         c == '$' || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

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

int32_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Digits of one radix, at least one, all of them; false when a digit does not
// belong or the value needs more than 32 bits.
bool ReadDigits(const char* p, int32_t length, uint32_t radix, uint32_t* value) {
  uint64_t v = 0;
  if (length <= 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t d = static_cast<uint32_t>(DigitValue(p[i]));
    if (d >= radix) return false;
    v = v * radix + d;
    if (v > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

// A literal: hexadecimal, '#' decimal, '#B' binary, a leading '-' negates,
// a quoted constant of one to four characters (the first most significant).
bool ReadLiteral(Span s, int32_t* value) {
  if (s.length == 0) return false;
  if (s.text[0] == '\'' || s.text[0] == '"') {
    // Up to the closing quote, or four characters when it is missing.
    uint32_t v = 0;
    int32_t i = 1;
    for (; i < s.length && i <= 4 && s.text[i] != s.text[0]; ++i) v = (v << 8) | static_cast<uint8_t>(s.text[i]);
    const bool closed = i < s.length && s.text[i] == s.text[0];
    if (i == 1 || (closed ? i + 1 != s.length : i != s.length)) return false;
    *value = static_cast<int32_t>(v);
    return true;
  }
  bool negative = false;
  Span digits = s;
  uint32_t radix = 16;
  if (digits.text[0] == '-') negative = true, ++digits.text, --digits.length;
  if (digits.length > 0 && digits.text[0] == '#') {
    ++digits.text, --digits.length;
    radix = 10;
    if (digits.length > 0 && digits.text[0] == '-' && !negative) negative = true, ++digits.text, --digits.length;
    else if (digits.length > 1 && digits.text[0] == 'B') radix = 2, ++digits.text, --digits.length;
  }
  uint32_t v = 0;
  if (!ReadDigits(digits.text, digits.length, radix, &v)) return false;
  *value = static_cast<int32_t>(negative ? 0u - v : v);
  return true;
}

bool IsName(Span s) {
  if (s.length == 0 || (s.text[0] >= '0' && s.text[0] <= '9')) return false;
  for (int32_t i = 0; i < s.length; ++i) {
    if (!IsWordChar(s.text[i]) || s.text[i] == '$') return false;
  }
  return true;
}

int32_t LookupName(Span s, const OperandScope& scope, bool* found) {
  *found = false;
  if (scope.State == nullptr) return 0;
  const int32_t address = LookupLabelName(*scope.State, scope.Labels, s.text, s.length);
  if (address == -1) return 0;
  *found = true;
  return address;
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

uint8_t ReadMarker(Span* s) {
  struct MarkerWord {
    const char* text;
    uint8_t marker;
  };
  static constexpr MarkerWord kMarkers[] = {{"B.", kMarkerByte},  {"W.", kMarkerWord},     {"D.", kMarkerDword},
                                            {"Q.", kMarkerQword}, {"T.", kMarkerTbyte},    {"FW.", kMarkerFpuWide},
                                            {"F.", kMarkerFar}};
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

// One term inside brackets: a register, a register with a scale, or a value.
bool AddMemoryTerm(Span term, bool negative, const OperandScope& scope, Operand& op, LineFault& fault) {
  term = Trim(term);
  if (term.length == 0) return SetFault(fault, kFaultInvalidAddress), false;
  // A scale on either side of '*'.
  const char* star = static_cast<const char*>(std::memchr(term.text, '*', static_cast<size_t>(term.length)));
  Span reg = term;
  int32_t scale = 1;
  if (star != nullptr) {
    Span left = Trim({term.text, static_cast<int32_t>(star - term.text)});
    Span right = Trim({star + 1, term.length - static_cast<int32_t>(star - term.text) - 1});
    RegisterClass cls = kClassNone;
    const bool leftIsRegister = LookupRegisterWord(left.text, left.length, &cls) >= 0;
    reg = leftIsRegister ? left : right;
    Span factor = leftIsRegister ? right : left;
    if (!ReadLiteral(factor, &scale) || (scale != 1 && scale != 2 && scale != 4 && scale != 8)) {
      return SetFault(fault, kFaultInvalidAddress), false;
    }
  }
  RegisterClass cls = kClassNone;
  const int32_t n = ReadRegister(reg, &cls, fault);
  if (n == kBadRegister) return false;
  if (n >= 0) {
    if (negative) return SetFault(fault, kFaultInvalidAddress), false;
    const uint8_t size = cls == kClassGeneral16 ? 2 : cls == kClassGeneral32 ? 4 : 0;
    if (size == 0 || (op.AddressSize != 0 && op.AddressSize != size)) {
      return SetFault(fault, kFaultInvalidAddress), false;
    }
    op.AddressSize = size;
    if (size == 2) {
      // 16-bit addressing: one of BX/BP and one of SI/DI, no scale.
      if (star != nullptr) return SetFault(fault, kFaultInvalidAddress), false;
      int8_t* slot = (n == 3 || n == 5) ? &op.Base : (n == 6 || n == 7) ? &op.Index : nullptr;
      if (slot == nullptr || *slot != -1) return SetFault(fault, kFaultInvalidAddress), false;
      *slot = static_cast<int8_t>(n);
      return true;
    }
    const uint8_t scaleBits = static_cast<uint8_t>(scale == 1 ? 0 : scale == 2 ? 1 : scale == 4 ? 2 : 3);
    if (star == nullptr && op.Base == -1) {
      op.Base = static_cast<int8_t>(n);
    } else if (op.Index == -1) {
      op.Index = static_cast<int8_t>(n);
      op.Scale = scaleBits;
    } else {
      return SetFault(fault, kFaultInvalidAddress), false;
    }
    return true;
  }
  if (star != nullptr) return SetFault(fault, kFaultInvalidAddress), false;
  int32_t value = 0;
  bool label = false;
  if (!ReadValue(term.text, term.length, scope, &value, &label, fault)) return false;
  op.Value = static_cast<int32_t>(static_cast<uint32_t>(op.Value) +
                                  (negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value)));
  op.HasDisplacement = 1;
  if (label) op.Label = 1;
  return true;
}

bool ReadMemory(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  // s is "[...]" exactly.
  op.Kind = kOperandMemory;
  op.Base = op.Index = -1;
  Span inner = Trim({s.text + 1, s.length - 2});
  if (inner.length == 0) return SetFault(fault, kFaultInvalidAddress), false;
  int32_t start = 0;
  bool negative = false;
  if (inner.text[0] == '-') negative = true, start = 1;
  for (int32_t i = start; i <= inner.length; ++i) {
    if (i == inner.length || inner.text[i] == '+' || inner.text[i] == '-') {
      // A '-' right after '*' or at a term's start belongs to a number.
      if (!AddMemoryTerm({inner.text + start, i - start}, negative, scope, op, fault)) return false;
      if (i == inner.length) break;
      negative = inner.text[i] == '-';
      start = i + 1;
    }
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

bool ReadOne(Span s, const OperandScope& scope, Operand& op, LineFault& fault) {
  op = Operand{};
  op.Base = op.Index = -1;
  s = Trim(s);
  if (s.length == 0) return SetFault(fault, kFaultInvalidOperands), false;
  Span word{}, rest{};
  if (SplitWord(s, &word, &rest)) {
    if (SpanIs(word, "SHORT")) {
      if (!ReadOne(rest, scope, op, fault)) return false;
      if (op.Kind != kOperandImmediate) return SetFault(fault, kFaultInvalidOperands), false;
      op.Short = 1;
      return true;
    }
    if (SpanIs(word, "OFFSET") || SpanIs(word, "ALAMAT") || SpanIs(word, "ALMT")) {
      if (!ReadOne(rest, scope, op, fault)) return false;
      return op.Kind == kOperandImmediate ? true : (SetFault(fault, kFaultInvalidOperands), false);
    }
  }
  op.Marker = ReadMarker(&s);
  op.Segment = ReadSegmentOverride(&s);
  if (op.Marker == kMarkerNone && op.Segment != 0) op.Marker = ReadMarker(&s);
  if (s.length >= 2 && s.text[0] == '[') {
    if (s.text[s.length - 1] != ']' ||
        std::memchr(s.text + 1, ']', static_cast<size_t>(s.length - 2)) != nullptr) {
      return SetFault(fault, kFaultInvalidOperands), false;
    }
    const uint8_t marker = op.Marker, segment = op.Segment;
    if (!ReadMemory(s, scope, op, fault)) return false;
    op.Marker = marker;
    op.Segment = segment;
    return true;
  }
  if (op.Segment != 0) return SetFault(fault, kFaultInvalidOperands), false;
  if (op.Marker == kMarkerNone) {
    RegisterClass cls = kClassNone;
    const int32_t n = ReadRegister(s, &cls, fault);
    if (n == kBadRegister) return false;
    if (n >= 0) {
      op.Kind = kOperandRegister;
      op.Class = cls;
      op.Number = static_cast<uint8_t>(n);
      return true;
    }
  }
  op.Kind = kOperandImmediate;
  if (scope.JumpTarget && s.text[0] == '$') {
    op.RawShort = 1;
    bool label = false;
    return ReadValue(s.text + 1, s.length - 1, scope, &op.Value, &label, fault);
  }
  if (std::memchr(s.text, '@', static_cast<size_t>(s.length)) != nullptr) {
    // Any word with '@' names the most recent '@@' line; there is no forward form.
    op.AnonLabel = 1;
    op.Label = 1;
    op.Value = static_cast<int32_t>(scope.AnonLabel);
    return true;
  }
  const char* colon = static_cast<const char*>(std::memchr(s.text, ':', static_cast<size_t>(s.length)));
  if (colon != nullptr) {
    // SEGMENT:OFFSET, a far address.
    int32_t segment = 0;
    Span seg = Trim({s.text, static_cast<int32_t>(colon - s.text)});
    Span off = Trim({colon + 1, s.length - static_cast<int32_t>(colon - s.text) - 1});
    if (!ReadLiteral(seg, &segment) || segment < 0 || segment > 0xFFFF) {
      return SetFault(fault, kFaultNumberExpected), false;
    }
    Operand offset{};
    if (!ReadOne(off, scope, offset, fault) || offset.Kind != kOperandImmediate || offset.Marker != kMarkerNone) {
      return SetFault(fault, kFaultInvalidOperands), false;
    }
    op = offset;
    op.Kind = kOperandFar;
    op.FarSegment = static_cast<uint16_t>(segment);
    return true;
  }
  if (s.text[0] == 'P' && s.length > 1 && op.Marker == kMarkerNone) {
    // P60: an immediate port, unless a label carries the name.
    bool declared = false;
    LookupName(s, scope, &declared);
    int32_t port = 0;
    if (!declared && ReadLiteral({s.text + 1, s.length - 1}, &port)) {
      op.Kind = kOperandPort;
      op.Value = port;
      return true;
    }
  }
  bool label = false;
  if (!ReadValue(s.text, s.length, scope, &op.Value, &label, fault)) return false;
  op.Label = label ? 1 : 0;
  return true;
}

}  // namespace

bool ReadValue(const char* text, int32_t length, const OperandScope& scope, int32_t* value, bool* label,
               LineFault& fault) {
  Span s = Trim({text, length});
  *label = false;
  if (IsName(s)) {
    // A declared name wins over the number its letters could spell.
    bool found = false;
    const int32_t address = LookupName(s, scope, &found);
    if (found) {
      *value = address;
      *label = true;
      return true;
    }
  }
  if (ReadLiteral(s, value)) return true;
  if (IsName(s)) {
    RegisterClass cls = kClassNone;
    if (LookupRegisterWord(s.text, s.length, &cls) >= 0) return SetFault(fault, kFaultInvalidOperands), false;
    // A name no label line declares; pass 1 lays the line out as if it were.
    *value = 0;
    *label = true;
    if (scope.Pass >= 2) return SetFault(fault, kFaultUndefinedLabel, s.text, s.length), false;
    return true;
  }
  SetFault(fault, kFaultNumberExpected);
  return false;
}

bool ReadOperands(const char* text, const OperandScope& scope, OperandRecord& record, LineFault& fault) {
  record.Count = 0;
  Span all = Trim({text, static_cast<int32_t>(std::strlen(text))});
  if (all.length == 0) return true;
  int32_t depth = 0;
  char quote = 0;
  int32_t start = 0;
  for (int32_t i = 0; i <= all.length; ++i) {
    const char c = i < all.length ? all.text[i] : ',';
    if (quote != 0) {
      if (c == quote) quote = 0;
      if (i < all.length) continue;
    } else if (c == '\'' || c == '"') {
      quote = c;
      continue;
    } else if (c == '[' || c == '(') {
      ++depth;
      continue;
    } else if (c == ']' || c == ')') {
      --depth;
      continue;
    }
    if (c != ',' || (depth > 0 && i < all.length)) continue;
    if (record.Count == kMaxOperands) return SetFault(fault, kFaultInvalidOperands), false;
    if (!ReadOne({all.text + start, i - start}, scope, record.Ops[record.Count], fault)) return false;
    ++record.Count;
    start = i + 1;
  }
  return true;
}

int32_t MarkerSize(uint8_t marker) {
  switch (marker) {
    case kMarkerByte: return 1;
    case kMarkerWord: return 2;
    case kMarkerDword: return 4;
    case kMarkerQword: return 8;
    case kMarkerTbyte: return 10;
    default: return 0;
  }
}
