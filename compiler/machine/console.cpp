// The console: what programs write goes to the output streams and through
// the teletype onto the screen; what they read is standard input as keys,
// an LF delivered as the CR of the Enter key (and an LF right after a CR
// dropped, so CR LF text gives one Enter, not two), or, for handle 0 when
// standard input is a file or pipe, as the bytes they are.
#include <cstring>

#include "machine_internal.h"

namespace {

bool HasRoom(const MachineOutput& out, uint32_t count) { return out.Count + count <= kMachineOutputRoom; }

constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;

}  // namespace

int32_t StreamOut(Machine& machine, const uint8_t* bytes, uint32_t count, bool toErrors) {
  MachineOutput& out = toErrors ? machine.ErrorOutput : machine.Output;
  if (!HasRoom(out, count)) return kServiceOutputFull;
  std::memcpy(out.Bytes + out.Count, bytes, count);
  out.Count += count;
  if (count != 0) machine.Console.Streamed = 1;
  for (uint32_t i = 0; i < count; ++i) TeletypeToScreen(machine, bytes[i]);
  return kServiceDone;
}

int32_t StreamCharacter(Machine& machine, uint8_t character) { return StreamOut(machine, &character, 1, false); }

namespace {

// The next key in the input given, if any; an LF right after a CR is
// passed over on the way.
bool PeekKey(Machine& machine, uint8_t* key) {
  MachineConsole& console = machine.Console;
  while (machine.InputUsed < machine.InputSize) {
    const uint8_t byte = machine.Input[machine.InputUsed];
    if (byte == kLineFeed && console.AfterReturn) {
      ++machine.InputUsed;
      console.AfterReturn = 0;
      continue;
    }
    *key = byte == kLineFeed ? kReturn : byte;
    return true;
  }
  return false;
}

}  // namespace

int32_t NextKey(Machine& machine, uint32_t interrupt, uint8_t ah, bool take, uint8_t* key) {
  uint16_t typed = 0;
  if (BiosKeyWaiting(machine, &typed)) {
    *key = static_cast<uint8_t>(typed);
    if (take) TakeBiosKey(machine);
    return kServiceDone;
  }
  if (PeekKey(machine, key)) {
    if (take) machine.Console.AfterReturn = machine.Input[machine.InputUsed++] == kReturn;
    return kServiceDone;
  }
  if (machine.InputEnded) return Stopped(machine, StopKind::kNoInput, interrupt, ah);
  machine.Console.OnlyLooking = 0;
  return kServiceNeedsInput;
}

int32_t TakeInputAsGiven(Machine& machine, uint8_t* into, uint32_t count, uint32_t* given) {
  MachineConsole& console = machine.Console;
  uint32_t taken = console.TakenAsGiven < count ? console.TakenAsGiven : 0;
  const uint32_t left = machine.InputSize - machine.InputUsed;
  const uint32_t now = count - taken < left ? count - taken : left;
  if (now != 0) std::memcpy(into + taken, machine.Input + machine.InputUsed, now);
  machine.InputUsed += now;
  taken += now;
  console.AfterReturn = 0;
  // A read waits for all it asks for, so that what it gets never depends on
  // how the input arrived.
  if (taken < count && !machine.InputEnded) {
    console.TakenAsGiven = taken;
    console.OnlyLooking = 0;
    return kServiceNeedsInput;
  }
  console.TakenAsGiven = 0;
  *given = taken;
  return kServiceDone;
}

int32_t KeyWaiting(Machine& machine) {
  uint8_t key = 0;
  uint16_t typed = 0;
  if (BiosKeyWaiting(machine, &typed) || PeekKey(machine, &key)) return 1;
  if (machine.InputEnded || machine.Console.Idle) {
    machine.Console.Idle = 0;  // the next check asks the caller again
    return 0;
  }
  machine.Console.OnlyLooking = 1;
  return -1;
}

void ClearLine(Machine& machine) {
  MachineConsole& console = machine.Console;
  console.LineSize = 0;
  console.LineUsed = 0;
  console.LineDone = 0;
}

int32_t CollectLine(Machine& machine, uint32_t interrupt, uint8_t ah, uint32_t room, uint32_t how) {
  MachineConsole& console = machine.Console;
  const bool echo = how & kLineEcho;
  if (room > kConsoleLineRoom - 2) room = kConsoleLineRoom - 2;
  while (console.LineDone == 0) {
    // Room for the longest echo first, so a key is never taken and lost.
    if (echo && machine.Output.Count + 3 > kMachineOutputRoom) return kServiceOutputFull;
    uint8_t key = 0;
    if ((how & kLineAsData) && machine.InputEnded && machine.InputUsed >= machine.InputSize) {
      console.LineDone = kLineCut;  // what there is, without a line end
      break;
    }
    const int32_t got = NextKey(machine, interrupt, ah, false, &key);
    if (got != kServiceDone) return got;
    const bool rubOut = (how & kLineEditing) && (key == kBackspace || key == kDelete);
    if (key != kReturn && !rubOut && console.LineSize >= room && (how & kLineAsData)) {
      console.LineDone = kLineCut;  // the rest comes with the next read
      break;
    }
    NextKey(machine, interrupt, ah, true, &key);
    if (key == kReturn) {
      console.LineDone = kLineEnded;
      if (echo) StreamCharacter(machine, kReturn);
    } else if (rubOut) {
      if (console.LineSize == 0) continue;
      --console.LineSize;
      static const uint8_t kRubOut[] = {kBackspace, ' ', kBackspace};
      if (echo) StreamOut(machine, kRubOut, 3, false);
    } else if (console.LineSize < room) {
      console.Line[console.LineSize++] = key;
      if (echo) StreamCharacter(machine, key);
    }
    // Otherwise the key does not fit the line and DOS refuses it.
  }
  return kServiceDone;
}

void GiveMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size) {
  machine.Input = bytes;
  machine.InputSize = bytes ? size : 0;
  machine.InputUsed = 0;
  machine.Console.Idle = 0;
}

void MoreMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size) {
  machine.Input = bytes;
  machine.InputSize = bytes ? size : 0;
  if (machine.InputUsed > machine.InputSize) machine.InputUsed = machine.InputSize;
}

void NoMachineInputNow(Machine& machine) { machine.Console.Idle = 1; }

void EndMachineInput(Machine& machine) { machine.InputEnded = 1; }
