// Compiles arbitrary bytes as a source, the way morvek-asm does: a headless
// record, a full arena, and the .com file written to a temp folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "operands/workbench_state.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/compile_driver.h"

namespace {

struct FuzzSetup {
  WorkbenchState record;
  uint32_t arena;
};

FuzzSetup* Setup() {
  static FuzzSetup setup = [] {
    FuzzSetup s{};
    PlatformUseHeadless();
    static char folder[] = "/tmp/morvek-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    const std::string source = std::string(folder) + "/fuzz.asm";
    // The .com file each input writes goes away with its folder at exit.
    std::atexit([] {
      const std::string output = std::string(folder) + "/fuzz.com";
      unlink(output.c_str());
      rmdir(folder);
    });
    const HGLOBAL block = GlobalAlloc(GPTR, kArenaSize);
    s.arena = PointerToField(GlobalLock(block));
    if (s.arena == 0) std::abort();
    s.record.gMemHnd = block;
    s.record.lpSourceCodeFileName = LowMemoryString(source.c_str());
    UseArenaRegions(s.record, s.arena);
    return s;
  }();
  return &setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup* s = Setup();
  WorkbenchState record = s->record;
  if (size > kSourceReadMax) size = kSourceReadMax;
  std::memcpy(FieldToPointer(record.lpMemForSource), data, size);
  TakeSourceText(record, static_cast<uint32_t>(size));
  // Each input starts from clean LineOutput records, so a run does not depend
  // on the inputs before it.
  const uint32_t records = record.LineCountsForFile < kLineOutputRecords ? record.LineCountsForFile
                                                                        : kLineOutputRecords;
  std::memset(FieldToPointer(record.lpASCIIResult), 0, records * sizeof(LineOutput));
  record.state2 = 1;
  CompileSource(record);
  if (record.state2 != 2 && record.state2 != 3) std::abort();
  return 0;
}
