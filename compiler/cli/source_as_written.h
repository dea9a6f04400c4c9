#pragma once
// The source as the user wrote it: read whole, kept as it is (the assembler
// never changes it), and quoted in messages and the listing.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "encoder/assembler.h"
#include "program/program.h"  // SourceLine
#include "platform/files.h"

// Reads the whole source, read-only and up to its end, so a pipe, a FIFO or
// `/dev/stdin` works as well as a file; "-" is standard input. A missing file
// is not created. Returns 0, or the errno of what failed.
int32_t ReadWholeSource(const char* name, FileBytes& text);

// Text a message quotes from the source: printable ASCII and tabs as they
// are, every other byte as \xNN, so no control character reaches the
// terminal and a DOS code page's letters read the same in any locale.
std::string Escaped(std::string_view text);

// A line a message quotes: its first kEchoedCharacters characters, then "…"
// when there are more, escaped; a line of any length costs a few hundred
// bytes.
constexpr size_t kEchoedCharacters = 200;
std::string EchoedLine(std::string_view line);
