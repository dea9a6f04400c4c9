#include "debug_terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/console.h"

namespace {

constexpr size_t kLineRoom = 1024;  // a command line's characters; no command needs more
constexpr int kExitUsage = 2;
constexpr int kExitCannotRead = 126;

// One line of the commands without its line end, at most kLineRoom
// characters of it (*tooLong when there were more); false at their end.
// Read with stdio: iostreams would cost every run of the program their
// start-up, debugged or not.
bool ReadCommandLine(std::FILE* commands, std::string& line, bool* tooLong) {
  line.clear();
  *tooLong = false;
  int c = 0;
  while ((c = std::getc(commands)) != EOF && c != '\n') {
    if (line.size() < kLineRoom) {
      line.push_back(static_cast<char>(c));
    } else {
      *tooLong = true;
    }
  }
  return c != EOF || !line.empty();
}

// The console's answers go out as they are made; `to` keeps the errno of a
// write that failed.
bool PutOnOutput(void* to, const char* text, size_t size) {
  if (std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0) return true;
  *static_cast<int*>(to) = errno;
  return false;
}

// The whole of `file` for the program's input, at most kInputBytes; false
// with a reason when it cannot be read or is larger.
bool ReadProgramInput(std::FILE* file, std::vector<uint8_t>& bytes, std::string* reason) {
  uint8_t piece[65536];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) {
    if (bytes.size() + got > kInputBytes) {
      *reason = "it is larger than " + std::to_string(kInputBytes) + " bytes";
      return false;
    }
    bytes.insert(bytes.end(), piece, piece + got);
  }
  if (!std::ferror(file)) return true;
  *reason = std::strerror(errno);
  return false;
}

// Opens --input and --commands; false when one cannot be (said on
// standard error), with the exit status in *status.
bool OpenSessionFiles(const RunOptions& options, std::vector<uint8_t>& input, std::FILE** commands, int* status) {
  *commands = stdin;
  if (options.input != nullptr && std::strcmp(options.input, "-") == 0 && options.commands == nullptr) {
    std::fprintf(stderr, "debugger: error: --input - takes standard input for the program, so the commands need "
                         "--commands FILE\n");
    *status = kExitUsage;
    return false;
  }
  if (options.input != nullptr) {
    const bool standard = std::strcmp(options.input, "-") == 0;
    std::FILE* file = standard ? stdin : std::fopen(options.input, "rb");
    std::string reason = file == nullptr ? std::strerror(errno) : "";
    const bool read = file != nullptr && ReadProgramInput(file, input, &reason);
    if (file != nullptr && !standard) std::fclose(file);
    if (!read) {
      std::fprintf(stderr, "debugger: error: cannot read the input %s: %s\n", options.input, reason.c_str());
      *status = kExitCannotRead;
      return false;
    }
  }
  if (options.commands != nullptr && (*commands = std::fopen(options.commands, "r")) == nullptr) {
    std::fprintf(stderr, "debugger: error: cannot read the commands %s: %s\n", options.commands,
                 std::strerror(errno));
    *status = kExitCannotRead;
    return false;
  }
  return true;
}

}  // namespace

int DebugWithTerminal(Machine& machine, const SourceMap& source, const RunOptions& options) {
  std::vector<uint8_t> input;
  std::FILE* commands = nullptr;
  int status = 0;
  if (!OpenSessionFiles(options, input, &commands, &status)) return status;
  Debugger debugger{};
  StartDebugger(debugger, machine, source);
  GiveInput(debugger, input.data(), input.size());
  DebugConsole console{};
  StartConsole(console, debugger);
  // Commands from a script are shown behind the prompt, so the output reads
  // as the session did.
  const bool echo = !isatty(fileno(commands));
  std::string line;
  int writeError = 0;
  while (!console.Quit) {
    std::fputs(ConsolePrompt(console), stdout);
    std::fflush(stdout);
    bool tooLong = false;
    if (!ReadCommandLine(commands, line, &tooLong)) {
      std::fputc('\n', stdout);
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo) std::printf("%s%s\n", line.c_str(), tooLong ? "..." : "");
    if (tooLong) {
      std::printf("Not run: a command line has at most %zu characters\n", kLineRoom);
      continue;
    }
    RunConsoleLine(console, line, ConsoleSink{PutOnOutput, &writeError});
  }
  std::fflush(stdout);
  if (commands != stdin) std::fclose(commands);
  EndDebugger(debugger);
  if (!console.SinkFailed) return 0;
  std::fprintf(stderr, "debugger: error: cannot write the session: %s\n", std::strerror(writeError));
  return 1;
}
