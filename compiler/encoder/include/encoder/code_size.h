#pragma once
// The code size: what [BITS n] selects, what the image's first byte was
// assembled for, what the debug walk keeps.
#include <cstdint>

enum class CodeSize : int32_t {
  kUnset = 0,     // the debug walk before its first line (16-bit then)
  k16 = 1,        // [BITS 10] or [BITS #16], the default
  k32 = 2,        // [BITS 20] or [BITS #32]
  kInvalid = -1,  // [BITS n] with another n: instructions fail until the next BITS
};

// Bytes of an operand or an address in code of that size: 2 or 4; 0 when invalid.
inline int32_t CodeBytes(CodeSize code) {
  return code == CodeSize::k32 ? 4 : code == CodeSize::k16 || code == CodeSize::kUnset ? 2 : 0;
}
inline int32_t CodeBits(CodeSize code) { return 8 * CodeBytes(code); }
