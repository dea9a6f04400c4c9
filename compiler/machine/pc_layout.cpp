// The real-mode PC's memory as a program finds it: the vector table, the
// BIOS data area, the BIOS's entry points; a DOS program's prefix, its
// environment and its image or load module as DOS lays them out; a boot
// image's first sector as a BIOS loads it.
#include "pc_layout.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "exe_header.h"
#include "machine_internal.h"

namespace {

constexpr uint8_t kIret = 0xCF;
constexpr uint32_t kSectorSize = 512;

// The diskette parameters of a 1.44 MB drive, where INT 13h AH=08 points.
constexpr uint8_t kDisketteTable[] = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08};

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// A floppy's geometry when the image has a floppy's size; else a hard
// disk's, as many cylinders of 16 heads and 63 sectors as the image needs.
void ChooseGeometry(MachineDisk& disk) {
  static const struct {
    uint32_t Size, Cylinders, Heads, Sectors;
  } kFloppies[] = {{163840, 40, 1, 8},   {184320, 40, 1, 9},   {327680, 40, 2, 8},    {368640, 40, 2, 9},
                   {737280, 80, 2, 9},   {1228800, 80, 2, 15}, {1474560, 80, 2, 18}, {2949120, 80, 2, 36}};
  for (const auto& floppy : kFloppies) {
    if (disk.Size == floppy.Size) {
      disk.Drive = 0x00;
      disk.Cylinders = floppy.Cylinders;
      disk.Heads = floppy.Heads;
      disk.Sectors = floppy.Sectors;
      return;
    }
  }
  disk.Drive = 0x80;
  disk.Heads = 16;
  disk.Sectors = 63;
  const uint32_t cylinder = disk.Heads * disk.Sectors * kSectorSize;
  disk.Cylinders = (disk.Size + cylinder - 1) / cylinder;
  if (disk.Cylinders == 0) disk.Cylinders = 1;
  if (disk.Cylinders > 1024) disk.Cylinders = 1024;
}

}  // namespace

const uint8_t kDosVariables[] = "COMSPEC=C:\\COMMAND.COM\0PATH=\0";
const uint32_t kDosVariablesSize = sizeof kDosVariables;

void LayOutPc(Machine& machine, uint8_t* memory) {
  for (uint32_t vector = 0; vector < 256; ++vector) {
    Put16(memory + vector * 4, kEntryOffset + vector);
    Put16(memory + vector * 4 + 2, kBiosSegment);
    memory[kEntryLinear + vector] = kIret;
  }
  std::memcpy(memory + (kBiosSegment << 4) + kDisketteTableOffset, kDisketteTable, sizeof kDisketteTable);
  Put16(memory + kBiosData + 0x10, 0x0021);  // the equipment word, as INT 11h gives it
  Put16(memory + kBiosData + 0x13, 640);     // KiB of memory, as INT 12h gives it
  StartScreen(machine);
}

uint32_t EnvironmentSize(uint32_t variablesSize, const char* name) {
  return variablesSize + 2 + 3 + static_cast<uint32_t>(std::strlen(name)) + 1;
}

void LayOutEnvironment(uint8_t* memory, uint32_t segment, const uint8_t* variables, uint32_t size, const char* name) {
  uint8_t* environment = memory + (segment << 4);
  std::memmove(environment, variables, size);
  uint8_t* after = environment + size;
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  Put16(after, 1);
  std::memcpy(after + 2, "C:\\", 3);
  uint8_t* full = after + 5;
  for (const char* c = base; *c; ++c) *full++ = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(*c)));
  *full = 0;
}

void LayOutPrefix(uint8_t* memory, const PrefixLayout& made) {
  uint8_t* prefix = memory + (made.Segment << 4);
  std::memset(prefix, 0, 0x100);
  prefix[0] = 0xCD;  // INT 20h
  prefix[1] = 0x20;
  Put16(prefix + 2, made.EndSegment);
  Put16(prefix + 0x16, made.Parent);
  Put16(prefix + 0x2C, made.Environment);
  prefix[0x50] = 0xCD;  // INT 21h, RETF
  prefix[0x51] = 0x21;
  prefix[0x52] = 0xCB;
  // Drive 0 and eleven blanks each.
  std::memset(prefix + 0x5D, ' ', 11);
  std::memset(prefix + 0x6D, ' ', 11);
  // The characters, ended by CR (not counted).
  const uint32_t length = made.TailLength < kCommandTailRoom ? made.TailLength : kCommandTailRoom;
  prefix[0x80] = static_cast<uint8_t>(length);
  std::memcpy(prefix + 0x81, made.Tail, length);
  prefix[0x81 + length] = 0x0D;
}

void PlaceExeModule(uint8_t* memory, const MachineProgram& program, const ExeHeader& header, uint32_t segment,
                    uint32_t factor) {
  uint8_t* module = memory + (segment << 4);
  std::memcpy(module, program.Image + header.ModuleStart, header.ModuleSize);
  for (uint32_t i = 0; i < header.RelocationCount; ++i) {
    uint8_t* word = module + ExeRelocationOffset(program, header, i);
    Put16(word, word[0] + (uint32_t{word[1]} << 8) + factor);
  }
}

MachineRegisters DosStartRegisters(uint32_t prefix, uint32_t cs, uint32_t ip, uint32_t ss, uint32_t sp) {
  MachineRegisters start{};
  start.ECX = 0x00FF;
  start.EDX = prefix;
  start.ESI = ip;
  start.EDI = sp;
  start.EBP = 0x091C;
  start.ESP = sp;
  start.EIP = ip;
  start.EFLAGS = kInitialFlags;
  start.CS = cs;
  start.DS = start.ES = prefix;
  start.SS = ss;
  return start;
}

bool LoadBootImage(Machine& machine, uint8_t* memory, const MachineProgram& program) {
  if (program.Size < kSectorSize || program.Image[510] != 0x55 || program.Image[511] != 0xAA) {
    SetStop(machine, StopKind::kNoBootSignature, program.Size, 0);
    return false;
  }
  MachineDisk& disk = machine.Disk;
  disk.Bytes = static_cast<uint8_t*>(std::malloc(program.Size));
  if (disk.Bytes == nullptr) return false;
  std::memcpy(disk.Bytes, program.Image, program.Size);
  disk.Size = program.Size;
  ChooseGeometry(disk);
  LayOutPc(machine, memory);
  std::memcpy(memory + kBootAddress, program.Image, kSectorSize);
  machine.ImageStart = kBootAddress;
  machine.ImageSize = program.Size;  // later sectors map to their lines when loaded right behind it
  machine.Origin = kBootAddress;
  return true;
}

void FreeBootImage(Machine& machine) {
  std::free(machine.Disk.Bytes);
  machine.Disk.Bytes = nullptr;
}
