// The family of a source: its option or [SYNTAX] line, else its markers.
// The markers are the words of the line-words table that mark their family,
// and the few constructs that are no word: a first word with '%' (nasm's
// preprocessor), a label that starts with '.', a size word before a bracket,
// a segment register inside brackets, a backquote. 'NAME PROC NEAR' marks
// nothing: the Morvek family has always read it.
#include "family_choice.h"

#include <cstring>

#include "families.h"
#include "operands/line_words.h"
#include "operands/registers.h"
#include "text/chars.h"

namespace {

// The name characters from p on.
int32_t NameLength(const char* p) {
  int32_t n = 0;
  while (IsNameChar(p[n])) ++n;
  return n;
}

struct Found {
  uint8_t Families;
  const char* At;
  int32_t Length;
};

bool Mark(Found* found, uint8_t families, const char* at, int32_t length) {
  *found = Found{families, at, length};
  return true;
}

bool MarkingWord(const char* at, int32_t length, WordPlace place, Found* found) {
  const LineWord* row = FindMarkingWord(at, length, place);
  return row != nullptr && Mark(found, row->Families, at, length);
}

// nasm writes the size before the bracket: 'byte [bx]'.
bool IsNasmSize(const char* p, int32_t length) {
  static constexpr const char* kSizes[] = {"BYTE", "WORD", "DWORD", "QWORD", "TWORD", "OWORD"};
  for (const char* size : kSizes) {
    if (static_cast<int32_t>(std::strlen(size)) == length && std::memcmp(size, p, static_cast<size_t>(length)) == 0) {
      return true;
    }
  }
  return false;
}

// The markers inside a statement's operands, outside quotes. Most operands
// hold none of the characters a marker needs (a blank, ':', '@', '`').
bool OperandMarker(const char* operands, Found* found) {
  if (std::strpbrk(operands, " :@`") == nullptr) return false;
  for (const char* p = operands; *p != '\0';) {
    const char c = *p;
    if (c == '\'' || c == '"') {
      const int32_t quoted = QuotedLength(p, p + std::strlen(p));
      if (quoted == 0) return false;
      p += quoted;
      continue;
    }
    if (c == '`') return Mark(found, kInNasm, p, 1);
    if (c == '[') {
      // '[ES:DI]': the segment register inside the brackets.
      const char* q = SkipBlanks(p + 1);
      RegisterClass cls = kClassNone;
      if (NameLength(q) == 2 && q[2] == ':' && LookupRegisterWord(q, 2, &cls) >= 0 && cls == kClassSegment) {
        return Mark(found, kInNasm, p, static_cast<int32_t>(q + 3 - p));
      }
      ++p;
      continue;
    }
    const int32_t length = NameLength(p);
    if (length == 0) {
      ++p;
      continue;
    }
    if (MarkingWord(p, length, kPlaceOperand, found)) return true;
    if (IsNasmSize(p, length) && *SkipBlanks(p + length) == '[') return Mark(found, kInNasm, p, length);
    p += length;
  }
  return false;
}

// The first marker of a prepared line.
bool LineMarker(const char* line, const KeptLine& kept, Found* found) {
  const char first = line[0];
  if (first == '%') {
    const int32_t length = 1 + NameLength(line + 1);
    if (MarkingWord(line, length, kPlaceFirst, found)) return true;  // %OUT
    return Mark(found, kInNasm, line, length);
  }
  if (first == '.') {
    const int32_t length = NameLength(line);
    if (MarkingWord(line, length, kPlaceFirst, found)) return true;
    // nasm's local labels: '.next:', '..@here:'.
    return line[length] == ':' && Mark(found, kInNasm, line, length);
  }
  if (first == '`') return Mark(found, kInNasm, line, 1);
  if (kept.Kind == kLineStatement && kept.Mnemonic >= 0) return OperandMarker(line + kept.Operands, found);
  if (kept.Kind != kLineStatement) return false;
  // A first word no family encodes: 'TITLE', 'SECTION', 'ORG'; or the word
  // after it: 'CODE SEGMENT', 'BUF RESB 4'.
  const char* word = line + kept.Body;
  const int32_t length = NameLength(word);
  if (MarkingWord(word, length, kPlaceFirst, found)) return true;
  const char* second = SkipBlanks(word + length);
  const int32_t secondLength = NameLength(second);
  return MarkingWord(second, secondLength, kPlaceSecond, found);
}

// The blanks before a line's text: a prepared line's characters stand in
// the raw line after them, one for one.
uint32_t LeadingBlanks(const char* raw, uint32_t rawLength) {
  uint32_t blanks = 0;
  while (blanks < rawLength && IsBlank(raw[blanks])) ++blanks;
  return blanks;
}

SyntaxFamily MarkedFamily(const FamilyWatch& watch) {
  if (watch.Masm.Families != 0) return SyntaxFamily::kMasm;
  if (watch.Nasm.Families != 0 || watch.NotMorvek.Families != 0) return SyntaxFamily::kNasm;
  return SyntaxFamily::kMorvek;
}

bool Mixed(const FamilyWatch& watch) { return watch.On && watch.Masm.Families != 0 && watch.Nasm.Families != 0; }

// The family now called for: the lines are read again at once in one the
// assembler reads, or fail once the gathering ends.
void Want(AssemblyRun& run, SyntaxFamily family) {
  run.Watch.Wanted = family;
  if (Mixed(run.Watch) || (family != run.Family && RulesOf(family).Read)) run.Watch.Stop = true;
}

// Where a line stands, as the messages say it: 'line 3' in the set's first
// file, 'NAME:3' in another.
std::string Where(const AssemblyRun& run, const LineSource& from) {
  const size_t file = static_cast<size_t>(from.File);
  if (file == 0) return "line " + std::to_string(from.Line);
  const size_t setFiles = run.Set->Files.size();
  const std::string& name = file < setFiles ? run.Set->Files[file].Name : run.Included[file - setFiles].Source.Name;
  return name + ":" + std::to_string(from.Line);
}

FamilyMarker MarkerAt(const AssemblyRun& run, uint8_t families, std::string word, const LineSource& from) {
  return FamilyMarker{families, std::move(word), Where(run, from), from.File, from.Line};
}

std::string Shown(const FamilyMarker& marker) { return "'" + marker.Word + "' at " + marker.Where; }

// Decimal digits alone, two or more, where a number starts in the operands:
// what a nasm source means as decimal and Morvek reads as hexadecimal.
bool DecimalLooking(const char* operands, const char** at, int32_t* length) {
  for (const char* p = operands; *p != '\0'; ++p) {
    if (*p == '\'' || *p == '"') {
      const int32_t quoted = QuotedLength(p, p + std::strlen(p));
      if (quoted == 0) return false;
      p += quoted - 1;
      continue;
    }
    if (!IsDigit(*p) || (p > operands && (IsOperandChar(p[-1]) || p[-1] == '#'))) continue;
    const int32_t n = NameLength(p);
    int32_t digits = 0;
    while (digits < n && IsDigit(p[digits])) ++digits;
    // Fifteen digits at most: the note shows the number's hexadecimal value.
    if (digits == n && n >= 2 && n <= 15) {
      *at = p;
      *length = n;
      return true;
    }
    p += n - 1;
  }
  return false;
}

// The note's evidence: the case instructions are written in (data lines do
// not count), and the first number in them that nasm would read otherwise.
// Asked until an instruction in upper case settles that no note is due.
void WatchCase(AssemblyRun& run, const char* raw, uint32_t rawLength, const char* line, const KeptLine& kept,
               const LineSource& from) {
  FamilyWatch& watch = run.Watch;
  const size_t at = LeadingBlanks(raw, rawLength) + static_cast<size_t>(StatementWord(line, kept) - line);
  if (at >= rawLength) return;
  if (HasClass(raw[at], kCharLower)) {
    watch.LowerSeen = true;
  } else {
    watch.UpperSeen = true;
    return;
  }
  const char* number = nullptr;
  int32_t length = 0;
  if (watch.Number.Families != 0 || !DecimalLooking(line + kept.Operands, &number, &length)) return;
  watch.Number = MarkerAt(run, kInNasm, std::string(number, static_cast<size_t>(length)), from);
  watch.NumberValue = 0;
  for (int32_t i = 0; i < length; ++i) watch.NumberValue = watch.NumberValue * 16 + (number[i] - '0');
}

}  // namespace

