// What ordinary programs ask DOS besides files and memory: the Ctrl-Break
// flag (AH=33h), the country's conventions (38h, the United States'), the
// last error in full (59h); and the handlers DOS puts behind INT 23h (Ctrl-C
// ends the program), INT 24h (a critical error fails the call) and INT 2Fh
// (the multiplex, where no program answers: AL=00 stays "not installed").
#include <cstring>

#include "services.h"

namespace {

constexpr uint8_t kBootDriveC = 3;
constexpr uint32_t kCountryUnitedStates = 1;

// AH=38h's 34 bytes: the date as month, day, year; "$" before amounts; ","
// between thousands, "." before decimals, "-" in dates, ":" in times; two
// decimals; a 12-hour clock; "," between list items.
constexpr uint8_t kUnitedStates[34] = {0x00, 0x00, '$', 0,   0, 0, 0, ',', 0, '.', 0, '-', 0, ':', 0,   0, 2,
                                       0x00, 0,    0,   0,   0, 0, ',', 0, 0, 0,   0, 0,   0, 0,   0, 0, 0};

// AH=59h's class, action and locus of an error.
struct ErrorMeaning {
  uint32_t Error;
  uint8_t Class, Action, Locus;
};
constexpr ErrorMeaning kMeanings[] = {
    {0x01, 0x07, 0x04, 0x01},  // invalid function: the program's fault, abort
    {0x02, 0x08, 0x03, 0x02},  // file not found: not found, ask the user, a disk
    {0x03, 0x08, 0x03, 0x02},  // path not found
    {0x04, 0x01, 0x04, 0x01},  // too many open files: out of a resource
    {0x05, 0x03, 0x03, 0x02},  // access denied: not allowed
    {0x06, 0x07, 0x04, 0x01},  // invalid handle
    {0x08, 0x01, 0x04, 0x05},  // not enough memory, in memory
    {0x09, 0x07, 0x04, 0x05},  // invalid memory block
    {0x0F, 0x08, 0x03, 0x02},  // invalid drive
    {0x10, 0x03, 0x03, 0x02},  // the current folder
    {0x12, 0x08, 0x03, 0x02},  // no more files
    {0x50, 0x0C, 0x03, 0x02},  // the file exists already
};

}  // namespace

int32_t DosBreakFlag(Machine& machine, ServiceRegisters& regs) {
  switch (Low(regs.EAX)) {
    case 0x00:
      SetLow(regs.EDX, static_cast<uint8_t>(machine.Dos.BreakFlag));
      return kServiceDone;
    case 0x01:
      machine.Dos.BreakFlag = Low(regs.EDX) ? 1 : 0;
      return kServiceDone;
    case 0x05:
      SetLow(regs.EDX, kBootDriveC);
      return kServiceDone;
    case 0x06:  // 5.0, in no ROM, revision 0
      SetWord(regs.EBX, 0x0005);
      SetWord(regs.EDX, 0);
      return kServiceDone;
    default:
      SetLow(regs.EAX, 0xFF);
      return kServiceDone;
  }
}

int32_t DosCountry(Machine& machine, ServiceRegisters& regs) {
  if (Word(regs.EDX) == 0xFFFF) {
    // Setting one: only the country there is.
    const uint32_t asked = Low(regs.EAX) == 0xFF ? Word(regs.EBX) : Low(regs.EAX);
    return asked == kCountryUnitedStates || asked == 0 ? Succeed(regs) : Fail(regs, 0x02);
  }
  const uint64_t at = Linear(machine, regs.DS, regs.EDX);
  uint8_t* buffer = WritableGuestBytes(machine, at, sizeof kUnitedStates);
  if (buffer == nullptr) return WriteRefused(machine, at, sizeof kUnitedStates);
  std::memcpy(buffer, kUnitedStates, sizeof kUnitedStates);
  SetWord(regs.EBX, kCountryUnitedStates);
  SetWord(regs.EAX, kCountryUnitedStates);
  return Succeed(regs);
}

int32_t DosExtendedError(Machine& machine, ServiceRegisters& regs) {
  const uint32_t error = machine.Dos.LastError;
  ErrorMeaning meaning{error, 0x0D, 0x04, 0x01};  // otherwise: unknown, abort
  for (const ErrorMeaning& known : kMeanings) {
    if (known.Error == error) meaning = known;
  }
  if (error == 0) meaning = ErrorMeaning{0, 0, 0, 0};
  SetWord(regs.EAX, error);
  SetHigh(regs.EBX, meaning.Class);
  SetLow(regs.EBX, meaning.Action);
  SetHigh(regs.ECX, meaning.Locus);
  return kServiceDone;
}

int32_t DosCriticalError(Machine&, ServiceRegisters& regs) {
  SetLow(regs.EAX, 0x03);
  return kServiceDone;
}

int32_t DosMultiplex(Machine&, ServiceRegisters&) { return kServiceDone; }
