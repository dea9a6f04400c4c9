// The compile driver: the loaded source through the assembler, and what comes
// back into the workbench's record and arena, as far as the arena's regions
// can show it.
#include "shell/compile_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "encoder/assembler.h"
#include "platform/files.h"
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

// The editor's line (1-based) that brought an assembled line in: the line
// itself when it is one of the editor's, else the line whose INCLUDE or
// macro call it came from.
uint32_t EditorLine(const AssemblyResult& result, int32_t context, int32_t line) {
  for (; context >= 0; context = result.Contexts[static_cast<size_t>(context)].Parent) {
    line = result.Contexts[static_cast<size_t>(context)].Line;
  }
  return static_cast<uint32_t>(line);
}

// The first line whose bytes go past the image region, 0 when all fit.
uint32_t FirstLineBeyondRoom(const AssemblyResult& result) {
  for (const AssembledLine& line : result.Lines) {
    if (static_cast<uint64_t>(line.Offset) + line.Count > kOutputSize) {
      return EditorLine(result, line.Context, line.Line);
    }
  }
  return 0;
}

// The records the listing and the debug run read, one per editor line: its
// byte count and its offset in the image (its run-time address after a
// failure, which is what the passes laid out). An editor line that brought
// lines in (INCLUDE, a macro call, REPT) holds their bytes too: they follow
// it in the image.
void FillLineOutputs(const WorkbenchState& rec, const AssemblyResult& result, bool offsets) {
  LineOutput* outputs = Region<LineOutput>(rec.lpASCIIResult);
  uint32_t editorLines = 0;
  for (const AssembledLine& line : result.Lines) {
    const uint32_t n = EditorLine(result, line.Context, line.Line) - 1;
    if (line.Context < 0) {
      outputs[n] = LineOutput{line.Count, offsets ? line.Offset : line.Address};
      editorLines = n + 1;
    } else {
      outputs[n].count += line.Count;
    }
  }
  // The record of the line past the last, which the line count includes.
  outputs[editorLines] = LineOutput{0, offsets ? static_cast<uint32_t>(result.Image.size()) : 0};
}

// The lines the editor's lines brought in, with their own text and bytes.
void CollectBroughtLines(const SourceSet& set, const AssemblyResult& result, bool offsets, CompileReport& report) {
  for (const AssembledLine& line : result.Lines) {
    if (line.Context < 0) continue;
    std::string text;
    if (line.Expansion >= 0) {
      text = result.Expanded[static_cast<size_t>(line.Expansion)];
    } else {
      const SourceText& file = SourceFileOf(set, result, line.File);
      const uint32_t start = file.LineStarts[static_cast<size_t>(line.Line - 1)];
      uint32_t end = start;
      while (end < file.Size && file.Text[end] != '\r' && file.Text[end] != '\n') ++end;
      text.assign(file.Text + start, end - start);
    }
    // An empty line brought in makes no row of its own.
    if (line.Count == 0 && text.find_first_not_of(" \t") == std::string::npos) continue;
    report.Brought.push_back(BroughtLine{EditorLine(result, line.Context, line.Line), std::move(text),
                                         offsets ? line.Offset : line.Address, line.Count});
  }
}

// The label lines in the arena's label table, as far as it has room, ended
// by a 0.
void FillLabelTable(const WorkbenchState& rec, const AssemblyResult& result) {
  uint32_t* table = Region<uint32_t>(rec.AddrFunct);
  uint32_t count = 0;
  for (const SymbolEntry& symbol : result.Symbols) {
    if (count + 1 >= kLabelTableEntries) break;
    if (symbol.File != 0) continue;  // the label table lists the editor's lines
    table[count++] = static_cast<uint32_t>(symbol.Line);
  }
  table[count] = 0;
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
  SourceSet set;
  set.Files.push_back(MakeSourceText(path ? path : "", Region<const char>(rec.lpMemForSource), rec.Ukuran));
  AssemblyResult result;
  Assemble(set, AssembleOptions{}, result);
  report.FaultCount = static_cast<uint32_t>(result.Faults.size());
  report.Origin = result.Origin;
  report.Code = result.Code;
  report.Symbols = result.Symbols;
  FillLineOutputs(rec, result, result.Faults.empty());
  CollectBroughtLines(set, result, result.Faults.empty(), report);
  FillLabelTable(rec, result);
  if (!result.Faults.empty()) {
    const AssemblyFault& first = result.Faults[0];
    Fail(rec, report, EditorLine(result, first.Context, first.Line));
    report.Fault = first.Fault;
    if (first.File != 0) {
      // The file's own name, without its folders: the panel is narrow.
      const std::string& name = SourceFileOf(set, result, first.File).Name;
      const size_t slash = name.find_last_of("/\\");
      std::snprintf(report.FaultPlace, sizeof report.FaultPlace, "%s:%d",
                    name.c_str() + (slash == std::string::npos ? 0 : slash + 1), first.Line);
    }
    record = rec;
    return;
  }
  const uint32_t beyond = FirstLineBeyondRoom(result);
  if (beyond != 0) {
    Fail(rec, report, beyond, kFaultWorkbenchOutput, static_cast<uint32_t>(result.Image.size()), kOutputSize);
    record = rec;
    return;
  }
  // An empty image has no bytes to copy (and no pointer to copy from).
  if (!result.Image.empty()) {
    std::memcpy(Region<uint8_t>(rec.lpMemHexResult), result.Image.data(), result.Image.size());
  }

  // Written whole or not at all: a failure keeps an older file as it was.
  char name[kSourcePathSize + 8] = {};
  const int32_t writeFault = path == nullptr || FormOutputName(path, name, sizeof name) == -1
                                 ? ENAMETOOLONG
                                 : WriteWholeFile(name, result.Image.data(), result.Image.size());
  if (writeFault != 0) {
    Fail(rec, report, 0);
    report.Fault.Number = writeFault;
    record = rec;
    return;
  }
  rec.state2 = kCompileDone;
  record = rec;
}

int32_t FormOutputName(const char* sourcePath, char* dst, int32_t room) {
  const int32_t length = static_cast<int32_t>(strnlen(sourcePath, kSourcePathSize - 1));
  // Only the file name's '.' counts: a '.' in a folder name must not send the
  // output (and the deletion before it) to another folder.
  int32_t nameStart = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (sourcePath[i] == '\\' || sourcePath[i] == '/') nameStart = i + 1;
  }
  int32_t cut = length;
  for (int32_t i = length - 1; i >= nameStart; --i) {
    if (sourcePath[i] == '.') {
      cut = i;
      break;
    }
  }
  static const char kExtension[] = ".com";
  const int32_t total = cut + static_cast<int32_t>(sizeof(kExtension)) - 1;
  if (total + 1 > room) return -1;
  std::memcpy(dst, sourcePath, static_cast<size_t>(cut));
  std::memcpy(dst + cut, kExtension, sizeof(kExtension));
  return total;
}
