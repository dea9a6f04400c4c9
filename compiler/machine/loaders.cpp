// Loading a program into a machine: its memory laid out as DOS, a BIOS or a
// flat 32-bit system leaves it, and the registers it starts with, one loader
// for each kind of program.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine.h"
#include "exe_header.h"
#include "pc_layout.h"
#include "video.h"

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

// Real mode's 1 MiB, and the VGA's planes behind its window, where no
// address of real mode reaches.
uint8_t* AddRealModeMemory(Machine& machine) {
  uint8_t* memory = AddRegion(machine, 0, kMemory16);
  return memory != nullptr && AddRegion(machine, kVgaPlanesLinear, kVgaPlanesSize) != nullptr ? memory : nullptr;
}

uint64_t RoundUp(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit * unit; }

// The image does not fit below `limit`: the stop names the first byte that
// does not.
void DoesNotFit(Machine& machine, const MachineProgram& program, uint64_t limit) {
  SetStop(machine, StopKind::kDoesNotFit, program.Size, program.Origin);
  machine.Stop.Address = limit > program.Origin ? static_cast<uint32_t>(limit - program.Origin) : 0;
}

constexpr uint32_t kProgramSegment = 0x1000;  // where a DOS program's prefix goes

// The first program's prefix, with the command tail from its arguments (a
// blank before them), and its environment below it.
void LayOutFirstProgram(uint8_t* memory, const MachineProgram& program, uint32_t endSegment) {
  uint8_t tail[kCommandTailRoom] = {};
  uint32_t length = 0;
  if (program.CommandTail != nullptr && program.CommandTail[0] != 0) {
    tail[length++] = ' ';
    for (const char* c = program.CommandTail; *c && length < kCommandTailRoom; ++c) tail[length++] = static_cast<uint8_t>(*c);
  }
  LayOutPrefix(memory, PrefixLayout{kProgramSegment, endSegment, kProgramSegment, kEnvironmentSegment, tail, length});
  // A host name is at most 255 bytes: it fits the environment's paragraphs.
  LayOutEnvironment(memory, kEnvironmentSegment, kDosVariables, kDosVariablesSize,
                    program.Name ? program.Name : "");
}

// Real mode as DOS leaves a .com program: the prefix at CS:0, the image at
// CS:ORG, SP at FFFE under a zero word, so that a RET from the program's top
// level reaches the prefix's INT 20h and ends it.
bool LoadCom(Machine& machine, const MachineProgram& program, MachineRegisters* start) {
  if (uint64_t{program.Origin} + program.Size > 0xFFFE) {
    DoesNotFit(machine, program, 0xFFFE);
    return false;
  }
  uint8_t* memory = AddRealModeMemory(machine);
  if (memory == nullptr) return false;
  LayOutPc(machine, memory);
  LayOutFirstProgram(memory, program, kTopOfMemorySegment);
  machine.ImageStart = (kProgramSegment << 4) + program.Origin;
  if (program.Size) std::memcpy(memory + machine.ImageStart, program.Image, program.Size);
  machine.ProgramSegment = kProgramSegment;
  StartDos(machine, kProgramSegment, kTopOfMemorySegment - kProgramSegment, program.Folder);
  *start = DosStartRegisters(kProgramSegment, kProgramSegment, program.Origin, kProgramSegment, 0xFFFE);
  return true;
}

// An .exe as DOS loads it: its memory block as large as the header asks
// for, at least its minimum past the load module, at most all there is.
bool LoadExe(Machine& machine, const MachineProgram& program, MachineRegisters* start) {
  ExeHeader header{};
  if (!ReadExeHeader(machine, program, &header)) return false;
  const uint32_t free = kTopOfMemorySegment - kProgramSegment;
  uint32_t least = 0;
  const uint32_t paragraphs = ExeBlockParagraphs(header, free, &least);
  if (paragraphs == 0) {
    SetStop(machine, StopKind::kBadExeHeader, least, kExeNoMemory);
    machine.Stop.Address = free;
    return false;
  }
  uint8_t* memory = AddRealModeMemory(machine);
  if (memory == nullptr) return false;
  LayOutPc(machine, memory);
  LayOutFirstProgram(memory, program, kProgramSegment + paragraphs);
  const uint32_t load = kProgramSegment + kPrefixParagraphs;
  PlaceExeModule(memory, program, header, load, load);
  machine.ImageStart = load << 4;
  machine.ImageSize = header.ModuleSize;
  machine.Origin = 0;
  machine.ProgramSegment = kProgramSegment;
  StartDos(machine, kProgramSegment, paragraphs, program.Folder);
  *start = DosStartRegisters(kProgramSegment, (load + header.CS) & 0xFFFF, header.IP, (load + header.SS) & 0xFFFF,
                             header.SP);
  return true;
}

