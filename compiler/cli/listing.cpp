#include "listing.h"

#include <cstdio>

#include "platform/memory.h"
#include "source_as_written.h"

void PrintListing(const WorkbenchState& record, const std::vector<char>& written) {
  const LineOutput* outputs = static_cast<const LineOutput*>(FieldToPointer(record.lpASCIIResult));
  const uint8_t* image = static_cast<const uint8_t*>(FieldToPointer(record.lpMemHexResult));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(record.IndSource));
  const uint32_t count = record.LineCountsForFile;
  uint32_t offset = 0;
  for (uint32_t n = 1; n < count; ++n) {
    const LineOutput& out = outputs[n - 1];
    if (out.count == 0) continue;
    // Offsets counted here, so a record can never point outside the image.
    std::printf("%u\t%08X\t", n, offset);
    for (uint32_t k = 0; k < out.count; ++k) std::printf(k == 0 ? "%02X" : " %02X", image[offset + k]);
    offset += out.count;
    std::fputc('\t', stdout);
    PrintSourceLine(stdout, written, table, count, n);
    std::fputc('\n', stdout);
  }
}
