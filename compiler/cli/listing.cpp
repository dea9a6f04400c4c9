#include "listing.h"

#include <cstdio>

#include "source_as_written.h"

void PrintListing(const AssemblyResult& result, const SourceSet& set) {
  for (const AssembledLine& line : result.Lines) {
    if (line.Count == 0) continue;
    std::printf("%d\t%08X\t", line.Line, line.Offset);
    for (uint32_t k = 0; k < line.Count; ++k) {
      std::printf(k == 0 ? "%02X" : " %02X", result.Image[line.Offset + k]);
    }
    std::fputc('\t', stdout);
    PrintSourceLine(stdout, set.Files[static_cast<size_t>(line.File)], static_cast<uint32_t>(line.Line));
    std::fputc('\n', stdout);
  }
}
