// Assembles arbitrary bytes as a source, the way morvek-asm does, and checks
// what comes back: every line has a record, a clean assembly's records cover
// its image exactly, and every fault names a line of the source.
#include <cstdint>
#include <cstdlib>

#include "encoder/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SourceSet set;
  set.Files.push_back(MakeSourceText("fuzz.asm", reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)));
  AssembleOptions options;
  options.FaultLimit = 101;
  AssemblyResult result;
  Assemble(set, options, result);
  if (result.Lines.size() != set.Files[0].LineStarts.size()) std::abort();
  for (const AssemblyFault& fault : result.Faults) {
    if (fault.Line < 1 || static_cast<size_t>(fault.Line) > result.Lines.size() || fault.Fault.Code == kFaultNone) {
      std::abort();
    }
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
