#pragma once
// The syntax families a source may be written in, and what each decides
// where they disagree. The family is chosen once per source, before the
// passes, and travels with the run: the gathering, the line reader, the
// evaluator and the encoders ask its rules here, never its name.
#include <cstdint>

enum class SyntaxFamily : uint8_t { kMorvek = 0, kMasm = 1, kNasm = 2 };

constexpr int32_t kSyntaxFamilies = 3;

// A family as a bit, for the words table's column of the families that know
// a word.
constexpr uint8_t FamilyBit(SyntaxFamily family) { return static_cast<uint8_t>(1u << static_cast<uint8_t>(family)); }
constexpr uint8_t kInMorvek = FamilyBit(SyntaxFamily::kMorvek);
constexpr uint8_t kInMasm = FamilyBit(SyntaxFamily::kMasm);
constexpr uint8_t kInNasm = FamilyBit(SyntaxFamily::kNasm);
constexpr uint8_t kInEvery = kInMorvek | kInMasm | kInNasm;

// What one family decides. A row of kFamilyRules; a family's column of the
// rules is added as its fields.
struct FamilyRules {
  SyntaxFamily Family;
  const char* Name;    // as messages and the listing name it: "Morvek", "MASM", "nasm"
  const char* Option;  // as --syntax and [SYNTAX] spell it, upper case
  // The base of a number written without a mark; 0: Morvek's forms
  // (hexadecimal, '#' decimal), else a suffix says another (h b y o q d t).
  uint8_t Radix;
  bool TextAsWritten;  // quoted text keeps its case (Morvek: only after [CASE EXACT])
  bool TypedData;      // a data name as an operand is the memory at it, sized by its type
  bool Shortest;       // the shortest encodings always (as -O gives them)
  // The assembler reads this family's sources; one it does not yet read
  // fails on its first line, whatever the lines say.
  bool Read;
  // Encodings where the families' assemblers choose differently:
  bool PairsToRm;          // a register pair's source in the reg field (MOV AX,BX: 89 D8, not 8B C3)
  bool ShiftByOne;         // D0-D3 for a shift by 1 however short the rest is
  bool WaitForms;          // FINIT FCLEX FSTSW FSTCW FSAVE FSTENV with their 9B wait byte
  bool XchgShort;          // XCHG with the accumulator as 90+r however short the rest is
  bool ZeroDisplacement;   // [BX+0] as [BX]: a displacement of 0 left out where a form without one exists,
                           // and [ESI*2] as [ESI+ESI]
  bool ConditionalSized;   // a conditional jump without SHORT or NEAR is short where it reaches, at any -O
  bool NasmPrefixOrder;    // prefixes as nasm orders them: lock or repeat, segment, 66, 67
  bool SizedSegmentLoad;   // unshortened, MOV to a segment register from a general one takes its size prefix
};

const FamilyRules& RulesOf(SyntaxFamily family);

// The family an --syntax or [SYNTAX] word names (any case); false when it
// names none.
bool FamilyNamed(const char* word, int32_t length, SyntaxFamily* family);
