// The one reading of the source: every line prepared once, classified, its
// name declared, its mnemonic found. The passes work from what it keeps.
#include <algorithm>
#include <cstring>

#include "assembly_run.h"
#include "operands/source_lines.h"
#include "text/text.h"

SourceText MakeSourceText(std::string name, const char* text, uint32_t size) {
  SourceText source{std::move(name), text, size, {}};
  // Counted first, so the starts take exactly their room.
  source.LineStarts.resize(IndexLineStarts(text, size, nullptr, 0));
  IndexLineStarts(text, size, source.LineStarts.data(), static_cast<uint32_t>(source.LineStarts.size()));
  return source;
}

namespace {

// The line's characters without its line end.
uint32_t LineLength(const SourceText& file, size_t n) {
  const uint32_t start = file.LineStarts[n];
  uint32_t end = n + 1 < file.LineStarts.size() ? file.LineStarts[n + 1] : file.Size;
  if (end > start && file.Text[end - 1] == '\n') --end;
  if (end > start && file.Text[end - 1] == '\r') --end;
  return end - start;
}

// Keeps one line: prepared, classified, its name declared.
void KeepLine(AssemblyRun& run, const char* text, uint32_t length, bool keepCase) {
  const uint32_t at = static_cast<uint32_t>(run.TextUsed);
  uint32_t prepared = 0;
  const int32_t fault = PrepareLine(text, length, keepCase, run.Text.get() + at, &prepared);
  run.TextUsed += prepared + 1;
  const char* line = run.Text.get() + at;
  LineShape shape{kLineFaulty, 0, fault, 0, 0};
  if (fault == kFaultNone) shape = ClassifyLine(line);
  KeptLine kept = ReadKeptLine(line, shape);
  kept.Text = at;
  if (shape.Anonymous) run.Symbols.Anonymous.push_back({static_cast<int32_t>(run.Lines.size() + 1), 0});
  if (shape.NameLength > 0 && kept.Kind != kLineFaulty) {
    const uint8_t kind = kept.Kind == kLineConstant ? kSymbolConstant : kSymbolLabel;
    bool redeclared = false;
    const int32_t lineNumber = static_cast<int32_t>(run.Lines.size() + 1);
    const int32_t k = DeclareSymbol(run.Symbols, line, shape.NameLength, kind, lineNumber, &redeclared);
    // The first declaration stays; a later one fails on its own line.
    kept.Flags |= redeclared ? kKeptRedeclared : kKeptDeclares;
    if (!redeclared && kind == kSymbolConstant) {
      Symbol& symbol = run.Symbols.Symbols[static_cast<size_t>(k)];
      Constant& constant = run.Symbols.Constants[static_cast<size_t>(symbol.Constant)];
      constant.Expression = at + kept.Body;
      constant.ExpressionLength = at + prepared - constant.Expression;
    }
  }
  run.Lines.push_back(kept);
}

}  // namespace

void ScanSources(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run) {
  size_t lines = 0;
  size_t bytes = 0;
  for (const SourceText& file : set.Files) {
    lines += file.LineStarts.size();
    bytes += file.Size;
  }
  // A prepared line is never longer than the line: room made once holds
  // them all, with their NULs.
  run.Text.reset(new char[bytes + lines]);
  run.TextUsed = 0;
  run.Lines.reserve(lines);
  bool ended = false;  // an END line was read: what follows is not assembled
  for (const SourceText& file : set.Files) {
    run.FirstLine.push_back(static_cast<uint32_t>(run.Lines.size()));
    bool keepCase = options.KeepCase;
    for (size_t n = 0; n < file.LineStarts.size(); ++n) {
      const uint32_t at = static_cast<uint32_t>(run.TextUsed);
      KeepLine(run, file.Text + file.LineStarts[n], ended ? 0 : LineLength(file, n), keepCase);
      if (run.Lines.back().Kind == kLineEnd) ended = true;
      // [CASE EXACT] keeps the case of quoted text from the next line on.
      if (run.Lines.back().Kind == kLineDirective) {
        const int32_t kind = CaseDirective(run.Text.get() + at);
        if (kind == kCaseExact || kind == kCaseUpper) keepCase = kind == kCaseExact;
      }
    }
  }
  // What the scan kept moves into room of its own size: the passes hold it
  // while they lay out the image and the line records.
  std::unique_ptr<char[]> text(new char[run.TextUsed]);
  std::memcpy(text.get(), run.Text.get(), run.TextUsed);
  run.Text.swap(text);
  run.Symbols.Symbols.shrink_to_fit();
  run.Symbols.Names.shrink_to_fit();
  run.Symbols.Text = run.Text.get();
}

int32_t FileOfLine(const AssemblyRun& run, uint32_t index) {
  const auto after = std::upper_bound(run.FirstLine.begin(), run.FirstLine.end(), index);
  return static_cast<int32_t>(after - run.FirstLine.begin()) - 1;
}
