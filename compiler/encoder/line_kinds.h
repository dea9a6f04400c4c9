#pragma once
// The kinds of line besides instructions: directives, label lines, data.
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// A line that begins with '[': ORG (or ASLI), BITS, MODE, CASE. Never fails.
void EncodeDirective(AsmLineContext& ctx, const char* line);

// The text a label line leaves for the encoder: after 'NAME:' the rest of the
// line (blanks skipped); nullptr for 'NAME PROC', 'NAME DATA', 'NAME LABEL';
// the line itself when it declares no label.
const char* AfterLabel(const char* line);

// DB, DW, DD (unit 1, 2 or 4): numbers, labels and quoted strings separated
// by commas. False with a reason for an item that does not fit its unit, a
// string longer than 200 characters or without its closing quote, or a line
// whose bytes do not fit the context.
bool EncodeData(const WorkbenchState& state, AsmLineContext& ctx, const char* items, int32_t unit);
