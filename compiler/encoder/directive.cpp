// Bracketed directives and label lines.
#include <cstring>
#include <initializer_list>

#include "line_kinds.h"
#include "operands/operand_record.h"

namespace {

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool StartsWith(const char* p, const char* word) { return std::strncmp(p, word, std::strlen(word)) == 0; }

// The directive's number: up to ']' or the line's end; 0 when it is none.
int32_t DirectiveNumber(const char* p) {
  p = SkipBlanks(p);
  int32_t length = 0;
  while (p[length] != '\0' && p[length] != ']' && p[length] != ' ') ++length;
  const OperandScope scope{};
  int32_t value = 0;
  bool label = false;
  LineFault ignored{};
  return ReadValue(p, length, scope, &value, &label, ignored) && !label ? value : 0;
}

}  // namespace

void EncodeDirective(AsmLineContext& ctx, const char* line) {
  const char* p = SkipBlanks(line + 1);
  if (StartsWith(p, "ORG ") || StartsWith(p, "ASLI")) {
    ctx.Origin = static_cast<uint32_t>(DirectiveNumber(p + 4));
  } else if (StartsWith(p, "BITS")) {
    // Numbers are hexadecimal: [BITS 10] or [BITS #16] is 16-bit code.
    const int32_t bits = DirectiveNumber(p + 4);
    ctx.Mode = bits == 0x10 ? 1 : bits == 0x20 ? 2 : -1;
  }
  // MODE and any other keyword have no effect.
}

const char* AfterLabel(const char* line) {
  int32_t n = 0;
  while (line[n] != '\0' && line[n] != ' ' && line[n] != ':') ++n;
  if (line[n] == ':') return SkipBlanks(line + n + 1);
  if (line[n] == '\0') return line;
  const char* second = SkipBlanks(line + n);
  for (const char* keyword : {"PROC", "DATA", "LABEL"}) {
    const size_t k = std::strlen(keyword);
    if (std::strncmp(second, keyword, k) == 0 && (second[k] == '\0' || second[k] == ' ')) return nullptr;
  }
  return line;
}
