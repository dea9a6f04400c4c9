// Bracketed memory operands. The parse reads the operand by character search,
// as every encoder reads its line; anything it cannot encode exactly is
// refused rather than encoded as a different address.
#include "operands/memory_operand.h"

#include "operand_text.h"

namespace {

// The part of the line between the first "[" and the first "]" after it (or
// the end of the line when there is no "]").
struct Bracket {
  char* open;
  char* close;  // nullptr when the line has no "]" after the "["
  char* end;    // close, or the line's end
};

Bracket FindBracket(char* text) {
  Bracket b = {FindInLine(text, '['), nullptr, nullptr};
  if (!b.open) return b;
  b.close = FindInLine(b.open, ']');
  b.end = b.close;
  if (!b.end) {
    b.end = b.open;
    while (*b.end != 0 && *b.end != '\r') ++b.end;
  }
  return b;
}

// First `ch` in [from, end), or nullptr.
char* FindBetween(char* from, char* end, char ch) {
  for (char* p = from; p < end; ++p)
    if (*p == ch) return p;
  return nullptr;
}

int32_t CountBetween(char* from, char* end, char ch) {
  int32_t n = 0;
  for (char* p = from; p < end; ++p) n += *p == ch;
  return n;
}

// The earlier of two positions that may be absent.
char* Earlier(char* a, char* b) {
  if (!a) return b;
  if (!b) return a;
  return a < b ? a : b;
}

// Reads the displacement written after a "+" or "-" at `sign`; `mod` receives
// 1 or 2. A number after "-" that reads as -1 (no valid number) is refused,
// since its negation would look like a valid displacement of 1.
bool ReadDisplacement(char* sign, int32_t* value, int32_t* mod) {
  int32_t n = NumberAt(SkipBlanks(sign + 1));
  if (*sign == '+') {
    *value = n;
    *mod = (n >= 0 && n <= 0x7F) ? 1 : 2;
    return true;
  }
  if (n == -1) return false;
  *value = static_cast<int32_t>(0u - static_cast<uint32_t>(n));
  *mod = (*value >= -0x80 && *value <= 0x7F) ? 1 : 2;
  return true;
}

// Scale bits for the digit after "*": 1, 2, 4, 8; the digit must end the
// register's term. -1 for anything else.
int32_t ScaleBits(const char* star) {
  const char* p = SkipBlanks(star + 1);
  int32_t bits = -1;
  if (*p == '1') bits = 0;
  if (*p == '2') bits = 1;
  if (*p == '4') bits = 2;
  if (*p == '8') bits = 3;
  if (bits == -1) return -1;
  p = SkipBlanks(p + 1);
  if (*p != 0 && *p != '+' && *p != '-' && *p != ']' && *p != '\r') return -1;
  return bits;
}

}  // namespace

int32_t MemoryOperandOrder(const char* text) {
  int32_t comma = FindChar(text, ',');
  int32_t open = FindChar(text, '[');
  if (comma == -1 || open == -1) return -1;
  return open > comma ? kModRMD : 0;
}

int32_t RegisterOperand(const char* text, RegisterKind* kind, int32_t* sizeFlag) {
  RegisterKind k = Reg8;
  int32_t n = -1;
  const char* first = FirstOperand(text);
  if (first) n = LookupRegister(first, &k);
  if (n == -1) {
    const char* second = SecondOperand(text);
    if (second) n = LookupRegister(second, &k);
  }
  if (n == -1 || k == RegST || k == RegCR || k == RegDR || k == RegTR) return -1;
  if (kind) *kind = k;
  if (sizeFlag) *sizeFlag = (k == Reg16 || k == Reg32) ? kModRMW : 0;
  return n;
}

int32_t IndexKind(const char* text) {
  const char* plus = FindInLine(text, '+');
  if (!plus) return 0;
  RegisterKind k = Reg8;
  if (LookupRegister(SkipBlanks(plus + 1), &k) == -1) return 1;
  return k == Reg32 ? 2 : -1;
}

int32_t SizeLetter(const char* text, int32_t* operandKind) {
  int32_t dot = FindChar(text, '.');
  if (dot < 2) return -1;
  char letter = text[dot - 2];
  int32_t flag = -1;
  int32_t kind = 0;
  if (letter == 'B') flag = 0, kind = 0;
  if (letter == 'W') flag = kModRMW, kind = 1;
  if (letter == 'D') flag = kModRMW, kind = 2;
  if (flag != -1 && operandKind) *operandKind = kind;
  return flag;
}

int32_t SegmentOverridePrefix(const char* text) {
  int32_t colon = FindChar(text, ':');
  if (colon < 3) return -1;
  static constexpr uint8_t kPrefixes[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65};
  int32_t field = SegmentRegisterField(text + colon - 3);
  // SegmentRegisterField skips blanks; the name must stand right before ":".
  if (field == -1 || text[colon - 3] == ' ' || text[colon - 3] == '\t') return -1;
  return kPrefixes[field / 8];
}

