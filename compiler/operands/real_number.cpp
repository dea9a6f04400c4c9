// Real numbers, converted exactly: the decimal digits become a whole number
// D and a power of ten, D x 10^E is divided out (or multiplied) in whole
// numbers of as many bits as it takes, and the quotient keeps three bits more
// than the format holds and whether anything was left over, so it is rounded
// once, as the exact value would be.
#include "operands/real_number.h"

#include <algorithm>
#include <vector>

#include "text/chars.h"

namespace {

// An unsigned whole number, its lowest 32 bits first, no zero limb on top.
using Limbs = std::vector<uint32_t>;
using Bits128 = unsigned __int128;

struct RealFormat {
  int32_t Unit;          // bytes
  int32_t ExponentBits;
  int32_t Precision;     // bits of the significand, its leading 1 included
  bool ExplicitInteger;  // the leading 1 is stored (the 80-bit format)
};

constexpr RealFormat kRealFormats[] = {{2, 5, 11, false}, {4, 8, 24, false}, {8, 11, 53, false}, {10, 15, 64, true}};

// Significant digits read: more than any value halfway between two values of
// these formats has (about 11,500 for the least ones of the 80-bit format),
// so the digits after them, folded into one that is not 0, round as they do.
constexpr int32_t kKeptDigits = 12000;
// From 10^4933 on, a value is too large for every format; below 10^-4951 it
// is less than half the least 80-bit one and rounds to 0. The exponent a
// source writes is read only this far, so the whole numbers stay small.
constexpr int64_t kLargestPower = 4933;
constexpr int64_t kLeastPower = -4951;
constexpr int64_t kExponentCap = 1000000;

void Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void MultiplyAdd(Limbs& a, uint32_t factor, uint32_t add) {
  uint64_t carry = add;
  for (uint32_t& limb : a) {
    const uint64_t t = uint64_t{limb} * factor + carry;
    limb = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) a.push_back(static_cast<uint32_t>(carry));
}

Limbs PowerOfTen(int64_t n) {
  Limbs a{1};
  for (; n >= 9; n -= 9) MultiplyAdd(a, 1000000000u, 0);
  uint32_t rest = 1;
  for (; n > 0; --n) rest *= 10;
  MultiplyAdd(a, rest, 0);
  return a;
}

int64_t BitLength(const Limbs& a) {
  if (a.empty()) return 0;
  return 32 * static_cast<int64_t>(a.size() - 1) + (32 - __builtin_clz(a.back()));
}

void ShiftLeft(Limbs& a, int64_t bits) {
  if (a.empty() || bits == 0) return;
  const size_t limbs = static_cast<size_t>(bits / 32);
  const int32_t rest = static_cast<int32_t>(bits % 32);
  a.insert(a.begin(), limbs, 0);
  if (rest == 0) return;
  uint32_t carry = 0;
  for (size_t i = limbs; i < a.size(); ++i) {
    const uint32_t limb = a[i];
    a[i] = (limb << rest) | carry;
    carry = limb >> (32 - rest);
  }
  if (carry != 0) a.push_back(carry);
}

void ShiftRightOne(Limbs& a) {
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = (a[i] >> 1) | (i + 1 < a.size() ? a[i + 1] << 31 : 0);
  }
  Trim(a);
}

int32_t Compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a - b, for a >= b.
void Subtract(Limbs& a, const Limbs& b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t t = int64_t{a[i]} - borrow - (i < b.size() ? int64_t{b[i]} : 0);
    borrow = t < 0 ? 1 : 0;
    a[i] = static_cast<uint32_t>(t + (borrow << 32));
  }
  Trim(a);
}

bool Bit(const Limbs& a, int64_t n) {
  const size_t limb = static_cast<size_t>(n / 32);
  return limb < a.size() && ((a[limb] >> (n % 32)) & 1) != 0;
}

bool AnyBitBelow(const Limbs& a, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    if (Bit(a, i)) return true;
  }
  return false;
}

// A value as q x 2^Scale, with Inexact when something below q's last bit is
// not 0.
struct Binary {
  Bits128 Q;
  int64_t Scale;
  bool Inexact;
};

