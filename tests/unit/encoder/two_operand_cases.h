#pragma once
// Tables of {code size, line, expected bytes, fails} for the two-operand and
// one-operand encoders, run through the real line encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoder/line_encoder.h"
#include "encode_one.h"
#include "reference.h"

namespace twoone {

struct Case {
  int bits;
  const char* line;
  const char* bytes;  // upper-case hex pairs; "" for nothing
  bool fails;         // the line fails (with these bytes, usually none)
};

constexpr bool kOk = false;
constexpr bool kFails = true;

inline void CheckCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Encoded got = EncodeOne(c.line, c.bits);
    EXPECT_EQ(got.failed, c.fails) << c.bits << "-bit '" << c.line << "' gave " << HexBytes(got.bytes);
    EXPECT_EQ(HexBytes(got.bytes), HexBytes(ParseHexBytes(c.bytes))) << c.bits << "-bit '" << c.line << "'";
  }
}

}  // namespace twoone
