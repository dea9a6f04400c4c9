#pragma once
// --listing and -l FILE: one row per source line that produced bytes.
#include <string>

#include "program/program.h"

// The rows: line number<TAB>offset (8 hex digits)<TAB>bytes as upper-case hex
// pairs<TAB>the line as written. The line comes last, so a tab inside it
// cannot shift the columns before it.
std::string ListingText(const Program& program);
