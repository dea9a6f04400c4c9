#pragma once
// Tables of {code size, line, expected bytes or the reason it fails}, run
// through the real line encoder one line at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace twoone {

// Marks a row whose line must fail; such a line emits no bytes.
inline constexpr const char* kFails = nullptr;

struct Case {
  int bits;
  const char* line;
  const char* bytes;        // upper-case hex pairs ("" for a line that emits nothing), or kFails
  const char* reason = "";  // for kFails: the reason the user reads
};

inline void CheckCases(const std::vector<Case>& cases, uint32_t origin = 0) {
  for (const Case& c : cases) {
    const Encoded got = EncodeOne(c.line, c.bits, origin);
    const std::string where = std::to_string(c.bits) + "-bit '" + c.line + "'";
    if (c.bytes == kFails) {
      EXPECT_TRUE(got.failed) << where << " gave " << HexBytes(got.bytes);
      EXPECT_EQ(got.reason, c.reason) << where;
      EXPECT_TRUE(got.bytes.empty()) << where << " failed, yet left " << HexBytes(got.bytes);
    } else {
      EXPECT_FALSE(got.failed) << where << " failed: " << got.reason;
      EXPECT_EQ(HexBytes(got.bytes), HexBytes(ParseHexBytes(c.bytes))) << where;
    }
  }
}

}  // namespace twoone
