#pragma once
// Labels. A label is a source line of a particular shape; its value is the
// address the compile driver recorded for the line after it in the LineOutput
// records, so a forward reference resolves in the second pass to what the
// first pass laid out.
//
// Label line (decided on the upper-cased, normalised line): it contains a
// colon, or its second word begins with "PROC", "DATA" or "LABE".
// Label name (decided on the upper-cased line as fetched): leading blanks
// skipped, the first colon read as a blank, the text up to the next blank.
#include <cstdint>

#include "operands/workbench_state.h"

// Walks source lines 1 to LineCountsForFile and writes the line number of
// every label line to table[0], table[1], ... in source order; ends the table
// with a 0 after the last entry (when there is room), so entries an earlier,
// longer scan left behind never resolve. Builds the index LookupLabel uses.
// Result: the number of label lines (0 or more), or -1 when the source holds
// more label lines than the table (kLabelTableEntries); then *unfitLine (when
// given) is the line number of the first label line that did not fit, and the
// table holds the lines that did.
int32_t ScanLabelLines(const WorkbenchState& state, uint32_t* table, int32_t* unfitLine = nullptr);

// Looks up the second word of `text` (upper case; the name ends before the
// first blank, NUL or CR) among the label lines of the table at AddrFunct.
// Result: the label's address (LineOutput[n].address, n its line number, i.e.
// the address recorded for line n + 1), or -1 when the text has no blank, the
// name has 256 characters or more, or no label line carries the name. The
// first declaration in source order wins. *line (when given) receives n on
// success. Reads the table, the source and lpASCIIResult; writes nothing.
// Uses the index ScanLabelLines built for that table and source, and falls
// back to LookupLabelByWalk when the record describes another table or source.
int32_t LookupLabel(const WorkbenchState& state, const char* text, int32_t* line = nullptr);

// The same lookup by walking the table from entry 0 and re-reading every label
// line until the name is found or an entry names no line that can be fetched.
// Same results as LookupLabel; costs a walk over the table per call.
int32_t LookupLabelByWalk(const WorkbenchState& state, const char* text, int32_t* line = nullptr);
