#pragma once
// Whole programs through the assembler: the lines joined with CR LF, both
// passes, and the image and each line's bytes back. Jumps are only
// meaningful in whole programs, where labels have addresses.
#include <string>
#include <utility>
#include <vector>

#include "encoder/assembler.h"
#include "reference.h"

struct CompiledProgram {
  bool failed = false;
  uint32_t failLine = 0;          // 1-based: the first failing line, when failed
  std::string reason;             // why that line failed
  std::vector<std::pair<uint32_t, std::string>> faults;  // every failing line and why, in source order
  ByteList image;                 // the whole output
  std::vector<ByteList> lines;    // bytes of each source line
};

// Assembles the lines (joined with CR LF) `runs` times, as the workbench
// compiles a loaded source again; the result is the last run's.
inline CompiledProgram CompileProgram(const std::vector<std::string>& lines, int runs = 1) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  SourceSet set;
  set.Files.push_back(MakeSourceText("prog.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssemblyResult assembled;
  for (int run = 0; run < runs; ++run) Assemble(set, AssembleOptions{}, assembled);

  CompiledProgram result;
  result.failed = !assembled.Faults.empty();
  for (const AssemblyFault& fault : assembled.Faults) {
    char reason[128] = {};
    FormatFault(fault.Fault, reason, sizeof reason);
    result.faults.emplace_back(static_cast<uint32_t>(fault.Line), reason);
  }
  if (result.failed) {
    result.failLine = result.faults[0].first;
    result.reason = result.faults[0].second;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    const AssembledLine& line = assembled.Lines[n];
    result.lines.emplace_back(assembled.Image.begin() + line.Offset,
                              assembled.Image.begin() + line.Offset + line.Count);
  }
  result.image = assembled.Image;
  return result;
}