void StartFamily(AssemblyRun& run, const SourceSet& set, const AssembleOptions& options) {
  run.Set = &set;
  run.Watch = FamilyWatch{};
  run.Family = options.Syntax.value_or(SyntaxFamily::kMorvek);
  run.Watch.Wanted = run.Family;
  run.Watch.On = !options.Syntax.has_value();
}

void WatchLine(AssemblyRun& run, const char* raw, uint32_t rawLength, const char* line, const KeptLine& kept,
               const LineSource& from) {
  FamilyWatch& watch = run.Watch;
  Found found{};
  if (LineMarker(line, kept, &found)) {
    FamilyMarker& slot = found.Families == kInMasm ? watch.Masm : found.Families == kInNasm ? watch.Nasm : watch.NotMorvek;
    if (slot.Families == 0) {
      // Shown as written.
      const size_t at = LeadingBlanks(raw, rawLength) + static_cast<size_t>(found.At - line);
      slot = MarkerAt(run, found.Families, std::string(raw + at, static_cast<size_t>(found.Length)), from);
      Want(run, MarkedFamily(watch));
    }
  }
  if (!watch.UpperSeen && kept.Kind == kLineStatement && kept.Mnemonic >= 0 &&
      MnemonicRowAt(kept.Mnemonic).Family < kFamilyData) {
    WatchCase(run, raw, rawLength, line, kept, from);
  }
}

