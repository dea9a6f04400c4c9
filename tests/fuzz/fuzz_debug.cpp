#include "fuzz_debug.h"

#include <string>

#include "debugger/console.h"
#include "debugger/debugger.h"

namespace {

constexpr int kScriptLines = 16;

}  // namespace

void RunDebugScript(Machine& machine, const SourceMap& source, std::string_view commands) {
  Debugger debugger{};
  StartDebugger(debugger, machine, source);
  DebugConsole console{};
  StartConsole(console, debugger);
  std::string out;
  for (int n = 0; n < kScriptLines && !console.Quit && !commands.empty(); ++n) {
    const size_t end = commands.find('\n');
    const std::string line(commands.substr(0, end));
    commands = end == std::string_view::npos ? std::string_view() : commands.substr(end + 1);
    RunConsoleLine(console, line, out);
    out.clear();
  }
  EndDebugger(debugger);
}
