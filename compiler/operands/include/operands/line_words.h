#pragma once
// The one table of the words that give a line its kind, in every syntax
// family: the words that steer the gathering (INCLUDE, the IF family, the
// blocks), the words that make a declaring line (PROC, EQU, a data word),
// the directives, the pseudo-instructions, and the words that only name
// something inside operands. Each row says which families know the word,
// where on a line it stands, what it is and which handler acts on it. The
// line classifier, the gathering, the reserved names and the first-letter
// filters that spare most lines a lookup are all derived from it.
#include <cstdint>

#include "operands/syntax_family.h"

// Where on a line a word stands.
enum WordPlace : uint8_t {
  kPlaceFirst,    // the line's first word ('INCLUDE', '.MODEL', 'END')
  kPlaceSecond,   // the word after the name that starts the line ('NAME EQU', 'NAME MACRO')
  kPlaceBracket,  // the first word inside a bracketed directive ('[BITS 32]')
  kPlaceOperand,  // inside operands and expressions ('DUP', 'SHORT', 'PTR')
  kPlaces,
};

enum WordKind : uint8_t {
  kWordCondition,  // the IF family: the gathering takes or leaves the lines it rules
  kWordBlock,      // opens a block taken in up to its ENDM: a macro or a repetition
  kWordBlockEnd,   // ENDM
  kWordExitMacro,  // EXITM
  kWordLocal,      // LOCAL
  kWordInclude,    // INCLUDE: the file's lines come next
  kWordEnd,        // END: the source ends here
  kWordData,       // a data word: DB, DW, ...
  kWordLabel,      // declares the name before it and encodes nothing: PROC, LABEL
  kWordProcEnd,    // ENDP: declares nothing, encodes nothing
  kWordConstant,   // declares the name before it as a constant: EQU
  kWordStatement,  // a pseudo-instruction the mnemonic table encodes: ALIGN, EVEN, TIMES
  kWordDirective,  // a directive line of its own: its handler acts on it
  kWordComment,    // MASM's COMMENT: the lines up to its delimiter are left out
  kWordReserved,   // no line of its own: only reserved, so no macro or constant takes its name
};

// What acts on a word, for the kinds that have more than one.
enum WordHandler : uint8_t {
  kHandleNone,
  // kWordCondition
  kHandleIf, kHandleIfdef, kHandleIfndef, kHandleElseif, kHandleElse, kHandleEndif,
  kHandleIfe, kHandleIfb, kHandleIfnb, kHandleIfidn, kHandleIfdif,
  // kWordBlock
  kHandleMacro, kHandleRept, kHandleIrp,
  // kWordDirective: the bracketed directives
  kHandleOrigin, kHandleBits, kHandleCpu, kHandleOptimize, kHandleCase, kHandleSyntax,
  // MASM's directive words
  kHandleModel, kHandleCode, kHandleData, kHandleConst, kHandleUninitialised, kHandleStartup, kHandleExit,
  kHandleRadix, kHandleCpuLevel, kHandleExternal, kHandleSegments, kHandleUnsupported, kHandleComment,
  kHandleStack, kHandleAssume, kHandleLinkerOrder,
  // the words a family only marks itself with until it is read, and those
  // that have no effect on the bytes
  kHandleMarkOnly, kHandleNoEffect,
};

struct LineWord {
  const char* Spelling;  // upper case
  uint8_t Families;      // FamilyBit of each family that knows the word in this place
  uint8_t Place;         // WordPlace
  uint8_t Kind;          // WordKind
  uint8_t Handler;       // WordHandler
  // Met where it stands, the word tells the family of a source that names
  // none: only the families in Families have it.
  bool Marks;
};

// The row for the `length` characters at `word` (any case) in that place in
// that family; nullptr when the family has no such word there.
const LineWord* FindLineWord(const char* word, int32_t length, SyntaxFamily family, WordPlace place);

// The row that marks its family for the word in that place; nullptr when
// the word marks none there. The family markers ask it.
const LineWord* FindMarkingWord(const char* word, int32_t length, WordPlace place);

// The kinds a filter looks for.
enum WordFilter : uint8_t {
  kFilterSteering,   // the words the gathering acts on
  kFilterDeclaring,  // the words a line classifier acts on
  kFilterDirective,  // the directive words that make a line of their own
  kFilters,
};

// Which first characters the family's words a filter looks for in that place
// start with, from the table: a word that starts otherwise needs no lookup.
// Letters in either case count alike.
struct WordStarts {
  bool Of[256];
};

// Whether the filter looks for the row's word.
bool WordInFilter(const LineWord& row, WordFilter filter);
const WordStarts& StartsOfWords(SyntaxFamily family, WordPlace place, WordFilter filter);

inline bool MayStartWord(const WordStarts& starts, char c) { return starts.Of[static_cast<uint8_t>(c)]; }

// The row's place in the table, and the row at a place, for a line that
// keeps the row it was classified by.
int32_t LineWordIndex(const LineWord& row);
const LineWord& LineWordAt(int32_t index);

// Whether the upper-case name is a word of the family's table (any place,
// any kind): no macro, -D constant or declared name may take it.
bool IsLineWord(const char* name, int32_t length, SyntaxFamily family);
