#include "debug_source.h"

#include "source_as_written.h"

SourceMap SourceMapOf(const AssemblyResult& result, const SourceText& text) {
  SourceMap map;
  for (const AssembledLine& line : result.Lines) {
    if (line.File == 0 && line.Count > 0) {
      map.Lines.push_back(SourceLineBytes{static_cast<uint32_t>(line.Line), line.Offset, line.Count});
    }
  }
  for (const SymbolEntry& symbol : result.Symbols) {
    if (symbol.Kind == kEntryLabel) map.Labels.push_back(SourceLabel{symbol.Name, static_cast<uint32_t>(symbol.Value)});
  }
  for (uint32_t n = 1; n <= text.LineStarts.size(); ++n) map.Texts.push_back(TrimmedSourceLine(text, n));
  return map;
}
