#include "listing.h"

#include <cstdio>

void PrintListing(const Program& program) {
  for (const AssembledLine& span : program.Spans) {
    if (span.Count == 0) continue;
    // A line of the first file is its number alone, as a one-file source
    // lists; another file's line is FILE:LINE; an expanded line has a '+'.
    if (span.File != 0) std::printf("%s:", ProgramFile(program, span.File).Name.c_str());
    std::printf("%d%s\t%08X\t", span.Line, span.Expansion >= 0 ? "+" : "", span.Offset);
    for (uint32_t k = 0; k < span.Count; ++k) {
      std::printf(k == 0 ? "%02X" : " %02X", program.Image[span.Offset + k]);
    }
    std::fputc('\t', stdout);
    if (span.Expansion >= 0) {
      std::fputs(program.Expanded[static_cast<size_t>(span.Expansion)].c_str(), stdout);
    } else {
      const std::string_view text = SpanText(program, span);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fputc('\n', stdout);
  }
}
