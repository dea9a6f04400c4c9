// Which service answers which interrupt, and the BIOS's small ones: the
// equipment word (INT 11h), the memory size (INT 12h), the clock's ticks
// since midnight (INT 1Ah). DOS (INT 20h, 21h) is there for programs, not
// for boot images; the disk (INT 13h) for boot images only.
#include <time.h>

#include "machine_internal.h"

namespace {

constexpr uint32_t kEquipment = 0x0021;  // one diskette drive, an 80 x 25 colour screen
constexpr uint32_t kMemoryKiB = 640;

// The clock ticks 1,573,040 times a day (about 18.2 a second).
int32_t Ticks(ServiceRegisters& regs) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const uint64_t ms = (uint64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000;
  const uint32_t ticks = static_cast<uint32_t>(ms * 1573040 / 86400000);
  SetWord(regs.ECX, ticks >> 16);
  SetWord(regs.EDX, ticks & 0xFFFF);
  SetLow(regs.EAX, 0);  // midnight has not passed since the last call
  return kServiceDone;
}

}  // namespace

int32_t ServeInterrupt(Machine& machine, ServiceRegisters& regs, uint32_t interrupt) {
  const uint8_t ah = High(regs.EAX);
  const bool dos = machine.Kind != ProgramKind::kBoot;
  switch (interrupt) {
    case 0x03:
      return Stopped(machine, kStopBreakpoint, 0, 0);
    case 0x10:
      return ServeVideo(machine, regs);
    case 0x11:
      SetWord(regs.EAX, kEquipment);
      return kServiceDone;
    case 0x12:
      SetWord(regs.EAX, kMemoryKiB);
      return kServiceDone;
    case 0x13:
      return ServeDisk(machine, regs);
    case 0x16:
      return ServeKeyboard(machine, regs);
    case 0x1A:
      if (ah == 0x00) return Ticks(regs);
      break;
    case 0x20:
      if (dos) return Stopped(machine, kStopExit, 0, 0);
      break;
    case 0x21:
      if (dos) return ServeDos(machine, regs);
      break;
    default:
      break;
  }
  return Stopped(machine, kStopMissingService, interrupt, ah);
}
