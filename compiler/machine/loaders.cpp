// Loading a program into a machine: its memory laid out as DOS, a BIOS or a
// flat 32-bit system leaves it, and the registers it starts with.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine.h"
#include "pc_layout.h"

namespace {

constexpr uint64_t kWorkRoom32 = 0x100000;  // data room behind a 32-bit image
constexpr uint64_t kStackSize32 = 0x10000;

// Guest memory is the machine's own, so it outlives any one emulator.
uint8_t* AddRegion(Machine& machine, uint64_t start, uint64_t size) {
  void* host = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (host == MAP_FAILED) return nullptr;
  MachineRegion& region = machine.Regions[machine.RegionCount++];
  region.Start = static_cast<uint32_t>(start);
  region.Size = static_cast<uint32_t>(size);
  region.Host = static_cast<uint8_t*>(host);
  return region.Host;
}

uint64_t RoundUp(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit * unit; }

// The image does not fit below `limit`: the stop names the first byte that
// does not.
void DoesNotFit(Machine& machine, const MachineProgram& program, uint64_t limit) {
  SetStop(machine, kStopDoesNotFit, program.Size, program.Origin);
  machine.Stop.Address = limit > program.Origin ? static_cast<uint32_t>(limit - program.Origin) : 0;
}

// Real mode as DOS leaves a .com program: the prefix at CS:0 with INT 20h at
// its start, the image at CS:ORG, SP at FFFE under a zero word, so that a RET
// from the program's top level reaches the INT 20h and ends it.
bool Load16(Machine& machine, const MachineProgram& program) {
  if (uint64_t{program.Origin} + program.Size > 0xFFFE) {
    DoesNotFit(machine, program, 0xFFFE);
    return false;
  }
  uint8_t* memory = AddRegion(machine, 0, kMemory16);
  if (memory == nullptr) return false;
  LoadComProgram(machine, memory, program);
  return true;
}

bool LoadBoot(Machine& machine, const MachineProgram& program) {
  uint8_t* memory = AddRegion(machine, 0, kMemory16);
  return memory != nullptr && LoadBootImage(machine, memory, program);
}

// As a BIOS hands over: CS:IP 0000:7C00, DL the boot drive, the stack below
// the sector.
void StartBoot(Machine& machine) {
  uc_engine* uc = machine.Engine->Uc;
  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) WriteRegister(uc, id, 0);
  WriteRegister(uc, UC_X86_REG_ESP, kBootAddress);
  WriteRegister(uc, UC_X86_REG_EDX, machine.Disk.Drive);
  WriteRegister(uc, UC_X86_REG_EIP, kBootAddress);
  WriteRegister(uc, UC_X86_REG_EFLAGS, kInitialFlags);
}

void Start16(Machine& machine) {
  uc_engine* uc = machine.Engine->Uc;
  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    WriteRegister(uc, id, kProgramSegment);
  }
  WriteRegister(uc, UC_X86_REG_ESP, 0xFFFE);
  WriteRegister(uc, UC_X86_REG_EIP, machine.Origin);
  WriteRegister(uc, UC_X86_REG_EFLAGS, kInitialFlags);
}

// Flat protected mode: the image at ORG with room for data behind it (up to
// the end of the 4 GiB), and a stack of its own past an unmapped page, so
// that running off either ends in a stop. The stack's top holds an INT 20h
// whose address is pushed, so a RET from the top level ends the program here
// too.
bool Load32(Machine& machine, const MachineProgram& program) {
  constexpr uint64_t kSpace = uint64_t{1} << 32;
  if (uint64_t{program.Origin} + program.Size > kSpace) {
    DoesNotFit(machine, program, kSpace);
    return false;
  }
  const uint64_t imageStart = program.Origin & ~uint64_t{kPage - 1};
  const uint64_t imageEnd = std::min(RoundUp(uint64_t{program.Origin} + program.Size + kWorkRoom32, kPage), kSpace);
  uint64_t stackStart = imageEnd + kPage;
  if (stackStart + kStackSize32 > kSpace) {
    if (imageStart < kStackSize32 + kPage) {
      // An image of nearly 4 GiB: no room for the stack on either side.
      DoesNotFit(machine, program, program.Origin);
      return false;
    }
    stackStart = imageStart - kPage - kStackSize32;
  }
  uint8_t* image = AddRegion(machine, imageStart, imageEnd - imageStart);
  uint8_t* stack = image ? AddRegion(machine, stackStart, kStackSize32) : nullptr;
  if (stack == nullptr) return false;
  if (program.Size) std::memcpy(image + (program.Origin - imageStart), program.Image, program.Size);
  machine.ImageStart = program.Origin;
  const uint32_t stubOffset = static_cast<uint32_t>(kStackSize32 - 4);
  const uint32_t stub = static_cast<uint32_t>(stackStart) + stubOffset;
  stack[stubOffset] = 0xCD;
  stack[stubOffset + 1] = 0x20;
  std::memcpy(stack + stubOffset - 4, &stub, 4);
  machine.StackTop32 = stub - 4;
  return true;
}

void Start32(Machine& machine) {
  uc_engine* uc = machine.Engine->Uc;
  WriteRegister(uc, UC_X86_REG_ESP, machine.StackTop32);
  WriteRegister(uc, UC_X86_REG_EIP, machine.Origin);
  WriteRegister(uc, UC_X86_REG_EFLAGS, kInitialFlags);
}

}  // namespace

void LoadMachine(Machine& machine, const MachineProgram& program) {
  std::memset(&machine, 0, sizeof(machine));
  machine.Boot = program.Boot ? 1 : 0;
  machine.Bits = program.Bits == 32 && !machine.Boot ? 32 : 16;
  machine.Origin = program.Origin;
  machine.ImageSize = program.Size;
  machine.StepLimit = program.StepLimit ? program.StepLimit : kDefaultStepLimit;
  machine.Dos.WriteLimit = program.WriteLimit ? program.WriteLimit : kDefaultWriteLimit;
  machine.TimeLimitNs = program.TimeLimitNs;
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = program.Origin;
  machine.Dos.Folder = -1;
  for (int32_t& handle : machine.Dos.Handles) handle = -1;
  const bool loaded = machine.Boot         ? LoadBoot(machine, program)
                      : machine.Bits == 32 ? Load32(machine, program)
                                           : Load16(machine, program);
  if (!loaded) {
    if (machine.Stop.Kind == kStopNone) SetStop(machine, kStopEmulatorFailed, UC_ERR_NOMEM, 0);
    return;
  }
  if (!OpenUnicorn()) {
    SetStop(machine, kStopNoEmulator, 0, 0);
    return;
  }
  machine.Engine = static_cast<MachineEngine*>(std::calloc(1, sizeof(MachineEngine)));
  if (machine.Engine == nullptr) {
    SetStop(machine, kStopEmulatorFailed, UC_ERR_NOMEM, 0);
    return;
  }
  machine.Engine->Owner = &machine;
  if (!machine.Boot) StartDos(machine, machine.Bits == 16 ? kProgramSegment : 0, program.Folder);
  if (!OpenEngine(machine, true)) return;
  if (machine.Boot) {
    StartBoot(machine);
  } else if (machine.Bits == 32) {
    Start32(machine);
  } else {
    Start16(machine);
  }
}
