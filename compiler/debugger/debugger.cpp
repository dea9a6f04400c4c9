/*
 * Runs the target machine on behalf of a debugger and keeps the record that lets it go back.
 * Stepping and going first choose what pauses the machine through Arm, then call RunDebugged,
 * which runs it in stretches, collects output, takes checkpoints and filters out pauses whose
 * condition fails. Going back restores a checkpoint, cuts the output to match and runs forward
 * again to the wanted step. The Debugger struct carries the state all of this shares, and
 * StartDebugger must fill it before anything else is called.
 */
#include "debugger/debugger.h"

#include "run_parts.h"

#include <algorithm>

#include "machine/disassembly.h"

namespace {

// Hands `bytes` to the listener and keeps the newest OutputRoom bytes of
// the output. The oldest go a quarter of the room at a time, so a program
// that writes on and on moves each byte only a few times.
void KeepOutput(Debugger& debugger, const uint8_t* bytes, uint32_t size) {
  // With a room of 100, 90 bytes kept and 20 new ones, the excess is 10 but a quarter of the room
  // is 25, so 25 go and 85 remain.
  if (size == 0) return;
  const char* text = reinterpret_cast<const char*>(bytes);
  const OutputListener& listener = debugger.Listener;
  // The listener is called before the bytes are stored, so OutputWritten is still the position of
  // the first new byte. After a step back the same positions are heard again as the run is
  // repeated.
  if (listener.Heard != nullptr) listener.Heard(listener.To, OutputWritten(debugger), text, size);
  std::vector<char>& kept = debugger.Output;
  const uint64_t room = debugger.OutputRoom;
  // The new bytes alone fill the room: whatever was kept goes, along with the head of the new
  // text.
  if (size >= room) {
    debugger.OutputDropped += kept.size() + size - room;
    kept.assign(text + size - room, text + size);
    return;
  }
  if (kept.size() + size > room) {
    const uint64_t drop = std::min<uint64_t>(kept.size(), std::max(kept.size() + size - room, room / 4));
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(drop));
    debugger.OutputDropped += drop;
  }
  // The room at once, never grown by copying: that would take it one and a
  // half times for a while (pages not written cost no memory).
  if (kept.capacity() < room) kept.reserve(room);
  kept.insert(kept.end(), text, text + size);
}

// The program's output since the last look, into the debugger's record.
void CollectOutput(Debugger& debugger) {
  for (MachineOutput* out : {&debugger.Target->Output, &debugger.Target->ErrorOutput}) {
    KeepOutput(debugger, out->Bytes, out->Count);
    // Emptying the machine's buffer here keeps the next look from taking the same bytes twice.
    out->Count = 0;
  }
}

}  // namespace

// Makes OutputWritten return the given position again. With 100 bytes dropped and 50 kept, cutting
// to 120 keeps 20; cutting to 80 keeps nothing and sets the dropped count to 80. The minimum
// prevents a later position from padding the output with zeros.
void CutOutput(Debugger& debugger, uint64_t written) {
  if (written < debugger.OutputDropped) {
    debugger.Output.clear();
    debugger.OutputDropped = written;
    return;
  }
  debugger.Output.resize(std::min<uint64_t>(written - debugger.OutputDropped, debugger.Output.size()));
}

// Replaces whatever was armed before. An extra place of 0 means none. Watches are armed in the
// order of debugger.Watchpoints, and PauseCounts relies on this to turn a hit's number back into
// its watchpoint. The extra place takes a slot beyond the debugger's own breakpoints.
void Arm(Debugger& debugger, bool withOwn, uint64_t extra, bool noting) {
  Machine& machine = *debugger.Target;
  machine.BreakpointCount = 0;
  machine.WatchCount = 0;
  if (withOwn) {
    for (const Breakpoint& breakpoint : debugger.Breakpoints) {
      machine.Breakpoints[machine.BreakpointCount++] = breakpoint.Linear;
    }
    for (const Watchpoint& watchpoint : debugger.Watchpoints) {
      // A watch with a condition must really pause, since its condition is tested against the
      // machine as it stands at the hit.
      const uint32_t onlyNote = noting && !watchpoint.Condition.Present;
      machine.Watches[machine.WatchCount++] =
          MachineWatch{watchpoint.Linear, watchpoint.Size, watchpoint.Access, onlyNote, 0};
    }
  }
  if (extra != 0) machine.Breakpoints[machine.BreakpointCount++] = extra;
  debugger.ArmedPlace = extra;
}

