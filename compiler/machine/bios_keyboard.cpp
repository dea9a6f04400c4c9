// The BIOS's INT 16h: keys from the console's input, AH = 00 waits for one,
// 01 looks whether one waits (ZF set when none), 02 the shift keys (none
// held). A key comes with scan code 0: the machine reads characters, not
// keys.
#include "machine_internal.h"

int32_t ServeKeyboard(Machine& machine, ServiceRegisters& regs) {
  const uint8_t ah = High(regs.EAX);
  uint8_t key = 0;
  switch (ah) {
    case 0x00:
    case 0x10: {
      const int32_t got = NextKey(machine, 0x16, ah, true, &key);
      if (got == kServiceDone) SetWord(regs.EAX, key);
      return got;
    }
    case 0x01:
    case 0x11: {
      const int32_t waiting = KeyWaiting(machine);
      if (waiting < 0) return kServiceNeedsInput;
      if (waiting == 0) {
        regs.EFLAGS |= kZeroFlag;
        return kServiceDone;
      }
      NextKey(machine, 0x16, ah, false, &key);
      SetWord(regs.EAX, key);
      regs.EFLAGS &= ~kZeroFlag;
      return kServiceDone;
    }
    case 0x02:
      SetLow(regs.EAX, 0);
      return kServiceDone;
    default:
      return Stopped(machine, kStopMissingService, 0x16, ah);
  }
}
