// Register names: recognised from their first two or three characters, read
// one at a time so that a name cut short at the line's NUL reads nothing past it.
#include "operands/registers.h"

#include "operand_text.h"

namespace {

constexpr char kReg16Names[] = "AXCXDXBXSPBPSIDI";

// Number of the Reg16 name c1 c2, or -1.
int32_t Reg16Number(char c1, char c2) {
  for (int32_t i = 0; i < 8; ++i)
    if (kReg16Names[2 * i] == c1 && kReg16Names[2 * i + 1] == c2) return i;
  return -1;
}

// The digit 0-7 at p[2], reading p[1] first so a NUL there stops the read.
int32_t ThirdDigit(const char* p) {
  if (p[1] == 0) return -1;
  char c3 = p[2];
  return (c3 >= '0' && c3 <= '7') ? c3 - '0' : -1;
}

int32_t Reg8Number(char c1, char c2) {
  if (c2 != 'H' && c2 != 'L') return -1;
  int32_t n = -1;
  if (c1 == 'A') n = 0;
  if (c1 == 'C') n = 1;
  if (c1 == 'D') n = 2;
  if (c1 == 'B') n = 3;
  if (n == -1) return -1;
  return c2 == 'H' ? n + 4 : n;
}

int32_t Reg32Number(const char* p) {
  if (p[0] != 'E' || p[1] == 0) return -1;
  return Reg16Number(p[1], p[2]);
}

void SetKind(RegisterKind* kind, RegisterKind value) {
  if (kind) *kind = value;
}

}  // namespace

int32_t LookupRegister(const char* p, RegisterKind* kind) {
  char c1 = p[0];
  if (c1 == 0) return -1;
  if (c1 == 'E') {
    int32_t n = Reg32Number(p);
    if (n != -1) SetKind(kind, Reg32);
    return n;
  }
  if (c1 == 'M') {
    int32_t n = ThirdDigit(p);
    if (n != -1) SetKind(kind, RegMM);
    return n;
  }
  char c2 = p[1];
  if (c2 == 0) return -1;
  RegisterKind special = Reg8;
  bool isSpecial = true;
  if (c1 == 'S' && c2 == 'T') special = RegST;
  else if (c1 == 'C' && c2 == 'R') special = RegCR;
  else if (c1 == 'D' && c2 == 'R') special = RegDR;
  else if (c1 == 'T' && c2 == 'R') special = RegTR;
  else isSpecial = false;
  if (isSpecial) {
    int32_t n = ThirdDigit(p);
    if (n != -1) SetKind(kind, special);
    return n;
  }
  if (c2 == 'H' || c2 == 'L') {
    int32_t n = Reg8Number(c1, c2);
    if (n != -1) SetKind(kind, Reg8);
    return n;
  }
  if (c2 == 'X' || c2 == 'I' || c2 == 'P') {
    int32_t n = Reg16Number(c1, c2);
    if (n != -1) SetKind(kind, Reg16);
    return n;
  }
  return -1;
}

int32_t SegmentRegisterField(const char* p) {
  static constexpr char kNames[] = "ESCSSSDSFSGS";
  p = SkipBlanks(p);
  if (p[0] == 0) return -1;
  for (int32_t i = 0; i < 6; ++i)
    if (kNames[2 * i] == p[0] && kNames[2 * i + 1] == p[1]) return i * 8;
  return -1;
}

int32_t Reg8Code(const char* p, RegisterKind* kind) {
  SetKind(kind, Reg8);
  if (p[0] == 0) return -1;
  return Reg8Number(p[0], p[1]);
}

int32_t Reg16Code(const char* p, RegisterKind* kind) {
  SetKind(kind, Reg16);
  if (p[0] == 0) return -1;
  return Reg16Number(p[0], p[1]);
}

int32_t Reg32Code(const char* p, RegisterKind* kind) {
  SetKind(kind, Reg32);
  return Reg32Number(p);
}

// Both operands of a two-operand text as registers; false when either is
// missing or names no register.
static bool LookupOperandPair(const char* text, int32_t* r1, RegisterKind* k1, int32_t* r2,
                              RegisterKind* k2) {
  const char* first = FirstOperand(text);
  const char* second = SecondOperand(text);
  if (!first || !second) return false;
  *r1 = LookupRegister(first, k1);
  if (*r1 == -1) return false;
  *r2 = LookupRegister(second, k2);
  return *r2 != -1;
}

ModRMWord RegRegModRM(const char* text, RegisterKind* kind) {
  RegisterKind k1 = Reg8, k2 = Reg8;
  int32_t r1 = 0, r2 = 0;
  if (!LookupOperandPair(text, &r1, &k1, &r2, &k2) || k1 != k2) return -1;
  ModRMWord word = 0xC0 | (r1 << 3) | r2 | kModRMD;
  if (k1 == Reg16 || k1 == Reg32) word |= kModRMW;
  SetKind(kind, k1);
  return word;
}

ModRMWord MovdModRM(const char* text) {
  RegisterKind k1 = Reg8, k2 = Reg8;
  int32_t r1 = 0, r2 = 0;
  if (!LookupOperandPair(text, &r1, &k1, &r2, &k2)) return -1;
  if (k1 == Reg32 && k2 == RegMM) return 0xC0 | (r2 << 3) | r1 | kModRMStore;
  if (k1 == RegMM && k2 == Reg32) return 0xC0 | (r1 << 3) | r2;
  return -1;
}

ModRMWord SpecialRegModRM(const char* text, RegisterKind* kind) {
  RegisterKind k1 = Reg8, k2 = Reg8;
  int32_t r1 = 0, r2 = 0;
  if (!LookupOperandPair(text, &r1, &k1, &r2, &k2)) return -1;
  if (k1 == k2) return -1;
  if (k1 == RegCR || k1 == RegDR || k1 == RegTR) {
    SetKind(kind, k1);
    return 0xC0 | (r1 << 3) | r2 | kModRMD;
  }
  if (k2 == RegCR || k2 == RegDR || k2 == RegTR) {
    SetKind(kind, k2);
    return 0xC0 | (r2 << 3) | r1;
  }
  return -1;
}
