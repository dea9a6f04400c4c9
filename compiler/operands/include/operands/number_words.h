#pragma once
// The digits of a number word, as each family writes one: the digit values
// every radix shares, and nasm's prefixes, suffixes and separators.
#include <cstdint>

using WideDigits = unsigned __int128;

// All `length` characters are digits of `radix` (up to 16; a '_' between
// them is passed over when `separators`); 1 read, 0 when one is not a digit,
// -1 when the value needs more than 128 bits. Fifteen digits of any radix up
// to 16 fit 60 bits, as most numbers do, and take 64-bit arithmetic; thirty-one
// fit 124 bits: only longer numbers are checked for overflow at each digit.
int32_t ReadDigits(const char* p, int32_t length, uint32_t radix, WideDigits* value, bool separators = false);

// A number word as nasm writes one, any case: decimal by default; a prefix
// 0x 0h $0 (hexadecimal), 0d 0t (decimal), 0o 0q (octal), 0b 0y (binary), or
// a suffix h x, d t, o q, b y; '_' anywhere after the first character. When
// a word has both (0b1h, 0x1b), the greater radix wins and the other letter
// is a digit, as nasm reads them. 1 read, 0 not a number, -1 more than 128
// bits.
int32_t ReadNasmNumber(const char* p, int32_t length, WideDigits* value);