namespace {

// A pause before the next instruction counts at the place asked for, or at
// a breakpoint there whose condition holds.
bool BreakpointCounts(const Debugger& debugger) {
  const uint64_t at = NextInstructionAddress(*debugger.Target);
  if (debugger.ArmedPlace != 0 && at == debugger.ArmedPlace) return true;
  for (const Breakpoint& breakpoint : debugger.Breakpoints) {
    if (breakpoint.Linear == at && ConditionHolds(breakpoint.Condition, *debugger.Target)) return true;
  }
  return false;
}

bool IsArmed(const Machine& machine, uint64_t linear) {
  for (int32_t i = 0; i < machine.BreakpointCount; ++i) {
    if (machine.Breakpoints[i] == linear) return true;
  }
  return false;
}

}  // namespace

// Returns when the budget is spent, the machine stops, input is needed or a pause counts. A pause
// whose condition fails just starts the next stretch. The end is start plus budget, so callers who
// want no limit pass the largest number less the current steps, which keeps the sum from wrapping.
int32_t RunDebugged(Debugger& debugger, uint64_t budget, bool recorded) {
  Machine& machine = *debugger.Target;
  const uint64_t start = machine.Steps;
  const uint64_t end = start + budget;
  for (;;) {
    const uint64_t lastCheckpoint =
        debugger.History.Checkpoints.empty() ? 0 : debugger.History.Checkpoints.back().Steps;
    const uint64_t nextCheckpoint = recorded ? lastCheckpoint + kCheckpointSteps : end;
    // A stretch also ends where more input was given, so a replay sees it
    // come at that step.
    const uint64_t nextInput = ShowInputAtStep(debugger);
    // A checkpoint may be overdue, for instance when taking one failed; the step added here still
    // lets the machine move on by one instruction instead of running an empty stretch for ever.
    const uint64_t stretchEnd = std::min({end, std::max(nextCheckpoint, machine.Steps + 1), nextInput});
    const int32_t result = RunMachine(machine, stretchEnd - machine.Steps, 0, 0);
    if (recorded) {
      CatchUp(debugger);
    } else {
      // An unrecorded run repeats instructions whose output is already in the record, so what it
      // writes is thrown away.
      machine.Output.Count = machine.ErrorOutput.Count = 0;
    }
    if (result == kRunStopped) return result;
    // Pauses are tested before the budget, so one that falls on the last step is reported as a
    // pause.
    if ((result == kRunAtBreakpoint || result == kRunWatched) && PauseCounts(debugger, result)) return result;
    // When OnlyLooking is set the program is not held up: it is told there is no input now and the
    // loop goes on.
    if (result == kRunNeedsInput && !machine.Console.OnlyLooking) return result;
    if (result == kRunNeedsInput) NoMachineInputNow(machine);
    if (machine.Steps >= end) return kRunBudgetUsed;
    // A stretch that ended at a checkpoint (or at a watch whose condition
    // failed) ended before a breakpoint the next one would pass over,
    // having run none yet.
    if (result != kRunAtBreakpoint && machine.Steps > start && IsArmed(machine, NextInstructionAddress(machine)) &&
        BreakpointCounts(debugger)) {
      return kRunAtBreakpoint;
    }
  }
}

namespace {

// A spent budget falls through to kDone, which is how a plain step ends.
DebugEnd EndOf(int32_t result) {
  if (result == kRunStopped) return DebugEnd::kStopped;
  if (result == kRunWatched) return DebugEnd::kWatchpoint;
  if (result == kRunNeedsInput) return DebugEnd::kWaitingForInput;
  return result == kRunAtBreakpoint ? DebugEnd::kBreakpoint : DebugEnd::kDone;
}

// Whether the instruction is one that P completes whole: a CALL, an INT, a
// LOOP or a string instruction with a REP prefix.
bool IsSteppedOver(const uint8_t* bytes, uint32_t count) {
  bool repeated = false;
  uint32_t i = 0;
  while (i < count && IsInstructionPrefix(bytes[i])) repeated = repeated || bytes[i] == 0xF2 || bytes[i] == 0xF3, ++i;
  if (i >= count) return false;
  const uint8_t opcode = bytes[i];
  // Bits 3 to 5 of the byte after the opcode tell the forms of FF apart: 2 is a near CALL and 3 a
  // far one. For FF D0, D0h shifted right by 3 is 1Ah, whose low three bits are 2.
  const uint8_t reg = i + 1 < count ? static_cast<uint8_t>((bytes[i + 1] >> 3) & 7) : 0;
  // The gap at A8h and A9h is deliberate: those are TEST, not string instructions.
  const bool isString = (opcode >= 0xA4 && opcode <= 0xA7) || (opcode >= 0xAA && opcode <= 0xAF) ||
                        (opcode >= 0x6C && opcode <= 0x6F);
  return opcode == 0xE8 || opcode == 0x9A || (opcode == 0xFF && (reg == 2 || reg == 3)) || opcode == 0xCD ||
         opcode == 0xCC || opcode == 0xCE || (opcode >= 0xE0 && opcode <= 0xE2) || (repeated && isString);
}

}  // namespace

