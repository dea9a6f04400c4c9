// Numbers in data that a 64-bit integer does not hold: reals in DW, DD, DQ
// and DT, rounded to the nearest as nasm and the C library round them, and
// integers of DQ's and DT's whole width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace {

struct Unit {
  const char* word;  // DW, DD, DQ, DT
  int32_t bytes;
  int32_t leastPower, greatestPower;  // the decimal exponents of the values to try, within the format's range
};

constexpr Unit kUnits[] = {{"DW", 2, -9, 3}, {"DD", 4, -46, 37}, {"DQ", 8, -325, 307}, {"DT", 10, -4952, 4931}};

// Values where the rounding is easy to get wrong: one past a tie, the least
// and greatest values, subnormals, many digits.
const char* const kHardValues[] = {
    "3.14", "-1.5E-3", "1.0", "1.0E10", "0.1", "-0.0", "0.0", "1.", "00001.5000", "1.0E+2", "123456789.125",
    "2049.0", "2053.0", "16777217.0", "16777221.0", "9007199254740993.0", "65504.0", "65519.0", "6.0E-8",
    "5.9604644775390625E-8", "2.98023223876953125E-8", "2.98023223876953126E-8", "1.17549435E-38", "1.4E-45",
    "7.0E-46", "7.1E-46", "3.4028235E38", "2.2250738585072011E-308", "2.2250738585072012E-308", "4.9E-324",
    "2.4703282292062328E-324", "2.4703282292062327E-324", "1.7976931348623157E308", "1.0E-4950", "3.6E-4951",
    "1.0E4931", "1.18973149535723176E4931", "1.00000005960464477539062500001", "0.500000029802322387695312500001",
    "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000001234",
    "98765432109876543210987654321098765432109876.5",
};

// Exact ties, and digits past the 52 that nasm reads: nasm rounds a tie
// toward zero and drops those digits, where a tie goes to the even value and
// every digit counts, as the C library rounds them.
const char* const kTiesAndLongDigits[] = {
    "2051.0", "16777219.0", "9007199254740995.0", "18446744073709551617.0", "18446744073709551619.0",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.000000000000000111022302462515654042363166809082031250000000000000000000001",
    "1.0000000000000001110223024625156540423631668090820312500000001",
    "0.00000000000000000000000000000000000000000000070064923216240861318250450099186880745",
};

// A decimal real of a few to many digits near 10^power, from a fixed seed;
// with `fraction`, one with digits after the units (and so never a tie).
std::string RandomReal(uint64_t& state, int32_t power, int32_t mostDigits, bool fraction) {
  auto next = [&state]() {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  int32_t digits = 1 + static_cast<int32_t>(next() % static_cast<uint64_t>(next() % 4 == 0 ? mostDigits : 20));
  if (fraction) digits = std::max(digits, power + 2);
  std::string text(1, static_cast<char>('1' + next() % 9));
  text += '.';
  for (int32_t i = 1; i < digits; ++i) text += static_cast<char>('0' + next() % 10);
  // Not 0 or 5 last: a value with a fraction is then no sum of powers of two.
  if (fraction && digits > 1) text.back() = "12346789"[next() % 8];
  return text + "E" + std::to_string(power);
}

// The values to try in a unit: those of `fixed` that it can hold and many
// random ones of at most `mostDigits` digits.
std::vector<std::string> ValuesFor(const Unit& unit, const std::vector<const char*>& fixed, int32_t mostDigits) {
  const long double greatest[] = {65504.0L, 3.4028234e38L, 1.7976931348623157e308L, 1.1897e4932L};
  std::vector<std::string> values;
  for (const char* v : fixed) {
    if (std::strtold(v, nullptr) <= greatest[unit.bytes == 10 ? 3 : unit.bytes / 4]) values.push_back(v);
  }
  uint64_t state = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(unit.bytes * mostDigits);
  const int64_t span = unit.greatestPower - unit.leastPower + 1;
  for (int i = 0; i < 400; ++i) {
    const int32_t power = unit.leastPower + static_cast<int32_t>(state % static_cast<uint64_t>(span));
    values.push_back(RandomReal(state, power, mostDigits, unit.bytes == 2));
  }
  return values;
}

struct Refusal {
  const char* line;
  const char* reason;
};

void ExpectRefusals(const std::vector<Refusal>& refusals) {
  for (const Refusal& r : refusals) {
    const Encoded got = EncodeOne(r.line, 16);
    EXPECT_TRUE(got.failed) << r.line << " gave " << HexBytes(got.bytes);
    EXPECT_EQ(got.reason, r.reason) << r.line;
  }
}

ByteList Encode(const std::string& line) {
  const Encoded got = EncodeOne(line, 16);
  EXPECT_FALSE(got.failed) << line << ": " << got.reason;
  return got.bytes;
}

// The value as the C library converts it: single, double and (on x86) the
// 80-bit format, each rounded once, ties to even; none for half precision.
ByteList CLibrary(const Unit& unit, const std::string& value) {
  uint8_t bytes[16] = {};
  if (unit.bytes == 4) {
    const float f = std::strtof(value.c_str(), nullptr);
    std::memcpy(bytes, &f, 4);
  } else if (unit.bytes == 8) {
    const double d = std::strtod(value.c_str(), nullptr);
    std::memcpy(bytes, &d, 8);
  } else if (unit.bytes == 10) {
    static_assert(sizeof(long double) >= 10);
    const long double x = std::strtold(value.c_str(), nullptr);
    std::memcpy(bytes, &x, 10);
  } else {
    return {};
  }
  return ByteList(bytes, bytes + unit.bytes);
}

// nasm reads up to 52 digits and rounds a tie toward zero; elsewhere its
// bytes are the exact value's.
TEST(RealNumbers, AsNasmRoundsThem) {
  for (const Unit& unit : kUnits) {
    const std::vector<std::string> values = ValuesFor(unit, {std::begin(kHardValues), std::end(kHardValues)}, 50);
    std::vector<std::string> lines;
    for (const std::string& value : values) lines.push_back(std::string(unit.word) + " " + value);
    std::vector<std::string> errors;
    const std::vector<ByteList> theirs = ReferenceAssembleBatch(lines, 16, &errors);
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(theirs[i].size(), static_cast<size_t>(unit.bytes)) << lines[i] << ": nasm refused: " << errors[i];
      const ByteList ours = Encode(lines[i]);
      const ByteList exact = CLibrary(unit, values[i]);
      if (!exact.empty() && exact != theirs[i]) {
        // A tie (an integer that lies halfway), which nasm rounds toward zero.
        EXPECT_EQ(HexBytes(ours), HexBytes(exact)) << lines[i];
        continue;
      }
      EXPECT_EQ(HexBytes(ours), HexBytes(theirs[i])) << lines[i];
    }
  }
}

