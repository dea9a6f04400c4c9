#pragma once
// Quoted text as nasm writes it: '...' and "..." stand as written, `...`
// takes backslash escapes; as a number, its first character is the low byte
// (the order it lies in memory).
#include <cstdint>
#include <string>

// The quoted text at `p` (its opening quote) up to `end`: its characters into
// *text, the length through the closing quote into *used. False when the
// quote does not close before `end`.
bool ReadNasmQuoted(const char* p, const char* end, std::string* text, int32_t* used);

// The text as a character constant: the first character in the low byte. At
// most eight characters; false for more.
bool NasmCharacterValue(const std::string& text, uint64_t* value);
