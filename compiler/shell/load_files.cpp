// Loads the opcode table and the source into their arena regions and builds
// their line tables.
#include <algorithm>

#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "shell/debug_run.h"
#include "shell/workbench.h"
#include "text/text.h"

// A stored line count never exceeds the line starts recorded plus one, so no
// fetch reads a start that was not written for the current text (a text with
// CR-only line ends, or more lines than the table holds).
static uint32_t CountAndIndex(const char* text, uint32_t* table, uint32_t size, uint32_t room) {
  const int32_t count = CountLines(text, static_cast<int32_t>(size));
  const int32_t starts = BuildLineTable(text, table, static_cast<int32_t>(size), static_cast<int32_t>(room));
  return static_cast<uint32_t>(std::min(count, starts + 1));
}

void UseArenaRegions(WorkbenchState& record, uint32_t arena) {
  WorkbenchState rec = record;
  rec.lpMemForCompiler = arena + kTableTextOffset;
  rec.lpIndComp = arena + kTableLinesOffset;
  rec.lpMemForSource = arena + kSourceTextOffset;
  rec.IndSource = arena + kSourceLinesOffset;
  rec.lpMemHexResult = arena + kOutputOffset;
  rec.lpASCIIResult = arena + kLineOutputOffset;
  rec.AddrFunct = arena + kLabelTableOffset;
  record = rec;
}

void TakeSourceText(WorkbenchState& record, uint32_t size) {
  WorkbenchState rec = record;
  size = std::min(size, kSourceReadMax);
  char* source = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  // The NUL hides whatever a longer, earlier source left behind.
  source[size] = '\0';
  rec.Ukuran = size;
  rec.LineCountsForFile =
      CountAndIndex(source, static_cast<uint32_t*>(FieldToPointer(rec.IndSource)), size, kSourceLineStarts);
  record = rec;
}

void LoadFiles(WorkbenchState& record) {
  WorkbenchState rec = record;
  const uint32_t arena = PointerToField(GlobalLock(rec.gMemHnd));
  if (arena == 0) return;
  UseArenaRegions(rec, arena);

  char* table = static_cast<char*>(FieldToPointer(rec.lpMemForCompiler));
  uint32_t got = 0;
  // One byte short of the region, so the NUL behind the text always fits.
  ReadFileBytes(table, static_cast<const char*>(FieldToPointer(rec.lpSourceForCompilerFileName)), &got,
                kTableReadMax);
  rec.Ukuran = got;
  table[got] = '\0';
  rec.LineCountsForCompiler = CountAndIndex(table, static_cast<uint32_t*>(FieldToPointer(rec.lpIndComp)),
                                            got, kTableLineStarts);

  const char* path = static_cast<const char*>(FieldToPointer(rec.lpSourceCodeFileName));
  if (FileExists(path)) {
    uint32_t size = 0;
    ReadFileBytes(FieldToPointer(rec.lpMemForSource), path, &size, kSourceReadMax);
    TakeSourceText(rec, size);
  }
  // The compiled program no longer belongs to the source in memory.
  EndDebugRun(gSimRegisters);
  rec.state2 = 0;
  record = rec;
}