TEST(RealNumbers, AsTheCLibraryRoundsThem) {
  std::vector<const char*> fixed(std::begin(kHardValues), std::end(kHardValues));
  fixed.insert(fixed.end(), std::begin(kTiesAndLongDigits), std::end(kTiesAndLongDigits));
  for (const Unit& unit : kUnits) {
    if (unit.bytes == 2) continue;
    for (const std::string& value : ValuesFor(unit, fixed, 150)) {
      EXPECT_EQ(HexBytes(Encode(std::string(unit.word) + " " + value)), HexBytes(CLibrary(unit, value)))
          << unit.word << " " << value;
    }
  }
}

// Half precision has no C library reference: its ties by hand.
TEST(RealNumbers, HalfPrecisionTiesGoToTheEvenValue) {
  EXPECT_EQ(HexBytes(Encode("DW 2049.0,2051.0,-2051.0,1.00048828125")), "00 68 02 68 02 E8 00 3C");
}

TEST(RealNumbers, InItemListsAndRepeats) {
  const std::vector<std::string> ours = {"DD 1.5,-2.5 3.0", "DQ 2 DUP (0.5,1)", "DT +1.0,?", "DW 1.0,2"};
  std::string nasm;
  for (const char* line : {"dd 1.5,-2.5,3.0", "dq 0.5,1,0.5,1", "dt 1.0,0.0", "dw 1.0,2"}) nasm += std::string(line) + "\n";
  std::string error;
  const ByteList theirs = ReferenceAssembleProgram(nasm, 16, &error, true);
  ByteList got;
  for (const std::string& line : ours) {
    const ByteList bytes = Encode(line);
    got.insert(got.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(HexBytes(got), HexBytes(theirs)) << error;
}

TEST(RealNumbers, WhereTheyCannotGo) {
  const std::vector<Refusal> refusals = {
      {"DB 1.0", "a real number needs DW, DD, DQ or DT"},
      {"DD 1.0+1", "a real number cannot be used here"},
      {"DD 1+1.0", "a real number cannot be used here"},
      {"DD -(1.5)", "a real number cannot be used here"},
      {"DD 1.5 DUP (0)", "a real number cannot be used here"},
      {"MOV AX,1.5", "a real number cannot be used here"},
      {"MOV EAX,[EBX+1.5]", "a real number cannot be used here"},
      {"PUSH 2.0", "a real number cannot be used here"},
      {"X EQU 1.5", "a real number cannot be used here"},
      {"TIMES 2.0 NOP", "a real number cannot be used here"},
      // Past the greatest value, where rounding gives infinity: nasm warns
      // and writes infinity (or its greatest value).
      {"DW 65520.0", "real number too large for 16 bits"},
      {"DD 1.0E50", "real number too large for 32 bits"},
      {"DD 3.4028236E38", "real number too large for 32 bits"},
      {"DQ 1.8E308", "real number too large for 64 bits"},
      {"DT 1.2E4932", "real number too large for 80 bits"},
      {"DT 1.0E99999999999999999999", "real number too large for 80 bits"},
      {"DD 1.5X", "number expected"},
      {"DD 1.0E", "number expected"},
      {"DD 1.2.3", "number expected"},
  };
  ExpectRefusals(refusals);
  // Too small for the least value, a real rounds to zero with its sign, as
  // nasm gives it.
  EXPECT_EQ(HexBytes(Encode("DD -1.0E-99999999999")), "00 00 00 80");
}

// DQ holds every value of 64 bits, signed or not, as nasm writes it.
TEST(WideData, QuadWordsAsNasmWritesThem) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"DQ 8000000000000000h", "dq 0x8000000000000000"},
      {"DQ 0FFFFFFFFFFFFFFFFh", "dq 0xffffffffffffffff"},
      {"DQ -8000000000000000h", "dq -0x8000000000000000"},
      {"DQ #18446744073709551615,#-9223372036854775808", "dq 18446744073709551615,-9223372036854775808"},
      {"DQ 7FFFFFFFFFFFFFFF+1", "dq 0x7fffffffffffffff+1"},
      {"DQ 0FFFFFFFFFFFFFFFFh-1,0FFFFFFFFFFFFFFFFh/3", "dq 0xfffffffffffffffe,0x5555555555555555"},
      {"DQ 0FFFFFFFFFFFFFFFFh & 0FF00h, 0C000000000000000h | 1", "dq 0xff00,0xc000000000000001"},
      {"DQ 2 DUP (0FEDCBA9876543210h)", "dq 0xfedcba9876543210,0xfedcba9876543210"},
      {"DQ -1,-7FFFFFFFFFFFFFFFh", "dq -1,-0x7fffffffffffffff"},
  };
  for (const auto& [ours, nasm] : lines) {
    std::string error;
    EXPECT_EQ(HexBytes(Encode(ours)), HexBytes(ReferenceAssembleProgram(nasm, 16, &error, true))) << ours << error;
  }
}

