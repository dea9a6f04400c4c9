// The interrupt controller (8259) and the event that brings the devices'
// interrupts: IRQ 0 from the timer, IRQ 1 from the keyboard controller,
// through the vector table (INT 08h + IRQ) when the controller lets a
// request through (not masked, nothing of a higher or the same priority in
// service) and the processor takes interrupts (IF). A handler ends its
// interrupt with an EOI at port 20h; until then that line and those below
// it get nothing more. The BIOS's handler of IRQ 0 is code of its own at
// F000:1100, so a program's INT 1Ch handler is called as on a PC.
#include <algorithm>
#include <cstring>

#include "devices_internal.h"

namespace {

constexpr uint32_t kTimerHandlerOffset = 0x1100;  // F000:1100, in the machine's own code
constexpr uint64_t kDayMs = 86400000;
constexpr uint64_t kTicksPerDay = 0x1800B0;

// INT 08h: the tick count (and the midnight flag at 0040:0070) moved on,
// INT 1Ch called, the interrupt ended:
//   push ax / push ds / mov ax,40h / mov ds,ax / add word [6Ch],1 /
//   adc word [6Eh],0 / cmp word [6Eh],18h / jb go / cmp word [6Ch],0B0h /
//   jb go / mov word [6Ch],0 / mov word [6Eh],0 / mov byte [70h],1 /
//   go: int 1Ch / cli / mov al,20h / out 20h,al / pop ds / pop ax / iret
constexpr uint8_t kTimerHandler[] = {
    0x50, 0x1E, 0xB8, 0x40, 0x00, 0x8E, 0xD8, 0x83, 0x06, 0x6C, 0x00, 0x01, 0x83, 0x16, 0x6E,
    0x00, 0x00, 0x83, 0x3E, 0x6E, 0x00, 0x18, 0x72, 0x19, 0x81, 0x3E, 0x6C, 0x00, 0xB0, 0x00,
    0x72, 0x11, 0xC7, 0x06, 0x6C, 0x00, 0x00, 0x00, 0xC7, 0x06, 0x6E, 0x00, 0x00, 0x00, 0xC6,
    0x06, 0x70, 0x00, 0x01, 0xCD, 0x1C, 0xFA, 0xB0, 0x20, 0xE6, 0x20, 0x1F, 0x58, 0xCF};

bool InterruptsOn(Machine& machine) { return ReadMachineRegisters(machine).EFLAGS & kInterruptFlag; }

// The line the controller lets through now, or -1.
int32_t Deliverable(const MachinePic& pic) {
  const uint8_t asked = pic.Requests & static_cast<uint8_t>(~pic.Mask);
  for (int32_t line = 0; line < 8; ++line) {
    if (pic.InService & (1u << line)) return -1;  // it and those below it wait for its EOI
    if (asked & (1u << line)) return line;
  }
  return -1;
}

int32_t DeviceEvent(Machine& machine) {
  TimerCatchUp(machine);
  MachinePic& pic = machine.Pic;
  const int32_t line = Deliverable(pic);
  if (line >= 0 && InterruptsOn(machine)) {
    pic.Requests &= static_cast<uint8_t>(~(1u << line));
    pic.InService |= static_cast<uint8_t>(1u << line);
    if (!TakeInterrupt(machine, pic.Base + static_cast<uint32_t>(line)) && machine.Stop.Kind != StopKind::kNone) {
      return kServiceStopped;
    }
  }
  ScheduleDevices(machine);
  return kServiceDone;
}

}  // namespace

void StartDevices(Machine& machine) {
  if (machine.Bits != 16) return;
  std::memcpy(GuestBytes(machine, (kBiosSegment << 4) + kTimerHandlerOffset, sizeof kTimerHandler), kTimerHandler,
              sizeof kTimerHandler);
  const uint16_t vector[2] = {static_cast<uint16_t>(kTimerHandlerOffset), static_cast<uint16_t>(kBiosSegment)};
  std::memcpy(GuestBytes(machine, 0x08 * 4, 4), vector, 4);
  const uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(ClockNowMs(machine)) % kDayMs * kTicksPerDay / kDayMs);
  std::memcpy(BiosData(machine, bda::kTicks), &ticks, 4);
  machine.Pic = MachinePic{};
  machine.Pic.Base = 0x08;
  machine.Pic.Mask = 0xB8;  // the timer, the keyboard, the second controller, the diskette
  machine.Pic.SlaveMask = 0xFF;
  StartKeyboardController(machine);
  StartTimer(machine);
  ScheduleDevices(machine);
}

