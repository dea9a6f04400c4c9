// Guest memory as the machine's host copies of its regions.
#include <algorithm>

#include "machine_internal.h"

// A range must lie inside a single region: one that runs from one region into the next gives
// nullptr, even if the two touch.
uint8_t* GuestBytes(const Machine& machine, uint64_t linear, uint32_t size) {
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    const MachineRegion& region = machine.Regions[i];
    if (linear >= region.Start && linear - region.Start + size <= region.Size) {
      return region.Host + (linear - region.Start);
    }
  }
  return nullptr;
}

bool IsOwnCode(const Machine& machine, uint64_t linear, uint64_t size) {
  return machine.Bits == 16 && linear < kOwnCodeLinear + kOwnCodeSize && linear + size > kOwnCodeLinear;
}

uint8_t* WritableGuestBytes(const Machine& machine, uint64_t linear, uint32_t size) {
  // A size of 0 is tested as 1, since an empty range starting exactly at kOwnCodeLinear would not
  // count as overlapping.
  return IsOwnCode(machine, linear, size == 0 ? 1 : size) ? nullptr : GuestBytes(machine, linear, size);
}

int32_t WriteRefused(Machine& machine, uint64_t linear, uint32_t size) {
  if (IsOwnCode(machine, linear, size == 0 ? 1 : size)) {
    // A write that begins below the entry points is reported at the first byte of theirs it would
    // touch.
    return Stopped(machine, StopKind::kOwnCode, static_cast<uint32_t>(std::max<uint64_t>(linear, kOwnCodeLinear)), 0);
  }
  return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(linear), kAccessWrite);
}

uint32_t ReadMachineCode(const Machine& machine, uint64_t linear, uint8_t bytes[15]) {
  uint32_t count = 0;
  // Going byte by byte lets the code cross regions and end early where memory does.
  for (const uint8_t* byte = nullptr; count < 15 && (byte = GuestBytes(machine, linear + count, 1)) != nullptr;) {
    bytes[count++] = *byte;
  }
  return count;
}

const uint8_t* MachineMemory(const Machine& machine, uint64_t linear, uint32_t size) {
  return GuestBytes(machine, linear, size);
}

uint64_t Linear(const Machine& machine, uint32_t segment, uint32_t offset) {
  if (machine.Bits == 32) return offset;
  // The sum is not wrapped at 1 MiB: FFFF:FFFF gives 10FFEF.
  return (uint64_t{segment & 0xFFFF} << 4) + (offset & 0xFFFF);
}

bool ReadGuestString(const Machine& machine, uint64_t linear, char* dst, uint32_t room) {
  // With room 8 at most 7 bytes are read, NUL included; on false, dst has no NUL.
  for (uint32_t i = 0; i + 1 < room; ++i) {
    const uint8_t* byte = GuestBytes(machine, linear + i, 1);
    if (byte == nullptr) return false;
    dst[i] = static_cast<char>(*byte);
    if (*byte == 0) return true;
  }
  return false;
}

uint8_t* BiosData(const Machine& machine, uint32_t offset) {
  // Only one byte is checked to be there.
  return machine.Bits == 16 ? GuestBytes(machine, kBiosData + offset, 1) : nullptr;
}
