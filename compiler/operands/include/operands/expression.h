#pragma once
// The one expression evaluator. Every number the dialect reads goes through
// it: immediates, displacements, data items, ORG, DUP counts, EQU lines,
// RET n, INT n, ports.
//
// Operands: numbers (hexadecimal unless '#' decimal or '#B' binary), quoted
// constants of one to four characters (the first most significant), names
// declared by a label line or an EQU line (a declared name wins over the
// number its letters could spell), and '$', the address of the current line.
// Operators, loosest last, as in C: unary - ~ + (and OFFSET, which changes
// nothing); * / %; + -; << >>; &; ^; |. Parentheses group. Arithmetic is on
// 64 bits: / and % truncate toward zero, >> keeps the sign, a shift count is
// taken modulo 64 as the processor takes it.
#include <cstdint>

#include "operands/operand_record.h"

struct ExpressionValue {
  int64_t Value;
  // How many addresses (labels, '$') the sum holds net: MSG_END-MSG holds
  // none, MSG+2 one. A value that holds an address is written full width,
  // since the address may move with the code.
  int32_t Addresses;
  bool Complex;  // an address used other than by adding or subtracting it
  // Uses a name declared on a later line (or nowhere): pass 1 cannot know the
  // value, which reads as 0 there and never fails.
  bool Later;
};

// Holds a label's address, or anything pass 1 could not know: such a value
// takes the full width of its field.
inline bool NeedsFullWidth(const ExpressionValue& v) { return v.Later || v.Addresses != 0 || v.Complex; }

// Reads the expression at the start of `length` characters at `text`, as far
// as it goes: *used receives the characters it took (trailing blanks not
// included), so a caller can read what follows ('DUP', a comma). False with a
// reason when no expression starts there or its value cannot be formed.
bool ReadExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                    int32_t* used, LineFault& fault);

// The whole span is one expression; text left after it fails ("number
// expected").
bool EvaluateExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                        LineFault& fault);

// An EQU line's own expression, read as the line is encoded: a constant that
// uses itself fails here ("'X' is defined by itself"). `line` is the line's
// number, `expression` the text after EQU.
bool EvaluateConstantLine(const char* expression, int32_t length, int32_t line, const OperandScope& scope,
                          ExpressionValue* result, LineFault& fault);

// One number in the dialect's forms and nothing else (no names, no
// operators): the port of 'P60'.
bool ReadNumberLiteral(const char* text, int32_t length, int64_t* value);

// The value as the 32-bit field of an operand: fails with its reason when it
// needs more than 32 bits (signed or unsigned). A value pass 1 cannot know
// is not checked there.
bool FitsOperand(const ExpressionValue& v, const OperandScope& scope, LineFault& fault);
