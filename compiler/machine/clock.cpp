// Virtual time and the services that tell it: the BIOS's clock (INT 1Ah:
// the ticks since midnight, the real-time clock's time and date), DOS's date
// and time, and the BIOS's wait (INT 15h AH=86h). Time passes with the
// instructions executed, so a run repeats exactly; the date and time start
// from the host's (or the one the caller pins) at the load.
#include <time.h>

#include <cstring>

#include "services.h"

namespace {


uint8_t Bcd(uint32_t value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }
uint32_t FromBcd(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// The broken-down date and time of `ms` since 1970 (taken as UTC, which the
// clock's local time is kept as).
tm Broken(int64_t ms) {
  const time_t seconds = static_cast<time_t>(ms / 1000);
  tm at{};
  gmtime_r(&seconds, &at);
  return at;
}

int64_t MsOf(const tm& at) {
  tm copy = at;
  return static_cast<int64_t>(timegm(&copy)) * 1000;
}

// Moves the clock so that it says `wanted` now.
void SetClock(Machine& machine, const tm& wanted) {
  const int64_t now = ClockNowMs(machine);
  machine.Clock.SetMs += MsOf(wanted) - (now - now % 1000);
}

}  // namespace

void StartClock(Machine& machine, int64_t startSeconds) {
  if (startSeconds == 0) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    startSeconds = timegm(&local);
  }
  machine.Clock = MachineClock{};
  machine.Clock.StartMs = startSeconds * 1000;
}

uint64_t VirtualMicroseconds(const Machine& machine) { return (machine.Steps + machine.Clock.Waited) / machine.Mhz; }

uint64_t MachineMicroseconds(const Machine& machine) { return machine.Mhz ? VirtualMicroseconds(machine) : 0; }

int64_t ClockNowMs(const Machine& machine) {
  return machine.Clock.StartMs + machine.Clock.SetMs + static_cast<int64_t>(VirtualMicroseconds(machine) / 1000);
}

// AH = 00: CX:DX the ticks since midnight that the timer's interrupt
// counts at 0040:006C; AL 1 when a midnight passed since the last read.
int32_t ClockTicks(Machine& machine, ServiceRegisters& regs) {
  uint32_t ticks = 0;
  std::memcpy(&ticks, BiosData(machine, bda::kTicks), 4);
  SetWord(regs.ECX, ticks >> 16);
  SetWord(regs.EDX, ticks & 0xFFFF);
  uint8_t* midnight = BiosData(machine, bda::kMidnight);
  SetLow(regs.EAX, *midnight);
  *midnight = 0;
  return kServiceDone;
}

// AH = 01: the ticks set to CX:DX.
int32_t ClockSetTicks(Machine& machine, ServiceRegisters& regs) {
  const uint32_t ticks = (Word(regs.ECX) << 16) | Word(regs.EDX);
  std::memcpy(BiosData(machine, bda::kTicks), &ticks, 4);
  *BiosData(machine, bda::kMidnight) = 0;
  return kServiceDone;
}

// AH = 02: CH:CL:DH the hours, minutes and seconds in BCD, DL no summer time.
int32_t ClockTime(Machine& machine, ServiceRegisters& regs) {
  const tm now = Broken(ClockNowMs(machine));
  SetHigh(regs.ECX, Bcd(static_cast<uint32_t>(now.tm_hour)));
  SetLow(regs.ECX, Bcd(static_cast<uint32_t>(now.tm_min)));
  SetHigh(regs.EDX, Bcd(static_cast<uint32_t>(now.tm_sec)));
  SetLow(regs.EDX, 0);
  return Succeed(regs);
}

int32_t ClockSetTime(Machine& machine, ServiceRegisters& regs) {
  tm wanted = Broken(ClockNowMs(machine));
  wanted.tm_hour = static_cast<int>(FromBcd(High(regs.ECX)));
  wanted.tm_min = static_cast<int>(FromBcd(Low(regs.ECX)));
  wanted.tm_sec = static_cast<int>(FromBcd(High(regs.EDX)));
  SetClock(machine, wanted);
  return Succeed(regs);
}

// AH = 04: CH:CL the century and year, DH the month, DL the day, in BCD.
int32_t ClockDate(Machine& machine, ServiceRegisters& regs) {
  const tm now = Broken(ClockNowMs(machine));
  const uint32_t year = static_cast<uint32_t>(now.tm_year + 1900);
  SetHigh(regs.ECX, Bcd(year / 100));
  SetLow(regs.ECX, Bcd(year % 100));
  SetHigh(regs.EDX, Bcd(static_cast<uint32_t>(now.tm_mon + 1)));
  SetLow(regs.EDX, Bcd(static_cast<uint32_t>(now.tm_mday)));
  return Succeed(regs);
}

int32_t ClockSetDate(Machine& machine, ServiceRegisters& regs) {
  tm wanted = Broken(ClockNowMs(machine));
  wanted.tm_year = static_cast<int>(FromBcd(High(regs.ECX)) * 100 + FromBcd(Low(regs.ECX))) - 1900;
  wanted.tm_mon = static_cast<int>(FromBcd(High(regs.EDX))) - 1;
  wanted.tm_mday = static_cast<int>(FromBcd(Low(regs.EDX)));
  SetClock(machine, wanted);
  return Succeed(regs);
}

// INT 21h AH = 2A: CX the year, DH the month, DL the day, AL the weekday.
int32_t DosDate(Machine& machine, ServiceRegisters& regs) {
  const tm now = Broken(ClockNowMs(machine));
  SetWord(regs.ECX, static_cast<uint32_t>(now.tm_year + 1900));
  SetHigh(regs.EDX, static_cast<uint8_t>(now.tm_mon + 1));
  SetLow(regs.EDX, static_cast<uint8_t>(now.tm_mday));
  SetLow(regs.EAX, static_cast<uint8_t>(now.tm_wday));
  return kServiceDone;
}

// INT 21h AH = 2C: CH:CL:DH:DL hours, minutes, seconds, hundredths.
int32_t DosTime(Machine& machine, ServiceRegisters& regs) {
  const int64_t ms = ClockNowMs(machine);
  const tm now = Broken(ms);
  SetHigh(regs.ECX, static_cast<uint8_t>(now.tm_hour));
  SetLow(regs.ECX, static_cast<uint8_t>(now.tm_min));
  SetHigh(regs.EDX, static_cast<uint8_t>(now.tm_sec));
  SetLow(regs.EDX, static_cast<uint8_t>(ms % 1000 / 10));
  return kServiceDone;
}

// INT 15h AH = 86: waits CX:DX microseconds of virtual time.
int32_t BiosWait(Machine& machine, ServiceRegisters& regs) {
  const uint64_t microseconds = (uint64_t{Word(regs.ECX)} << 16) | Word(regs.EDX);
  WaitMachineTime(machine, microseconds);
  return Succeed(regs);
}

// INT 15h AH = 88: no memory above 1 MiB.
int32_t BiosExtendedMemory(Machine&, ServiceRegisters& regs) {
  SetWord(regs.EAX, 0);
  return Succeed(regs);
}
