// morvek-run: runs a prebuilt .com or .exe program as DOS runs it (an .exe
// known by its MZ signature, whatever its name), or a boot sector or disk
// image as a BIOS boots it, on the machine.
//   morvek-run [OPTIONS] PROGRAM [ARGS...]
//   morvek-run --boot [OPTIONS] IMAGE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debug_terminal.h"
#include "debugger/debugger.h"
#include "machine/machine.h"
#include "platform/memory.h"
#include "run_options.h"
#include "runner.h"

namespace {

constexpr int kExitUsage = 2;
// Returned when nothing could be run: an unreadable image, an unusable run folder, a malformed
// #!flat32 line or a bad .exe header.
constexpr int kExitCannotStart = 126;
constexpr size_t kLargestImage = size_t{512} << 20;  // a hard disk image of 1024 cylinders

// Ends without a newline, so each place that prints it adds one.
const char kUsage[] =
    "usage: morvek-run [--debug] [--trace] [--steps N] [--max-written N]\n"
    "                  [--time-limit SECONDS] [--dir DIR] [--screen] [--mhz N]\n"
    "                  [--clock TIME] [--window] [--screenshot FILE] PROGRAM [ARGS...]\n"
    "       morvek-run --flat32 [OPTIONS] PROGRAM\n"
    "       morvek-run --boot [--trace] [--steps N] [--time-limit SECONDS] [--screen]\n"
    "                  [--mhz N] [--clock TIME] [--window] [--screenshot FILE] IMAGE";

const char kHelp[] =
    "Runs PROGRAM as DOS runs it, an .exe when it begins with MZ, else a .com\n"
    "(ARGS are its command tail at 80h), or with --boot a boot sector or disk\n"
    "image as a BIOS boots it (sector 0 at 0000:7C00, DL 00 for a floppy-sized\n"
    "image, 80 otherwise). Its output goes to standard output, its keys come\n"
    "from standard input (an LF is the Enter key, CR; handle 0 reads a file or\n"
    "pipe as its bytes are). With --flat32, or when its first line is\n"
    "\"#!flat32 [ORIGIN]\", PROGRAM is a flat 32-bit image run in protected mode at\n"
    "00400000 (or ORIGIN, hexadecimal), as morvek-asm --run runs [BITS 32] code.\n";

const char kServices[] =
    "Services:\n"
    "  INT 21h AH=00 01 02 06 07 08 09 0A 0B 0C 19 1A 25 2A 2C 2F 30 35 3C 3D 3E 3F\n"
    "          40 41 42 44(AL=00) 47 48 49 4A 4C 4E 4F 62; INT 20h\n"
    "  INT 10h AH=00 02 03 06 07 08 09 0A 0E 0F 13 (80x25 text at B800:0000)\n"
    "  INT 16h AH=00 01 02; INT 1Ah AH=00; INT 11h; INT 12h\n"
    "  INT 13h AH=00 02 03 08 41 42 43 (--boot; writes stay in memory)\n"
    "Exit status: the program's own exit code; 125 when it stopped for another\n"
    "reason (said on standard error); 126 when it could not be read or its .exe\n"
    "header does not fit the file; 2 bad usage.\n";

// The whole file; false with errno set. A file that says it is too large is
// refused before a byte is read.
bool ReadImage(const char* name, std::vector<uint8_t>& bytes) {
  const int file = open(name, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  // Only a regular file's st_size is worth testing here. A pipe or device, or a file whose fstat
  // fails, is held to the limit by the loop below.
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kLargestImage) {
    close(file);
    errno = EFBIG;
    return false;
  }
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = read(file, chunk, sizeof chunk);
    // A signal that came before any byte is no failure, so the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    // The limit is tested on the bytes really read, before they are appended, so a pipe or a file
    // that grows meanwhile cannot pass it either. Exactly 512 MiB is accepted; one byte more ends
    // the loop with EFBIG.
    if (got <= 0 || bytes.size() + static_cast<size_t>(got) > kLargestImage) {
      // The error is kept aside because close may change errno. Only the end of the file, got ==
      // 0, returns true, and the EFBIG left in errno then means nothing.
      const int lost = got < 0 ? errno : EFBIG;
      close(file);
      errno = lost;
      return got == 0;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

// Returns the exit status so that main can report and leave in one statement. A null `argument`
// adds nothing to `what`.
int Usage(const char* what, const char* argument) {
  std::fprintf(stderr, "morvek-run: error: %s%s\n%s\n", what, argument ? argument : "", kUsage);
  return kExitUsage;
}

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

}  // namespace

int main(int argc, char** argv) {
  EndOnOutOfMemory("morvek-run");
  RunOptions options{};
  bool flat32 = false;
  int i = 1;
  // Options end at the first word without a leading '-', at a lone "-", which counts as PROGRAM,
  // or after "--". Words behind PROGRAM are its own: in `morvek-run --trace a.com --steps 5`,
  // --steps goes to a.com.
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argument, "--help") == 0) {
      std::printf("%s\n%s", kUsage, kHelp);
      std::fputs(kRunOptionsHelp, stdout);
      std::fputs(kHistoryHelp, stdout);
      std::fputs(kServices, stdout);
      return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
      std::printf("morvek-run %s\n", MORVEK_VERSION);
      return 0;
    }
    if (std::strcmp(argument, "--flat32") == 0) {
      flat32 = true;
      continue;
    }
    const char* value = nullptr;
    // ReadRunOption leaves i on the last word it took and the loop's ++i steps past it: with
    // --steps at 1 and its count at 2, i becomes 2, then 3.
    const RunOptionFault fault = ReadRunOption(argc, argv, &i, options, &value);
    if (fault == RunOptionFault::kNotRunOption) return Usage("unknown option ", argument);
    if (fault != RunOptionFault::kNone) {
      std::fputs("morvek-run: error: ", stderr);
      PrintRunOptionFault(fault, value);
      std::fprintf(stderr, "\n%s\n", kUsage);
      return kExitUsage;
    }
  }
  if (i >= argc) return Usage(options.boot ? "no IMAGE given" : "no PROGRAM given", nullptr);
  const char* name = argv[i];
  char** arguments = argv + i + 1;
  const int argumentCount = argc - i - 1;
  // Judged after the loop, so the order of the two options does not matter.
  if (options.boot && flat32) return Usage("--boot and --flat32 exclude each other", nullptr);
  if (options.boot && argumentCount > 0) return Usage("a boot image takes no arguments: ", arguments[0]);
  if (!FitsCommandTail(arguments, argumentCount)) return Usage("the arguments are longer than a command tail", nullptr);

  std::vector<uint8_t> image;
  if (!ReadImage(name, image)) {
    std::fprintf(stderr, "%s: error: cannot read %s: %s\n", name, name, std::strerror(errno));
    return kExitCannotStart;
  }
  const char* folder = options.folder ? options.folder : ".";
  // Opened only to learn, before the machine is loaded, whether the folder can be used;
  // O_DIRECTORY makes a plain file fail here.
  const int probe = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) {
    std::fprintf(stderr, "%s: error: cannot use %s as the run folder: %s\n", name, folder, std::strerror(errno));
    return kExitCannotStart;
  }
  close(probe);

  // The program record takes plain pointers into `tail` and `image`, so both must outlive its use.
  const std::string tail = JoinArguments(arguments, argumentCount);
  MachineProgram program{};
  program.Image = image.data();
  program.Size = image.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(image.size());
  program.Kind = options.boot ? ProgramKind::kBoot : DosProgramKind(program.Image, program.Size);
  program.Origin = 0x100;
  uint32_t origin = kFlat32Origin, start = 0;
  // The marker is looked for without --flat32 too, so a malformed one stops a plain run as well. A
  // boot image is not searched.
  const int32_t marker = options.boot ? kNoFlatMarker : ReadFlatMarker(program.Image, program.Size, &origin, &start);
  if (marker == kBadFlatMarker) {
    std::fprintf(stderr, "%s: error: cannot run %s: its first line #!flat32 gives no origin in hexadecimal\n", name,
                 name);
    return kExitCannotStart;
  }
  if (flat32 || marker == kFlatMarker) {
    // This cannot be checked with the other usage rules above, because a marker is known only once
    // the image is read.
    if (argumentCount > 0) return Usage("a flat 32-bit program takes no arguments: ", arguments[0]);
    program.Kind = ProgramKind::kFlat32;
    program.Origin = origin;
    // Image and Size move together so that the end stays in place: with start 16, 4096 bytes
    // become the 4080 from byte 16 on.
    program.Image += start;
    program.Size -= start;
  }
  ApplyRunOptions(options, program);
  program.CommandTail = tail.c_str();
  program.Name = name;
  program.Folder = folder;
  Machine& machine = gMachine;
  LoadMachine(machine, program);
  // A bad header shows as a stop right after loading, so it is caught before the run and gives
  // 126. The machine is freed on this path too.
  if (machine.Stop.Kind == StopKind::kBadExeHeader) {
    char reason[160] = {};
    FormatMachineStop(machine.Stop, reason, sizeof reason);
    std::fprintf(stderr, "%s: error: cannot run %s: %s\n", name, name, reason);
    FreeMachine(machine);
    return kExitCannotStart;
  }
  // A prebuilt program comes without source lines: the debugger gets an empty map, the runner
  // none.
  const int status =
      options.debug ? DebugWithTerminal(machine, SourceMap{}, options) : RunWithTerminal(machine, name, options, nullptr);
  FreeMachine(machine);
  return status;
}
