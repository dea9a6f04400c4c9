// morvek-asm: the workbench's compile driver on the command line, without a
// window. `morvek-asm [--listing] SOURCE` writes SOURCE's .com file where the
// workbench would.
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "operands/workbench_state.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "text/text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kHelp[] =
    "usage: morvek-asm [--listing] SOURCE\n"
    "Assembles SOURCE into a flat binary named like SOURCE with .com in place of\n"
    "its extension. --listing prints, for every line that produced bytes:\n"
    "  the line<TAB>its offset (8 hex digits)<TAB>its bytes as hex pairs\n"
    "The dialect:\n"
    "  numbers are hexadecimal unless written #decimal, #Bbinary or 'ABCD'\n"
    "  (so [BITS 20] selects 32-bit code and [BITS 10] 16-bit code; [ORG 100])\n"
    "  a size letter before a memory operand: B.[SI] byte, W.[SI] word, D.[SI] dword\n"
    "  labels are 'NAME:' lines or 'NAME PROC' / 'NAME DATA' / 'NAME LABEL'\n"
    "  DB, DW, DD take numbers and \"strings\"; ';' starts a comment\n"
    "Exit status: 0 assembled, 1 a failing line or file, 2 bad usage.\n";

void PrintUsage() { std::fputs("usage: morvek-asm [--listing] SOURCE\n", stderr); }

// Line n of the source as written: from its start up to its line end.
void PrintSourceLine(FILE* out, const std::vector<char>& text, const uint32_t* table, uint32_t count,
                     uint32_t n) {
  if (n == 0 || n >= count) return;
  size_t i = table[n - 1];
  while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') std::fputc(text[i++], out);
}

// The source as it is on disk, at most `size` bytes (what the compilation
// read); a file changed or removed meanwhile gives other lines or none, never
// a read outside, and is not created again.
void ReadAsWritten(const char* source, uint32_t size, std::vector<char>& text) {
  text.resize(size);
  DWORD got = 0;
  const HANDLE file = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file != INVALID_HANDLE_VALUE) {
    if (size != 0 && !ReadFile(file, text.data(), size, &got)) got = 0;
    CloseHandle(file);
  }
  text.resize(got);
}

}  // namespace

int main(int argc, char** argv) {
  const char* source = nullptr;
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return kExitOk;
    }
    if (std::strcmp(argv[i], "--listing") == 0) {
      listing = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "morvek-asm: error: unknown option %s\n", argv[i]);
      PrintUsage();
      return kExitUsage;
    } else if (source == nullptr) {
      source = argv[i];
    } else {
      std::fputs("morvek-asm: error: more than one SOURCE\n", stderr);
      PrintUsage();
      return kExitUsage;
    }
  }
  if (source == nullptr) {
    PrintUsage();
    return kExitUsage;
  }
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
  CompileSource(record);

  // The line fetch rewrites the text in place (line ends, tabs), so messages
  // and the listing read the source again as written. Only they need it: a
  // copy made up front would cost every run a megabyte of fresh pages.
  std::vector<char> written;
  if (record.state2 == 2 || listing) ReadAsWritten(source, got, written);

  if (record.state2 == 2) {
    if (record.state3 == 0) {
      char output[kSourcePathSize + 8] = {};
      FormOutputName(source, output, sizeof(output));
      std::fprintf(stderr, "%s: error: cannot write %s\n", source, output);
    } else {
      std::fprintf(stderr, "%s:%u: error: ", source, record.state3);
      PrintSourceLine(stderr, written, table, count, record.state3);
      std::fputc('\n', stderr);
    }
    return kExitFailed;
  }

  if (listing) {
    const LineOutput* outputs = static_cast<const LineOutput*>(FieldToPointer(record.lpASCIIResult));
    const uint8_t* image = static_cast<const uint8_t*>(FieldToPointer(record.lpMemHexResult));
    uint32_t offset = 0;
    for (uint32_t n = 1; n < count; ++n) {
      const LineOutput& out = outputs[n - 1];
      if (out.count == 0) continue;
      PrintSourceLine(stdout, written, table, count, n);
      // Offsets counted here, so a record can never point outside the image.
      std::printf("\t%08X\t", offset);
      for (uint32_t k = 0; k < out.count; ++k) std::printf(k == 0 ? "%02X" : " %02X", image[offset + k]);
      offset += out.count;
      std::fputc('\n', stdout);
    }
  }
  GlobalFree(block);
  return kExitOk;
}
