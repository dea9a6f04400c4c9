#pragma once
// Whole programs through the real compile driver, without a window: the
// source goes into a fresh arena, CompileSource runs its two passes, and the
// image and each line's bytes come back. Jumps are only meaningful in whole
// programs, where labels have addresses.
#include <cstring>
#include <string>
#include <vector>

#include "operands/line_fault.h"
#include "operands/workbench_state.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "reference.h"
#include "shell/compile_driver.h"
#include "temp_dir.h"

struct CompiledProgram {
  bool failed = false;
  uint32_t failLine = 0;          // 1-based, when failed
  std::string reason;             // why that line failed
  ByteList image;                 // the whole output
  std::vector<ByteList> lines;    // bytes of each source line
};

// Compiles the lines (joined with CR LF) `runs` times on one arena, as the
// workbench compiles a loaded source again; the result is the last run's.
inline CompiledProgram CompileProgram(const std::vector<std::string>& lines, int runs = 1) {
  PlatformUseHeadless();
  CompiledProgram result;
  TempDir dir;
  const std::string path = dir / "prog.asm";
  const HGLOBAL block = GlobalAlloc(GPTR, kArenaSize);
  WorkbenchState record{};
  record.gMemHnd = block;
  record.lpSourceCodeFileName = LowMemoryString(path.c_str());
  UseArenaRegions(record, PointerToField(GlobalLock(block)));

  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  char* source = static_cast<char*>(FieldToPointer(record.lpMemForSource));
  LineFault fault{};
  for (int run = 0; run < runs; ++run) {
    // Each compilation fetches lines from the text it rewrites in place, so
    // every run starts from the text as loaded.
    std::memcpy(source, text.data(), text.size());
    TakeSourceText(record, static_cast<uint32_t>(text.size()));
    record.state2 = 1;
    CompileSource(record, &fault);
  }

  result.failed = record.state2 == 2;
  result.failLine = result.failed ? record.state3 : 0;
  if (result.failed) {
    char reason[128] = {};
    FormatFault(fault, reason, sizeof reason);
    result.reason = reason;
  }
  const uint8_t* image = static_cast<const uint8_t*>(FieldToPointer(record.lpMemHexResult));
  const LineOutput* outputs = static_cast<const LineOutput*>(FieldToPointer(record.lpASCIIResult));
  uint32_t offset = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    result.lines.emplace_back(image + offset, image + offset + outputs[n].count);
    offset += outputs[n].count;
  }
  result.image.assign(image, image + offset);
  GlobalFree(block);
  return result;
}
