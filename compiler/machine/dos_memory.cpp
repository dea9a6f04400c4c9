// DOS's memory blocks (INT 21h AH=48, 49, 4A) between the program segment
// prefix and 640 KiB. A .com program starts owning all of it, as DOS gives
// it; it shrinks its block with AH=4A before AH=48 finds room. Each block is
// preceded by one paragraph, DOS's block header, which the machine keeps to
// itself.
#include "machine_internal.h"
#include "services.h"

namespace {

constexpr uint32_t kInsufficientMemory = 0x08;
constexpr uint32_t kInvalidBlock = 0x09;

int32_t NoBlocks(Machine& machine, const ServiceRegisters& regs) {
  return Stopped(machine, StopKind::kMissingService, 0x21, High(regs.EAX));
}

// The block that starts at `segment`; -1 when none does.
int32_t BlockAt(const MachineDos& dos, uint32_t segment) {
  for (int32_t i = 0; i < dos.BlockCount; ++i) {
    if (dos.Blocks[i].Segment == segment) return i;
  }
  return -1;
}

// Where the room after block i (or after the prefix's header, for i = -1)
// ends: the next block's header, or the top of memory.
uint32_t RoomEnd(const MachineDos& dos, int32_t i) {
  return i + 1 < dos.BlockCount ? dos.Blocks[i + 1].Segment - 1 : kTopOfMemorySegment;
}

int32_t Allocate(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const uint32_t wanted = Word(regs.EBX);
  uint32_t largest = 0;
  for (int32_t i = 0; i < dos.BlockCount; ++i) {
    const uint32_t start = dos.Blocks[i].Segment + dos.Blocks[i].Paragraphs + 1;  // past a new header
    const uint32_t end = RoomEnd(dos, i);
    if (end <= start) continue;
    const uint32_t room = end - start;
    if (room >= wanted && dos.BlockCount < kMachineBlocks) {
      for (int32_t j = dos.BlockCount; j > i + 1; --j) dos.Blocks[j] = dos.Blocks[j - 1];
      dos.Blocks[i + 1] = MachineMemoryBlock{start, wanted};
      ++dos.BlockCount;
      SetWord(regs.EAX, start);
      return Succeed(regs);
    }
    if (room > largest) largest = room;
  }
  SetWord(regs.EBX, largest);
  return Fail(regs, kInsufficientMemory);
}

int32_t Release(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const int32_t i = BlockAt(dos, Word(regs.ES));
  if (i <= 0) return Fail(regs, kInvalidBlock);  // the program's own block stays
  for (int32_t j = i; j + 1 < dos.BlockCount; ++j) dos.Blocks[j] = dos.Blocks[j + 1];
  --dos.BlockCount;
  return Succeed(regs);
}

int32_t Resize(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const int32_t i = BlockAt(dos, Word(regs.ES));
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
