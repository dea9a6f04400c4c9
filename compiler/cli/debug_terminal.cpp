#include "debug_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "debugger/console.h"

namespace {

// One line of standard input without its line end; false at the input's end.
// Read with stdio: iostreams would cost every run of the program their
// start-up, debugged or not.
bool ReadInputLine(std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  return c != EOF || !line.empty();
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
  while (!console.Quit) {
    std::fputs(ConsolePrompt(console), stdout);
    std::fflush(stdout);
    if (!ReadInputLine(line)) {
      std::fputc('\n', stdout);
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (echo) std::printf("%s\n", line.c_str());
    std::string out;
    RunConsoleLine(console, line, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  std::fflush(stdout);
  EndDebugger(debugger);
  return 0;
}
