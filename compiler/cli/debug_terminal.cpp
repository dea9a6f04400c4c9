#include "debug_terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "debugger/console.h"

namespace {

constexpr size_t kLineRoom = 1024;  // a command line's characters; no command needs more

// One line of standard input without its line end, at most kLineRoom
// characters of it (*tooLong when there were more); false at the input's
// end. Read with stdio: iostreams would cost every run of the program their
// start-up, debugged or not.
bool ReadInputLine(std::string& line, bool* tooLong) {
  line.clear();
  *tooLong = false;
  int c = 0;
  while ((c = std::getchar()) != EOF && c != '\n') {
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

}  // namespace

int DebugWithTerminal(Machine& machine, const SourceMap& source) {
  Debugger debugger{};
  StartDebugger(debugger, machine, source);
  DebugConsole console{};
  StartConsole(console, debugger);
  // Commands from a script are shown behind the prompt, so the output reads
  // as the session did.
  const bool echo = !isatty(STDIN_FILENO);
  std::string line;
  int writeError = 0;
  while (!console.Quit) {
    std::fputs(ConsolePrompt(console), stdout);
    std::fflush(stdout);
    bool tooLong = false;
    if (!ReadInputLine(line, &tooLong)) {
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
  EndDebugger(debugger);
  if (!console.SinkFailed) return 0;
  std::fprintf(stderr, "debugger: error: cannot write the session: %s\n", std::strerror(writeError));
  return 1;
}
