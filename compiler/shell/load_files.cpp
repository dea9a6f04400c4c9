// Loads the opcode table and the source into their arena regions and builds
// their line tables; the workbench's load, which also ends a debug run. A
// source that cannot be read whole, or larger than the regions can show, is
// refused with its reason, never cut: nothing of it, nor of an earlier
// source, stays to be shown or compiled.
#include <sys/stat.h>

#include <climits>

#include "platform/files.h"
#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "shell/debug_run.h"
#include "shell/workbench.h"
#include "text/text.h"

namespace {

// The size of the file as it is on disk.
uint32_t SizeOnDisk(const char* name) {
  char host[PATH_MAX];
  struct stat st {};
  if (ResolveHostPath(name, host, sizeof host) < 0 || stat(host, &st) != 0) return 0;
  return st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
}

// Loads the source, or refuses it.
void LoadSource(WorkbenchState& rec, const char* path) {
  uint32_t size = 0;
  LineFault fault{};
  // One byte more than the workbench takes tells a source that is too large.
  const int32_t failed = ReadExistingFile(FieldToPointer(rec.lpMemForSource), path, &size, kSourceReadMax + 1);
  const uint32_t lines = failed != 0 || size > kSourceReadMax
                             ? 0
                             : IndexLineStarts(static_cast<const char*>(FieldToPointer(rec.lpMemForSource)), size,
                                               nullptr, 0);
  if (failed != 0) {
    SetFault(fault, kFaultWorkbenchUnread, nullptr, 0, failed);
  } else if (size > kSourceReadMax) {
    SetRoomFault(fault, kFaultWorkbenchSource, SizeOnDisk(path), kSourceReadMax);
  } else if (lines > kSourceLineStarts) {
    SetRoomFault(fault, kFaultWorkbenchLines, lines, kSourceLineStarts);
  } else {
    TakeSourceText(rec, size);
    return;
  }
  RefuseSource(rec, fault);
}

}  // namespace

void RefuseSource(WorkbenchState& record, const LineFault& fault) {
  WorkbenchState rec = record;
  // No line is left to fetch; Ukuran keeps the table's size, as when no
  // source is read.
  static_cast<char*>(FieldToPointer(rec.lpMemForSource))[0] = '\0';
  rec.LineCountsForFile = 0;
  gCompileReport.Fault = fault;
  gCompileReport.Refused = 1;
  rec.state2 = kCompileFailed;
  rec.state3 = 0;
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
  rec.LineCountsForCompiler = CountAndIndexLines(table, static_cast<uint32_t*>(FieldToPointer(rec.lpIndComp)),
                                            got, kTableLineStarts);

  // The compiled program no longer belongs to the source in memory.
  EndDebugRun(gSimRegisters);
  rec.state2 = kCompileIdle;
  gCompileReport = CompileReport{};
  LoadSource(rec, static_cast<const char*>(FieldToPointer(rec.lpSourceCodeFileName)));
  record = rec;
}
