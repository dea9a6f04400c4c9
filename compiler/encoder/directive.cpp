// Bracketed directives: ORG (and its synonym ASLI), BITS, MODE. A directive
// emits nothing and never fails.
#include <cstring>

#include "encoder/line_encoder.h"
#include "text/text.h"

namespace {

// The number after the keyword, read up to the first "]" (blanked so the
// number ends there) or the end of the line.
int32_t DirectiveNumber(char* afterKeyword) {
  char* close = std::strchr(afterKeyword, ']');
  if (close != nullptr) *close = ' ';
  return ParseNumber(SkipChar(afterKeyword, ' '));
}

}  // namespace

int32_t EncodeDirective(AsmLineContext& ctx, char* line) {
  AsmLineContext work = ctx;
  char* keyword = SkipChar(line + 1, ' ');
  // Four characters are compared; they must all be there.
  if (strnlen(keyword, 4) < 4) return 0;
  if (std::strncmp(keyword, "ORG ", 4) == 0 || std::strncmp(keyword, "ASLI", 4) == 0) {
    work.Origin = static_cast<uint32_t>(DirectiveNumber(keyword + 4));
  } else if (std::strncmp(keyword, "BITS", 4) == 0) {
    // Numbers are hexadecimal: '[BITS 10]' and '[BITS #16]' mean 16-bit code,
    // '[BITS 16]' reads 0x16 and makes the code size invalid.
    const int32_t bits = DirectiveNumber(keyword + 4);
    work.Mode = bits == 0x10 ? 1 : bits == 0x20 ? 2 : -1;
  }
  // "MODE" is recognised and does nothing; other keywords are ignored.
  ctx = work;
  return 0;
}
