#pragma once
// The source as the user wrote it. Compiling rewrites the loaded text in place
// (line ends, tabs), so messages and the listing read the file again.
#include <cstdint>
#include <cstdio>
#include <vector>

// The source as it is on disk, at most `size` bytes (what the compilation
// read); a file changed or removed meanwhile gives other lines or none, never
// a read outside, and is not created again.
void ReadAsWritten(const char* source, uint32_t size, std::vector<char>& text);

// Line n of the text, from its start (`table` holds the line starts of the
// compiled text, `count` entries) up to its line end; nothing for a line
// outside the table.
void PrintSourceLine(FILE* out, const std::vector<char>& text, const uint32_t* table, uint32_t count, uint32_t n);
