#include "listing.h"

#include <cstdio>

#include "source_as_written.h"

void PrintListing(const AssemblyResult& result, const SourceSet& set) {
  for (const AssembledLine& line : result.Lines) {
    if (line.Count == 0) continue;
    // A line of the first file is its number alone, as a one-file source
    // lists; another file's line is FILE:LINE; an expanded line has a '+'.
    const SourceText& file = SourceFileOf(set, result, line.File);
    if (line.File != 0) std::printf("%s:", file.Name.c_str());
    std::printf("%d%s\t%08X\t", line.Line, line.Expansion >= 0 ? "+" : "", line.Offset);
    for (uint32_t k = 0; k < line.Count; ++k) {
      std::printf(k == 0 ? "%02X" : " %02X", result.Image[line.Offset + k]);
    }
    std::fputc('\t', stdout);
    if (line.Expansion >= 0) {
      std::fputs(result.Expanded[static_cast<size_t>(line.Expansion)].c_str(), stdout);
    } else {
      PrintSourceLine(stdout, file, static_cast<uint32_t>(line.Line));
    }
    std::fputc('\n', stdout);
  }
}