void CountMissedTicks(Machine& machine, uint64_t ticks) {
  if (ticks == 0) return;
  uint32_t count = 0;
  std::memcpy(&count, BiosData(machine, bda::kTicks), 4);
  uint64_t now = count + ticks;
  if (now >= kTicksPerDay) {
    now %= kTicksPerDay;
    *BiosData(machine, bda::kMidnight) = 1;
  }
  count = static_cast<uint32_t>(now);
  std::memcpy(BiosData(machine, bda::kTicks), &count, 4);
}

void RequestInterrupt(Machine& machine, uint32_t irq) {
  machine.Pic.Requests |= static_cast<uint8_t>(1u << irq);
  ScheduleDevices(machine);
}

void ScheduleDevices(Machine& machine) {
  if (machine.Bits != 16 || machine.Engine == nullptr) return;
  // A request the controller lets through is taken before the next
  // instruction (also one that waits, as INT 16h for a key), or, while the
  // processor takes none, looked at again after each instruction.
  if (Deliverable(machine.Pic) >= 0) {
    if (InterruptsOn(machine)) {
      ScheduleEvent(machine, machine.Steps > 0 ? machine.Steps : 1, DeviceEvent);
    } else {
      ScheduleEventWhenInterruptsOn(machine, DeviceEvent);
    }
    return;
  }
  if (machine.Timer.NextInterrupt == 0) {
    CancelEvent(machine);
    return;
  }
  // One already due (time waited past it) comes before the next instruction.
  const uint64_t due = StepsAtTimerTick(machine, machine.Timer.NextInterrupt);
  ScheduleEvent(machine, std::max<uint64_t>({due, machine.Steps, 1}), DeviceEvent);
}

void WaitMachineTime(Machine& machine, uint64_t microseconds) {
  machine.Clock.Waited += microseconds * machine.Mhz;
  ScheduleDevices(machine);
}

bool WaitForInterrupt(Machine& machine) {
  if (!InterruptsOn(machine)) return false;
  if (Deliverable(machine.Pic) >= 0) return true;
  if (machine.Timer.NextInterrupt == 0 || (machine.Pic.Mask & 1) || (machine.Pic.InService & 1)) return false;
  const uint64_t due = StepsAtTimerTick(machine, machine.Timer.NextInterrupt);
  // The time until then passes without instructions.
  if (due > machine.Steps + 1) machine.Clock.Waited += due - machine.Steps - 1;
  ScheduleDevices(machine);
  return true;
}

// Port 20h: commands (EOI, which register reads back, the start of an
// initialisation); 21h: the mask, or the initialisation's next word.
// A0h-A1h, the second controller: its mask only (nothing asks there).
uint8_t PicRead(Machine& machine, uint32_t port) {
  const MachinePic& pic = machine.Pic;
  if (port == 0x21) return pic.Mask;
  if (port == 0xA1) return pic.SlaveMask;
  if (port == 0xA0) return 0;
  return pic.ReadsInService ? pic.InService : pic.Requests;
}

void PicWrite(Machine& machine, uint32_t port, uint8_t value) {
  MachinePic& pic = machine.Pic;
  if (port == 0xA1) {
    if (pic.InitStep == 0) pic.SlaveMask = value;
    return;
  }
  if (port == 0xA0) return;
  if (port == 0x21) {
    switch (pic.InitStep) {
      case 2:
        pic.Base = value & 0xF8;
        pic.InitStep = (pic.InitWords & 0x02) ? ((pic.InitWords & 1) ? 4 : 0) : 3;
        break;
      case 3:
        pic.InitStep = (pic.InitWords & 1) ? 4 : 0;
        break;
      case 4:
        pic.InitStep = 0;
        break;
      default:
        pic.Mask = value;
        break;
    }
    ScheduleDevices(machine);
    return;
  }
  if (value & 0x10) {  // ICW1: everything cleared, ICW2 comes next
    pic.InitWords = value;
    pic.InitStep = 2;
    pic.Mask = pic.InService = pic.Requests = 0;
    pic.ReadsInService = 0;
  } else if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) pic.ReadsInService = value & 1;
  } else if ((value & 0xE0) == 0x20) {  // the EOI: the highest priority in service ends
    for (uint32_t line = 0; line < 8; ++line) {
      if (pic.InService & (1u << line)) {
        pic.InService &= static_cast<uint8_t>(~(1u << line));
        break;
      }
    }
  } else if ((value & 0xE0) == 0x60) {  // a specific EOI
    pic.InService &= static_cast<uint8_t>(~(1u << (value & 7)));
  }
  ScheduleDevices(machine);
}
