// Why a machine stopped, as the one line the debug panel and the command
// line show.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "machine_internal.h"

// Sets only the reason and its two numbers. The place, the width and the step count in the same
// record keep what they held, so whoever stops the machine has to fill them in separately.
void SetStop(Machine& machine, StopKind kind, uint32_t value, uint32_t detail) {
  machine.Stop.Kind = kind;
  machine.Stop.Value = value;
  machine.Stop.Detail = detail;
}

// Lets a handler record a stop and leave in one statement: return Stopped(...). The caller sees
// kServiceStopped and looks in machine.Stop for the reason.
int32_t Stopped(Machine& machine, StopKind kind, uint32_t value, uint32_t detail) {
  SetStop(machine, kind, value, detail);
  return kServiceStopped;
}

namespace {

// A stop from outside, between runs: the place is where the program stands
// (an exit that came first keeps its own).
void StopFromOutside(Machine& machine, StopKind kind, uint32_t value) {
  // The first reason wins: a window closed after a division error still reports the division
  // error. Only a machine still running or one that ended by an exit takes the new reason.
  if (machine.Stop.Kind != StopKind::kNone && machine.Stop.Kind != StopKind::kExit) return;
  // Has to be read before SetStop, which overwrites the kind it tests.
  const bool running = machine.Stop.Kind == StopKind::kNone;
  SetStop(machine, kind, value, 0);
  // After an exit the place and step count recorded with it are kept; only the kind and its
  // numbers have changed.
  if (!running) return;
  const MachineRegisters regs = ReadMachineRegisters(machine);
  machine.Stop.Bits = machine.Bits;
  // 32-bit places are printed as a bare address, so the segment is left at zero there.
  machine.Stop.Segment = machine.Bits == 32 ? 0 : regs.CS;
  machine.Stop.Address = regs.EIP;
  machine.Stop.OtherSegment = IsOtherSegment(machine, regs.CS);
  machine.Stop.Steps = machine.Steps;
}

}  // namespace

// The error is an errno value. It is stored unsigned and turned back into an int when
// FormatMachineStop passes it to strerror.
void StopMachineForOutput(Machine& machine, int32_t error) {
  StopFromOutside(machine, StopKind::kOutputFailed, static_cast<uint32_t>(error));
}

void StopMachineForWindow(Machine& machine) { StopFromOutside(machine, StopKind::kWindowClosed, 0); }

namespace {

// "0105" in the program's segment, "2000:0105" in another one (a boot
// image's code is always in another one), "00401005" in 32-bit code.
void FormatPlace(const MachineStop& stop, char* dst, size_t room) {
  // The width is asked first, since OtherSegment matters only for 16-bit places. The masks hold
  // each part to four digits, so the longest text is nine characters and fits the caller's 16
  // bytes.
  if (stop.Bits == 32) {
    std::snprintf(dst, room, "%08X", stop.Address);
  } else if (stop.OtherSegment) {
    std::snprintf(dst, room, "%04X:%04X", stop.Segment & 0xFFFF, stop.Address & 0xFFFF);
  } else {
    std::snprintf(dst, room, "%04X", stop.Address & 0xFFFF);
  }
}

// Any access that is neither a write nor a fetch is called a read.
const char* AccessName(uint32_t access) {
  return access == kAccessWrite ? "write" : access == kAccessFetch ? "execution" : "read";
}

// What an .exe header gets wrong, with the numbers that show it.
int FormatExeFault(const MachineStop& stop, char* dst, size_t size) {
  // For a bad header, Address is no place in the code but the second number of the message, such
  // as the file's true size.
  const uint32_t value = stop.Value, other = stop.Address;
  switch (stop.Detail) {
    case kExeHeaderCut:
      return std::snprintf(dst, size, "the .exe file (%u bytes) is shorter than an MZ header", value);
    case kExePastFile:
      return std::snprintf(dst, size, "the .exe header gives %u bytes, the file has %u", value, other);
    case kExeNegativeSize:
      return std::snprintf(dst, size, "the .exe header (%u bytes) is larger than the image it heads (%u bytes)",
                           value, other);
    case kExeLastPage:
      return std::snprintf(dst, size, "the .exe header puts %u bytes in a page of 512", value);
    case kExeRelocationTable:
      return std::snprintf(dst, size, "the .exe relocation table ends at %u, past the file's %u bytes", value,
                           other);
    // Value packs the relocation's target, segment above and offset below: 00120034 prints as
    // 0012:0034. Address is the relocation's number.
    case kExeRelocation:
      return std::snprintf(dst, size, "the .exe relocation %u at %04X:%04X lies past the load module", other,
                           value >> 16, value & 0xFFFF);
    // Each detail without a case of its own ends up here as a shortage of memory, so a new header
    // fault needs a case above. Paragraphs are 16 bytes.
    default:
      return std::snprintf(dst, size, "the .exe needs %u paragraphs of memory, %u are free", value, other);
  }
}

}  // namespace