int32_t FollowSyntaxLine(AssemblyRun& run, const char* line, const LineSource& from) {
  FamilyWatch& watch = run.Watch;
  const bool first = !watch.DirectiveSeen;
  watch.DirectiveSeen = true;
  const char* p = SkipBlanks(line + 1);
  const int32_t length = NameLength(p);
  const LineWord* word = FindLineWord(p, length, run.Family, kPlaceBracket);
  if (word == nullptr || word->Handler != kHandleSyntax) return kFaultNone;
  const char* name = SkipBlanks(p + length);
  const int32_t nameLength = NameLength(name);
  SyntaxFamily named = SyntaxFamily::kMorvek;
  if (!FamilyNamed(name, nameLength, &named) || *SkipBlanks(name + nameLength) != ']') return kFaultSyntaxName;
  // The line that named the family, met again when the lines are read again.
  const bool same = watch.SyntaxLine.Families != 0 && watch.SyntaxLine.File == from.File && watch.SyntaxLine.Line == from.Line;
  if (same || (!watch.On && watch.SyntaxLine.Families == 0)) return kFaultNone;  // the option decides
  if (!first || !watch.On) return named == run.Family ? kFaultNone : kFaultSyntaxLate;
  watch.On = false;
  watch.SyntaxLine = MarkerAt(run, FamilyBit(named), std::string(p, static_cast<size_t>(name + nameLength - p)), from);
  watch.Stop = false;
  watch.Wanted = named;
  if (named != run.Family) watch.Stop = true;
  return kFaultNone;
}

bool FamilySettled(const AssemblyRun& run) {
  return !run.Watch.Stop && run.Watch.Wanted == run.Family && RulesOf(run.Family).Read;
}

bool ReadAgain(const AssemblyRun& run, int32_t* fault, std::string* reason) {
  const FamilyWatch& watch = run.Watch;
  if (Mixed(watch)) {
    *fault = kFaultFamilyMixed;
    *reason = "this source mixes MASM (" + Shown(watch.Masm) + ") and nasm (" + Shown(watch.Nasm) +
              "): choose one with --syntax";
    return false;
  }
  if (!RulesOf(watch.Wanted).Read) {
    *fault = kFaultFamilyNotRead;
    *reason = "";
    return false;
  }
  return true;
}

void ExplainFamily(const AssemblyRun& run, const AssembleOptions& options, std::string& chosenBy,
                   std::vector<std::string>& notes) {
  const FamilyWatch& watch = run.Watch;
  if (options.Syntax.has_value()) {
    chosenBy = "--syntax";
  } else if (watch.SyntaxLine.Families != 0) {
    chosenBy = "[" + watch.SyntaxLine.Word + "] at " + watch.SyntaxLine.Where;
  } else if (run.Family == SyntaxFamily::kMasm) {
    chosenBy = Shown(watch.Masm);
  } else if (run.Family == SyntaxFamily::kNasm) {
    chosenBy = Shown(watch.Nasm.Families != 0 ? watch.Nasm : watch.NotMorvek);
  }
  if (!watch.On || run.Family != SyntaxFamily::kMorvek || watch.UpperSeen || !watch.LowerSeen ||
      watch.Number.Families == 0) {
    return;
  }
  notes.push_back("note: " + run.Set->Files[0].Name + " is read in Morvek syntax, where numbers are hexadecimal ('" +
                  watch.Number.Word + "' at " + watch.Number.Where + " is " +
                  std::to_string(watch.NumberValue) + "); --syntax nasm reads it as nasm does");
}
