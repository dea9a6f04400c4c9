// Assembles arbitrary bytes as a source, the way morvek-asm does, and checks
// what comes back: every record and fault names a line that was read, the
// source's lines in order, and a clean assembly's records cover its image
// exactly.
#include <cstdint>
#include <cstdlib>

#include "encoder/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SourceSet set;
  set.Files.push_back(MakeSourceText("fuzz.asm", reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)));
  AssembleOptions options;
  options.FaultLimit = 101;
  // A REPT of millions of lines is a fair program but no news to a fuzzer:
  // expansions stop early so every run stays short.
  options.ExpandedLineLimit = 100000;
  AssemblyResult result;
  Assemble(set, options, result);
  // Every record and fault names a line of a file the run read (the source,
  // or one it included); the source's own lines come in order, each once.
  const size_t files = set.Files.size() + result.Included.size();
  const auto namesALine = [&](int32_t file, int32_t line) {
    return file >= 0 && static_cast<size_t>(file) < files && line >= 1 &&
           static_cast<size_t>(line) <= SourceFileOf(set, result, file).LineStarts.size();
  };
  int32_t lastOwnLine = 0;
  for (const AssembledLine& line : result.Lines) {
    if (!namesALine(line.File, line.Line)) std::abort();
    if (line.File == 0 && line.Context == -1) {
      if (line.Line <= lastOwnLine) std::abort();
      lastOwnLine = line.Line;
    }
  }
  for (const AssemblyFault& fault : result.Faults) {
    if (!namesALine(fault.File, fault.Line) || fault.Fault.Code == kFaultNone) std::abort();
  }
  if (result.Faults.empty()) {
    uint64_t offset = 0;
    for (const AssembledLine& line : result.Lines) {
      if (line.Offset != offset) std::abort();
      offset += line.Count;
    }
    if (offset != result.Image.size()) std::abort();
  }
  return 0;
}
