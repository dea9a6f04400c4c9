/*
 * Builds a SourceMap from a compiled program, its report and the source text in three passes: line
 * extents, labels, then trimmed line texts, the last left out when the text or its line table is
 * null.
 */
#include "shell/workbench_source.h"

#include "platform/memory.h"

SourceMap WorkbenchSourceMap(const WorkbenchState& record, const CompiledProgram& program,
                             const CompileReport& report) {
  SourceMap map;
  for (uint32_t n = 0; n < program.LineCount; ++n) {
    if (program.Lines[n].count != 0) map.Lines.push_back({n + 1, program.Lines[n].address, program.Lines[n].count});
  }
  for (const SymbolEntry& symbol : report.Symbols) {
    if (symbol.Kind == kEntryLabel) map.Labels.push_back({symbol.Name, static_cast<uint32_t>(symbol.Value)});
  }
  const char* text = static_cast<const char*>(FieldToPointer(record.lpMemForSource));
  const uint32_t* starts = static_cast<const uint32_t*>(FieldToPointer(record.IndSource));
  if (text == nullptr || starts == nullptr) return map;
  // The line table holds one start fewer than the line count says.
  for (uint32_t n = 0; n + 1 < record.LineCountsForFile && n < kSourceLineStarts; ++n) {
    uint32_t start = starts[n];
    uint32_t end = start;
    while (end < record.Ukuran && text[end] != '\r' && text[end] != '\n' && text[end] != 0) ++end;
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    // Blank lines are added as empty texts, so Texts[n] always comes from starts[n].
    map.Texts.emplace_back(text + start, end - start);
  }
  return map;
}
