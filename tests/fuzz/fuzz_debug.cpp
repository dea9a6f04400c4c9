/*
 * Feeds a script to the debugger's console line by line, through a debugger and console that live
 * only for the call, around a machine the caller loads and frees.
 */
#include "fuzz_debug.h"

#include <string>

#include "debugger/console.h"
#include "debugger/debugger.h"

namespace {

constexpr int kScriptLines = 16;

// The answers are of no interest, only that they can be made.
bool Discard(void*, const char*, size_t) { return true; }

}  // namespace

void RunDebugScript(Machine& machine, const SourceMap& source, std::string_view commands) {
  Debugger debugger{};
  StartDebugger(debugger, machine, source);
  DebugConsole console{};
  StartConsole(console, debugger);
  const ConsoleSink sink{Discard, nullptr};
  for (int n = 0; n < kScriptLines && !console.Quit && !commands.empty(); ++n) {
    // The last line may lack its newline: find then gives npos and substr takes the rest. Blank
    // lines count towards the limit.
    const size_t end = commands.find('\n');
    const std::string line(commands.substr(0, end));
    commands = end == std::string_view::npos ? std::string_view() : commands.substr(end + 1);
    RunConsoleLine(console, line, sink);
  }
  EndDebugger(debugger);
}
