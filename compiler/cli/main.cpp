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

// Writing the output deletes the file first: an output that is the source
// itself (`-o prog.asm prog.asm`, or a source named prog.com) would lose it.
bool IsSameFile(const char* a, const char* b) {
  char pathA[PATH_MAX];
  char pathB[PATH_MAX];
  struct stat statA {};
  struct stat statB {};
  return ResolveHostPath(a, pathA, sizeof(pathA)) >= 0 && ResolveHostPath(b, pathB, sizeof(pathB)) >= 0 &&
         stat(pathA, &statA) == 0 && stat(pathB, &statB) == 0 && statA.st_dev == statB.st_dev &&
         statA.st_ino == statB.st_ino;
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
  // A missing source is an error here; the workbench's read would create it.
  const HANDLE probe = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (probe == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s: error: cannot read %s\n", source, source);
    return kExitFailed;
  }
  CloseHandle(probe);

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
  uint32_t got = 0;
  ReadFileBytes(text, source, &got, kSourceReadMax);
  TakeSourceText(record, got);
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(record.IndSource));
  const uint32_t count = record.LineCountsForFile;

  record.state2 = 1;
  LineFault reason{};
  CompileSourceTo(record, command.output, &reason);

  // Only messages and the listing need the source as written: a copy made up
  // front would cost every run a megabyte of fresh pages.
  std::vector<char> written;
  if (record.state2 == 2 || command.listing) ReadAsWritten(source, got, written);

  if (record.state2 == 2) {
    if (record.state3 == 0) {
      std::fprintf(stderr, "%s: error: cannot write %s\n", source, output);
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
