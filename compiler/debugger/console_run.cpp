// T, P, G and BACK: running the program forward and back.
#include <algorithm>

#include "console_parts.h"

namespace {

void Step(DebugConsole& console, ConsoleCursor& cursor, bool over, std::string& out) {
  const Word word = NextWord(cursor);
  uint64_t count = 1;
  if (!ReadCount(word, &count)) return Error(out, word.At);
  for (uint64_t i = 0; i < count; ++i) {
    const DebugEnd end = IsStopped(*console.Debug) ? DebugEnd::kStopped
                         : over                    ? StepOver(*console.Debug)
                                                   : StepInto(*console.Debug, 1);
    ShowStep(console, end, out);
    if (end != DebugEnd::kDone || console.SinkFailed) return;
  }
}

}  // namespace

void CommandTrace(DebugConsole& console, ConsoleCursor& cursor, std::string& out) { Step(console, cursor, false, out); }

void CommandProceed(DebugConsole& console, ConsoleCursor& cursor, std::string& out) { Step(console, cursor, true, out); }

void CommandGo(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (!word.Text.empty() && !ReadPlace(*console.Debug, word.Text, CodeSegment(machine), &place)) {
    return Error(out, word.At);
  }
  const DebugEnd end = IsStopped(*console.Debug)
                           ? DebugEnd::kStopped
                           : Go(*console.Debug, !word.Text.empty(), LinearOf(machine, place));
  ShowStep(console, end, out);
}

void CommandBack(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Word word = NextWord(cursor);
  uint64_t count = 1;
  if (!ReadCount(word, &count)) return Error(out, word.At);
  // The way back writes again only output from before: BACK shows none.
  console.Debug->Listener = OutputListener{};
  const uint64_t undone = StepBack(*console.Debug, count);
  ForgetShownOutput(console);
  if (undone < count) SayHistoryEnds(undone, out);
  ShowRegisters(*console.Debug, false, out);
}
