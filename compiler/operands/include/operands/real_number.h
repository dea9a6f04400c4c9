#pragma once
// Real numbers in data: 'DD 3.14', 'DQ -1.5E-3', 'DT 1.0'. A real is written
// in decimal in every syntax family: digits, a point, digits, and an exponent
// of ten after E. It is converted exactly and rounded once, to the nearest
// value of the unit's format (a tie to the even one): IEEE half (DW), single
// (DD), double (DQ) and the x87's 80-bit extended (DT).
#include <cstdint>

#include "operands/line_fault.h"

// The length of the real number that starts at text (a digit first, a point
// in it, no name character after it); 0 when none does.
int32_t RealNumberLength(const char* text, const char* end);

// The real number of `length` characters at text (as RealNumberLength found
// it), negated when `negative`, as `unit` bytes (2, 4, 8 or 10) at out, lowest
// first. False with the reason for another unit, and for a value too large
// for the format (one that would round to infinity); a value too small for
// the format's least one rounds to zero, keeping its sign.
bool EncodeRealNumber(const char* text, int32_t length, bool negative, int32_t unit, uint8_t* out,
                      LineFault& fault);
