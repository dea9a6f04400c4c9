// DOS's file control blocks, for old programs: open, close, create (AH=0Fh
// 10h 16h), read and write the next record (14h 15h) or the one numbered
// (21h 22h) through the transfer area, and parse a name into a block (29h).
// The block at DS:DX (after an extended block's 7 bytes) names the file by
// drive, name and extension; the file goes through the same rules and
// handles as any other, and the block keeps only the handle's number, which
// is checked whenever the block comes back, so a block a program changed
// reaches no other file than one it opened itself.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "dos_files.h"
#include "services.h"

namespace {

constexpr uint32_t kFcbSize = 0x25;
constexpr uint32_t kExtendedPrefix = 7;
constexpr uint32_t kDrive = 0x00, kName = 0x01, kExtension = 0x09, kBlock = 0x0C, kRecordSize = 0x0E;
constexpr uint32_t kFileSize = 0x10, kDate = 0x14, kTime = 0x16, kHandle = 0x18, kTag = 0x19;
constexpr uint32_t kCurrentRecord = 0x20, kRandomRecord = 0x21;
constexpr uint8_t kHandleTag = 0xF5;  // beside the handle: the block was opened here
constexpr uint8_t kDriveC = 3;
constexpr uint32_t kDefaultRecord = 0x80;
constexpr uint8_t kFailed = 0xFF;
// The results of a record's read or write (AL).
constexpr uint8_t kRecordDone = 0x00, kRecordEnd = 0x01, kRecordPart = 0x03;

uint32_t Word16(const uint8_t* at) { return at[0] | uint32_t{at[1]} << 8; }
void PutWord16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// The block at DS:DX; nullptr when it is not all in memory.
uint8_t* Block(Machine& machine, const ServiceRegisters& regs) {
  uint64_t at = Linear(machine, regs.DS, regs.EDX);
  const uint8_t* first = GuestBytes(machine, at, 1);
  if (first != nullptr && *first == 0xFF) at += kExtendedPrefix;
  return WritableGuestBytes(machine, at, kFcbSize);
}

int32_t BlockRefused(Machine& machine, const ServiceRegisters& regs) {
  return WriteRefused(machine, Linear(machine, regs.DS, regs.EDX), kFcbSize);
}

// "NAME.EXT" from the block's blank-padded fields; empty when the drive is
// not C: or the name holds a wildcard.
std::string NameOf(const uint8_t* fcb) {
  if (fcb[kDrive] != 0 && fcb[kDrive] != kDriveC) return std::string();
  std::string base(reinterpret_cast<const char*>(fcb + kName), 8), extension(reinterpret_cast<const char*>(fcb + kExtension), 3);
  base.erase(base.find_last_not_of(' ') + 1);
  extension.erase(extension.find_last_not_of(' ') + 1);
  const std::string name = extension.empty() ? base : base + "." + extension;
  return name.find('?') == std::string::npos ? name : std::string();
}

// The handle the block keeps, when it is one of this program's files.
int32_t HandleOf(const Machine& machine, const uint8_t* fcb) {
  const int32_t handle = fcb[kHandle];
  if (fcb[kTag] != kHandleTag || handle >= kMachineHandles || machine.Dos.Handles[handle] < 0) return -1;
  return handle;
}

int32_t OpenBlock(Machine& machine, ServiceRegisters& regs, OpenHow how) {
  uint8_t* fcb = Block(machine, regs);
  if (fcb == nullptr) return BlockRefused(machine, regs);
  const std::string name = NameOf(fcb);
  ServiceRegisters open = regs;
  SetLow(open.EAX, 2);  // read and write
  const int32_t opened = name.empty() ? Fail(open, kFileNotFound) : OpenFile(machine, open, how, name.c_str());
  if (opened != kServiceDone) return opened;
  if ((open.EFLAGS & kCarryFlag) || machine.Dos.Handles[Word(open.EAX)] < 0) {
    if (!(open.EFLAGS & kCarryFlag)) ReleaseHandle(machine, static_cast<int32_t>(Word(open.EAX)));
    SetLow(regs.EAX, kFailed);
    return kServiceDone;
  }
  const int32_t handle = static_cast<int32_t>(Word(open.EAX));
  ServiceRegisters stamp = regs;
  SetWord(stamp.EBX, static_cast<uint32_t>(handle));
  SetWord(stamp.EAX, 0x5700);
  DosFileTime(machine, stamp);
  uint64_t size = 0;
  const off_t end = lseek(machine.Dos.Handles[handle], 0, SEEK_END);
  if (end > 0) size = static_cast<uint64_t>(end);
  if (fcb[kDrive] == 0) fcb[kDrive] = kDriveC;
  PutWord16(fcb + kBlock, 0);
  PutWord16(fcb + kRecordSize, kDefaultRecord);
  const uint32_t size32 = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  std::memcpy(fcb + kFileSize, &size32, 4);
  PutWord16(fcb + kDate, Word(stamp.EDX));
  PutWord16(fcb + kTime, Word(stamp.ECX));
  fcb[kHandle] = static_cast<uint8_t>(handle);
  fcb[kTag] = kHandleTag;
  fcb[kCurrentRecord] = 0;
  SetLow(regs.EAX, 0);
  return kServiceDone;
}

// One record through the transfer area at record number `record`.
int32_t MoveRecord(Machine& machine, ServiceRegisters& regs, uint8_t* fcb, uint32_t record, bool write, bool advance) {
  const int32_t handle = HandleOf(machine, fcb);
  if (handle < 0) {
    SetLow(regs.EAX, kRecordEnd);
    return kServiceDone;
  }
  const uint32_t size = Word16(fcb + kRecordSize) ? Word16(fcb + kRecordSize) : kDefaultRecord;
  const uint64_t at = uint64_t{record} * size;
  if (lseek(machine.Dos.Handles[handle], static_cast<off_t>(at), SEEK_SET) < 0) {
    SetLow(regs.EAX, kRecordEnd);
    return kServiceDone;
  }
  ServiceRegisters transfer = regs;
  SetWord(transfer.EBX, static_cast<uint32_t>(handle));
  SetWord(transfer.ECX, size);
  transfer.DS = machine.Dos.DtaSegment;
  transfer.EDX = machine.Dos.DtaOffset;
  const int32_t moved = write ? DosWrite(machine, transfer) : DosRead(machine, transfer);
  if (moved != kServiceDone) return moved;
  const uint32_t count = (transfer.EFLAGS & kCarryFlag) ? 0 : Word(transfer.EAX);
  uint8_t result = count == size ? kRecordDone : count == 0 ? kRecordEnd : write ? kRecordEnd : kRecordPart;
  if (!write && count < size && count > 0) {
    // The rest of a record read in part is zeros.
    uint8_t* rest = WritableGuestBytes(machine, Linear(machine, transfer.DS, transfer.EDX + count), size - count);
    if (rest != nullptr) std::memset(rest, 0, size - count);
  }
  if (write && count > 0) {
    uint32_t known = 0;
    std::memcpy(&known, fcb + kFileSize, 4);
    const uint64_t reach = at + count;
    if (reach > known) {
      const uint32_t grown = reach > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(reach);
      std::memcpy(fcb + kFileSize, &grown, 4);
    }
  }
  if (advance && count > 0) {
    const uint32_t next = record + 1;
    PutWord16(fcb + kBlock, next / 128);
    fcb[kCurrentRecord] = static_cast<uint8_t>(next % 128);
  }
  SetLow(regs.EAX, result);
  return kServiceDone;
}

int32_t Sequential(Machine& machine, ServiceRegisters& regs, bool write) {
  uint8_t* fcb = Block(machine, regs);
  if (fcb == nullptr) return BlockRefused(machine, regs);
  return MoveRecord(machine, regs, fcb, Word16(fcb + kBlock) * 128 + fcb[kCurrentRecord], write, true);
}

int32_t Random(Machine& machine, ServiceRegisters& regs, bool write) {
  uint8_t* fcb = Block(machine, regs);
  if (fcb == nullptr) return BlockRefused(machine, regs);
  uint32_t record = 0;
  std::memcpy(&record, fcb + kRandomRecord, 4);
  if ((Word16(fcb + kRecordSize) ? Word16(fcb + kRecordSize) : kDefaultRecord) >= 64) record &= 0xFFFFFF;
  PutWord16(fcb + kBlock, record / 128);
  fcb[kCurrentRecord] = static_cast<uint8_t>(record % 128);
  return MoveRecord(machine, regs, fcb, record, write, false);
}

// A character that ends a name in AH=29h.
bool EndsName(uint8_t c) { return c <= ' ' || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr; }

// Up to `room` characters of a name's part into `field` (blank-padded), '*'
// filling the rest with '?'; whether it took any, and a wildcard in *wild.
bool ParsePart(Machine& machine, uint64_t& at, uint8_t* field, uint32_t room, bool keep, bool* wild) {
  uint8_t part[8];
  std::memset(part, ' ', sizeof part);
  uint32_t taken = 0;
  bool any = false;
  for (const uint8_t* c = GuestBytes(machine, at, 1); c != nullptr && !EndsName(*c); c = GuestBytes(machine, at, 1)) {
    any = true;
    ++at;
    if (*c == '*') {
      while (taken < room) part[taken++] = '?';
    } else if (taken < room) {
      part[taken++] = static_cast<uint8_t>(std::toupper(*c));
    }
  }
  if (!any && keep) return false;
  std::memcpy(field, part, room);
  for (uint32_t i = 0; i < room; ++i) *wild = *wild || field[i] == '?';
  return any;
}

}  // namespace

