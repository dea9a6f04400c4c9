// DOS's INT 21h: console input and output, the vectors, the version, the
// drive and folder, the exits (the date and time in clock.cpp); files and memory blocks in
// their own files. A call the machine does not provide stops the run, so a
// program never goes on with registers a real service would have set.
#include <cstring>

#include "machine_internal.h"
#include "services.h"

namespace {

constexpr uint32_t kStringScan = 0x10000;  // a '$' string ends within its segment
constexpr uint8_t kDriveC = 2;              // AH=19's number for C:

// The next key for AH=01, 07 and 08; AH=01 echoes it.
int32_t ReadKey(Machine& machine, ServiceRegisters& regs, bool echo) {
  const uint8_t ah = High(regs.EAX);
  if (echo && machine.Output.Count + 1 > kMachineOutputRoom) return kServiceOutputFull;
  uint8_t key = 0;
  const int32_t got = NextKey(machine, 0x21, ah, true, &key);
  if (got != kServiceDone) return got;
  SetLow(regs.EAX, key);
  return echo ? StreamCharacter(machine, key) : kServiceDone;
}

}  // namespace

// AH = 09: the string at DS:DX up to its '$'.
int32_t DosWriteString(Machine& machine, ServiceRegisters& regs) {
  const uint64_t start = Linear(machine, regs.DS, regs.EDX);
  uint32_t length = 0;
  for (;; ++length) {
    if (length == kStringScan) return Stopped(machine, StopKind::kUnendedString, 0x21, 0x09);
    const uint8_t* byte = GuestBytes(machine, start + length, 1);
    if (byte == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(start + length), kAccessRead);
    if (*byte == '$') break;
  }
  const int32_t done = WriteStandardOutput(machine, GuestBytes(machine, start, length), length);
  if (done == kServiceDone) SetLow(regs.EAX, '$');
  return done;
}

// AH = 06: DL = FF reads a key without waiting (ZF set when none), any
// other DL is written.
int32_t DosDirectConsole(Machine& machine, ServiceRegisters& regs) {
  if (Low(regs.EDX) != 0xFF) {
    const uint8_t character = Low(regs.EDX);
    const int32_t done = WriteStandardOutput(machine, &character, 1);
    if (done == kServiceDone) SetLow(regs.EAX, Low(regs.EDX));
    return done;
  }
  const int32_t waiting = KeyWaiting(machine);
  if (waiting < 0) return kServiceNeedsInput;
  if (waiting == 0) {
    SetLow(regs.EAX, 0);
    regs.EFLAGS |= kZeroFlag;
    return kServiceDone;
  }
  uint8_t key = 0;
  NextKey(machine, 0x21, 0x06, true, &key);
  SetLow(regs.EAX, key);
  regs.EFLAGS &= ~kZeroFlag;
  return kServiceDone;
}

// AH = 0A: a line into the buffer at DS:DX (its first byte the room, CR
// included; the count and the characters follow), echoed as typed.
int32_t DosReadLine(Machine& machine, ServiceRegisters& regs) {
  const uint64_t buffer = Linear(machine, regs.DS, regs.EDX);
  uint8_t* head = WritableGuestBytes(machine, buffer, 2);
  if (head == nullptr) return WriteRefused(machine, buffer, 2);
  const uint32_t room = head[0];
  if (room == 0) return kServiceDone;
  const int32_t got = CollectLine(machine, 0x21, 0x0A, room - 1, kLineEcho | kLineEditing);
  if (got != kServiceDone) return got;
  const MachineConsole& console = machine.Console;
  uint8_t* text = WritableGuestBytes(machine, buffer + 2, console.LineSize + 1);
  if (text == nullptr) return WriteRefused(machine, buffer + 2, console.LineSize + 1);
  head[1] = static_cast<uint8_t>(console.LineSize);
  std::memcpy(text, console.Line, console.LineSize);
  text[console.LineSize] = 0x0D;
  ClearLine(machine);
  return kServiceDone;
}