ModRMWord ParseMemoryOperand(char* text, MemOperand& record, MemoryParse* parse) {
  int32_t order = MemoryOperandOrder(text);
  if (order == -1) return -1;
  ModRMWord word = order;

  // The other operand: a register, or in the immediate form a sized number.
  RegisterKind regKind = Reg8;
  int32_t sizeFlag = 0;
  int32_t operandKind = 0;
  bool immediateForm = false;
  int32_t reg = RegisterOperand(text, &regKind, &sizeFlag);
  if (reg != -1) {
    word |= (reg << 3) | sizeFlag;
    operandKind = regKind;
  } else {
    if (order == kModRMD) return -1;
    int32_t flag = SizeLetter(text, &operandKind);
    if (flag == -1) return -1;
    word |= flag;
    immediateForm = true;
  }
  if (operandKind == RegMM) {
    word &= ~kModRMW;
    if (order != kModRMD) word |= kModRMStore;
  }

  Bracket b = FindBracket(text);
  char* inside = b.open + 1;
  char* plus = FindBetween(inside, b.end, '+');
  char* minus = FindBetween(inside, b.end, '-');
  char* star = FindBetween(inside, b.end, '*');
  // A "-" in front of the first "+" would be dropped by either form.
  if (minus && plus && minus < plus) return -1;
  if (CountBetween(inside, b.end, '*') > 1) return -1;

  RegisterKind baseKind = Reg8;
  int32_t base = LookupRegister(SkipBlanks(inside), &baseKind);
  if (base == -1) return -1;

  RegisterKind indexKind = Reg8;
  int32_t index = plus ? LookupRegister(SkipBlanks(plus + 1), &indexKind) : -1;
  if (index != -1 && indexKind != Reg32) return -1;

  int32_t addressKind = 0;
  int32_t mod = 0;
  int32_t rm = 0;
  int32_t displacement = 0;
  DispOrSib dispSib = 0;
  bool sibForm = false;

  if (index == -1) {
    // Plain form: one base register and perhaps a displacement. A scale needs
    // an index register.
    if (star) return -1;
    char* sign = plus ? plus : minus;
    if (baseKind == Reg16) {
      static constexpr int32_t kRm16[] = {-1, -1, -1, 7, -1, 6, 4, 5};  // AX CX DX BX SP BP SI DI
      rm = kRm16[base];
      if (rm == -1) return -1;
      addressKind = kAddress16;
    } else if (baseKind == Reg32) {
      rm = base;
      addressKind = kAddress32;
    } else {
      return -1;
    }
    if (sign) {
      if (!b.close) return -1;
      *b.close = ' ';
      if (!ReadDisplacement(sign, &displacement, &mod)) return -1;
      // 16-bit addressing has 16 bits of displacement; more would be cut off.
      if (addressKind == kAddress16 && (displacement < -0x8000 || displacement > 0xFFFF)) return -1;
    } else if ((addressKind == kAddress16 && rm == 6) || (addressKind == kAddress32 && rm == 5)) {
      mod = 1;  // [BP] and [EBP] have no mod-0 form: a zero displacement
    }
    dispSib = displacement;
    if (addressKind == kAddress32 && rm == 4) {
      // [ESP] needs the SIB byte "no index, base ESP".
      sibForm = true;
      dispSib = 0x24 | ((displacement & 0xFF) << 8);
    }
  } else {
    // SIB form: base + index*scale + displacement.
    if (baseKind != Reg32) return -1;
    addressKind = kAddress32;
    rm = 4;
    sibForm = true;
    char* sign = Earlier(FindBetween(plus + 1, b.end, '+'), FindBetween(plus + 1, b.end, '-'));
    int32_t scale = 0;
    if (star) {
      if (sign && star > sign) return -1;  // a scale belongs to a register, not to the displacement
      scale = ScaleBits(star);
      if (scale == -1) return -1;
      if (star < plus) {
        // '[EAX*4+EBX]': the scaled register is the index.
        int32_t t = base;
        base = index;
        index = t;
      }
    }
    if (index == 4) return -1;  // ESP cannot be an index
    if (sign) {
      if (b.close) *b.close = ' ';
      if (!ReadDisplacement(sign, &displacement, &mod)) return -1;
    } else if (base == 5) {
      mod = 1;  // EBP as base has no mod-0 form: a zero displacement
    }
    dispSib = (scale << 6) | (index << 3) | base | ((displacement & 0xFF) << 8);
  }

  word |= (mod << 6) | rm;
  OperandKinds kinds = addressKind | (operandKind << 8);
  if (sibForm) kinds |= kSibFormBits;
  if (immediateForm) {
    kinds |= kImmediateFormBits;
    const char* value = SecondOperand(text);
    record.DispSib = dispSib;
    record.ModRM = word;
    record.Kinds = kinds;
    record.Immediate = value ? NumberAt(value) : 0;
  }
  if (parse) *parse = {word, kinds, dispSib, displacement};
  return word;
}

int32_t WriteAddressBytes(uint8_t* dst, int32_t room, int32_t modrm, const MemoryParse& parse) {
  int32_t mod = ModRMMod(parse.ModRM);
  bool sib = IsSibForm(parse.Kinds);
  int32_t width = 0;
  if (mod == 1) width = 1;
  if (mod == 2) width = (sib || AddressKind(parse.Kinds) == kAddress32) ? 4 : 2;
  int32_t need = 1 + (sib ? 1 : 0) + width;
  if (room < need) return -1;
  int32_t n = 0;
  dst[n++] = static_cast<uint8_t>(modrm);
  if (sib) dst[n++] = static_cast<uint8_t>(parse.DispSib);
  uint32_t value = static_cast<uint32_t>(parse.Displacement);
  for (int32_t i = 0; i < width; ++i) dst[n++] = static_cast<uint8_t>(value >> (8 * i));
  return n;
}
