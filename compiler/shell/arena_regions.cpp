// The arena's regions and the source text in them: shared by the workbench's
// load and the compile driver's tests, which must not pull the window code in
// with them.
#include <algorithm>

#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "text/text.h"

uint32_t CountAndIndexLines(const char* text, uint32_t* table, uint32_t size, uint32_t room) {
  // The assembler's line ends: CR LF, LF alone and CR alone each end a line.
  const uint32_t starts = IndexLineStarts(text, size, table, room);
  return (starts < room ? starts : room) + 1;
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
      CountAndIndexLines(source, static_cast<uint32_t*>(FieldToPointer(rec.IndSource)), size, kSourceLineStarts);
  record = rec;
}

