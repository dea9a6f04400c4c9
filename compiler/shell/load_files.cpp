// Loads the opcode table and the source into their arena regions and builds
// their line tables; the workbench's load, which also ends a debug run.
#include <algorithm>

#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "shell/debug_run.h"
#include "shell/workbench.h"
#include "text/text.h"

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
  rec.LineCountsForCompiler = CountAndIndexLines(table, static_cast<uint32_t*>(FieldToPointer(rec.lpIndComp)),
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
