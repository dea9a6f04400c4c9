#pragma once
// The source as the user wrote it. Compiling rewrites the loaded text in place
// (line ends, tabs), so messages and the listing use the text as it was read.
#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the whole source, read-only and up to its end, so a pipe, a FIFO or
// `/dev/stdin` works as well as a file; "-" is standard input. A missing file
// is not created. Returns 0, or the errno of what failed.
int32_t ReadWholeSource(const char* name, std::vector<char>& text);

// Line n of the text, from its start (`table` holds the line starts of the
// compiled text, `count` entries) up to its line end, written at once; nothing
// for a line outside the table.
void PrintSourceLine(FILE* out, const std::vector<char>& text, const uint32_t* table, uint32_t count, uint32_t n);
