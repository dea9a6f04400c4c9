// The families' rules, one row each.
#include "operands/syntax_family.h"

#include "text/chars.h"

namespace {

constexpr FamilyRules kFamilyRules[kSyntaxFamilies] = {
    // family               name      option    radix text   typed  short  read   -- encodings: pairs  shift1
    //                                                                            wait   xchg   disp0  jcc    order  sreg
    {SyntaxFamily::kMorvek, "Morvek", "MORVEK", 0, false, false, false, true, false, false, false, false, false, false,
     false, false},
    {SyntaxFamily::kMasm, "MASM", "MASM", 10, true, true, true, true, false, false, true, false, false, false, false,
     false},
    {SyntaxFamily::kNasm, "nasm", "NASM", 10, true, false, true, false, true, true, true, true, true, true, true, true},
};

}  // namespace

const FamilyRules& RulesOf(SyntaxFamily family) { return kFamilyRules[static_cast<uint8_t>(family)]; }

bool FamilyNamed(const char* word, int32_t length, SyntaxFamily* family) {
  for (const FamilyRules& rules : kFamilyRules) {
    int32_t n = 0;
    while (n < length && rules.Option[n] != '\0' && UpperOf(word[n]) == rules.Option[n]) ++n;
    if (n == length && rules.Option[n] == '\0') {
      *family = rules.Family;
      return true;
    }
  }
  return false;
}