// Writes the message into dst and returns its length without the closing zero, cut to what fits.
// The meaning of Value and Detail depends on the kind, so each case has to match the code that set
// the stop.
int32_t FormatMachineStop(const MachineStop& stop, char* dst, int32_t room) {
  // With no room not even the closing zero can be written, so dst is left untouched.
  if (room <= 0) return 0;
  char place[16] = {};
  FormatPlace(stop, place, sizeof place);
  const size_t size = static_cast<size_t>(room);
  int written = 0;
  switch (stop.Kind) {
    case StopKind::kNone:
      written = std::snprintf(dst, size, "running");
      break;
    case StopKind::kExit:
      written = std::snprintf(dst, size, "exit code %u", stop.Value);
      break;
    case StopKind::kInvalidInstruction:
      written = std::snprintf(dst, size, "invalid instruction at %s:", place);
      // At most two bytes are shown. snprintf returns the length it wanted, not what fitted, so
      // written can pass room; the test ends the loop before size - written would wrap round to a
      // huge number.
      for (int32_t i = 0; i < stop.ByteCount && i < 2 && written > 0 && written < room; ++i) {
        written += std::snprintf(dst + written, size - static_cast<size_t>(written), " %02X", stop.Bytes[i]);
      }
      break;
    case StopKind::kOutsideMemory:
      written = std::snprintf(dst, size, "%s outside memory at %s (address %X)", AccessName(stop.Detail), place,
                              stop.Value);
      break;
    case StopKind::kStepLimit:
      written = std::snprintf(dst, size, "stopped after %" PRIu64 " instructions", stop.Steps);
      break;
    case StopKind::kHalt:
      written = std::snprintf(dst, size, "HLT at %s", place);
      break;
    case StopKind::kMissingService:
      written = std::snprintf(dst, size, "interrupt %02Xh AH=%02Xh is not provided", stop.Value, stop.Detail);
      break;
    case StopKind::kDivideError:
      written = std::snprintf(dst, size, "division overflow at %s", place);
      break;
    case StopKind::kException:
      written = std::snprintf(dst, size, "processor exception %02Xh at %s", stop.Value, place);
      break;
    case StopKind::kNoInput:
      written = std::snprintf(dst, size, "interrupt %02Xh AH=%02Xh reads input and none is left", stop.Value,
                              stop.Detail);
      break;
    case StopKind::kUnendedString:
      written = std::snprintf(dst, size, "interrupt %02Xh AH=%02Xh: no '$' within 64 KiB", stop.Value,
                              stop.Detail);
      break;
    case StopKind::kDoesNotFit:
      // Detail is the load address, shown with eight digits for 32-bit code and four for 16-bit.
      written = stop.Bits == 32
                    ? std::snprintf(dst, size, "%u bytes at %08X do not fit in 4 GiB", stop.Value, stop.Detail)
                    : std::snprintf(dst, size, "%u bytes at %04X do not fit in a 64 KiB segment", stop.Value,
                                    stop.Detail);
      break;
    case StopKind::kSegmentEnd:
      written = std::snprintf(dst, size, "execution ran past %04X:FFFF", stop.Value & 0xFFFF);
      break;
    case StopKind::kBreakpoint:
      written = std::snprintf(dst, size, "breakpoint at %s", place);
      break;
    case StopKind::kHaltForever:
      written = std::snprintf(dst, size, "HLT with interrupts off at %s", place);
      break;
    case StopKind::kNoBootSignature:
      written = std::snprintf(dst, size, "no boot signature 55 AA at the end of the first sector");
      break;
    case StopKind::kVideoMode:
      written = std::snprintf(dst, size, "video mode %02Xh is not provided (00-07, 0D, 0E, 12 and 13 are)", stop.Value);
      break;
    case StopKind::kOutputFailed:
      written = std::snprintf(dst, size, "cannot write the program's output: %s", strerror(static_cast<int>(stop.Value)));
      break;
    case StopKind::kOwnCode:
      // Value is a linear address; taking away the segment times 16 leaves the offset, so a write
      // 12h bytes into the segment prints offset 0012.
      written = std::snprintf(dst, size, "write to the machine's own code at %04X:%04X", kBiosSegment,
                              (stop.Value - (kBiosSegment << 4)) & 0xFFFF);
      break;
    case StopKind::kTimeLimit:
      written = std::snprintf(dst, size, "time limit of %u second%s reached", stop.Value,
                              stop.Value == 1 ? "" : "s");
      break;
    case StopKind::kBadExeHeader:
      written = FormatExeFault(stop, dst, size);
      break;
    case StopKind::kEmulatorCrashed:
      written = std::snprintf(dst, size, "the emulator crashed (%s) at %s", strsignal(static_cast<int>(stop.Value)),
                              place);
      break;
    case StopKind::kNoEmulator:
      written = std::snprintf(dst, size, "the emulator %s could not be opened", MORVEK_UNICORN_LIBRARY);
      break;
    case StopKind::kWindowClosed:
      written = std::snprintf(dst, size, "the window was closed at %s", place);
      break;
    case StopKind::kEmulatorFailed:
      // Running out of memory has a value of its own, as an error number would tell the reader
      // little.
      written = stop.Value == kEmulatorNoMemory ? std::snprintf(dst, size, "out of memory")
                                                : std::snprintf(dst, size, "the emulator failed (error %u)", stop.Value);
      break;
  }
  if (written < 0) return 0;
  // A cut text reports what is really there: "running" needs 8 bytes, so with room for 5 dst holds
  // "runn" and the result is 4.
  return written < room ? written : room - 1;
}