// The figures are plain text, so a change to kHistorySteps, kHistoryBytes or kOutputBytes has to
// be repeated here.
const char kHistoryHelp[] =
    "BACK undoes at least the last 131072 instructions; the history takes two copies\n"
    "of the program's memory (1 MiB for a DOS program) and at most 64 MiB of\n"
    "changes besides; of the program's output the newest 64 MiB are kept.\n";

// Keeps pointers to the machine and the source map, so both must outlive the debugger's use. The
// history is not cleared here; it should be empty, as EndDebugger leaves it, so that the
// checkpoint taken last becomes its base.
void StartDebugger(Debugger& debugger, Machine& machine, const SourceMap& source) {
  debugger.Target = &machine;
  debugger.Source = &source;
  debugger.Breakpoints.clear();
  debugger.Watchpoints.clear();
  debugger.ArmedPlace = 0;
  debugger.Output.clear();
  debugger.OutputDropped = 0;
  debugger.OutputRoom = kOutputBytes;
  debugger.Listener = OutputListener{};
  debugger.Input.clear();
  debugger.InputGrants.clear();
  TakeCheckpoint(debugger.History, machine, 0, false);
}

void EndDebugger(Debugger& debugger) { FreeHistory(debugger.History); }

// Nothing is armed, so the debugger's own breakpoints don't cut a counted step short.
DebugEnd StepInto(Debugger& debugger, uint64_t count) {
  Arm(debugger, false, 0, false);
  return EndOf(RunDebugged(debugger, count, true));
}

// Runs to the address just after the instruction: a three-byte CALL at 100h pauses at 103h. The
// debugger's breakpoints stay armed, so one inside the called code still pauses there.
DebugEnd StepOver(Debugger& debugger) {
  Machine& machine = *debugger.Target;
  const uint64_t at = NextInstructionAddress(machine);
  uint8_t bytes[16] = {};
  const uint32_t count = ReadMachineCode(machine, at, bytes);
  char text[96] = {};
  const int32_t length = DisassembleInstruction(bytes, count, machine.Bits, at, text, sizeof text);
  // Bytes that can't be disassembled give no address to run to, so they are stepped into as well.
  if (length <= 0 || !IsSteppedOver(bytes, static_cast<uint32_t>(length))) return StepInto(debugger, 1);
  Arm(debugger, true, at + static_cast<uint32_t>(length), false);
  const int32_t result = RunDebugged(debugger, ~uint64_t{0} - machine.Steps, true);
  if (result == kRunAtBreakpoint && NextInstructionAddress(machine) == at + static_cast<uint32_t>(length)) {
    return BreakpointHere(debugger) >= 0 ? DebugEnd::kBreakpoint : DebugEnd::kDone;
  }
  return EndOf(result);
}

DebugEnd Go(Debugger& debugger, bool hasPlace, uint64_t place) {
  Machine& machine = *debugger.Target;
  Arm(debugger, true, hasPlace ? place : 0, false);
  const int32_t result = RunDebugged(debugger, ~uint64_t{0} - machine.Steps, true);
  if (result == kRunAtBreakpoint && hasPlace && NextInstructionAddress(machine) == place) {
    // Arriving at the place asked for is a plain end, unless a breakpoint of the debugger's own
    // stands there too.
    return BreakpointHere(debugger) >= 0 ? DebugEnd::kBreakpoint : DebugEnd::kDone;
  }
  return EndOf(result);
}

// Restoring drops the checkpoints after the target, and the output is cut to that checkpoint's
// size before the rerun adds to it again; in another order output would be doubled or lost. The
// rerun is recorded with nothing armed, so no breakpoint halts it early. A target older than the
// history changes nothing.
void GoToStep(Debugger& debugger, uint64_t target) {
  Machine& machine = *debugger.Target;
  uint64_t outputSize = 0;
  if (!RestoreCheckpoint(debugger.History, machine, target, &outputSize)) return;
  CutOutput(debugger, outputSize);
  Arm(debugger, false, 0, false);
  if (machine.Steps < target) RunDebugged(debugger, target - machine.Steps, true);
}

uint64_t StepBack(Debugger& debugger, uint64_t count) {
  Machine& machine = *debugger.Target;
  const uint64_t now = machine.Steps;
  const uint64_t oldest = OldestStep(debugger.History);
  // Going back is limited to the oldest step held. At step 100 with the oldest at 40, a count of
  // 80 is cut to 60 and the target is 40. The inner minimum keeps the subtraction from wrapping.
  const uint64_t target = now - std::min(count, now - std::min(now, oldest));
  if (target == now) return 0;
  GoToStep(debugger, target);
  return now - machine.Steps;
}

