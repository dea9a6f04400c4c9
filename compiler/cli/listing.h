#pragma once
// --listing: one row per source line that produced bytes.
#include "program/program.h"

// Rows on standard output: line number<TAB>offset (8 hex digits)<TAB>bytes as
// upper-case hex pairs<TAB>the line as written. The line comes last, so a tab
// inside it cannot shift the columns before it.
void PrintListing(const Program& program);
