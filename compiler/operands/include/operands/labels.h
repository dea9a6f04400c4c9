#pragma once
// Labels. A label is a source line of a particular shape; its value is the
// address the compile driver recorded for that line in the LineOutput
// records, so a forward reference resolves in the second pass to what the
// first pass laid out.
//
// Label line (decided on the upper-cased, normalised line): its first word
// ends with a colon ('START:' or 'START: MOV AX,1'), or its second word is
// PROC, DATA or LABEL. A constant line 'NAME EQU expression' declares its
// name in the same table, so labels and constants share one set of names.
// Label name: leading blanks skipped, the text up to the first blank or colon.
#include <cstdint>

#include "operands/workbench_state.h"

// A hash index from names to label lines, owned by one compile run: built by
// ScanLabelLines, read by LookupLabelName, freed by its owner.
struct LabelIndex;
LabelIndex* NewLabelIndex();
void FreeLabelIndex(LabelIndex* index);

// Walks source lines 1 to LineCountsForFile and writes the line number of
// every label line to table[0], table[1], ... in source order; ends the table
// with a 0 after the last entry (when there is room), so entries an earlier,
// longer scan left behind never resolve. Fills `index` (when given) for that
// table. Result: the number of label lines (0 or more), or -1 when the source
// holds more label lines than the table (kLabelTableEntries); then *unfitLine
// (when given) is the line number of the first label line that did not fit,
// and the table holds the lines that did.
int32_t ScanLabelLines(const WorkbenchState& state, uint32_t* table, int32_t* unfitLine = nullptr,
                       LabelIndex* index = nullptr);

// What a declared name is. A constant's value is its line's expression, read
// when the name is used.
struct NameDeclaration {
  int32_t Line;     // the declaring line
  int32_t Address;  // the address recorded for that line
  bool Constant;    // an EQU line
  bool KeepCase;    // declared after [CASE EXACT]: its quoted text keeps its case
};

// The first declaration of the name of `length` characters at `name`; false
// when no line declares it. Uses the index when it was built for the table at
// AddrFunct, else walks the table (and then KeepCase is false).
bool FindDeclaration(const WorkbenchState& state, const LabelIndex* index, const char* name, int32_t length,
                     NameDeclaration* found);

// The line of the first name that a later line declares again (the later
// declaration), found by the scan that built the index; 0 when every name is
// declared once.
int32_t RedeclaredLine(const LabelIndex* index);

// The address recorded for source line n (its LineOutput record), 0 when
// there is none.
uint32_t RecordedLineAddress(const WorkbenchState& state, int32_t n);

// Room for FetchConstantExpression's line.
constexpr int32_t kDeclarationLineRoom = 1040;

// Fetches constant line n prepared as the compile driver prepares it (upper
// case, quoted text kept when keepCase, comment removed) into dst
// (kDeclarationLineRoom bytes) and returns where its expression starts;
// nullptr when the line cannot be fetched or is no constant line.
const char* FetchConstantExpression(const WorkbenchState& state, int32_t n, bool keepCase, char* dst);

// The expression of a line 'NAME EQU expression' (leading blanks allowed,
// upper case): the text after EQU and its blanks; nullptr for any other line.
const char* ConstantExpression(const char* line);

// What a line says about the case of quoted text: [CASE EXACT] keeps it from
// the next line on, [CASE UPPER] upper-cases it again (the default). Letters
// in either case, blanks around the words.
enum CaseDirectiveKind : int32_t {
  kNoCaseDirective = 0,
  kCaseExact,
  kCaseUpper,
  kCaseUnknown,  // [CASE ...] with another word
};
int32_t CaseDirective(const char* line);

// The address of the label named by `length` characters at `name` among the
// label lines of the table at AddrFunct, or -1 when no label line carries the
// name (or it has 256 characters or more). The first declaration in source
// order wins; *line (when given) receives its line number. Uses the index when
// it was built for that table, else walks the table.
int32_t LookupLabelName(const WorkbenchState& state, const LabelIndex* index, const char* name, int32_t length,
                        int32_t* line = nullptr);

// LookupLabelName of the second word of `text` (the name ends before the first
// blank, NUL or CR), by a walk over the table.
int32_t LookupLabel(const WorkbenchState& state, const char* text, int32_t* line = nullptr);
