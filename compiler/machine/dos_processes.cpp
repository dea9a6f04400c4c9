// DOS's processes. A program that runs another (AH=4Bh) waits for it: the
// child gets its own prefix, a copy of the environment with its own name
// after it, and memory blocks from the free memory (a .com the largest
// block, an .exe what its header asks for), and it shares the parent's
// handles. When it ends its blocks go back and the parent goes on after its
// AH=4Bh, the child's return code kept for AH=4Dh; one that stays resident
// (AH=31h, INT 27h) keeps its block, so the vectors it hooked keep working
// for the programs run after it. AH=50h, 51h and 62h set and read the
// running program's prefix, AH=26h and 55h make a new one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "exe_header.h"
#include "machine_internal.h"
#include "pc_layout.h"
#include "services.h"

namespace {

constexpr uint32_t kInvalidFunction = 0x01;
constexpr uint32_t kInsufficientMemory = 0x08;
constexpr uint32_t kBadEnvironment = 0x0A;
constexpr uint32_t kBadFormat = 0x0B;
constexpr uint32_t kVariablesMost = 0x8000;  // an environment holds at most 32 KiB
constexpr uint32_t kNameRoom = 128;
constexpr uint32_t kPrefixSize = 0x100;
constexpr uint32_t kLargestCom = 0xFFFE - kPrefixSize;  // a .com and its stack's zero word in one segment
constexpr uint32_t kResident = 3;  // AH=4Dh's AH for a program that stays resident

uint32_t WordAt(const uint8_t* bytes) { return bytes[0] | uint32_t{bytes[1]} << 8; }

// The variables of the environment at `segment`, up to and with the empty
// one that ends them; 0 when they do not end within 32 KiB of memory.
uint32_t VariablesSize(const Machine& machine, uint32_t segment) {
  const uint64_t start = uint64_t{segment} << 4;
  uint32_t size = 0;
  for (const uint8_t* byte = GuestBytes(machine, start, 1); byte != nullptr && size < kVariablesMost;
       byte = GuestBytes(machine, start + size, 1)) {
    ++size;
    // An empty variable: the first byte, or a 0 right after another.
    if (*byte == 0 && (size == 1 || *GuestBytes(machine, start + size - 2, 1) == 0)) return size;
  }
  return 0;
}

// What AH=4Bh is to load: the file's bytes, what kind of program they are,
// its header when it is an .exe.
struct LoadedFile {
  std::vector<uint8_t> Bytes;
  MachineProgram Program;
  ExeHeader Header;
};

// Reads the program named at DS:DX: kServiceDone with *error 0 or the DOS
// error, or a stop.
int32_t ReadProgram(Machine& machine, const ServiceRegisters& regs, LoadedFile& file, uint32_t* error) {
  const int32_t read = ReadNamedFile(machine, regs, file.Bytes, kMemory16, error);
  if (read != kServiceDone || *error != 0) return read;
  MachineProgram& program = file.Program;
  program.Image = file.Bytes.data();
  program.Size = static_cast<uint32_t>(file.Bytes.size());
  program.Kind = DosProgramKind(program.Image, program.Size);
  if (program.Kind == ProgramKind::kExe) {
    // A header that lies is the caller's error, not the machine's stop.
    const MachineStop running = machine.Stop;
    if (!ReadExeHeader(machine, program, &file.Header)) *error = kBadFormat;
    machine.Stop = running;
  }
  return kServiceDone;
}

// AL=03: the program's image (an .exe's load module, relocated by the
// factor given) at the segment the block at ES:BX gives, nothing run.
int32_t LoadOverlay(Machine& machine, ServiceRegisters& regs, const LoadedFile& file) {
  const uint8_t* block = GuestBytes(machine, Linear(machine, regs.ES, regs.EBX), 4);
  if (block == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(Linear(machine, regs.ES, regs.EBX)), kAccessRead);
  const uint32_t segment = WordAt(block), factor = WordAt(block + 2);
  const bool exe = file.Program.Kind == ProgramKind::kExe;
  const uint32_t size = exe ? file.Header.ModuleSize : file.Program.Size;
  const uint64_t at = uint64_t{segment} << 4;
  if (WritableGuestBytes(machine, at, std::max<uint32_t>(size, 1)) == nullptr) return WriteRefused(machine, at, size);
  uint8_t* memory = GuestBytes(machine, 0, kMemory16);
  if (exe) {
    PlaceExeModule(memory, file.Program, file.Header, segment, factor);
  } else {
    std::memcpy(memory + at, file.Program.Image, size);
  }
  return Succeed(regs);
}

// The command tail the block at ES:BX points at: its count, then the
// characters; nullptr when it lies outside memory.
const uint8_t* CommandTail(const Machine& machine, const uint8_t* block, uint32_t* length) {
  const uint64_t at = Linear(machine, WordAt(block + 4), WordAt(block + 2));
  const uint8_t* count = GuestBytes(machine, at, 1);
  if (count == nullptr) return nullptr;
  *length = std::min<uint32_t>(*count, kCommandTailRoom);
  return GuestBytes(machine, at + 1, *length + 1);
}

// AL=00: loads the child into blocks of its own and starts it.
int32_t RunChild(Machine& machine, ServiceRegisters& regs, const LoadedFile& file) {
  MachineDos& dos = machine.Dos;
  const uint64_t blockAt = Linear(machine, regs.ES, regs.EBX);
  const uint8_t* block = GuestBytes(machine, blockAt, 14);
  if (block == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(blockAt), kAccessRead);
  if (dos.ParentCount == kMachineProcesses) return Fail(regs, kInsufficientMemory);
  const bool exe = file.Program.Kind == ProgramKind::kExe;
  if (!exe && file.Program.Size > kLargestCom) return Fail(regs, kBadFormat);
  uint32_t tailLength = 0;
  const uint8_t* tail = CommandTail(machine, block, &tailLength);
  if (tail == nullptr) return Fail(regs, kBadEnvironment);
  char name[kNameRoom] = {};
  ReadGuestString(machine, Linear(machine, regs.DS, regs.EDX), name, sizeof name);
  uint8_t* memory = GuestBytes(machine, 0, kMemory16);
  // The environment: the one given, or a copy of the parent's (whose prefix
  // AH=50h may have put anywhere).
  uint32_t source = WordAt(block);
  const uint8_t* parentWord = GuestBytes(machine, (uint64_t{dos.PrefixSegment} << 4) + 0x2C, 2);
  if (source == 0 && parentWord != nullptr) source = WordAt(parentWord);
  const uint32_t variables = VariablesSize(machine, source);
  if (variables == 0) return Fail(regs, kBadEnvironment);
  uint32_t environment = 0, prefix = 0;
  if (!AllocateBlock(dos, (EnvironmentSize(variables, name) + 15) / 16, 0, &environment)) {
    return Fail(regs, kInsufficientMemory);
  }
  // The child's own block.
  const uint32_t room = LargestRoom(dos);
  uint32_t least = (kPrefixSize + file.Program.Size + 2 + 15) / 16;
  const uint32_t paragraphs = exe ? ExeBlockParagraphs(file.Header, room, &least) : (room >= least ? room : 0);
  if (paragraphs == 0 || !AllocateBlock(dos, paragraphs, 0, &prefix)) {
    FreeBlocksOf(dos, 0, 0);
    return Fail(regs, kInsufficientMemory);
  }
  BlockAt(dos, environment)->Owner = prefix;
  BlockAt(dos, prefix)->Owner = prefix;
  LayOutEnvironment(memory, environment, memory + (uint64_t{source} << 4), variables, name);
  LayOutPrefix(memory, PrefixLayout{prefix, prefix + paragraphs, dos.PrefixSegment, environment, tail, tailLength});
  // The FCBs the block points at, as far as they are there.
  for (uint32_t i = 0; i < 2; ++i) {
    const uint8_t* fcb = GuestBytes(machine, Linear(machine, WordAt(block + 8 + i * 4), WordAt(block + 6 + i * 4)), 16);
    if (fcb != nullptr) std::memcpy(memory + (prefix << 4) + 0x5C + i * 16, fcb, 16);
  }
  MachineRegisters start{};
  if (exe) {
    const uint32_t load = prefix + kPrefixParagraphs;
    PlaceExeModule(memory, file.Program, file.Header, load, load);
    start = DosStartRegisters(prefix, (load + file.Header.CS) & 0xFFFF, file.Header.IP,
                              (load + file.Header.SS) & 0xFFFF, file.Header.SP);
  } else {
    std::memcpy(memory + (prefix << 4) + kPrefixSize, file.Program.Image, file.Program.Size);
    const uint32_t sp = paragraphs >= 0x1000 ? 0xFFFE : paragraphs * 16 - 2;
    std::memset(memory + (prefix << 4) + sp, 0, 2);
    start = DosStartRegisters(prefix, prefix, kPrefixSize, prefix, sp);
  }
  MachineProcess& parent = dos.Parents[dos.ParentCount++];
  parent.Registers = MachineRegistersOf(regs);
  parent.Registers.EFLAGS &= ~kCarryFlag;
  parent.PrefixSegment = dos.PrefixSegment;
  parent.DtaSegment = dos.DtaSegment;
  parent.DtaOffset = dos.DtaOffset;
  std::memcpy(parent.Handles, dos.Handles, sizeof dos.Handles);
  dos.PrefixSegment = prefix;
  dos.DtaSegment = prefix;
  dos.DtaOffset = 0x80;
  regs = ServiceRegistersOf(start);
  return kServiceJumped;
}

int32_t Execute(Machine& machine, ServiceRegisters& regs) {
  const uint8_t mode = Low(regs.EAX);
  if (mode != 0x00 && mode != 0x03) return Fail(regs, kInvalidFunction);
  LoadedFile file{};
  uint32_t error = 0;
  const int32_t read = ReadProgram(machine, regs, file, &error);
  if (read != kServiceDone) return read;
  if (error != 0) return Fail(regs, error);
  return mode == 0x03 ? LoadOverlay(machine, regs, file) : RunChild(machine, regs, file);
}

// AH=26h and 55h: a copy of the running program's prefix at DX:0; AH=55h's
// is a child's, with the memory's end from SI, and becomes the running one.
int32_t NewPrefix(Machine& machine, ServiceRegisters& regs, bool child) {
  const uint64_t to = uint64_t{Word(regs.EDX)} << 4;
  uint8_t* prefix = WritableGuestBytes(machine, to, kPrefixSize);
  const uint8_t* from = GuestBytes(machine, uint64_t{machine.Dos.PrefixSegment} << 4, kPrefixSize);
  if (prefix == nullptr || from == nullptr) return WriteRefused(machine, to, kPrefixSize);
  std::memmove(prefix, from, kPrefixSize);
  if (!child) return kServiceDone;
  const uint32_t end = Word(regs.ESI), parent = machine.Dos.PrefixSegment;
  prefix[2] = static_cast<uint8_t>(end);
  prefix[3] = static_cast<uint8_t>(end >> 8);
  prefix[0x16] = static_cast<uint8_t>(parent);
  prefix[0x17] = static_cast<uint8_t>(parent >> 8);
  machine.Dos.PrefixSegment = Word(regs.EDX);
  return kServiceDone;
}

}  // namespace

