#pragma once
// The kinds of line and their encoders: directives, constants, data, and the
// kept record of a line that every pass works from.
#include <cstdint>

#include "encoder/asm_line_context.h"
#include "operands/operand_record.h"
#include "operands/source_lines.h"

// What a kept line is besides its kind.
enum KeptLineFlag : uint8_t {
  kKeptAnonymous = 1,   // a '@@' line
  kKeptDeclares = 2,    // declares a name: the next symbol of the table, in line order
  kKeptRedeclared = 4,  // declares a name an earlier line declared
  kKeptAgain = 8,       // the next pass must encode it again
  kKeptLong = 16,       // shortened, it would have shrunk between passes: it keeps its long form
};

// A source line as the assembly keeps it from its one reading: its kind,
// where its parts lie in its prepared text, and the mnemonic found there.
// Twelve bytes, as a source of millions of lines keeps one for each.
struct KeptLine {
  uint32_t Text;      // offset of the prepared line in the kept text
  uint16_t Body;      // the statement, or the constant's expression, from the line's start
  uint16_t Operands;  // the operand text of a statement
  union {
    int16_t Mnemonic;  // a statement's mnemonic row, -1 when its word is none
    int16_t Fault;     // a faulty line's reason
  };
  uint8_t Kind : 3;   // LineKind (operands/source_lines.h)
  uint8_t Flags : 5;  // KeptLineFlag
  uint8_t Prefix;     // LOCK, REP... written before the mnemonic: its byte, 0 none
};
static_assert(sizeof(KeptLine) == 12);

// Why a declared name (upper case) cannot be one: it is a register, a size
// letter or a mnemonic (or prefix) word. kFaultNone when it can.
int32_t NameFault(const char* name, int32_t length);

// Where a statement's mnemonic word starts: after its LOCK or REP word.
const char* StatementWord(const char* line, const KeptLine& kept);

// The record of a prepared line of that shape: its statement's prefix,
// mnemonic and operands found (nothing declared).
KeptLine ReadKeptLine(const char* line, const LineShape& shape);

// Encodes a kept line whose prepared text is `line`: its bytes into ctx.Bytes,
// or ctx.Failed and the reason in ctx.Fault; updates Code, Origin and
// AnonLabel for directive and '@@' lines. `symbol` is the name the line
// declares, -1 none.
void EncodeKeptLine(AsmLineContext& ctx, const char* line, const KeptLine& kept, int32_t symbol);

// A line that begins with '[': ORG (or ASLI), BITS, CPU, OPTIMIZE, CASE or
// MODE. False with a reason for any other word, an ORG that is no expression
// or uses a later name, and a value the directive does not take.
bool EncodeDirective(AsmLineContext& ctx, const char* line);

// A constant line 'NAME EQU expression': emits nothing; false with the reason
// when the expression fails. `symbol` is the name's symbol, or -1 for a line
// alone (then `expression` is read as it stands).
bool EncodeConstant(AsmLineContext& ctx, int32_t symbol, const char* expression);

// DB, DW, DD (unit 1, 2 or 4): numbers, labels and quoted strings separated
// by commas. False with a reason for an item that does not fit its unit, a
// string longer than 200 characters or without its closing quote, or bytes
// beyond the image's limit.
bool EncodeData(AsmLineContext& ctx, const char* items, int32_t unit);

// ALIGN n (n a power of two known in pass 1) or EVEN (`unit` 2): NOPs up to
// the next multiple of n, counted from the image's first byte.
bool EncodeAlign(AsmLineContext& ctx, const char* operands, int32_t unit);

// END label: the label must exist (checked in pass 2); nothing is emitted.
// Where the program is one flat image read in MASM, the label must be its
// first byte, where the program starts.
bool EncodeEnd(AsmLineContext& ctx, const char* label);

// A directive written as a word (MASM's '.MODEL TINY', '.386', 'ORG 100h'):
// what its row's handler does.
bool EncodeDirectiveWord(AsmLineContext& ctx, const char* line, const KeptLine& kept);

// ORG expression, bracketed or as a word: the origin from here on.
bool SetOrigin(AsmLineContext& ctx, const char* expression);

// The CpuLevel a processor's name (8086, 186 ... 686) names, -1 for none.
int32_t CpuLevelNamed(const char* name, int32_t length);

// What a line's expressions see: its address, names and pass.
inline OperandScope ScopeOf(AsmLineContext& ctx, bool jumpTarget) {
  // Until the first byte is laid out, it goes where the origin says.
  const uint32_t imageStart = ctx.Location == 0 ? ctx.Origin : ctx.ImageStart;
  return OperandScope{ctx.Symbols, ctx.Origin + ctx.Location, imageStart, ctx.AnonLabel, ctx.AnonSeen,
                      ctx.Pass,    jumpTarget,                ctx.Line,      &ctx.ReadsNames, ctx.Family, ctx.Radix};
}