void ArmBreakpoints(Debugger& debugger) { Arm(debugger, true, 0, false); }

// Output is collected first, so that the size stored in the checkpoint includes it. A stopped
// machine gets no checkpoint.
void CatchUp(Debugger& debugger) {
  CollectOutput(debugger);
  Machine& machine = *debugger.Target;
  const uint64_t last = debugger.History.Checkpoints.empty() ? 0 : debugger.History.Checkpoints.back().Steps;
  if (machine.Steps >= last + kCheckpointSteps && machine.Stop.Kind == StopKind::kNone) {
    TakeCheckpoint(debugger.History, machine, OutputWritten(debugger), false);
  }
}

// The edit is marked because running forward from an earlier checkpoint would not reproduce it.
void NoteEdit(Debugger& debugger) {
  TakeCheckpoint(debugger.History, *debugger.Target, OutputWritten(debugger), true);
}

uint64_t OutputWritten(const Debugger& debugger) { return debugger.OutputDropped + debugger.Output.size(); }

int32_t BreakpointHere(const Debugger& debugger) {
  const uint64_t at = NextInstructionAddress(*debugger.Target);
  for (size_t i = 0; i < debugger.Breakpoints.size(); ++i) {
    if (debugger.Breakpoints[i].Linear == at) return static_cast<int32_t>(i);
  }
  return -1;
}

// A breakpoint already at the address keeps its index and takes the new condition, even when the
// list is full. Otherwise a full list gives -1.
int32_t AddBreakpoint(Debugger& debugger, const Breakpoint& breakpoint) {
  for (size_t i = 0; i < debugger.Breakpoints.size(); ++i) {
    if (debugger.Breakpoints[i].Linear != breakpoint.Linear) continue;
    debugger.Breakpoints[i].Condition = breakpoint.Condition;
    return static_cast<int32_t>(i);
  }
  if (debugger.Breakpoints.size() >= static_cast<size_t>(kMaxBreakpoints)) return -1;
  debugger.Breakpoints.push_back(breakpoint);
  return static_cast<int32_t>(debugger.Breakpoints.size() - 1);
}

// Unlike breakpoints, watchpoints on the same bytes are not merged.
int32_t AddWatchpoint(Debugger& debugger, const Watchpoint& watchpoint) {
  if (debugger.Watchpoints.size() >= static_cast<size_t>(kMaxWatchpoints)) return -1;
  debugger.Watchpoints.push_back(watchpoint);
  return static_cast<int32_t>(debugger.Watchpoints.size() - 1);
}

// Results other than a breakpoint or a watch have no condition to fail and so count. For a watch,
// the list must not have changed since Arm, or the hit's number would name another watchpoint.
bool PauseCounts(const Debugger& debugger, int32_t result) {
  if (result == kRunAtBreakpoint) return BreakpointCounts(debugger);
  if (result != kRunWatched) return true;
  const int32_t hit = debugger.Target->WatchHit.Watch;
  return hit >= 0 && static_cast<size_t>(hit) < debugger.Watchpoints.size() &&
         ConditionHolds(debugger.Watchpoints[static_cast<size_t>(hit)].Condition, *debugger.Target);
}

bool ToggleBreakpoint(Debugger& debugger, const Breakpoint& breakpoint) {
  for (size_t i = 0; i < debugger.Breakpoints.size(); ++i) {
    if (debugger.Breakpoints[i].Linear == breakpoint.Linear) {
      debugger.Breakpoints.erase(debugger.Breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
      return false;
    }
  }
  return AddBreakpoint(debugger, breakpoint) >= 0;
}

uint32_t LineAtAddress(const Debugger& debugger, uint64_t linear) {
  const Machine& machine = *debugger.Target;
  // The first test keeps the subtraction from wrapping for addresses below the image. With the
  // image at 1000h and 200h bytes long, 11FFh is looked up and 1200h gives 0, meaning no line.
  if (linear < machine.ImageStart || linear - machine.ImageStart >= machine.ImageSize) return 0;
  return LineAtOffset(*debugger.Source, static_cast<uint32_t>(linear - machine.ImageStart));
}

// Callers test codeLine, which is 0 when no code was found, rather than the returned address.
uint64_t AddressOfLine(const Debugger& debugger, uint32_t line, uint32_t* codeLine) {
  uint32_t offset = 0;
  *codeLine = CodeLineFrom(*debugger.Source, line, &offset);
  return *codeLine == 0 ? 0 : uint64_t{debugger.Target->ImageStart} + offset;
}
