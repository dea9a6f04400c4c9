// The words table and what is derived from it: a hash of its spellings and
// the first characters each family's words start with.
#include "operands/line_words.h"

#include <iterator>

#include "text/chars.h"

namespace {

// Turns a word from a source line into its row of one constant table, given the syntax family and
// the place where the word stands. Two structures are worked out from that table at compile time:
// an open-addressed hash of row numbers, which the two lookups probe, and sets of first characters
// per family, place and filter, which let a caller pass over a word without hashing it. The
// lookups hand out pointers into the table itself, so a row can also be named by its index. All of
// it is constant, so calls may come in any order.
constexpr uint8_t kMorvekMasm = kInMorvek | kInMasm;

// Grouped by what they do; a spelling may have a row per place and family.
constexpr LineWord kWords[] = {
    // The gathering's words.
    {"INCLUDE", kMorvekMasm, kPlaceFirst, kWordInclude, kHandleNone, false},
    {"IF", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleIf, false},
    {"IFDEF", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleIfdef, false},
    {"IFNDEF", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleIfndef, false},
    {"ELSEIF", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleElseif, false},
    {"ELSE", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleElse, false},
    {"ENDIF", kMorvekMasm, kPlaceFirst, kWordCondition, kHandleEndif, false},
    {"IFE", kInMasm, kPlaceFirst, kWordCondition, kHandleIfe, false},
    {"IFB", kInMasm, kPlaceFirst, kWordCondition, kHandleIfb, false},
    {"IFNB", kInMasm, kPlaceFirst, kWordCondition, kHandleIfnb, false},
    {"IFIDN", kInMasm, kPlaceFirst, kWordCondition, kHandleIfidn, false},
    {"IFDIF", kInMasm, kPlaceFirst, kWordCondition, kHandleIfdif, false},
    {"MACRO", kMorvekMasm, kPlaceSecond, kWordBlock, kHandleMacro, false},
    {"REPT", kMorvekMasm, kPlaceFirst, kWordBlock, kHandleRept, false},
    {"IRP", kMorvekMasm, kPlaceFirst, kWordBlock, kHandleIrp, false},
    {"ENDM", kMorvekMasm, kPlaceFirst, kWordBlockEnd, kHandleNone, false},
    {"EXITM", kMorvekMasm, kPlaceFirst, kWordExitMacro, kHandleNone, false},
    {"LOCAL", kMorvekMasm, kPlaceFirst, kWordLocal, kHandleNone, false},
    // Declaring lines and the end.
    {"END", kMorvekMasm, kPlaceFirst, kWordEnd, kHandleNone, false},
    {"EQU", kInEvery, kPlaceSecond, kWordConstant, kHandleNone, false},
    // MASM's 'NAME = expression', read as EQU: set once.
    {"=", kInMasm, kPlaceSecond, kWordConstant, kHandleNone, false},
    {"PROC", kMorvekMasm, kPlaceSecond, kWordLabel, kHandleNone, false},
    {"LABEL", kMorvekMasm, kPlaceSecond, kWordLabel, kHandleNone, false},
    {"DATA", kInMorvek, kPlaceSecond, kWordLabel, kHandleNone, false},
    {"ENDP", kMorvekMasm, kPlaceSecond, kWordProcEnd, kHandleNone, false},
    // 'DB DB' is data, the byte DB: a data word is never the name of its line.
    {"DB", kInEvery, kPlaceFirst, kWordData, kHandleNone, false},
    {"DW", kInEvery, kPlaceFirst, kWordData, kHandleNone, false},
    {"DD", kInEvery, kPlaceFirst, kWordData, kHandleNone, false},
    {"DQ", kInEvery, kPlaceFirst, kWordData, kHandleNone, false},
    {"DT", kInEvery, kPlaceFirst, kWordData, kHandleNone, false},
    {"DB", kInEvery, kPlaceSecond, kWordData, kHandleNone, false},
    {"DW", kInEvery, kPlaceSecond, kWordData, kHandleNone, false},
    {"DD", kInEvery, kPlaceSecond, kWordData, kHandleNone, false},
    {"DQ", kInEvery, kPlaceSecond, kWordData, kHandleNone, false},
    {"DT", kInEvery, kPlaceSecond, kWordData, kHandleNone, false},
    // Bracketed directives. ASLI is ORG's old name; MODE is kept for old
    // sources and does nothing; [SYNTAX] is read in every family.
    {"ORG", kInMorvek, kPlaceBracket, kWordDirective, kHandleOrigin, false},
    {"ASLI", kInMorvek, kPlaceBracket, kWordDirective, kHandleOrigin, false},
    {"BITS", kInMorvek, kPlaceBracket, kWordDirective, kHandleBits, false},
    {"CPU", kInMorvek, kPlaceBracket, kWordDirective, kHandleCpu, false},
    {"OPTIMIZE", kInMorvek, kPlaceBracket, kWordDirective, kHandleOptimize, false},
    {"CASE", kInMorvek, kPlaceBracket, kWordDirective, kHandleCase, false},
    {"MODE", kInMorvek, kPlaceBracket, kWordDirective, kHandleNoEffect, false},
    {"SYNTAX", kInEvery, kPlaceBracket, kWordDirective, kHandleSyntax, false},
    // Pseudo-instructions, rows of the mnemonic table.
    {"TIMES", kInEvery, kPlaceFirst, kWordStatement, kHandleNone, false},
    {"ALIGN", kInEvery, kPlaceFirst, kWordStatement, kHandleNone, false},
    {"EVEN", kMorvekMasm, kPlaceFirst, kWordStatement, kHandleNone, false},
    // Words inside operands.
    {"DUP", kMorvekMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"SHORT", kInEvery, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"NEAR", kInEvery, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"OFFSET", kMorvekMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"SEGMENT", kInMorvek, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"ENDS", kInMorvek, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"PTR", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, true},
    {"@DATA", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, true},
    {"@CODE", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, true},
    {"@FARDATA", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, true},
    {"STRICT", kInNasm, kPlaceOperand, kWordReserved, kHandleNone, true},
    // MASM's directives.
    {".MODEL", kInMasm, kPlaceFirst, kWordDirective, kHandleModel, true},
    {".CODE", kInMasm, kPlaceFirst, kWordDirective, kHandleCode, true},
    {".DATA", kInMasm, kPlaceFirst, kWordDirective, kHandleData, true},
    {".DATA?", kInMasm, kPlaceFirst, kWordDirective, kHandleUninitialised, true},
    {".CONST", kInMasm, kPlaceFirst, kWordDirective, kHandleConst, true},
    {".FARDATA", kInMasm, kPlaceFirst, kWordDirective, kHandleSegments, true},
    {".FARDATA?", kInMasm, kPlaceFirst, kWordDirective, kHandleSegments, true},
    {".STACK", kInMasm, kPlaceFirst, kWordDirective, kHandleStack, true},
    {".STARTUP", kInMasm, kPlaceFirst, kWordDirective, kHandleStartup, true},
    {".EXIT", kInMasm, kPlaceFirst, kWordDirective, kHandleExit, true},
    {".RADIX", kInMasm, kPlaceFirst, kWordDirective, kHandleRadix, true},
    {".DOSSEG", kInMasm, kPlaceFirst, kWordDirective, kHandleLinkerOrder, true},
    {".8086", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".186", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".286", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".286P", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".386", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".386P", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".486", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".486P", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".586", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".586P", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".686", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".686P", kInMasm, kPlaceFirst, kWordDirective, kHandleCpuLevel, true},
    {".8087", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".287", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".387", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".NO87", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".MMX", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".XMM", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".LIST", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {".NOLIST", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {"TITLE", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {"SUBTTL", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {"PAGE", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {"COMMENT", kInMasm, kPlaceFirst, kWordComment, kHandleComment, true},
    {"%OUT", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, true},
    {"ASSUME", kInMasm, kPlaceFirst, kWordDirective, kHandleAssume, true},
    {"SEGMENT", kInMasm, kPlaceSecond, kWordDirective, kHandleSegments, true},
    {"ENDS", kInMasm, kPlaceSecond, kWordDirective, kHandleSegments, true},
    {"STRUC", kInMasm, kPlaceSecond, kWordDirective, kHandleUnsupported, true},
    {"STRUCT", kInMasm, kPlaceSecond, kWordDirective, kHandleUnsupported, true},
    {"ECHO", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, false},
    {"PUBLIC", kInMasm, kPlaceFirst, kWordDirective, kHandleNoEffect, false},
    {"EXTRN", kInMasm, kPlaceFirst, kWordDirective, kHandleExternal, false},
    {"EXTERN", kInMasm, kPlaceFirst, kWordDirective, kHandleExternal, false},
    {"GROUP", kInMasm, kPlaceSecond, kWordDirective, kHandleSegments, false},
    {"BYTE", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"WORD", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"DWORD", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"FWORD", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"QWORD", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"TBYTE", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    {"FAR", kInMasm, kPlaceOperand, kWordReserved, kHandleNone, false},
    // Both other families have ORG as a line of its own.
    {"ORG", kInMasm | kInNasm, kPlaceFirst, kWordDirective, kHandleOrigin, true},
    // nasm's words.
    {"SECTION", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"SEGMENT", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"BITS", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"USE16", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"USE32", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"CPU", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"GLOBAL", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"EXTERN", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"ABSOLUTE", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"DEFAULT", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"INCBIN", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"ISTRUC", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESB", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESW", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESD", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESQ", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"REST", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESO", kInNasm, kPlaceFirst, kWordDirective, kHandleMarkOnly, true},
    {"RESB", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
    {"RESW", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
    {"RESD", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
    {"RESQ", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
    {"REST", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
    {"RESO", kInNasm, kPlaceSecond, kWordDirective, kHandleMarkOnly, true},
};

// Must stay a power of two: the probes wrap with "& (kSlots - 1)", which equals a modulo only
// then. With 512, slot 511 is followed by (511 + 1) & 511 = 0.
constexpr uint32_t kSlots = 512;
// The free slots are what ends a probe. A lookup for a word that has no row stops at the first -1
// it meets, and with fewer than 256 rows in 512 slots there is one to meet. Rows that share a
// spelling count separately here, as each takes its own slot.
static_assert(std::size(kWords) < kSlots / 2, "the hash table stays at most half full");

// Counts at compile time, where std::strlen can't be relied on. The terminator is left out, as the
// hash of a spelling must cover the same characters as the hash of a word passed in with its
// length.
constexpr int32_t SpellingLength(const char* spelling) {
  int32_t n = 0;
  while (spelling[n] != '\0') ++n;
  return n;
}

// FNV-1a over the word upper-cased, so a word is found however it is written.
constexpr uint32_t HashWord(const char* word, int32_t length) {
  uint32_t h = 2166136261u;
  // The cast to uint8_t keeps a character above 0x7F from being sign-extended into the upper bits
  // where char is signed. The product wraps modulo 2^32, which unsigned arithmetic defines and the
  // hash counts on.
  for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(UpperOf(word[i]))) * 16777619u;
  return h;
}

struct WordHash {
  // Indexes into kWords rather than pointers. The static_assert on the table's size keeps them
  // well within 16 bits.
  int16_t Rows[kSlots];  // -1 free
};

// Linear probing: a row goes into the slot its hash picks or the next free one after it. Rows are
// placed in table order and none is ever removed, so rows with one spelling lie along one probe
// path, the earlier row first, and no gap can open in front of a later one.
constexpr WordHash BuildHash() {
  WordHash hash{};
  // Needed because the value-initialised array holds zeros, and 0 is a real row, the first of the
  // table. Unfilled, no slot would look free.
  for (uint32_t i = 0; i < kSlots; ++i) hash.Rows[i] = -1;
  for (size_t row = 0; row < std::size(kWords); ++row) {
    const char* spelling = kWords[row].Spelling;
    // Only the low nine bits of the hash pick the slot. Two different spellings may therefore
    // start at the same one, which is why lookups compare the spelling and don't trust the slot.
    uint32_t slot = HashWord(spelling, SpellingLength(spelling)) & (kSlots - 1);
    while (hash.Rows[slot] != -1) slot = (slot + 1) & (kSlots - 1);
    hash.Rows[slot] = static_cast<int16_t>(row);
  }
  return hash;
}

constexpr WordHash kHash = BuildHash();

// Only the word is upper-cased, so a spelling in kWords has to be written in capitals: a
// lower-case letter there would never match. The word needs no terminator, but must hold no NUL
// within its length.
bool SameSpelling(const char* spelling, const char* word, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    // Also ends the comparison when the spelling is the shorter one: "IF" against the word "IFE"
    // fails at index 2, where the terminator meets 'E'.
    if (spelling[i] != UpperOf(word[i])) return false;
  }
  // Refuses a spelling that merely begins with the word: for "if" with length 2 the row "IFE"
  // passes the loop, but has 'E' at index 2.
  return spelling[length] == '\0';
}

// Sorts by the row's kind alone; place and family play no part. A kind belongs to one filter at
// most, so a row is never counted under two.
constexpr bool InFilter(const LineWord& row, WordFilter filter) {
  switch (row.Kind) {
    case kWordCondition: case kWordBlock: case kWordBlockEnd: case kWordExitMacro: case kWordLocal:
    case kWordInclude: case kWordComment:
      return filter == kFilterSteering;
    case kWordEnd: case kWordData: case kWordLabel: case kWordProcEnd: case kWordConstant:
      return filter == kFilterDeclaring;
    case kWordDirective: return filter == kFilterDirective;
    // Statements and reserved operand words land here and belong to no filter, so TIMES or PTR
    // adds nothing to the first characters. A new kind also ends up here until it gets a case
    // above.
    default: return false;
  }
}

struct AllStarts {
  // Indexed by the family's number, then the place, then the filter, in the order StartsOfWords
  // uses.
  WordStarts Of[kSyntaxFamilies][kPlaces][kFilters];
};

// Walks the table once and marks a row's first character in each family that has the row, under
// the filter that takes its kind. EQU, found in every family, marks 'E' once per family, at the
// second place under the declaring filter.
constexpr AllStarts BuildStarts() {
  AllStarts all{};
  for (const LineWord& row : kWords) {
    for (int32_t family = 0; family < kSyntaxFamilies; ++family) {
      // Takes the family's number as its bit position, so this has to agree with FamilyBit, which
      // FindLineWord uses on the same field.
      if ((row.Families & (1u << family)) == 0) continue;
      for (int32_t filter = 0; filter < kFilters; ++filter) {
        if (!InFilter(row, static_cast<WordFilter>(filter))) continue;
        const char c = row.Spelling[0];
        WordStarts& starts = all.Of[family][row.Place][filter];
        starts.Of[static_cast<uint8_t>(c)] = true;
        // Marks the small letter too, so a caller can test the character as it stands in the
        // source: INCLUDE marks 'I' (73) and 73 - 65 + 97 = 105, 'i'. Starts such as '.', '=' or
        // '%' have no second form.
        if (c >= 'A' && c <= 'Z') starts.Of[static_cast<uint8_t>(c - 'A' + 'a')] = true;
      }
    }
  }
  return all;
}

constexpr AllStarts kStarts = BuildStarts();

}  // namespace

// Returns the row for this spelling in this family and place, or nullptr. The same spelling
// elsewhere is no match: ORG at the first place in the Morvek family finds nothing, since its row
// there is for brackets. The pointer leads into the constant table and stays valid for the whole
// run.
const LineWord* FindLineWord(const char* word, int32_t length, SyntaxFamily family, WordPlace place) {
  const uint8_t bit = FamilyBit(family);
  // Goes on past rows that don't fit, because the wanted one may lie further along the path; only
  // a free slot proves that there is none.
  for (uint32_t slot = HashWord(word, length) & (kSlots - 1); kHash.Rows[slot] != -1; slot = (slot + 1) & (kSlots - 1)) {
    const LineWord& row = kWords[kHash.Rows[slot]];
    // The cheap tests on family and place come first, so the characters are compared only for a
    // row that could be the answer.
    if ((row.Families & bit) != 0 && row.Place == place && SameSpelling(row.Spelling, word, length)) return &row;
  }
  return nullptr;
}

// Looks in all families at once, but accepts only rows whose Marks is set. EXTERN at the first
// place shows the difference: MASM's row has the flag clear and is passed over, and nasm's row is
// returned.
const LineWord* FindMarkingWord(const char* word, int32_t length, WordPlace place) {
  for (uint32_t slot = HashWord(word, length) & (kSlots - 1); kHash.Rows[slot] != -1; slot = (slot + 1) & (kSlots - 1)) {
    const LineWord& row = kWords[kHash.Rows[slot]];
    if (row.Marks && row.Place == place && SameSpelling(row.Spelling, word, length)) return &row;
  }
  return nullptr;
}

// Applies the same test that built the first-character sets, so a row accepted here has its first
// character in the set for that filter.
bool WordInFilter(const LineWord& row, WordFilter filter) { return InFilter(row, filter); }

// A set can rule a word out but not in: 'A' is marked for MASM's directives at the first place
// because of ASSUME, yet ADD starts with it too. A hit still needs FindLineWord. The arguments
// index the array unchecked.
const WordStarts& StartsOfWords(SyntaxFamily family, WordPlace place, WordFilter filter) {
  return kStarts.Of[static_cast<uint8_t>(family)][place][filter];
}

// Works by pointer difference, so the row must be the table's own element, as the lookups return
// it; a copy of a row has no index.
int32_t LineWordIndex(const LineWord& row) { return static_cast<int32_t>(&row - kWords); }

// The inverse of LineWordIndex, with no range check. An index holds only for the table as
// compiled: a row inserted higher up shifts those after it.
const LineWord& LineWordAt(int32_t index) { return kWords[index]; }

// Tells whether the family gives the name a meaning in any of the four places the table uses. DATA
// is such a word for Morvek but not for MASM, whose own rows are spelled .DATA and @DATA. A place
// added to the table has to be added to this list as well.
bool IsLineWord(const char* name, int32_t length, SyntaxFamily family) {
  for (const WordPlace place : {kPlaceFirst, kPlaceSecond, kPlaceBracket, kPlaceOperand}) {
    if (FindLineWord(name, length, family, place) != nullptr) return true;
  }
  return false;
}
