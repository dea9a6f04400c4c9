// The BIOS's INT 16h: keys from the console's input, AH = 00 waits for one,
// 01 looks whether one waits (ZF set when none), 02 the shift keys (none
// held). A key comes with scan code 0: the machine reads characters, not
// keys.
#include "machine_internal.h"
#include "services.h"

int32_t KeyboardRead(Machine& machine, ServiceRegisters& regs) {
  uint8_t key = 0;
  const int32_t got = NextKey(machine, 0x16, High(regs.EAX), true, &key);
  if (got == kServiceDone) SetWord(regs.EAX, key);
  return got;
}

int32_t KeyboardLook(Machine& machine, ServiceRegisters& regs) {
  const int32_t waiting = KeyWaiting(machine);
  if (waiting < 0) return kServiceNeedsInput;
  if (waiting == 0) {
    regs.EFLAGS |= kZeroFlag;
    return kServiceDone;
  }
  uint8_t key = 0;
  NextKey(machine, 0x16, High(regs.EAX), false, &key);
  SetWord(regs.EAX, key);
  regs.EFLAGS &= ~kZeroFlag;
  return kServiceDone;
}

int32_t KeyboardShifts(Machine&, ServiceRegisters& regs) {
  SetLow(regs.EAX, 0);
  return kServiceDone;
}
