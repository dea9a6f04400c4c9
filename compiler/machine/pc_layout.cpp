// The real-mode PC's memory as a program finds it: the vector table, the
// BIOS data area, the BIOS's entry points, and either a .com or .exe program
// with its program segment prefix and environment as DOS loads it, or a boot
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

// What both kinds of program find: every vector pointing at its entry
// point, an IRET that the machine answers before it runs; the BIOS data
// area; the blank screen.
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

// The environment: its variables, an empty one ending them, then a count
// of 1 and the program's full name (C:\ and its file's name in capitals),
// where a program finds its own file.
void LayOutEnvironment(uint8_t* environment, const char* name) {
  static const char kVariables[] = "COMSPEC=C:\\COMMAND.COM\0PATH=\0";
  std::memcpy(environment, kVariables, sizeof kVariables);
  uint8_t* after = environment + sizeof kVariables;
  if (name == nullptr) return;
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  Put16(after, 1);
  std::memcpy(after + 2, "C:\\", 3);
  uint8_t* full = after + 5;
  // A host name is at most 255 bytes: it fits the environment's paragraphs.
  for (const char* c = base; *c && full < environment + kEnvironmentRoom - 1; ++c) {
    *full++ = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(*c)));
  }
  *full = 0;
}

// The program segment prefix at `segment` as DOS builds it, and the
// environment it points at: INT 20h at its start, which a RET from a .com's
// top level reaches; the end of the program's memory; DOS's far entry; blank
// FCBs; the command tail at 80h.
void LayOutPrefix(uint8_t* memory, const MachineProgram& program, uint32_t segment, uint32_t endSegment) {
  uint8_t* prefix = memory + (segment << 4);
  prefix[0] = 0xCD;
  prefix[1] = 0x20;
  Put16(prefix + 2, endSegment);
  Put16(prefix + 0x2C, kEnvironmentSegment);
  prefix[0x50] = 0xCD;  // INT 21h, RETF
  prefix[0x51] = 0x21;
  prefix[0x52] = 0xCB;
  // Drive 0 and eleven blanks each.
  std::memset(prefix + 0x5D, ' ', 11);
  std::memset(prefix + 0x6D, ' ', 11);
  // A blank and the arguments, ended by CR (not counted).
  uint32_t length = 0;
  if (program.CommandTail != nullptr && program.CommandTail[0] != 0) {
    prefix[0x81] = ' ';
    length = 1;
    for (const char* c = program.CommandTail; *c && length < kCommandTailRoom; ++c) {
      prefix[0x81 + length++] = static_cast<uint8_t>(*c);
    }
  }
  prefix[0x80] = static_cast<uint8_t>(length);
  prefix[0x81 + length] = 0x0D;
  LayOutEnvironment(memory + (kEnvironmentSegment << 4), program.Name);
}

}  // namespace

void LoadComProgram(Machine& machine, uint8_t* memory, const MachineProgram& program, uint32_t segment) {
  LayOutPc(machine, memory);
  LayOutPrefix(memory, program, segment, kTopOfMemorySegment);
  if (program.Size) std::memcpy(memory + (segment << 4) + program.Origin, program.Image, program.Size);
  machine.ImageStart = (segment << 4) + program.Origin;
}

void LoadExeProgram(Machine& machine, uint8_t* memory, const MachineProgram& program, const ExeHeader& header,
                    uint32_t segment, uint32_t paragraphs) {
  LayOutPc(machine, memory);
  LayOutPrefix(memory, program, segment, segment + paragraphs);
  const uint32_t loadSegment = segment + kPrefixParagraphs;
  uint8_t* module = memory + (loadSegment << 4);
  std::memcpy(module, program.Image + header.ModuleStart, header.ModuleSize);
  for (uint32_t i = 0; i < header.RelocationCount; ++i) {
    uint8_t* word = module + ExeRelocationOffset(program, header, i);
    Put16(word, word[0] + (uint32_t{word[1]} << 8) + loadSegment);
  }
  machine.ImageStart = loadSegment << 4;
  machine.ImageSize = header.ModuleSize;
  machine.Origin = 0;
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
