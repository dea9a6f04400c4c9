// The BIOS's INT 13h for a boot image: the image is the boot drive's disk.
// Reads by cylinder, head and sector (AH=02) or by block number (AH=42,
// after AH=41 found the extensions); writes (AH=03, 43) change the copy in
// memory only, never the image's file.
#include <algorithm>
#include <cstring>

#include "machine_internal.h"
#include "services.h"

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kBoundaryError = 0x09;

int32_t DiskStatus(ServiceRegisters& regs, uint8_t status) {
  SetHigh(regs.EAX, status);
  if (status == 0) return Succeed(regs);
  regs.EFLAGS |= kCarryFlag;
  return kServiceDone;
}

// What Transfer returns when the machine stopped instead.
constexpr int32_t kTransferStopped = -1;

// Copies `count` sectors from block `first` to guest memory at `buffer`,
// or the other way; a block past the image reads as zeros. The status, or
// kTransferStopped after a read into the machine's own code.
int32_t Transfer(Machine& machine, uint64_t first, uint32_t count, uint64_t buffer, bool write) {
  const MachineDisk& disk = machine.Disk;
  const uint64_t blocks = uint64_t{disk.Cylinders} * disk.Heads * disk.Sectors;
  if (first >= blocks || count > blocks - first) return kSectorNotFound;
  const uint32_t size = count * kSectorSize;
  if (!write && IsOwnCode(machine, buffer, size)) {
    WriteRefused(machine, buffer, size);
    return kTransferStopped;
  }
  uint8_t* memory = GuestBytes(machine, buffer, size);
  if (memory == nullptr) return kBoundaryError;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = (first + i) * kSectorSize;
    uint8_t* sector = memory + i * kSectorSize;
    const uint32_t there = at < disk.Size ? static_cast<uint32_t>(std::min<uint64_t>(kSectorSize, disk.Size - at)) : 0;
    if (write) {
      if (there) std::memcpy(disk.Bytes + at, sector, there);
    } else {
      std::memset(sector, 0, kSectorSize);
      if (there) std::memcpy(sector, disk.Bytes + at, there);
    }
  }
  return 0;
}

int32_t ReadOrWriteChs(Machine& machine, ServiceRegisters& regs, bool write) {
  const MachineDisk& disk = machine.Disk;
  const uint32_t count = Low(regs.EAX);
  const uint32_t sector = Low(regs.ECX) & 0x3F;
  const uint32_t cylinder = High(regs.ECX) | ((Low(regs.ECX) & 0xC0u) << 2);
  const uint32_t head = High(regs.EDX);
  if (count == 0 || sector == 0 || sector > disk.Sectors || head >= disk.Heads || cylinder >= disk.Cylinders) {
    return DiskStatus(regs, kSectorNotFound);
  }
  const uint64_t first = (uint64_t{cylinder} * disk.Heads + head) * disk.Sectors + sector - 1;
  const int32_t status = Transfer(machine, first, count, Linear(machine, regs.ES, regs.EBX), write);
  if (status == kTransferStopped) return kServiceStopped;
  if (status != 0) SetLow(regs.EAX, 0);
  return DiskStatus(regs, static_cast<uint8_t>(status));
}

// AH = 42 / 43: the disk address packet at DS:SI.
int32_t ReadOrWriteBlocks(Machine& machine, ServiceRegisters& regs, bool write) {
  const uint64_t at = Linear(machine, regs.DS, regs.ESI);
  uint8_t* packet = GuestBytes(machine, at, 16);
  if (packet == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
  uint16_t count = 0, offset = 0, segment = 0;
  uint64_t first = 0;
  std::memcpy(&count, packet + 2, 2);
  std::memcpy(&offset, packet + 4, 2);
  std::memcpy(&segment, packet + 6, 2);
  std::memcpy(&first, packet + 8, 8);
  const int32_t status = Transfer(machine, first, count, Linear(machine, segment, offset), write);
  if (status == kTransferStopped) return kServiceStopped;
  // Nothing was transferred (a packet in the machine's own code keeps its count).
  if (status != 0 && !IsOwnCode(machine, at, 16)) std::memset(packet + 2, 0, 2);
  return DiskStatus(regs, static_cast<uint8_t>(status));
}

// AH = 08: the geometry; for a floppy, ES:DI the diskette parameters.
int32_t Parameters(Machine& machine, ServiceRegisters& regs) {
  const MachineDisk& disk = machine.Disk;
  const uint32_t lastCylinder = disk.Cylinders - 1;
  SetHigh(regs.ECX, static_cast<uint8_t>(lastCylinder));
  SetLow(regs.ECX, static_cast<uint8_t>(disk.Sectors | ((lastCylinder >> 2) & 0xC0)));
  SetHigh(regs.EDX, static_cast<uint8_t>(disk.Heads - 1));
  SetLow(regs.EDX, 1);  // one drive
  if (disk.Drive == 0) {
    SetLow(regs.EBX, 0x04);  // a 1.44 MB drive
    regs.ES = kBiosSegment;
    SetWord(regs.EDI, kDisketteTableOffset);
  }
  SetLow(regs.EAX, 0);
  return DiskStatus(regs, 0);
}

bool IsTheDrive(const Machine& machine, const ServiceRegisters& regs) { return Low(regs.EDX) == machine.Disk.Drive; }

}  // namespace

// A call for a drive the machine does not have fails as the BIOS fails it.
int32_t DiskReset(Machine& machine, ServiceRegisters& regs) {
  return DiskStatus(regs, IsTheDrive(machine, regs) ? 0 : kBadCommand);
}

int32_t DiskReadWrite(Machine& machine, ServiceRegisters& regs) {
  if (!IsTheDrive(machine, regs)) return DiskStatus(regs, kBadCommand);
  return ReadOrWriteChs(machine, regs, High(regs.EAX) == 0x03);
}

int32_t DiskParameters(Machine& machine, ServiceRegisters& regs) {
  if (!IsTheDrive(machine, regs)) return DiskStatus(regs, kBadCommand);
  return Parameters(machine, regs);
}

int32_t DiskExtensions(Machine& machine, ServiceRegisters& regs) {
  if (!IsTheDrive(machine, regs) || Word(regs.EBX) != 0x55AA) return DiskStatus(regs, kBadCommand);
  SetWord(regs.EBX, 0xAA55);
  SetWord(regs.ECX, 0x0001);  // the packet calls
  SetHigh(regs.EAX, 0x21);
  return Succeed(regs);
}

int32_t DiskReadWriteBlocks(Machine& machine, ServiceRegisters& regs) {
  if (!IsTheDrive(machine, regs)) return DiskStatus(regs, kBadCommand);
  return ReadOrWriteBlocks(machine, regs, High(regs.EAX) == 0x43);
}
