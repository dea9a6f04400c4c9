// T, P, G and BACK: running the program forward and back.
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "console_parts.h"

namespace {

// Runs the program forward by steps or to a place, takes it back through the history, and finds
// the instruction that last wrote a byte. Step makes its steps one at a time and shows the result
// after each, ending early when one ends in something other than kDone or when the sink has
// failed. Running forward asks IsStopped first, so a program that is over is reported and not run.
// The two commands that use the history switch the output listener off before they call the
// debugger; RunConsoleLine sets it again for the next line.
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
  // Without an address the place is still all zero; the flag passed before it tells Go whether an
  // address was given.
  const DebugEnd end = IsStopped(*console.Debug)
                           ? DebugEnd::kStopped
                           : Go(*console.Debug, !word.Text.empty(), LinearOf(machine, place));
  ShowStep(console, end, out);
}

void CommandBack(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Word word = NextWord(cursor);
  // G is no hexadecimal digit, so it cannot be mistaken for a count.
  const bool toHit = strcasecmp(word.Text.c_str(), "G") == 0;
  uint64_t count = 1;
  if (!toHit && !ReadCount(word, &count)) return Error(out, word.At);
  // The way back writes again only output from before: BACK shows none.
  console.Debug->Listener = OutputListener{};
  uint64_t undone = 0;
  const DebugEnd end = toHit ? BackToHit(*console.Debug, &undone) : DebugEnd::kDone;
  if (!toHit) undone = StepBack(*console.Debug, count);
  // Output past the point gone back to is written again when the program runs on, and would be
  // skipped if it still counted as shown. With 50 bytes shown and 30 written at that point, the
  // mark falls to 30.
  ForgetShownOutput(console);
  // For the way to a hit, kDone means that none was found.
  if (toHit && end == DebugEnd::kDone) {
    char text[96];
    std::snprintf(text, sizeof text, "No breakpoint or watchpoint was hit in the history (from step %llX on)\n",
                  static_cast<unsigned long long>(OldestStep(console.Debug->History)));
    out += text;
  }
  if (toHit) ShowEnd(*console.Debug, end, out);
  // Fewer steps may be kept than were asked for: BACK 8 with 5 in the history goes back 5 and says
  // so.
  if (!toHit && undone < count) SayHistoryEnds(undone, out);
  ShowRegisters(*console.Debug, false, out);
}

void CommandWho(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Debugger& debugger = *console.Debug;
  const Machine& machine = *debugger.Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (word.Text.empty() || !ReadPlace(debugger, word.Text, DataSegment(machine), &place)) return Error(out, word.At);
  console.Debug->Listener = OutputListener{};
  // step is the machine's count just after the writer, one more than the writer's own number. With
  // step 5 and the machine at 9, the writer is instruction 4, and BACK 5 leads from 9 to it.
  uint64_t step = 0, instruction = 0;
  char text[128];
  if (!LastWriter(debugger, LinearOf(machine, place), &step, &instruction)) {
    std::snprintf(text, sizeof text, "No write to %s in the history (from step %llX on)\n",
                  PlaceText(machine, place).c_str(), static_cast<unsigned long long>(OldestStep(debugger.History)));
    out += text;
    return;
  }
  // Instructions count from 0; BACK n goes back to just before the writer.
  std::snprintf(text, sizeof text, "%s was last written by instruction %llX (BACK %llX goes to it):\n",
                PlaceText(machine, place).c_str(), static_cast<unsigned long long>(step - 1),
                static_cast<unsigned long long>(machine.Steps - step + 1));
  out += text;
  uint32_t lastLine = 0;
  // LastWriter gives the instruction's linear address, which is turned back into a segment and
  // offset for showing.
  ShowInstruction(debugger, PlaceOfLinear(machine, instruction, CodeSegment(machine)), &lastLine, out);
}
