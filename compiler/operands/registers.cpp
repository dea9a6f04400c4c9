// Register names as whole words.
#include "operands/registers.h"

namespace {

constexpr char kGeneral[] = "AXCXDXBXSPBPSIDI";
constexpr char kByte[] = "ALCLDLBLAHCHDHBH";
constexpr char kSegment[] = "ESCSSSDSFSGS";

int32_t FindPair(const char* names, int32_t count, char a, char b) {
  for (int32_t i = 0; i < count; ++i) {
    if (names[2 * i] == a && names[2 * i + 1] == b) return i;
  }
  return kNoRegister;
}

// 'MM3', 'CR0': two letters and one digit 0-7; another digit is a bad register.
int32_t NumberedRegister(const char* word, int32_t length) {
  if (length != 3 || word[2] < '0' || word[2] > '9') return kNoRegister;
  return word[2] <= '7' ? word[2] - '0' : kBadRegister;
}

}  // namespace

int32_t LookupRegisterWord(const char* word, int32_t length, RegisterClass* cls) {
  RegisterClass found = kClassNone;
  int32_t number = kNoRegister;
  if (length == 2) {
    if ((number = FindPair(kGeneral, 8, word[0], word[1])) >= 0) found = kClassGeneral16;
    else if ((number = FindPair(kByte, 8, word[0], word[1])) >= 0) found = kClassGeneral8;
    else if ((number = FindPair(kSegment, 6, word[0], word[1])) >= 0) found = kClassSegment;
    else if (word[0] == 'S' && word[1] == 'T') number = 0, found = kClassStack;
  } else if (length == 4 && word[0] == 'X' && word[1] == 'M' && word[2] == 'M') {
    // 'XMM0'-'XMM7'; 'XMM8' is shaped like one and does not exist.
    const char plain[3] = {'M', 'M', word[3]};
    if ((number = NumberedRegister(plain, 3)) >= 0) found = kClassXmm;
  } else if (length == 3 && word[0] == 'E') {
    if ((number = FindPair(kGeneral, 8, word[1], word[2])) >= 0) found = kClassGeneral32;
  } else if (length == 3 || (length == 5 && word[2] == '(' && word[4] == ')')) {
    const char a = word[0], b = word[1];
    RegisterClass family = kClassNone;
    if (a == 'M' && b == 'M') family = kClassMmx;
    else if (a == 'S' && b == 'T') family = kClassStack;
    else if (a == 'C' && b == 'R') family = kClassControl;
    else if (a == 'D' && b == 'R') family = kClassDebug;
    else if (a == 'T' && b == 'R') family = kClassTest;
    if (length == 5) {
      // ST(i) only; the digit is checked like the plain spelling's.
      if (family != kClassStack) return kNoRegister;
      const char plain[3] = {a, b, word[3]};
      number = NumberedRegister(plain, 3);
    } else if (family != kClassNone) {
      number = NumberedRegister(word, length);
    }
    if (number != kNoRegister) found = family;
  }
  if (number >= 0 && cls != nullptr) *cls = found;
  return number;
}

int32_t RegisterClassSize(RegisterClass cls) {
  switch (cls) {
    case kClassGeneral8: return 1;
    case kClassGeneral16: return 2;
    case kClassGeneral32: return 4;
    default: return 0;
  }
}
