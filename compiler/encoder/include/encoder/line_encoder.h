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

// Where the dispatch sends a line: the family of its mnemonic and what the
// family's entry point is given.
struct TwoOperandForms;
struct OneOperandForms;
struct MnemonicRoute {
  int32_t Family;                  // one of the kRoute... values
  uint32_t Param;                  // opcode, constant bytes, /digit or unit size
  int32_t Size;                    // constant length, or operand size (1 = 16, 2 = 32 bits)
  const TwoOperandForms* Forms2;   // kRouteTwoOperand
  const OneOperandForms* Forms1;   // kRouteOneOperand
};

constexpr int32_t kRouteUnknown = 0;      // no mnemonic: nothing, no error
constexpr int32_t kRouteIgnored = 1;      // recognised, not encoded: nothing, no error
constexpr int32_t kRouteData = 2;         // EncodeData, Param = unit size
constexpr int32_t kRouteConstant = 3;     // EncodeConstant, Param = bytes, Size = length
constexpr int32_t kRouteAsciiAdjust = 4;  // EncodeAsciiAdjust, Param = D4/D5
constexpr int32_t kRouteInt = 5;
constexpr int32_t kRouteEnter = 6;
constexpr int32_t kRouteRet = 7;          // Param = C3, CB or C2
constexpr int32_t kRouteStackFlags = 8;   // Param = opcode, Size = operand size
constexpr int32_t kRouteString = 9;       // Param = the B form's opcode
constexpr int32_t kRouteRep = 10;
constexpr int32_t kRouteTwoOperand = 11;  // Forms2
constexpr int32_t kRouteMov = 12;
constexpr int32_t kRouteMovd = 13;
constexpr int32_t kRouteLea = 14;
constexpr int32_t kRouteBitTest = 15;     // Param = AB (BTS) or B3 (BTR)
constexpr int32_t kRouteTest = 16;
constexpr int32_t kRouteXchg = 17;
constexpr int32_t kRouteOneOperand = 18;  // Forms1
constexpr int32_t kRoutePush = 19;
constexpr int32_t kRoutePop = 20;
constexpr int32_t kRouteJcc = 21;         // Param = 70..7F
constexpr int32_t kRouteJmp = 22;
constexpr int32_t kRouteCall = 23;
constexpr int32_t kRouteLoop = 24;
constexpr int32_t kRouteShift = 25;       // Param = /digit
constexpr int32_t kRoutePort = 26;        // Param = E4 (IN) or E6 (OUT)
constexpr int32_t kRoutePacked = 27;      // Param = the byte after 0F
constexpr int32_t kRouteFpu = 28;

// Recognises the mnemonic at the start of a NUL-terminated line by comparing
// its leading characters; characters after the compared ones are not looked at.
MnemonicRoute RouteMnemonic(const char* line);
// The same decision by a walk over all spellings of the line's first letter,
// in table order: what the indexed RouteMnemonic must always agree with.
MnemonicRoute RouteMnemonicByWalk(const char* line);