// As a BIOS hands over: CS:IP 0000:7C00, DL the boot drive, the stack below
// the sector.
bool LoadBoot(Machine& machine, const MachineProgram& program, MachineRegisters* start) {
  uint8_t* memory = AddRealModeMemory(machine);
  if (memory == nullptr || !LoadBootImage(machine, memory, program)) return false;
  *start = MachineRegisters{};
  start->ESP = kBootAddress;
  start->EDX = machine.Disk.Drive;
  start->EIP = kBootAddress;
  start->EFLAGS = kInitialFlags;
  return true;
}

// Flat protected mode: the image at ORG with room for data behind it (up to
// the end of the 4 GiB), and a stack of its own past an unmapped page, so
// that running off either ends in a stop. The stack's top holds an INT 20h
// whose address is pushed, so a RET from the top level ends the program here
// too.
bool LoadFlat32(Machine& machine, const MachineProgram& program, MachineRegisters* start) {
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
  StartDos(machine, 0, 0, program.Folder);
  *start = MachineRegisters{};
  start->ESP = machine.StackTop32;
  start->EIP = program.Origin;
  start->EFLAGS = kInitialFlags;
  return true;
}

// Each kind of program: the processor's mode, and what lays out its memory
// and gives the registers it starts with.
const struct {
  ProgramKind Kind;
  int32_t Bits;
  bool (*Load)(Machine&, const MachineProgram&, MachineRegisters*);
} kLoaders[] = {
    {ProgramKind::kCom, 16, LoadCom},
    {ProgramKind::kExe, 16, LoadExe},
    {ProgramKind::kFlat32, 32, LoadFlat32},
    {ProgramKind::kBoot, 16, LoadBoot},
};

}  // namespace

void LoadMachine(Machine& machine, const MachineProgram& program) {
  std::memset(&machine, 0, sizeof(machine));
  const auto* loader = std::begin(kLoaders);
  while (loader != std::end(kLoaders) && loader->Kind != program.Kind) ++loader;
  if (loader == std::end(kLoaders)) loader = std::begin(kLoaders);  // not a kind: as a .com
  machine.Kind = loader->Kind;
  machine.Bits = loader->Bits;
  machine.Origin = program.Origin;
  machine.ImageSize = program.Size;
  machine.StepLimit = program.StepLimit ? program.StepLimit : kDefaultStepLimit;
  machine.Dos.WriteLimit = program.WriteLimit ? program.WriteLimit : kDefaultWriteLimit;
  machine.TimeLimitNs = program.TimeLimitNs;
  machine.Mhz = program.Mhz ? program.Mhz : kDefaultMhz;
  StartClock(machine, program.ClockStart);
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = program.Origin;
  machine.Dos.Folder = -1;
  for (int32_t& handle : machine.Dos.Handles) handle = -1;
  MachineRegisters start{};
  if (!loader->Load(machine, program, &start)) {
    if (machine.Stop.Kind == StopKind::kNone) SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_NOMEM, 0);
    return;
  }
  if (!OpenUnicorn()) {
    SetStop(machine, StopKind::kNoEmulator, 0, 0);
    return;
  }
  machine.Engine = static_cast<MachineEngine*>(std::calloc(1, sizeof(MachineEngine)));
  if (machine.Engine == nullptr) {
    SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_NOMEM, 0);
    return;
  }
  machine.Engine->Owner = &machine;
  if (!OpenEngine(machine, true)) return;
  WriteMachineRegisters(machine, start);
  StartDevices(machine);
}