int32_t DosFcbOpen(Machine& machine, ServiceRegisters& regs) { return OpenBlock(machine, regs, OpenHow::kExisting); }

int32_t DosFcbCreate(Machine& machine, ServiceRegisters& regs) { return OpenBlock(machine, regs, OpenHow::kCreate); }

int32_t DosFcbClose(Machine& machine, ServiceRegisters& regs) {
  uint8_t* fcb = Block(machine, regs);
  if (fcb == nullptr) return BlockRefused(machine, regs);
  const int32_t handle = HandleOf(machine, fcb);
  if (handle >= 0) ReleaseHandle(machine, handle);
  fcb[kTag] = 0;
  SetLow(regs.EAX, handle >= 0 ? 0 : kFailed);
  return kServiceDone;
}

int32_t DosFcbRead(Machine& machine, ServiceRegisters& regs) { return Sequential(machine, regs, false); }

int32_t DosFcbWrite(Machine& machine, ServiceRegisters& regs) { return Sequential(machine, regs, true); }

int32_t DosFcbRandomRead(Machine& machine, ServiceRegisters& regs) { return Random(machine, regs, false); }

int32_t DosFcbRandomWrite(Machine& machine, ServiceRegisters& regs) { return Random(machine, regs, true); }

// AH=29h: the name at DS:SI into the block at ES:DI. AL bit 0 skips
// separators before it; bits 1-3 keep the block's drive, name and
// extension when the text has none. AL=01 when a wildcard is in the block,
// FF for a drive other than C:; SI moves past the name.
int32_t DosParseName(Machine& machine, ServiceRegisters& regs) {
  const uint8_t how = Low(regs.EAX);
  const uint64_t blockAt = Linear(machine, regs.ES, regs.EDI);
  uint8_t* fcb = WritableGuestBytes(machine, blockAt, 12);
  if (fcb == nullptr) return WriteRefused(machine, blockAt, 12);
  const uint64_t base = Linear(machine, regs.DS, 0);
  uint64_t at = Linear(machine, regs.DS, regs.ESI);
  for (const uint8_t* c = GuestBytes(machine, at, 1); c != nullptr && (*c == ' ' || *c == '\t'); c = GuestBytes(machine, at, 1)) ++at;
  if (how & 1) {
    const uint8_t* c = GuestBytes(machine, at, 1);
    if (c != nullptr && std::strchr(":.;,=+", *c) != nullptr && *c != 0) ++at;
    for (c = GuestBytes(machine, at, 1); c != nullptr && (*c == ' ' || *c == '\t'); c = GuestBytes(machine, at, 1)) ++at;
  }
  uint8_t result = 0;
  const uint8_t* first = GuestBytes(machine, at, 2);
  if (first != nullptr && first[1] == ':' && std::isalpha(first[0])) {
    const uint8_t drive = static_cast<uint8_t>(std::toupper(first[0]) - 'A' + 1);
    if (drive != kDriveC) result = kFailed;
    fcb[kDrive] = drive;
    at += 2;
  } else if (!(how & 2)) {
    fcb[kDrive] = 0;
  }
  bool wild = false;
  ParsePart(machine, at, fcb + kName, 8, (how & 4) != 0, &wild);
  const uint8_t* dot = GuestBytes(machine, at, 1);
  if (dot != nullptr && *dot == '.') {
    ++at;
    ParsePart(machine, at, fcb + kExtension, 3, false, &wild);
  } else if (!(how & 8)) {
    std::memset(fcb + kExtension, ' ', 3);
  }
  if (result != kFailed && wild) result = 1;
  SetWord(regs.ESI, static_cast<uint32_t>(at - base));
  SetLow(regs.EAX, result);
  return kServiceDone;
}
