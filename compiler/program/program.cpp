// The program made from what the assembler gave back.
#include "program/program.h"

#include <algorithm>
#include <utility>

namespace {

// The segment index becomes a frame by dividing its image offset by 16: a segment at offset 0x120
// has frame 0x12. An index outside the list gives frame 0 and keeps the offset.
FarAddress FarAddressOf(const std::vector<ProgramSegment>& segments, const SegmentAddress& address) {
  const bool inSegment = address.Segment >= 0 && static_cast<size_t>(address.Segment) < segments.size();
  return FarAddress{inSegment ? segments[static_cast<size_t>(address.Segment)].Offset >> 4 : 0, address.Offset};
}

}  // namespace

// CompileSource calls this after a failed assembly too, since placing the fault needs the files
// and contexts. Faults are not carried over.
Program MakeProgram(const SourceSet& set, AssemblyResult&& result) {
  Program program;
  program.Format = result.Segments.empty() ? ProgramFormat::kCom : ProgramFormat::kMz;
  program.Image = std::move(result.Image);
  program.Origin = result.Origin;
  program.Code = result.Code;
  // The image size is the floor; a segment can reach past it: offset 0x20 with extent 0x100 raises
  // a 0x30-byte image to 0x120.
  program.Extent = static_cast<uint32_t>(program.Image.size());
  for (const AssembledSegment& segment : result.Segments) {
    program.Segments.push_back(ProgramSegment{segment.Offset, segment.Size, segment.Extent});
    program.Extent = std::max(program.Extent, segment.Offset + segment.Extent);
  }
  // A flat program starts at its first byte, where its origin puts it.
  program.Entry =
      program.Segments.empty() ? FarAddress{0, program.Origin} : FarAddressOf(program.Segments, result.Entry);
  program.Stack = FarAddressOf(program.Segments, result.Stack);
  program.Relocations = std::move(result.Relocations);
  program.Spans = std::move(result.Lines);
  program.Symbols = std::move(result.Symbols);
  program.Set = &set;
  program.Included = std::move(result.Included);
  program.Contexts = std::move(result.Contexts);
  program.Expanded = std::move(result.Expanded);
  program.Family = result.Family;
  program.FamilyChosenBy = std::move(result.FamilyChosenBy);
  return program;
}

// Included files are numbered on from the set's: with one file in the set, index 2 is Included[1].
const SourceText& ProgramFile(const Program& program, int32_t file) {
  const size_t f = static_cast<size_t>(file);
  const size_t own = program.Set->Files.size();
  return f < own ? program.Set->Files[f] : program.Included[f - own].Source;
}

// The view borrows the text's characters, so it must not outlive them. A last line without a line
// end stops at Size.
std::string_view SourceLine(const SourceText& text, uint32_t n) {
  if (n == 0 || n > text.LineStarts.size()) return {};
  const uint32_t start = text.LineStarts[n - 1];
  uint32_t end = start;
  while (end < text.Size && text.Text[end] != '\r' && text.Text[end] != '\n') ++end;
  return std::string_view(text.Text + start, end - start);
}

std::string_view SpanText(const Program& program, const AssembledLine& span) {
  if (span.Expansion >= 0) return program.Expanded[static_cast<size_t>(span.Expansion)];
  return SourceLine(ProgramFile(program, span.File), static_cast<uint32_t>(span.Line));
}

uint32_t OwnLineOf(const Program& program, const AssembledLine& span) {
  int32_t file = span.File, line = span.Line;
  for (int32_t c = span.Context; c >= 0; c = program.Contexts[static_cast<size_t>(c)].Parent) {
    file = program.Contexts[static_cast<size_t>(c)].File;
    line = program.Contexts[static_cast<size_t>(c)].Line;
  }
  return file == 0 ? static_cast<uint32_t>(line) : 0;
}
