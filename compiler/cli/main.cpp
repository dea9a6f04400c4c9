// morvek-asm: the workbench's compile driver on the command line, without a
// window. `morvek-asm [-o FILE] [--listing] SOURCE` writes SOURCE's .com file
// where the workbench would, or to FILE.
#include <sys/mman.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "listing.h"
#include "operands/workbench_state.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "run_program.h"
#include "shell/compile_driver.h"
#include "source_as_written.h"
#include "text/text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Writing the output replaces the file: an output that is the source itself
// (`-o prog.asm prog.asm`, or a source named prog.com) would lose it.
bool IsSameFile(const char* source, const char* output) {
  char sourcePath[PATH_MAX];
  char outputPath[PATH_MAX];
  struct stat sourceInfo {};
  struct stat outputInfo {};
  return ResolveHostPath(source, sourcePath, sizeof(sourcePath)) >= 0 &&
         ResolveOutputPath(output, outputPath, sizeof(outputPath)) >= 0 && stat(sourcePath, &sourceInfo) == 0 &&
         stat(outputPath, &outputInfo) == 0 && S_ISREG(outputInfo.st_mode) &&
         sourceInfo.st_dev == outputInfo.st_dev && sourceInfo.st_ino == outputInfo.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ReadCommandLine(argc, argv);
  if (command.help) {
    PrintHelp();
    return kExitOk;
  }
  if (command.version) {
    std::printf("morvek-asm %s\n", MORVEK_VERSION);
    return kExitOk;
  }
  if (command.fault != UsageFault::kNone) {
    PrintUsageFault(command);
    return kExitUsage;
  }
  const char* source = command.source;
  if (std::strlen(source) >= kSourcePathSize) {
    std::fprintf(stderr, "%s: error: the path is longer than %u characters\n", source, kSourcePathSize - 1);
    return kExitFailed;
  }

  // No window backend is chosen: the assembler needs files and memory only, so
  // the window system is neither linked in nor loaded.
  const bool fromInput = std::strcmp(source, "-") == 0;
  if (fromInput && command.output == nullptr) {
    std::fprintf(stderr, "morvek-asm: error: a source read from standard input needs -o FILE\n");
    return kExitUsage;
  }
  // The source is read once, as written, before anything is created; the
  // compilation works on a copy it may rewrite.
  std::vector<char> written;
  const int32_t readFault = ReadWholeSource(source, written);
  if (readFault != 0) {
    std::fprintf(stderr, "%s: error: cannot read %s: %s\n", source, source, std::strerror(readFault));
    return kExitFailed;
  }
  if (written.size() > kSourceReadMax) {
    std::fprintf(stderr, "%s: error: source larger than %u bytes\n", source, kSourceReadMax);
    return kExitFailed;
  }

  char besideSource[kSourcePathSize + 8] = {};
  FormOutputName(source, besideSource, sizeof(besideSource));
  const char* output = command.output != nullptr ? command.output : besideSource;
  if (IsSameFile(source, output)) {
    std::fprintf(stderr, "%s: error: the output %s is the source itself\n", source, output);
    return kExitFailed;
  }

  // A run touches a few megabytes of the fresh arena once. In large pages
  // that is a handful of page faults instead of hundreds, so the arena starts
  // on a large-page boundary inside a block with room for the shift, and the
  // block asks for them. Only advice: the memory is the same either way.
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const HGLOBAL block = GlobalAlloc(GPTR, kArenaSize + kLargePage);
  uint8_t* blockMemory = static_cast<uint8_t*>(GlobalLock(block));
  uint8_t* arenaMemory = nullptr;
  if (blockMemory != nullptr) {
    madvise(blockMemory, kArenaSize + kLargePage, MADV_HUGEPAGE);
    const uintptr_t shift = (kLargePage - reinterpret_cast<uintptr_t>(blockMemory) % kLargePage) % kLargePage;
    arenaMemory = blockMemory + shift;
  }
  const uint32_t arena = PointerToField(arenaMemory);
  const uint32_t path = LowMemoryString(source);
  if (arena == 0 || path == 0) {
    std::fprintf(stderr, "%s: error: out of memory\n", source);
    return kExitFailed;
  }
  WorkbenchState record{};
  record.gMemHnd = block;
  record.lpSourceCodeFileName = path;
  UseArenaRegions(record, arena);

  char* text = static_cast<char*>(FieldToPointer(record.lpMemForSource));
  if (!written.empty()) std::memcpy(text, written.data(), written.size());
  TakeSourceText(record, static_cast<uint32_t>(written.size()));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(record.IndSource));
  const uint32_t count = record.LineCountsForFile;

  record.state2 = 1;
  LineFault reason{};
  CompileSourceTo(record, command.output, &reason);

  if (record.state2 == 2) {
    if (record.state3 == 0) {
      std::fprintf(stderr, "%s: error: cannot write %s: %s\n", source, output, std::strerror(reason.Number));
    } else {
      // The reason, then the line as written on a line of its own.
      char because[96] = {};
      FormatFault(reason, because, sizeof because);
      std::fprintf(stderr, "%s:%u: error: %s\n    ", source, record.state3, because);
      PrintSourceLine(stderr, written, table, count, record.state3);
      std::fputc('\n', stderr);
    }
    return kExitFailed;
  }

  if (command.listing) PrintListing(record, written);
  const int status = command.run ? RunProgram(record, source, command.trace, command.stepLimit) : kExitOk;
  GlobalFree(block);
  return status;
}
