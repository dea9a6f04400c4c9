#pragma once
// The line encoder: one prepared source line to machine-code bytes in the
// per-line context. Directives, "@@" and data lines are handled here; every
// instruction goes through the mnemonic dispatch to its class encoder
// (instruction_encoders.h).
#include <cstdint>

#include "operands/asm_line_context.h"
#include "operands/workbench_state.h"

// Fills ctx.Bytes/ByteCount for the line; sets ctx.Error = -1 when it fails;
// updates Mode, Origin or AnonLabel for directive and "@@" lines. The state
// is read, never changed.
void EncodeLine(WorkbenchState& state, AsmLineContext& ctx, char* line);

// A line that begins with "[": ORG, ASLI, BITS, MODE. Never fails.
int32_t EncodeDirective(AsmLineContext& ctx, char* line);

// DB, DW, DD with unit size 1, 2 or 4: a list of numbers and double-quoted
// strings. -1 (and Error = -1) for a string longer than 200 characters or a
// list that does not fit the context.
int32_t EncodeData(AsmLineContext& ctx, char* line, int32_t unit);

// The dispatch from the mnemonic's leading characters to its class encoder;
// returns that encoder's result, 0 for an unknown or recognised-but-not-encoded
// mnemonic.
int32_t DispatchMnemonic(WorkbenchState& state, AsmLineContext& ctx, char* line);
