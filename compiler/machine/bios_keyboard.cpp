// The BIOS's INT 16h: AH = 00 (10) waits for a key, 01 (11) looks whether
// one waits (ZF set when none), 02 (12) the shift states. A key is its scan
// code in AH and its character in AL: from the buffer that INT 09h fills
// (keys of the window), else from the console's input, each byte as the
// key that types it.
#include "keyboard_keys.h"
#include "machine_internal.h"
#include "services.h"

namespace {


uint32_t KeyWord(const Machine& machine, uint8_t character) {
  uint16_t typed = 0;
  if (BiosKeyWaiting(machine, &typed)) return typed;
  bool shifted = false;
  return (uint32_t{ScanCodeOf(character, &shifted)} << 8) | character;
}

}  // namespace

int32_t KeyboardRead(Machine& machine, ServiceRegisters& regs) {
  uint8_t key = 0;
  const int32_t looked = NextKey(machine, 0x16, High(regs.EAX), false, &key);
  if (looked != kServiceDone) return looked;
  const uint32_t word = KeyWord(machine, key);
  NextKey(machine, 0x16, High(regs.EAX), true, &key);
  SetWord(regs.EAX, word);
  return kServiceDone;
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
  SetWord(regs.EAX, KeyWord(machine, key));
  regs.EFLAGS &= ~kZeroFlag;
  return kServiceDone;
}

int32_t KeyboardShifts(Machine& machine, ServiceRegisters& regs) {
  const uint8_t* shifts = BiosData(machine, bda::kShifts);
  SetLow(regs.EAX, shifts != nullptr ? *shifts : 0);
  if (High(regs.EAX) == 0x12) SetHigh(regs.EAX, 0);
  return kServiceDone;
}
