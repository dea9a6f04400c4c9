#pragma once
// The keys of a US keyboard by their scan codes (set 1) and the characters
// they type: the one table the BIOS's keyboard handler and the headless
// keyboard read.
#include <cstdint>

// The key that types `ascii`, and whether it needs shift; 0 when none does.
uint8_t ScanCodeOf(uint8_t ascii, bool* shifted);
// What key `code` types with the shift states given (0 for a key without a
// character, as the function and cursor keys).
uint8_t AsciiOf(uint8_t code, bool shift, bool capsLock, bool ctrl, bool alt);