int32_t DosNewPrefix(Machine& machine, ServiceRegisters& regs) { return NewPrefix(machine, regs, false); }

int32_t DosChildPrefix(Machine& machine, ServiceRegisters& regs) { return NewPrefix(machine, regs, true); }

int32_t DosStayResident(Machine& machine, ServiceRegisters& regs) {
  return EndProgram(machine, regs, Low(regs.EAX), Word(regs.EDX));
}

int32_t DosStayResidentBytes(Machine& machine, ServiceRegisters& regs) {
  return EndProgram(machine, regs, 0, (Word(regs.EDX) + 15) / 16);
}

int32_t DosExecute(Machine& machine, ServiceRegisters& regs) {
  if (machine.Bits != 16) return Stopped(machine, StopKind::kMissingService, 0x21, High(regs.EAX));
  return Execute(machine, regs);
}

int32_t DosReturnCode(Machine& machine, ServiceRegisters& regs) {
  SetWord(regs.EAX, machine.Dos.ReturnCode);
  machine.Dos.ReturnCode = 0;  // given once
  return Succeed(regs);
}

int32_t DosSetPrefix(Machine& machine, ServiceRegisters& regs) {
  machine.Dos.PrefixSegment = Word(regs.EBX);
  return kServiceDone;
}

int32_t EndProgram(Machine& machine, ServiceRegisters& regs, uint32_t code, uint32_t keep) {
  MachineDos& dos = machine.Dos;
  if (dos.ParentCount == 0) return Stopped(machine, StopKind::kExit, code & 0xFF, 0);
  const uint32_t child = dos.PrefixSegment;
  if (keep == kNotResident) {
    FreeBlocksOf(dos, child, 0);
  } else if (MachineMemoryBlock* own = BlockAt(dos, child)) {
    own->Paragraphs = std::min(own->Paragraphs, std::max<uint32_t>(keep, kPrefixParagraphs));
  }
  // While the parent is on the list its handles stay open.
  for (int32_t i = 0; i < kMachineHandles; ++i) ReleaseHandle(machine, i);
  const MachineProcess parent = dos.Parents[--dos.ParentCount];
  std::memcpy(dos.Handles, parent.Handles, sizeof dos.Handles);
  dos.PrefixSegment = parent.PrefixSegment;
  dos.DtaSegment = parent.DtaSegment;
  dos.DtaOffset = parent.DtaOffset;
  dos.ReturnCode = (keep == kNotResident ? 0 : kResident << 8) | (code & 0xFF);
  regs = ServiceRegistersOf(parent.Registers);
  return kServiceJumped;
}
