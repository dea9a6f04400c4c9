// The compile driver: the loaded source through the assembler, and what comes
// back into the workbench's record and arena, as far as the arena's regions
// can show it.
#include "shell/compile_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "encoder/assembler.h"
#include "program/formats.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

template <typename T>
T* Region(uint32_t field) {
  return static_cast<T*>(FieldToPointer(field));
}

// A failure the workbench finds: no room for `found` where it has `room`
// (code 0: the file could not be written).
void Fail(WorkbenchState& rec, CompileReport& report, uint32_t line, int32_t code = kFaultNone, uint32_t found = 0,
          uint32_t room = 0) {
  rec.state2 = kCompileFailed;
  rec.state3 = line;
  report.Fault = LineFault{};
  if (code != kFaultNone) SetRoomFault(report.Fault, code, found, room);
}

// The first line whose bytes go past the image region, 0 when all fit.
uint32_t FirstLineBeyondRoom(const Program& program) {
  for (const AssembledLine& span : program.Spans) {
    if (static_cast<uint64_t>(span.Offset) + span.Count > kOutputSize) return OwnLineOf(program, span);
  }
  return 0;
}

// The records the listing reads, one per editor line: its byte count and
// its offset in the image (its run-time address after a failure, which is
// what the passes laid out). An editor line that brought lines in (INCLUDE,
// a macro call, REPT) holds their bytes too: they follow it in the image.
void FillLineOutputs(const WorkbenchState& rec, const Program& program, bool offsets) {
  LineOutput* outputs = Region<LineOutput>(rec.lpASCIIResult);
  uint32_t editorLines = 0;
  for (const AssembledLine& span : program.Spans) {
    const uint32_t n = OwnLineOf(program, span) - 1;
    if (span.Context < 0) {
      outputs[n] = LineOutput{span.Count, offsets ? span.Offset : span.Address};
      editorLines = n + 1;
    } else {
      outputs[n].count += span.Count;
    }
  }
  // The record of the line past the last, which the line count includes.
  outputs[editorLines] = LineOutput{0, offsets ? static_cast<uint32_t>(program.Image.size()) : 0};
}

// The lines the editor's lines brought in, with their own text and bytes.
void CollectBroughtLines(const Program& program, bool offsets, CompileReport& report) {
  for (const AssembledLine& span : program.Spans) {
    if (span.Context < 0) continue;
    std::string text(SpanText(program, span));
    // An empty line brought in makes no row of its own.
    if (span.Count == 0 && text.find_first_not_of(" \t") == std::string::npos) continue;
    report.Brought.push_back(
        BroughtLine{OwnLineOf(program, span), std::move(text), offsets ? span.Offset : span.Address, span.Count});
  }
}

// The label lines in the arena's label table, as far as it has room, ended
// by a 0.
void FillLabelTable(const WorkbenchState& rec, const Program& program) {
  uint32_t* table = Region<uint32_t>(rec.AddrFunct);
  uint32_t count = 0;
  for (const SymbolEntry& symbol : program.Symbols) {
    if (count + 1 >= kLabelTableEntries) break;
    if (symbol.File != 0) continue;  // the label table lists the editor's lines
    table[count++] = static_cast<uint32_t>(symbol.Line);
  }
  table[count] = 0;
}

// The first fault: the line the panel names (the editor's line that brought
// it in), and its own file and line when that is another file.
void TakeFirstFault(WorkbenchState& rec, const Program& program, const AssemblyFault& first, CompileReport& report) {
  Fail(rec, report, OwnLineOf(program, AssembledLine{first.File, first.Line, first.Context, first.Expansion, 0, 0, 0}));
  report.Fault = first.Fault;
  if (first.File != 0) {
    // The file's own name, without its folders: the panel is narrow.
    const std::string& name = ProgramFile(program, first.File).Name;
    const size_t slash = name.find_last_of("/\\");
    std::snprintf(report.FaultPlace, sizeof report.FaultPlace, "%s:%d",
                  name.c_str() + (slash == std::string::npos ? 0 : slash + 1), first.Line);
  }
}

}  // namespace

void CompileSource(WorkbenchState& record, CompileReport& report) {
  WorkbenchState rec = record;
  if (report.Refused) {
    // The load refused the source: nothing of it is in memory to compile.
    rec.state2 = kCompileFailed;
    rec.state3 = 0;
    record = rec;
    return;
  }
  report = CompileReport{};
  // Every line needs a LineOutput record: a longer source does not fit.
  if (rec.LineCountsForFile > kLineOutputRecords) {
    Fail(rec, report, kLineOutputRecords + 1, kFaultWorkbenchLines, rec.LineCountsForFile, kLineOutputRecords);
    record = rec;
    return;
  }
  const char* path = Region<const char>(rec.lpSourceCodeFileName);
  SourceSet& set = report.Sources;
  set.Files.push_back(MakeSourceText(path ? path : "", Region<const char>(rec.lpMemForSource), rec.Ukuran));
  AssemblyResult result;
  Assemble(set, AssembleOptions{}, result);
  report.FaultCount = static_cast<uint32_t>(result.Faults.size());
  const bool failed = !result.Faults.empty();
  const AssemblyFault first = failed ? result.Faults[0] : AssemblyFault{};
  report.Compiled = MakeProgram(set, std::move(result));
  const Program& program = report.Compiled;
  if (failed) TakeFirstFault(rec, program, first, report);
  FillLineOutputs(rec, program, !failed);
  CollectBroughtLines(program, !failed, report);
  FillLabelTable(rec, program);
  if (failed) {
    record = rec;
    return;
  }
  const uint32_t beyond = FirstLineBeyondRoom(program);
  if (beyond != 0) {
    Fail(rec, report, beyond, kFaultWorkbenchOutput, static_cast<uint32_t>(program.Image.size()), kOutputSize);
    record = rec;
    return;
  }
  // An empty image has no bytes to copy (and no pointer to copy from).
  if (!program.Image.empty()) {
    std::memcpy(Region<uint8_t>(rec.lpMemHexResult), program.Image.data(), program.Image.size());
  }

  // Written whole or not at all: a failure keeps an older file as it was.
  char name[kSourcePathSize + 8] = {};
  const int32_t writeFault = path == nullptr || FormOutputName(path, program.Format, name, sizeof name) == -1
                                 ? ENAMETOOLONG
                                 : WriteProgramFile(program, name);
  if (writeFault != 0) {
    Fail(rec, report, 0);
    report.Fault.Number = writeFault;
    record = rec;
    return;
  }
  rec.state2 = kCompileDone;
  record = rec;
}