// AH = 0C: the keyboard function in AL. The keys typed ahead are kept: with
// input from a file or pipe, dropping them would make a run depend on how
// the input arrived.
int32_t DosKeyboardFunction(Machine& machine, ServiceRegisters& regs) {
  switch (Low(regs.EAX)) {
    case 0x01:
      return ReadKey(machine, regs, true);
    case 0x06:
      return DosDirectConsole(machine, regs);
    case 0x07:
    case 0x08:
      return ReadKey(machine, regs, false);
    case 0x0A:
      return DosReadLine(machine, regs);
    default:
      return kServiceDone;
  }
}

namespace {

// AH = 25 and 35: the vector table in memory, as a program could write it.
int32_t Vector(Machine& machine, ServiceRegisters& regs, bool set) {
  uint8_t* entry = machine.Bits == 16 ? GuestBytes(machine, uint32_t{Low(regs.EAX)} * 4, 4) : nullptr;
  if (entry == nullptr) return Stopped(machine, StopKind::kMissingService, 0x21, High(regs.EAX));
  if (set) {
    const uint16_t words[2] = {static_cast<uint16_t>(regs.EDX), static_cast<uint16_t>(regs.DS)};
    std::memcpy(entry, words, 4);
  } else {
    uint16_t words[2];
    std::memcpy(words, entry, 4);
    SetWord(regs.EBX, words[0]);
    regs.ES = words[1];
  }
  return kServiceDone;
}

}  // namespace

int32_t DosEnd(Machine& machine, ServiceRegisters& regs) { return EndProgram(machine, regs, 0, kNotResident); }

int32_t DosReadKeyEcho(Machine& machine, ServiceRegisters& regs) { return ReadKey(machine, regs, true); }

int32_t DosReadKey(Machine& machine, ServiceRegisters& regs) { return ReadKey(machine, regs, false); }

int32_t DosWriteCharacter(Machine& machine, ServiceRegisters& regs) {
  const uint8_t character = Low(regs.EDX);
  const int32_t done = WriteStandardOutput(machine, &character, 1);
  if (done == kServiceDone) SetLow(regs.EAX, Low(regs.EDX));
  return done;
}

int32_t DosKeyStatus(Machine& machine, ServiceRegisters& regs) {
  const int32_t waiting = KeyWaiting(machine);
  if (waiting < 0) return kServiceNeedsInput;
  SetLow(regs.EAX, waiting ? 0xFF : 0x00);
  return kServiceDone;
}

int32_t DosCurrentDrive(Machine&, ServiceRegisters& regs) {
  SetLow(regs.EAX, kDriveC);
  return kServiceDone;
}

int32_t DosSetTransferArea(Machine& machine, ServiceRegisters& regs) {
  machine.Dos.DtaSegment = regs.DS & 0xFFFF;
  machine.Dos.DtaOffset = regs.EDX;
  return kServiceDone;
}

int32_t DosTransferArea(Machine& machine, ServiceRegisters& regs) {
  regs.ES = machine.Dos.DtaSegment;
  if (machine.Bits == 32) {
    regs.EBX = machine.Dos.DtaOffset;
  } else {
    SetWord(regs.EBX, machine.Dos.DtaOffset);
  }
  return kServiceDone;
}

int32_t DosSetVector(Machine& machine, ServiceRegisters& regs) { return Vector(machine, regs, true); }

int32_t DosVector(Machine& machine, ServiceRegisters& regs) { return Vector(machine, regs, false); }

int32_t DosVersion(Machine&, ServiceRegisters& regs) {  // 5.0
  SetWord(regs.EAX, 0x0005);
  SetWord(regs.EBX, 0);
  SetWord(regs.ECX, 0);
  return kServiceDone;
}

int32_t DosExit(Machine& machine, ServiceRegisters& regs) {
  return EndProgram(machine, regs, Low(regs.EAX), kNotResident);
}

int32_t DosPrefix(Machine& machine, ServiceRegisters& regs) {
  SetWord(regs.EBX, machine.Dos.PrefixSegment);
  return kServiceDone;
}