// DT holds integers of 80 bits, signed or not; nasm takes no integer there,
// so the bytes are the two's complement by hand.
TEST(WideData, TenByteIntegers) {
  struct Case {
    const char* line;
    const char* bytes;
  };
  const Case cases[] = {
      {"DT FFFFFFFFFFFFFFFFFFFF", "FF FF FF FF FF FF FF FF FF FF"},
      {"DT 8000000000000000", "00 00 00 00 00 00 00 80 00 00"},
      {"DT 0FFFFFFFFFFFFFFFFh+1", "00 00 00 00 00 00 00 00 01 00"},
      {"DT -80000000000000000000", "00 00 00 00 00 00 00 00 00 80"},
      {"DT 123456789ABCDEF01234", "34 12 F0 DE BC 9A 78 56 34 12"},
      {"DT 5,-2", "05 00 00 00 00 00 00 00 00 00 FE FF FF FF FF FF FF FF FF FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexBytes(Encode(c.line)), c.bytes) << c.line;
}

// Past the unit, and everywhere else past 64 bits, a value fails; nasm wraps
// a DQ value silently instead.
TEST(WideData, WhatDoesNotFit) {
  const std::vector<Refusal> refusals = {
      {"DQ 10000000000000000h", "value does not fit in 64 bits"},
      {"DQ -8000000000000001h", "value does not fit in 64 bits"},
      {"DQ 0FFFFFFFFFFFFFFFFh+2", "value does not fit in 64 bits"},
      {"DQ FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "value does not fit in 64 bits"},
      {"DT 100000000000000000000", "value does not fit in 80 bits"},
      {"DT -80000000000000000001", "value does not fit in 80 bits"},
      {"DT FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "value does not fit in 80 bits"},
      {"DT 7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF*2", "value does not fit in 80 bits"},
      {"DQ 8000000000000000h DUP (0)", "output larger than 256 MiB"},
      {"DD 0FFFFFFFFFFFFFFFFh", "value does not fit in 64 bits"},
      {"MOV EAX,8000000000000000h", "value does not fit in 64 bits"},
      {"MOV EAX,8000000000000000h-1", "value 7FFFFFFFFFFFFFFFh does not fit in 32 bits"},
      {"X EQU 8000000000000000h", "value does not fit in 64 bits"},
      {"TIMES 10000000000000000h NOP", "value does not fit in 64 bits"},
      {"[ORG 10000000000000000h]", "value does not fit in 64 bits"},
  };
  ExpectRefusals(refusals);
}

}  // namespace
