// B, BL and BC: breakpoints set, listed and cleared.
#include <cstdio>

#include "console_parts.h"

namespace {

std::string BreakpointText(const Debugger& debugger, size_t index) {
  const Breakpoint& breakpoint = debugger.Breakpoints[index];
  char text[64];
  std::snprintf(text, sizeof text, "%zX  %s", index,
                PlaceText(*debugger.Target, DebugPlace{breakpoint.Segment, breakpoint.Offset}).c_str());
  std::string line = text;
  if (breakpoint.Line != 0) line += "  " + LinePlace(*debugger.Source, breakpoint.Line);
  return line + "\n";
}

}  // namespace

void CommandBreakpoint(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Debugger& debugger = *console.Debug;
  const Machine& machine = *debugger.Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (word.Text.empty() || !ReadPlace(debugger, word.Text, CodeSegment(machine), &place)) return Error(out, word.At);
  const uint64_t linear = LinearOf(machine, place);
  const int32_t index =
      AddBreakpoint(debugger, Breakpoint{linear, place.Segment, place.Offset, LineAtAddress(debugger, linear)});
  if (index < 0) return Error(out, word.At);
  out += BreakpointText(debugger, static_cast<size_t>(index));
}

void CommandListBreakpoints(DebugConsole& console, ConsoleCursor&, std::string& out) {
  for (size_t i = 0; i < console.Debug->Breakpoints.size(); ++i) out += BreakpointText(*console.Debug, i);
}

void CommandClearBreakpoints(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  std::vector<Breakpoint>& breakpoints = console.Debug->Breakpoints;
  const Word word = NextWord(cursor);
  uint64_t index = 0;
  if (word.Text == "*") {
    breakpoints.clear();
  } else if (ReadHex(word.Text, 0xFF, &index) && index < breakpoints.size()) {
    breakpoints.erase(breakpoints.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    Error(out, word.At);
  }
}
