// B, BW, BR, BL and BC: breakpoints and watchpoints set (with a condition
// after IF), listed and cleared.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "console_parts.h"

namespace {

// Turns the arguments of the breakpoint and watchpoint commands into entries of the debugger's two
// lists, and prints or erases those entries. Setting one reads the line word by word through the
// cursor: the place first, for a watchpoint then a length, and last IF with a condition. The entry
// is added only after the line has been read to its end, so a mistake in it leaves the lists as
// they were. The answer to setting one comes from the same functions as the listing, and the
// number shown is the entry's position in its list, which clearing takes.
constexpr uint64_t kMostWatched = 0x10000;  // bytes one watchpoint covers

std::string ConditionText(const BreakCondition& condition) {
  return condition.Present ? "  IF " + condition.Text : "";
}

std::string BreakpointText(const Debugger& debugger, size_t index) {
  const Breakpoint& breakpoint = debugger.Breakpoints[index];
  char text[64];
  // The index is printed in hexadecimal because clearing reads it so: the eleventh breakpoint,
  // index 10, is shown as A.
  std::snprintf(text, sizeof text, "%zX  %s", index,
                PlaceText(*debugger.Target, DebugPlace{breakpoint.Segment, breakpoint.Offset}).c_str());
  std::string line = text;
  if (breakpoint.Line != 0) line += "  " + LinePlace(*debugger.Source, breakpoint.Line);
  return line + ConditionText(breakpoint.Condition) + "\n";
}

std::string WatchpointText(const Debugger& debugger, size_t index) {
  const Watchpoint& watch = debugger.Watchpoints[index];
  char text[96];
  // Both lists count from 0, so the W keeps them apart: 0 is the first breakpoint, W0 the first
  // watchpoint.
  std::snprintf(text, sizeof text, "W%zX  %s  L%X %s", index,
                PlaceText(*debugger.Target, DebugPlace{watch.Segment, watch.Offset}).c_str(), watch.Size,
                watch.Access == kAccessRead ? "read" : "written");
  std::string line = text;
  if (!watch.Name.empty()) line += "  (" + watch.Name + ")";
  return line + ConditionText(watch.Condition) + "\n";
}

// The rest of the line: nothing, or IF and a condition. False (with the
// error said) when it is something else.
bool ReadIf(const Debugger& debugger, ConsoleCursor& cursor, BreakCondition* condition, std::string& out) {
  const Word word = NextWord(cursor);
  if (word.Text.empty()) return true;
  if (strcasecmp(word.Text.c_str(), "IF") != 0) {
    Error(out, word.At);
    return false;
  }
  // The condition takes the whole rest of the line, so a length has to come before IF.
  const Word text = RestOfLine(cursor);
  size_t errorAt = 0;
  if (ReadCondition(text.Text, *debugger.Source, condition, &errorAt)) return true;
  // errorAt counts from the start of the condition, the mark from the start of the line: a
  // condition that begins at 10 with its error at 3 is marked at 13.
  Error(out, text.At + errorAt);
  return false;
}

// BW and BR: addr, an optional length, an optional condition.
void Watch(DebugConsole& console, ConsoleCursor& cursor, uint32_t access, std::string& out) {
  Debugger& debugger = *console.Debug;
  const Machine& machine = *debugger.Target;
  const Word at = NextWord(cursor);
  DebugPlace place{};
  if (at.Text.empty() || !ReadPlace(debugger, at.Text, DataSegment(machine), &place)) return Error(out, at.At);
  // The size of 1 stands when the line gives no length.
  Watchpoint watch{LinearOf(machine, place), place.Segment, place.Offset, 1, access, "", {}};
  uint32_t address = 0;
  // Only a place given as a label gets a name, kept in capitals; for other places it stays empty
  // and the listing leaves it out.
  if (LabelAddress(*debugger.Source, at.Text, &address)) {
    for (const char c : at.Text) watch.Name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // A copy of the cursor looks at the next word, which may be a length or already IF. In "BW 200 4
  // IF CX=3" the 4 is used up; in "BW 200 IF CX=3" the real cursor stays before IF, where ReadIf
  // expects it.
  ConsoleCursor rest{cursor.Line, cursor.At};
  const Word length = NextWord(rest);
  if (!length.Text.empty() && strcasecmp(length.Text.c_str(), "IF") != 0) {
    if (!ReadLength(length.Text, kMostWatched, &watch.Size)) return Error(out, length.At);
    // The cursor holds a reference and cannot be assigned as a whole, so just its position is
    // taken over.
    cursor.At = rest.At;
  }
  if (!ReadIf(debugger, cursor, &watch.Condition, out)) return;
  const int32_t index = AddWatchpoint(debugger, watch);
  if (index < 0) return Error(out, at.At);
  out += WatchpointText(debugger, static_cast<size_t>(index));
}

}  // namespace

void CommandBreakpoint(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Debugger& debugger = *console.Debug;
  const Machine& machine = *debugger.Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (word.Text.empty() || !ReadPlace(debugger, word.Text, CodeSegment(machine), &place)) return Error(out, word.At);
  const uint64_t linear = LinearOf(machine, place);
  // The source line is looked up once, here, and kept in the entry for later listings.
  Breakpoint breakpoint{linear, place.Segment, place.Offset, LineAtAddress(debugger, linear), {}};
  if (!ReadIf(debugger, cursor, &breakpoint.Condition, out)) return;
  const int32_t index = AddBreakpoint(debugger, breakpoint);
  // A negative index means that no entry was made; the place on the line gets the mark.
  if (index < 0) return Error(out, word.At);
  out += BreakpointText(debugger, static_cast<size_t>(index));
}

void CommandWriteWatch(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Watch(console, cursor, kAccessWrite, out);
}

void CommandReadWatch(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Watch(console, cursor, kAccessRead, out);
}

void CommandListBreakpoints(DebugConsole& console, ConsoleCursor&, std::string& out) {
  for (size_t i = 0; i < console.Debug->Breakpoints.size(); ++i) out += BreakpointText(*console.Debug, i);
  for (size_t i = 0; i < console.Debug->Watchpoints.size(); ++i) out += WatchpointText(*console.Debug, i);
}

void CommandClearBreakpoints(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  std::vector<Breakpoint>& breakpoints = console.Debug->Breakpoints;
  std::vector<Watchpoint>& watchpoints = console.Debug->Watchpoints;
  const Word word = NextWord(cursor);
  // W is no hexadecimal digit, so a first letter W can only mean a watchpoint.
  const bool watch = !word.Text.empty() && (word.Text[0] == 'W' || word.Text[0] == 'w');
  uint64_t index = 0;
  if (word.Text == "*") {
    breakpoints.clear();
    watchpoints.clear();
  } else if (!watch && ReadHex(word.Text, 0xFF, &index) && index < breakpoints.size()) {
    // Later entries move down by one: after clearing 1 out of 0, 1 and 2, the old 2 is listed as
    // 1.
    breakpoints.erase(breakpoints.begin() + static_cast<std::ptrdiff_t>(index));
  } else if (watch && ReadHex(word.Text.substr(1), 0xFF, &index) && index < watchpoints.size()) {
    watchpoints.erase(watchpoints.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    Error(out, word.At);
  }
}
