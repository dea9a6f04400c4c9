#pragma once
// The code size: what [BITS n] selects, what the image's first byte was
// assembled for, what the debug walk keeps.
#include <cstdint>

enum class CodeSize : int32_t {
  kUnset = 0,     // the debug walk before its first line (16-bit then)
  k16 = 1,        // [BITS 16], [BITS 10] or [BITS #16], the default
  k32 = 2,        // [BITS 32], [BITS 20] or [BITS #32]
  kInvalid = -1,  // [BITS n] with another n (that line fails)
};

// The code size a [BITS n] directive names by the `length` characters of its
// number: 16 and 32 as written, or a number whose value is 16 or 32 (numbers
// are hexadecimal, so 10 and 20); kInvalid for anything else.
CodeSize CodeSizeOfBits(const char* number, int32_t length);

// Bytes of an operand or an address in code of that size: 2 or 4; 0 when invalid.
inline int32_t CodeBytes(CodeSize code) {
  return code == CodeSize::k32 ? 4 : code == CodeSize::k16 || code == CodeSize::kUnset ? 2 : 0;
}
inline int32_t CodeBits(CodeSize code) { return 8 * CodeBytes(code); }
