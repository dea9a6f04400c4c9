// The keyboard controller (8042) at ports 60h and 64h, and the BIOS's side
// of it: IRQ 1 for each scan code, whose handler (INT 09h) turns the codes
// into the shift states at 0040:0017 and the keys of the buffer at
// 0040:001E that INT 16h and DOS read. Without a window, a program that
// reads port 60h with nothing waiting gets the next byte of its input as a
// key going down and coming up.
#include "devices_internal.h"
#include "keyboard_keys.h"
#include "machine/keyboard.h"
#include "services.h"

namespace {


constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08, kCapsLock = 0x40;

// The next queued byte moves into the data port, and asks for IRQ 1.
void Refill(Machine& machine) {
  MachineKeyboardController& kbc = machine.Keyboard;
  if (kbc.Full || kbc.QueueCount == 0 || kbc.Disabled) return;
  kbc.Data = kbc.Queue[kbc.QueueStart];
  kbc.QueueStart = (kbc.QueueStart + 1) % kKeyboardQueueRoom;
  --kbc.QueueCount;
  kbc.Full = 1;
  RequestInterrupt(machine, 1);
}

bool Queue(Machine& machine, uint8_t code) {
  MachineKeyboardController& kbc = machine.Keyboard;
  if (kbc.QueueCount == kKeyboardQueueRoom) return false;
  kbc.Queue[(kbc.QueueStart + kbc.QueueCount) % kKeyboardQueueRoom] = code;
  ++kbc.QueueCount;
  return true;
}

// Without a window: the next byte of input as its key pressed and let go
// (with the shift key around it for a shifted character).
void PullInput(Machine& machine) {
  MachineKeyboardController& kbc = machine.Keyboard;
  if (kbc.Full || kbc.QueueCount != 0 || machine.Console.Window || machine.InputUsed >= machine.InputSize) return;
  const uint8_t byte = machine.Input[machine.InputUsed++];
  bool shifted = false;
  const uint8_t code = ScanCodeOf(byte == 0x0A ? 0x0D : byte, &shifted);
  if (code == 0) return;
  if (shifted) Queue(machine, 0x2A);
  Queue(machine, code);
  Queue(machine, static_cast<uint8_t>(code | 0x80));
  if (shifted) Queue(machine, 0xAA);
  Refill(machine);
}

}  // namespace

void StartKeyboardController(Machine& machine) {
  machine.Keyboard = MachineKeyboardController{};
  Write16(BiosData(machine, bda::kKeysHead), bda::kKeysStart);
  Write16(BiosData(machine, bda::kKeysTail), bda::kKeysStart);
  Write16(BiosData(machine, bda::kKeysBufferStart), bda::kKeysStart);
  Write16(BiosData(machine, bda::kKeysBufferEnd), bda::kKeysEnd);
  *BiosData(machine, bda::kShifts) = 0;
}

bool GiveMachineScanCode(Machine& machine, uint8_t code) {
  if (machine.Bits != 16 || !Queue(machine, code)) return false;
  Refill(machine);
  return true;
}

uint8_t KeyboardDataRead(Machine& machine, uint32_t) {
  PullInput(machine);
  MachineKeyboardController& kbc = machine.Keyboard;
  const uint8_t data = kbc.Data;
  kbc.Full = 0;
  Refill(machine);
  return data;
}

// Port 60h written: a command to the keyboard itself (its lights, its
// rate); it answers FAh, acknowledged.
void KeyboardDataWrite(Machine& machine, uint32_t, uint8_t) {
  machine.Keyboard.Full = 0;
  Queue(machine, 0xFA);
  Refill(machine);
}

// Port 64h: bit 0 a byte waits at 60h, bit 2 the self test passed.
uint8_t KeyboardStatusRead(Machine& machine, uint32_t) {
  PullInput(machine);
  return static_cast<uint8_t>(0x14 | (machine.Keyboard.Full ? 0x01 : 0x00));
}

void KeyboardCommandWrite(Machine& machine, uint32_t, uint8_t value) {
  MachineKeyboardController& kbc = machine.Keyboard;
  if (value == 0xAD) kbc.Disabled = 1;
  if (value == 0xAE) {
    kbc.Disabled = 0;
    Refill(machine);
  }
}

// INT 09h: the byte at port 60h taken, the shift states kept, a key put in
// the buffer (when there is room), the interrupt ended.
int32_t KeyboardInterrupt(Machine& machine, ServiceRegisters&) {
  const uint8_t code = KeyboardDataRead(machine, 0x60);
  uint8_t& shifts = *BiosData(machine, bda::kShifts);
  const uint8_t key = code & 0x7F;
  const bool up = code & 0x80;
  const uint8_t shiftBit = key == 0x2A ? kLeftShift : key == 0x36 ? kRightShift : key == 0x1D ? kCtrl
                           : key == 0x38 ? kAlt : 0;
  if (shiftBit != 0) {
    shifts = up ? static_cast<uint8_t>(shifts & ~shiftBit) : static_cast<uint8_t>(shifts | shiftBit);
  } else if (key == 0x3A && !up) {
    shifts ^= kCapsLock;
  } else if (!up && code != 0xE0 && code != 0xFA) {
    const uint8_t ascii = AsciiOf(key, shifts & (kLeftShift | kRightShift), shifts & kCapsLock, shifts & kCtrl,
                                  shifts & kAlt);
    const uint32_t tail = Read16(BiosData(machine, bda::kKeysTail));
    const uint32_t next = tail + 2 == bda::kKeysEnd ? bda::kKeysStart : tail + 2;
    if (next != Read16(BiosData(machine, bda::kKeysHead))) {
      Write16(BiosData(machine, tail), (uint32_t{key} << 8) | ascii);
      Write16(BiosData(machine, bda::kKeysTail), next);
    }
  }
  PicWrite(machine, 0x20, 0x20);
  return kServiceDone;
}

bool BiosKeyWaiting(const Machine& machine, uint16_t* key) {
  if (machine.Bits != 16) return false;
  const uint32_t head = Read16(BiosData(machine, bda::kKeysHead));
  if (head == Read16(BiosData(machine, bda::kKeysTail)) || head < bda::kKeysStart || head >= bda::kKeysEnd) return false;
  *key = static_cast<uint16_t>(Read16(BiosData(machine, head)));
  return true;
}

void TakeBiosKey(Machine& machine) {
  const uint32_t head = Read16(BiosData(machine, bda::kKeysHead));
  Write16(BiosData(machine, bda::kKeysHead), head + 2 == bda::kKeysEnd ? bda::kKeysStart : head + 2);
}
