// The platform's in-place upper-casing of single-byte text: ASCII letters only.
#include <cstring>

#include "platform/memory.h"

char* CharUpperA(char* text) {
  // The length first, then a loop without an exit in it, which the compiler
  // turns into work on many bytes at a time.
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    text[i] = static_cast<char>(static_cast<uint8_t>(c - 'a') < 26 ? c - ('a' - 'A') : c);
  }
  return text;
}
