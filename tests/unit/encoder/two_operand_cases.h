#pragma once
// Tables of {code size, line, expected bytes, fails} for the two-operand and
// one-operand encoders, run through the real line encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encoder/line_encoder.h"
#include "reference.h"

namespace twoone {

struct Encoded {
  ByteList bytes;
  bool failed;
};

// One line through the line encoder, as the driver hands it over: in a
// zero-filled buffer of the driver's size.
inline Encoded EncodeOne(const std::string& line, int bits) {
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = bits == 32 ? 2 : 1;
  ctx.Pass = 1;
  char buffer[1024] = {};
  std::strncpy(buffer, line.c_str(), sizeof buffer - 1);
  EncodeLine(state, ctx, buffer);
  return {ByteList(ctx.Bytes, ctx.Bytes + ctx.ByteCount), ctx.Error == -1};
}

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
