/*
 * Builds the map in two stretches. The first file's lines fill Texts in order, so each one's id is
 * its line number; byte-making lines from included files and expansions are appended behind them.
 * Places stays as long as Texts, with empty entries for the first file's lines.
 */
#include "debug_source.h"

#include "source_as_written.h"

namespace {

// Where a line that is not one of the source's own stands.
std::string PlaceOf(const AssemblyResult& result, const SourceSet& set, const AssembledLine& line) {
  std::string place = line.File == 0 ? "" : SourceFileOf(set, result, line.File).Name + ":";
  return place + std::to_string(line.Line) + (line.Expansion >= 0 ? "+" : "");
}

// An expanded line without the blanks at either end, as the source's lines
// are shown.
std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  // In "\tnop " start is 1 and the last non-blank 3, so 3 + 1 - 1 = 3 characters stay; text of
  // blanks alone gives an empty string.
  return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

}  // namespace

SourceMap SourceMapOf(const AssemblyResult& result, const SourceSet& set, std::vector<uint32_t>* ids) {
  SourceMap map;
  const SourceText& text = set.Files[0];
  for (uint32_t n = 1; n <= text.LineStarts.size(); ++n) map.Texts.push_back(TrimmedSourceLine(text, n));
  map.Places.resize(map.Texts.size());
  if (ids != nullptr) ids->assign(result.Lines.size(), 0);
  for (size_t k = 0; k < result.Lines.size(); ++k) {
    const AssembledLine& line = result.Lines[k];
    if (line.Count == 0) continue;
    uint32_t id = static_cast<uint32_t>(line.Line);
    if (line.File != 0 || line.Context >= 0) {
      const SourceText& file = SourceFileOf(set, result, line.File);
      map.Texts.push_back(line.Expansion >= 0 ? Trimmed(result.Expanded[static_cast<size_t>(line.Expansion)])
                                              : TrimmedSourceLine(file, static_cast<uint32_t>(line.Line)));
      map.Places.push_back(PlaceOf(result, set, line));
      // Ids count from 1, so the size after the push is the new line's id: behind a source of 40
      // lines the first gets 41.
      id = static_cast<uint32_t>(map.Texts.size());
    }
    map.Lines.push_back(SourceLineBytes{id, line.Offset, line.Count});
    if (ids != nullptr) (*ids)[k] = id;
  }
  for (const SymbolEntry& symbol : result.Symbols) {
    if (symbol.Kind == kEntryLabel) map.Labels.push_back(SourceLabel{symbol.Name, static_cast<uint32_t>(symbol.Value)});
  }
  return map;
}
