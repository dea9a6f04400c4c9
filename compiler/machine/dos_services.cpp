// The DOS and BIOS services the machine answers: character and string output,
// writes to handles 1 and 2, character input, the version, and the exits.
// Any other call stops the run, so that a program never goes on with
// registers a real service would have set.
#include <algorithm>

#include "machine_internal.h"

namespace {

constexpr uint32_t kCarryFlag = 1;
constexpr uint32_t kInvalidHandle = 6;   // the DOS error code
constexpr uint32_t kStringScan = 0x10000;  // a '$' string ends within its segment
constexpr uint32_t kLargestWrite = 0xFFFF;

uint8_t Low(uint32_t reg) { return static_cast<uint8_t>(reg); }
uint8_t High(uint32_t reg) { return static_cast<uint8_t>(reg >> 8); }
void SetLow(uint32_t& reg, uint8_t value) { reg = (reg & ~0xFFu) | value; }
void SetWord(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }

// DS:DX + i: the offset wraps within the segment in 16-bit code; flat in
// 32-bit code.
uint64_t DataAddress(const Machine& machine, const ServiceRegisters& regs, uint32_t i) {
  if (machine.Bits == 32) return uint64_t{regs.EDX} + i;
  return regs.DataBase + ((regs.EDX + i) & 0xFFFF);
}

bool HasRoom(const MachineOutput& out, uint32_t count) { return out.Count + count <= kMachineOutputRoom; }

int32_t Stopped(Machine& machine, int32_t kind, uint32_t value, uint32_t detail) {
  SetStop(machine, kind, value, detail);
  return kServiceStopped;
}

// Copies `count` bytes from DS:DX to `out`, or stops at the first byte
// outside memory (and writes nothing).
int32_t CopyOut(Machine& machine, const ServiceRegisters& regs, uint32_t count, MachineOutput& out) {
  if (!HasRoom(out, count)) return kServiceOutputFull;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = DataAddress(machine, regs, i);
    const uint8_t* byte = GuestBytes(machine, at, 1);
    if (byte == nullptr) return Stopped(machine, kStopOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
    out.Bytes[out.Count + i] = *byte;
  }
  out.Count += count;
  return kServiceDone;
}

int32_t WriteCharacter(Machine& machine, uint8_t character) {
  if (!HasRoom(machine.Output, 1)) return kServiceOutputFull;
  machine.Output.Bytes[machine.Output.Count++] = character;
  return kServiceDone;
}

// The next input byte; without one the call waits for the caller, or stops
// when no more input will come.
int32_t ReadCharacter(Machine& machine, uint32_t interrupt, uint8_t ah, uint8_t* character) {
  if (machine.InputUsed < machine.InputSize) {
    *character = machine.Input[machine.InputUsed++];
    return kServiceDone;
  }
  if (machine.InputEnded) return Stopped(machine, kStopNoInput, interrupt, ah);
  return kServiceNeedsInput;
}

// AH = 09: the string at DS:DX up to its '$'.
int32_t WriteDollarString(Machine& machine, ServiceRegisters& regs) {
  uint32_t length = 0;
  for (;; ++length) {
    if (length == kStringScan) return Stopped(machine, kStopUnendedString, 0x21, 0x09);
    const uint64_t at = DataAddress(machine, regs, length);
    const uint8_t* byte = GuestBytes(machine, at, 1);
    if (byte == nullptr) return Stopped(machine, kStopOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
    if (*byte == '$') break;
  }
  const int32_t done = CopyOut(machine, regs, length, machine.Output);
  if (done == kServiceDone) SetLow(regs.EAX, '$');
  return done;
}

// AH = 40: CX bytes at DS:DX to handle BX; AX = the bytes written, carry
// clear, or carry set and AX = 6 for a handle other than 1 and 2. In 32-bit
// code the count is ECX, and at most 64 KiB - 1 are written per call.
int32_t WriteHandle(Machine& machine, ServiceRegisters& regs) {
  const uint32_t handle = regs.EBX & 0xFFFF;
  if (handle != 1 && handle != 2) {
    SetWord(regs.EAX, kInvalidHandle);
    regs.EFLAGS |= kCarryFlag;
    return kServiceDone;
  }
  const uint32_t count = machine.Bits == 32 ? std::min(regs.ECX, kLargestWrite) : regs.ECX & 0xFFFF;
  const int32_t done = CopyOut(machine, regs, count, handle == 1 ? machine.Output : machine.ErrorOutput);
  if (done != kServiceDone) return done;
  if (machine.Bits == 32) {
    regs.EAX = count;
  } else {
    SetWord(regs.EAX, count);
  }
  regs.EFLAGS &= ~kCarryFlag;
  return kServiceDone;
}

int32_t Dos(Machine& machine, ServiceRegisters& regs) {
  const uint8_t ah = High(regs.EAX);
  uint8_t character = 0;
  int32_t done = kServiceDone;
  switch (ah) {
    case 0x01:  // read a character and echo it
      if (!HasRoom(machine.Output, 1)) return kServiceOutputFull;
      done = ReadCharacter(machine, 0x21, ah, &character);
      if (done != kServiceDone) return done;
      SetLow(regs.EAX, character);
      return WriteCharacter(machine, character);
    case 0x02:
      done = WriteCharacter(machine, Low(regs.EDX));
      if (done == kServiceDone) SetLow(regs.EAX, Low(regs.EDX));
      return done;
    case 0x08:  // read a character, no echo
      done = ReadCharacter(machine, 0x21, ah, &character);
      if (done == kServiceDone) SetLow(regs.EAX, character);
      return done;
    case 0x09:
      return WriteDollarString(machine, regs);
    case 0x30:  // version 5.0
      SetWord(regs.EAX, 0x0005);
      SetWord(regs.EBX, 0);
      SetWord(regs.ECX, 0);
      return kServiceDone;
    case 0x40:
      return WriteHandle(machine, regs);
    case 0x4C:
      return Stopped(machine, kStopExit, Low(regs.EAX), 0);
    default:
      return Stopped(machine, kStopMissingService, 0x21, ah);
  }
}

}  // namespace

int32_t ServeInterrupt(Machine& machine, ServiceRegisters& regs, uint32_t interrupt) {
  const uint8_t ah = High(regs.EAX);
  uint8_t character = 0;
  switch (interrupt) {
    case 0x20:
      return Stopped(machine, kStopExit, 0, 0);
    case 0x21:
      return Dos(machine, regs);
    case 0x10:
      if (ah == 0x0E) return WriteCharacter(machine, Low(regs.EAX));
      break;
    case 0x16:
      if (ah == 0x00) {
        const int32_t done = ReadCharacter(machine, interrupt, ah, &character);
        if (done == kServiceDone) SetWord(regs.EAX, character);  // no scan code
        return done;
      }
      break;
    default:
      break;
  }
  return Stopped(machine, kStopMissingService, interrupt, ah);
}

void GiveMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size) {
  machine.Input = bytes;
  machine.InputSize = bytes ? size : 0;
  machine.InputUsed = 0;
}

void EndMachineInput(Machine& machine) { machine.InputEnded = 1; }
