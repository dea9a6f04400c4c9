#pragma once
// The kinds of line besides instructions: directives, label lines, data.
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// A line that begins with '[': ORG (or ASLI), BITS, MODE, CASE. False with a
// reason for an ORG that is no expression or uses a later name, and for a
// CASE other than EXACT or UPPER.
bool EncodeDirective(const WorkbenchState& state, AsmLineContext& ctx, const char* line);

// A constant line 'NAME EQU expression' (`expression` is the text after EQU):
// emits nothing; false with the reason when the expression fails.
bool EncodeConstant(const WorkbenchState& state, AsmLineContext& ctx, const char* expression);

// The text a label line leaves for the encoder: after 'NAME:' the rest of the
// line (blanks skipped); nullptr for 'NAME PROC', 'NAME DATA', 'NAME LABEL'
// and 'NAME EQU ...'; the line itself when it declares no name.
const char* AfterLabel(const char* line);

// DB, DW, DD (unit 1, 2 or 4): numbers, labels and quoted strings separated
// by commas. False with a reason for an item that does not fit its unit, a
// string longer than 200 characters or without its closing quote, or a line
// whose bytes do not fit the context.
bool EncodeData(const WorkbenchState& state, AsmLineContext& ctx, const char* items, int32_t unit);
