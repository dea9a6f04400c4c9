#include "listing.h"

#include <cstdio>

namespace {

void AppendFormatted(std::string& text, const char* format, unsigned value) {
  char field[16];
  const int length = std::snprintf(field, sizeof field, format, value);
  text.append(field, static_cast<size_t>(length));
}

}  // namespace

std::string ListingText(const Program& program) {
  std::string text;
  // A source that names or shows its family says which; a Morvek source
  // nothing marked lists as it always did.
  if (program.Family != SyntaxFamily::kMorvek || !program.FamilyChosenBy.empty()) {
    text += std::string("; ") + RulesOf(program.Family).Name + " syntax: " + program.FamilyChosenBy + "\n";
  }
  for (const AssembledLine& span : program.Spans) {
    if (span.Count == 0) continue;
    // A line of the first file is its number alone, as a one-file source
    // lists; another file's line is FILE:LINE; an expanded line has a '+'.
    if (span.File != 0) text += ProgramFile(program, span.File).Name + ":";
    text += std::to_string(span.Line);
    if (span.Expansion >= 0) text += '+';
    if (program.Format == ProgramFormat::kMz) {
      // SEG:OFF, the segment counted from the load segment as the offset's
      // frame is: the line's bytes lie at frame * 16 + its address.
      AppendFormatted(text, "\t%04X:", (span.Offset - span.Address) >> 4);
      AppendFormatted(text, "%04X\t", span.Address);
    } else {
      AppendFormatted(text, "\t%08X\t", span.Offset);
    }
    for (uint32_t k = 0; k < span.Count; ++k) {
      AppendFormatted(text, k == 0 ? "%02X" : " %02X", program.Image[span.Offset + k]);
    }
    text += '\t';
    if (span.Expansion >= 0) {
      text += program.Expanded[static_cast<size_t>(span.Expansion)];
    } else {
      text += SpanText(program, span);
    }
    text += '\n';
  }
  return text;
}
