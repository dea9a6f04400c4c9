// The timer chip (8253/8254) at ports 40h-43h: three counters fed at
// 1,193,182 Hz of virtual time, loaded and read by the low byte, the high
// byte or both in turn, with the latch command; counter 0's end of count is
// IRQ 0 (mode 0 once, modes 2 and 3 at the rate), counter 2 runs while port
// 61h's bit 0 lets it and shows its output at bit 5.
#include "devices_internal.h"

namespace {

constexpr uint64_t kInputHz = 1193182;

// The count as it stands: modes 2 and 3 run down from Reload again and
// again (mode 3 by two, twice a period), mode 0 once, then on from 0 down.
uint16_t CountNow(const Machine& machine, const MachineTimerCounter& counter) {
  if (!counter.Counting) return static_cast<uint16_t>(counter.Reload);
  const uint64_t ran = TimerTicks(machine) - counter.Start;
  switch (counter.Mode) {
    case 0:
      return static_cast<uint16_t>(counter.Reload - ran);
    case 3: {
      const uint64_t half = counter.Reload / 2 ? counter.Reload / 2 : 1;
      return static_cast<uint16_t>(counter.Reload - (ran % half) * 2);
    }
    default:
      return static_cast<uint16_t>(counter.Reload - ran % counter.Reload);
  }
}

// Counter 2's output for port 61h's bit 5: high in the first half of each
// period (mode 3), low at the end of the count (others).
bool OutputHigh(const Machine& machine, const MachineTimerCounter& counter) {
  if (!counter.Counting) return true;
  const uint64_t ran = TimerTicks(machine) - counter.Start;
  if (counter.Mode == 3) return ran % counter.Reload < (counter.Reload + 1) / 2;
  if (counter.Mode == 0) return ran >= counter.Reload;
  return ran % counter.Reload != counter.Reload - 1;
}

void Load(Machine& machine, uint32_t index, uint32_t value) {
  MachineTimerCounter& counter = machine.Timer.Counters[index];
  counter.Reload = value == 0 ? 0x10000 : value;
  counter.Start = TimerTicks(machine);
  counter.Counting = 1;
  if (index == 0) {
    machine.Timer.NextInterrupt = counter.Start + counter.Reload;
    ScheduleDevices(machine);
  }
}

}  // namespace

uint64_t TimerTicks(const Machine& machine) {
  const unsigned __int128 instructions = machine.Steps + machine.Clock.Waited;
  return static_cast<uint64_t>(instructions * kInputHz / (uint64_t{machine.Mhz} * 1000000));
}

uint64_t StepsAtTimerTick(const Machine& machine, uint64_t tick) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * (uint64_t{machine.Mhz} * 1000000);
  const uint64_t instructions = static_cast<uint64_t>((scaled + kInputHz - 1) / kInputHz);
  return instructions > machine.Clock.Waited ? instructions - machine.Clock.Waited : 0;
}

void StartTimer(Machine& machine) {
  machine.Timer = MachineTimer{};
  for (MachineTimerCounter& counter : machine.Timer.Counters) {
    counter.Mode = 3;
    counter.Access = 3;
    counter.Reload = 0x10000;
  }
  Load(machine, 0, 0);  // 18.2 interrupts a second
}

// Counter 0's end of count: IRQ 0 asked for, and the next one set (none
// after mode 0's). Ends of count that passed while no event came (a wait of
// INT 15h AH=86h) make one request, as the controller keeps only one; the
// BIOS's tick count takes the others in (without INT 1Ch for them).
void TimerCatchUp(Machine& machine) {
  MachineTimer& timer = machine.Timer;
  const uint64_t now = TimerTicks(machine);
  if (timer.NextInterrupt == 0 || now < timer.NextInterrupt) return;
  RequestInterrupt(machine, 0);
  const MachineTimerCounter& counter = timer.Counters[0];
  if (counter.Mode == 0) {
    timer.NextInterrupt = 0;
    return;
  }
  const uint64_t missed = (now - timer.NextInterrupt) / counter.Reload;
  timer.NextInterrupt += (missed + 1) * counter.Reload;
  CountMissedTicks(machine, missed);
}

uint8_t TimerRead(Machine& machine, uint32_t port) {
  if (port == 0x43) return 0xFF;
  MachineTimerCounter& counter = machine.Timer.Counters[port - 0x40];
  const uint16_t value = counter.Latched ? counter.Latch : CountNow(machine, counter);
  bool high = counter.Access == 2;
  if (counter.Access == 3) {
    high = counter.ReadsHigh;
    counter.ReadsHigh = !counter.ReadsHigh;
  }
  if (counter.Access != 3 || high) counter.Latched = 0;
  return static_cast<uint8_t>(high ? value >> 8 : value);
}

void TimerWrite(Machine& machine, uint32_t port, uint8_t value) {
  MachineTimer& timer = machine.Timer;
  if (port == 0x43) {
    const uint32_t index = value >> 6;
    if (index == 3) return;  // the 8254's read-back: not kept
    MachineTimerCounter& counter = timer.Counters[index];
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // the latch command
      counter.Latch = CountNow(machine, counter);
      counter.Latched = 1;
      counter.ReadsHigh = 0;
      return;
    }
    counter.Access = access;
    counter.Mode = (value >> 1) & 7;
    if (counter.Mode > 5) counter.Mode -= 4;  // 6 and 7 are 2 and 3
    counter.WantsHigh = counter.ReadsHigh = counter.Latched = 0;
    if (index == 0) {  // stopped until the new count comes
      counter.Counting = 0;
      timer.NextInterrupt = 0;
      ScheduleDevices(machine);
    }
    return;
  }
  const uint32_t index = port - 0x40;
  MachineTimerCounter& counter = timer.Counters[index];
  switch (counter.Access) {
    case 1:
      Load(machine, index, value);
      return;
    case 2:
      Load(machine, index, uint32_t{value} << 8);
      return;
    default:
      if (!counter.WantsHigh) {
        counter.LowWritten = value;
        counter.WantsHigh = 1;
        return;
      }
      counter.WantsHigh = 0;
      Load(machine, index, counter.LowWritten | (uint32_t{value} << 8));
      return;
  }
}

// Port 61h: bits 0-1 as written; bit 4 toggles with the memory refresh
// (every 15 microseconds), bit 5 is counter 2's output.
uint8_t SystemControlRead(Machine& machine, uint32_t) {
  const MachineTimer& timer = machine.Timer;
  const bool refresh = (TimerTicks(machine) / 18) & 1;
  const bool output = (timer.SystemControl & 1) && OutputHigh(machine, timer.Counters[2]);
  return static_cast<uint8_t>((timer.SystemControl & 0x0F) | (refresh ? 0x10 : 0) | (output ? 0x20 : 0));
}

void SystemControlWrite(Machine& machine, uint32_t, uint8_t value) {
  MachineTimer& timer = machine.Timer;
  const bool gateOpens = (value & 1) && !(timer.SystemControl & 1);
  timer.SystemControl = value & 0x0F;
  // Counter 2 starts its count again when its gate opens.
  if (gateOpens) timer.Counters[2].Start = TimerTicks(machine);
}