// D x 10^E (E >= 0), its leading `bits` bits.
Binary Multiplied(Limbs d, int64_t e, int32_t bits) {
  const Limbs power = PowerOfTen(e);
  Limbs n(d.size() + power.size(), 0);
  for (size_t i = 0; i < d.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < power.size(); ++j) {
      const uint64_t t = uint64_t{d[i]} * power[j] + n[i + j] + carry;
      n[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    n[i + power.size()] = static_cast<uint32_t>(carry);
  }
  Trim(n);
  const int64_t below = BitLength(n) > bits ? BitLength(n) - bits : 0;
  Binary out{0, below, AnyBitBelow(n, below)};
  for (int64_t i = BitLength(n); i-- > below;) out.Q = (out.Q << 1) | (Bit(n, i) ? 1 : 0);
  return out;
}

// D / 10^-E (E < 0), a quotient of `bits` - 1 or `bits` bits.
Binary Divided(Limbs d, int64_t e, int32_t bits) {
  Limbs divisor = PowerOfTen(-e);
  const int64_t k = bits - 1 - (BitLength(d) - BitLength(divisor));
  if (k >= 0) {
    ShiftLeft(d, k);
  } else {
    ShiftLeft(divisor, -k);
  }
  ShiftLeft(divisor, bits);
  Binary out{0, -k, false};
  for (int32_t i = bits; i >= 0; --i) {
    if (Compare(d, divisor) >= 0) {
      Subtract(d, divisor);
      out.Q |= Bits128{1} << i;
    }
    ShiftRightOne(divisor);
  }
  out.Inexact = !d.empty();
  return out;
}

int32_t BitLength128(Bits128 q) {
  int32_t n = 0;
  for (; q != 0; q >>= 1) ++n;
  return n;
}

// The value rounded to the format, its bits from the lowest; false when it
// is too large for it.
bool Round(const Binary& v, const RealFormat& f, bool negative, Bits128* out) {
  const int32_t p = f.Precision;
  const int64_t bias = (int64_t{1} << (f.ExponentBits - 1)) - 1;
  const int64_t least = 1 - bias - (p - 1);  // the weight of the subnormals' last bit
  const int32_t length = BitLength128(v.Q);
  int64_t last = std::max<int64_t>(length - 1 + v.Scale - (p - 1), least);
  const int64_t shift = last - v.Scale;
  Bits128 m = 0;
  if (v.Q == 0) {
    m = 0;
  } else if (shift <= 0) {
    m = v.Q << -shift;
  } else if (shift <= length) {
    m = v.Q >> shift;
    const Bits128 rest = v.Q & ((Bits128{1} << shift) - 1);
    const Bits128 half = Bits128{1} << (shift - 1);
    if (rest > half || (rest == half && (v.Inexact || (m & 1) != 0))) ++m;
  }
  if (m == Bits128{1} << p) {
    m >>= 1;
    ++last;
  }
  const int32_t fraction = f.ExplicitInteger ? p : p - 1;
  Bits128 bits = 0;
  if (m >= Bits128{1} << (p - 1)) {
    const int64_t exponent = last + (p - 1) + bias;
    if (exponent >= (int64_t{1} << f.ExponentBits) - 1) return false;
    if (!f.ExplicitInteger) m -= Bits128{1} << (p - 1);
    bits = (static_cast<Bits128>(exponent) << fraction) | m;
  } else {
    bits = m;  // a subnormal, or 0
  }
  if (negative) bits |= Bits128{1} << (fraction + f.ExponentBits);
  *out = bits;
  return true;
}

}  // namespace

int32_t RealNumberLength(const char* text, const char* end) {
  const char* p = text;
  while (p < end && IsDigit(*p)) ++p;
  if (p == text || p == end || *p != '.') return 0;
  ++p;
  while (p < end && IsDigit(*p)) ++p;
  if (p < end && (*p == 'E' || *p == 'e')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) ++q;
      p = q;
    }
  }
  // '1.5X', '1.2.3' and '1.0E' are no numbers.
  if (p < end && IsNameChar(*p)) return 0;
  return static_cast<int32_t>(p - text);
}

bool EncodeRealNumber(const char* text, int32_t length, bool negative, int32_t unit, uint8_t* out,
                      LineFault& fault) {
  const RealFormat* format = nullptr;
  for (const RealFormat& f : kRealFormats) {
    if (f.Unit == unit) format = &f;
  }
  if (format == nullptr) {
    SetFault(fault, kFaultRealUnit);
    return false;
  }
  // The significant digits as a whole number D, and E, the power of ten it
  // is multiplied by.
  const char* p = text;
  const char* end = text + length;
  Limbs d;
  int32_t kept = 0;
  bool dropped = false, afterPoint = false;
  int64_t e = 0;
  uint32_t chunk = 0, chunkScale = 1;
  for (; p < end && (IsDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    const uint32_t digit = static_cast<uint32_t>(*p - '0');
    if (kept == 0 && digit == 0) {
      if (afterPoint) --e;
      continue;
    }
    if (kept == kKeptDigits) {
      dropped = dropped || digit != 0;
      if (!afterPoint) ++e;
      continue;
    }
    chunk = chunk * 10 + digit;
    chunkScale *= 10;
    if (chunkScale == 1000000000u) {
      MultiplyAdd(d, chunkScale, chunk);
      chunk = 0, chunkScale = 1;
    }
    ++kept;
    if (afterPoint) --e;
  }
  if (dropped) {
    chunk = chunk * 10 + 1;
    chunkScale *= 10;
    ++kept;
    --e;
  }
  MultiplyAdd(d, chunkScale, chunk);
  Trim(d);
  if (p < end) {
    ++p;  // E
    const bool down = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t written = 0;
    for (; p < end; ++p) written = std::min<int64_t>(written * 10 + (*p - '0'), kExponentCap);
    e += down ? -written : written;
  }
  Bits128 bits = 0;
  const int64_t power = e + kept;  // the value lies below 10^power and from 10^(power - 1) on
  bool fits = true;
  if (d.empty() || power <= kLeastPower) {
    fits = Round(Binary{0, 0, false}, *format, negative, &bits);
  } else if (power - 1 >= kLargestPower) {
    fits = false;
  } else {
    const int32_t bitsKept = format->Precision + 3;
    fits = Round(e >= 0 ? Multiplied(d, e, bitsKept) : Divided(d, e, bitsKept), *format, negative, &bits);
  }
  if (!fits) {
    SetFault(fault, kFaultRealTooLarge, nullptr, 0, unit * 8);
    return false;
  }
  for (int32_t i = 0; i < unit; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return true;
}
