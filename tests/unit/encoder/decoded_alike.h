#pragma once
// Our bytes for lines against the reference's bytes for the same
// instructions in NASM syntax, compared as objdump decodes them: the same
// instruction text, whatever encoding each side chose. One nasm run and one
// objdump run per side cover a whole table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace decoded {

// Our line and the same instruction in NASM syntax.
struct Pair {
  const char* ours;
  const char* nasm;
};

inline void CheckAgainstReference(const std::vector<Pair>& pairs, int bits) {
  std::vector<std::string> nasmLines;
  std::vector<ByteList> ours;
  for (const Pair& p : pairs) {
    nasmLines.push_back(p.nasm);
    const Encoded got = EncodeOne(p.ours, bits);
    EXPECT_FALSE(got.failed) << bits << "-bit '" << p.ours << "' failed: " << got.reason;
    ours.push_back(got.bytes);
  }
  std::vector<std::string> errors;
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, &errors);
  const std::vector<std::string> oursText = ReferenceDisassembleBatch(ours, bits);
  const std::vector<std::string> wantText = ReferenceDisassembleBatch(want, bits);
  for (size_t i = 0; i < pairs.size(); ++i) {
    ASSERT_FALSE(want[i].empty()) << pairs[i].nasm << ": " << errors[i];
    EXPECT_EQ(oursText[i], wantText[i]) << bits << "-bit '" << pairs[i].ours << "' gave " << HexBytes(ours[i])
                                        << ", nasm " << HexBytes(want[i]);
  }
}

}  // namespace decoded
