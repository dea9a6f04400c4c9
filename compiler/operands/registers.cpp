// Register names as whole words.
#include "operands/registers.h"

namespace {

constexpr char kGeneral[] = "AXCXDXBXSPBPSIDI";
constexpr char kByte[] = "ALCLDLBLAHCHDHBH";
constexpr char kSegment[] = "ESCSSSDSFSGS";

// The two-letter names (general, byte, segment and 'ST') in one table over
// letter pairs, so a word costs one read rather than a walk over the lists.
struct PairRegister {
  RegisterClass Class;  // kClassNone: the pair names no register
  uint8_t Number;
};

struct PairTable {
  PairRegister Of[26 * 26];
};

constexpr int32_t PairIndex(char a, char b) { return (a - 'A') * 26 + (b - 'A'); }

constexpr PairTable MakePairTable() {
  PairTable t{};
  const auto add = [&t](const char* names, int32_t count, RegisterClass cls) {
    for (int32_t i = 0; i < count; ++i) t.Of[PairIndex(names[2 * i], names[2 * i + 1])] = {cls, static_cast<uint8_t>(i)};
  };
  add(kGeneral, 8, kClassGeneral16);
  add(kByte, 8, kClassGeneral8);
  add(kSegment, 6, kClassSegment);
  t.Of[PairIndex('S', 'T')] = {kClassStack, 0};
  return t;
}

constexpr PairTable kPairs = MakePairTable();

// The register two letters name, or kClassNone.
PairRegister FindPair(char a, char b) {
  if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return {kClassNone, 0};
  return kPairs.Of[PairIndex(a, b)];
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
    const PairRegister pair = FindPair(word[0], word[1]);
    if (pair.Class != kClassNone) number = pair.Number, found = pair.Class;
  } else if (length == 4 && word[0] == 'X' && word[1] == 'M' && word[2] == 'M') {
    // 'XMM0'-'XMM7'; 'XMM8' is shaped like one and does not exist.
    const char plain[3] = {'M', 'M', word[3]};
    if ((number = NumberedRegister(plain, 3)) >= 0) found = kClassXmm;
  } else if (length == 3 && word[0] == 'E') {
    const PairRegister pair = FindPair(word[1], word[2]);
    if (pair.Class == kClassGeneral16) number = pair.Number, found = kClassGeneral32;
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
