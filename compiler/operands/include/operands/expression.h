#pragma once
// The one expression evaluator. Every number the dialect reads goes through
// it: immediates, displacements, data items, ORG, DUP counts, EQU lines,
// RET n, INT n, ports.
//
// Operands: numbers (hexadecimal unless '#' decimal or '#B' binary), quoted
// constants of one to four characters (the first most significant), names
// declared by a label line or an EQU line (a declared name wins over the
// number its letters could spell), and '$', the address of the current line.
// A constant is read once a pass (see ConstantMemo in operands/symbols.h).
// Operators, loosest last, as in C: unary - ~ + (and OFFSET, which changes
// nothing); * / %; + -; << >>; &; ^; |. Parentheses group. Arithmetic is
// exact to 128 bits: / and % truncate toward zero, >> keeps the sign; <<
// shifts 64 bits as the processor does, and a shift count is taken modulo 64
// as the processor takes it. Only DQ and DT read values beyond 64 bits.
#include <cstdint>

#include "operands/expression_value.h"
#include "operands/operand_record.h"

// Reads the expression at the start of `length` characters at `text`, as far
// as it goes: *used receives the characters it took (trailing blanks not
// included), so a caller can read what follows ('DUP', a comma). False with a
// reason when no expression starts there or its value cannot be formed.
bool ReadExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                    int32_t* used, LineFault& fault);

// As ReadExpression, for the items of DQ and DT: the value may need up to
// 128 bits (the item checks its unit's width).
bool ReadWideExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                        int32_t* used, LineFault& fault);

// The whole span is one expression; text left after it fails ("number
// expected").
bool EvaluateExpression(const char* text, int32_t length, const OperandScope& scope, ExpressionValue* result,
                        LineFault& fault);

// The value of constant `symbol` of the scope's table, as its own EQU line
// reads it: a constant that uses itself fails here ("'X' is defined by
// itself").
bool EvaluateConstant(int32_t symbol, const OperandScope& scope, ExpressionValue* result, LineFault& fault);

// One number in the dialect's forms and nothing else (no names, no
// operators): the port of 'P60'.
bool ReadNumberLiteral(const char* text, int32_t length, int64_t* value);

// The value as the 32-bit field of an operand: fails with its reason when it
// needs more than 32 bits (signed or unsigned). A value pass 1 cannot know
// is not checked there.
bool FitsOperand(const ExpressionValue& v, const OperandScope& scope, LineFault& fault);
