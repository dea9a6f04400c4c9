// DOS's memory blocks (INT 21h AH=48, 49, 4A) between the program segment
// prefix and 640 KiB. A .com program starts owning all of it, as DOS gives
// it; it shrinks its block with AH=4A before AH=48 finds room. Each block is
// preceded by one paragraph, DOS's block header, which the machine keeps to
// itself. A block belongs to the program that asked for it, and goes when
// that program ends.
#include "machine_internal.h"
#include "services.h"

namespace {

constexpr uint32_t kInsufficientMemory = 0x08;
constexpr uint32_t kInvalidBlock = 0x09;

int32_t NoBlocks(Machine& machine, const ServiceRegisters& regs) {
  return Stopped(machine, StopKind::kMissingService, 0x21, High(regs.EAX));
}

// The block that starts at `segment`; -1 when none does.
int32_t IndexAt(const MachineDos& dos, uint32_t segment) {
  for (int32_t i = 0; i < dos.BlockCount; ++i) {
    if (dos.Blocks[i].Segment == segment) return i;
  }
  return -1;
}

// Where the room after block i ends: the next block's header, or the top of
// memory.
uint32_t RoomEnd(const MachineDos& dos, int32_t i) {
  return i + 1 < dos.BlockCount ? dos.Blocks[i + 1].Segment - 1 : kTopOfMemorySegment;
}

// The room after block i for a new block past its header: 0 when none.
uint32_t RoomAfter(const MachineDos& dos, int32_t i) {
  const uint32_t start = dos.Blocks[i].Segment + dos.Blocks[i].Paragraphs + 1;
  const uint32_t end = RoomEnd(dos, i);
  return end > start ? end - start : 0;
}

void RemoveBlock(MachineDos& dos, int32_t i) {
  for (int32_t j = i; j + 1 < dos.BlockCount; ++j) dos.Blocks[j] = dos.Blocks[j + 1];
  --dos.BlockCount;
}

int32_t Allocate(Machine& machine, ServiceRegisters& regs) {
  uint32_t segment = 0;
  if (!AllocateBlock(machine.Dos, Word(regs.EBX), machine.Dos.PrefixSegment, &segment)) {
    SetWord(regs.EBX, LargestRoom(machine.Dos));
    return Fail(regs, kInsufficientMemory);
  }
  SetWord(regs.EAX, segment);
  return Succeed(regs);
}

int32_t Release(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const int32_t i = IndexAt(dos, Word(regs.ES));
  // The running program's own block stays.
  if (i < 0 || dos.Blocks[i].Segment == dos.PrefixSegment) return Fail(regs, kInvalidBlock);
  RemoveBlock(dos, i);
  return Succeed(regs);
}

int32_t Resize(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const int32_t i = IndexAt(dos, Word(regs.ES));
  if (i < 0) return Fail(regs, kInvalidBlock);
  const uint32_t most = RoomEnd(dos, i) - dos.Blocks[i].Segment;
  if (Word(regs.EBX) > most) {
    SetWord(regs.EBX, most);
    return Fail(regs, kInsufficientMemory);
  }
  dos.Blocks[i].Paragraphs = Word(regs.EBX);
  return Succeed(regs);
}

}  // namespace

uint32_t LargestRoom(const MachineDos& dos) {
  uint32_t largest = 0;
  for (int32_t i = 0; i < dos.BlockCount; ++i) {
    const uint32_t room = RoomAfter(dos, i);
    if (room > largest) largest = room;
  }
  return largest;
}

bool AllocateBlock(MachineDos& dos, uint32_t paragraphs, uint32_t owner, uint32_t* segment) {
  if (dos.BlockCount >= kMachineBlocks) return false;
  for (int32_t i = 0; i < dos.BlockCount; ++i) {
    const uint32_t room = RoomAfter(dos, i);
    if (room == 0 || room < paragraphs) continue;
    *segment = dos.Blocks[i].Segment + dos.Blocks[i].Paragraphs + 1;
    for (int32_t j = dos.BlockCount; j > i + 1; --j) dos.Blocks[j] = dos.Blocks[j - 1];
    dos.Blocks[i + 1] = MachineMemoryBlock{*segment, paragraphs, owner};
    ++dos.BlockCount;
    return true;
  }
  return false;
}

void FreeBlocksOf(MachineDos& dos, uint32_t owner, uint32_t keep) {
  for (int32_t i = dos.BlockCount - 1; i >= 0; --i) {
    if (dos.Blocks[i].Owner == owner && dos.Blocks[i].Segment != keep) RemoveBlock(dos, i);
  }
}

MachineMemoryBlock* BlockAt(MachineDos& dos, uint32_t segment) {
  const int32_t i = IndexAt(dos, segment);
  return i < 0 ? nullptr : &dos.Blocks[i];
}

// A 32-bit program has no blocks to keep.
int32_t DosAllocate(Machine& machine, ServiceRegisters& regs) {
  return machine.Dos.BlockCount == 0 ? NoBlocks(machine, regs) : Allocate(machine, regs);
}

int32_t DosRelease(Machine& machine, ServiceRegisters& regs) {
  return machine.Dos.BlockCount == 0 ? NoBlocks(machine, regs) : Release(machine, regs);
}

int32_t DosResize(Machine& machine, ServiceRegisters& regs) {
  return machine.Dos.BlockCount == 0 ? NoBlocks(machine, regs) : Resize(machine, regs);
}
