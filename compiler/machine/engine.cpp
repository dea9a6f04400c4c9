// The emulator of a machine: opening it over the machine's memory, closing
// it, and the registers and memory as the debugger and the programs see them.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "pc_layout.h"
#include "video.h"

namespace {

// The operating system's part of enabling SSE, done by the CPU itself as a
// system would: CR4 gets OSFXSR and OSXMMEXCPT, and CR0 loses EM and gains MP.
// The emulator takes CR4 only from a MOV to CR4 (a register write leaves real
// mode without SSE), so these instructions run once, before any hook, over
// the first bytes of memory, which are then put back and their translation
// dropped. EAX and the flags they use are put back too. FNINIT leaves the
// x87 as a BIOS does (control word 037F, every register empty); the
// emulator starts it with a control word of 0, single precision.
constexpr uint8_t kEnableSse16[] = {
    0xDB, 0xE3,                          // FNINIT
    0x0F, 0x20, 0xE0,                    // MOV EAX,CR4
    0x66, 0x0D, 0x00, 0x06, 0x00, 0x00,  // OR EAX,600
    0x0F, 0x22, 0xE0,                    // MOV CR4,EAX
    0x0F, 0x20, 0xC0,                    // MOV EAX,CR0
    0x66, 0x83, 0xE0, 0xFB,              // AND EAX,-5 (no EM)
    0x66, 0x83, 0xC8, 0x02,              // OR EAX,2 (MP)
    0x0F, 0x22, 0xC0,                    // MOV CR0,EAX
};
constexpr uint8_t kEnableSse32[] = {
    0xDB, 0xE3, 0x0F, 0x20, 0xE0, 0x0D, 0x00, 0x06, 0x00, 0x00, 0x0F, 0x22, 0xE0,
    0x0F, 0x20, 0xC0, 0x83, 0xE0, 0xFB, 0x83, 0xC8, 0x02, 0x0F, 0x22, 0xC0,
};bool EnableSse(Machine& machine) {
  if (machine.RegionCount == 0 || machine.Regions[0].Size < sizeof kEnableSse16) return false;
  uc_engine* uc = machine.Engine->Uc;
  const MachineRegion& region = machine.Regions[0];
  const uint8_t* code = machine.Bits == 32 ? kEnableSse32 : kEnableSse16;
  const size_t length = machine.Bits == 32 ? sizeof kEnableSse32 : sizeof kEnableSse16;
  uint8_t kept[sizeof kEnableSse16];
  std::memcpy(kept, region.Host, length);
  std::memcpy(region.Host, code, length);
  const uint32_t eax = ReadRegister(uc, UC_X86_REG_EAX);
  const uint32_t flags = ReadRegister(uc, UC_X86_REG_EFLAGS);
  if (machine.Bits != 32) WriteRegister(uc, UC_X86_REG_CS, region.Start >> 4);
  const uc_err ran = gUnicorn.Start(uc, region.Start, region.Start + length, 0, 0);
  std::memcpy(region.Host, kept, length);
  WriteRegister(uc, UC_X86_REG_EAX, eax);
  WriteRegister(uc, UC_X86_REG_EFLAGS, flags);
  gUnicorn.Control(uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), uint64_t{region.Start},
                   uint64_t{region.Start} + length);
  return ran == UC_ERR_OK;
}

uint64_t ReadVgaWindow(uc_engine*, uint64_t offset, unsigned size, void* data) {
  Machine& machine = *static_cast<MachineEngine*>(data)->Owner;
  uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) {
    value |= uint64_t{VgaWindowRead(machine, static_cast<uint32_t>(offset + i))} << (8 * i);
  }
  return value;
}

void WriteVgaWindow(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* data) {
  Machine& machine = *static_cast<MachineEngine*>(data)->Owner;
  for (unsigned i = 0; i < size; ++i) {
    VgaWindowWrite(machine, static_cast<uint32_t>(offset + i), static_cast<uint8_t>(value >> (8 * i)));
  }
}

// Maps a region for the emulator. The machine's own code in it (the page of
// the entry points) may be read and run but not written; the VGA's window
// at A0000 is the VGA's, which turns each access into its planes'.
bool MapRegion(Machine& machine, const MachineRegion& region) {
  uc_engine* uc = machine.Engine->Uc;
  const uint64_t start = region.Start, end = uint64_t{region.Start} + region.Size;
  // Not memory but the VGA's window (in real mode; flat 32-bit code has memory there).
  constexpr uint32_t kVga = ~0u;
  const uint32_t all = UC_PROT_ALL, ownCode = UC_PROT_READ | UC_PROT_EXEC;
  const uint32_t window = machine.Bits == 16 ? kVga : all;
  const struct {
    uint64_t Start, End;
    uint32_t Protection;
  } pieces[] = {{start, kVgaWindowLinear, UC_PROT_ALL},
                {kVgaWindowLinear, kVgaWindowLinear + kVgaWindowSize, window},
                {kVgaWindowLinear + kVgaWindowSize, kOwnCodeLinear, UC_PROT_ALL},
                {kOwnCodeLinear, kOwnCodeLinear + kOwnCodeSize,
                 IsOwnCode(machine, kOwnCodeLinear, 1) ? ownCode : all},
                {kOwnCodeLinear + kOwnCodeSize, end, UC_PROT_ALL}};
  for (const auto& piece : pieces) {
    const uint64_t from = std::max(piece.Start, start), to = std::min(piece.End, end);
    if (from >= to) continue;
    const uc_err mapped =
        piece.Protection == kVga
            ? gUnicorn.MapMmio(uc, from, to - from, ReadVgaWindow, machine.Engine, WriteVgaWindow, machine.Engine)
            : gUnicorn.MapMemory(uc, from, to - from, piece.Protection, region.Host + (from - start));
    if (mapped != UC_ERR_OK) return false;
  }
  return true;
}

int32_t ImageOffset(const Machine& machine, uint64_t linear) {
  if (linear < machine.ImageStart || linear - machine.ImageStart >= machine.ImageSize) return -1;
  return static_cast<int32_t>(linear - machine.ImageStart);
}

}  // namespace

MachineRegisters RegistersOf(uc_engine* uc) {
  MachineRegisters regs{};
  regs.EAX = ReadRegister(uc, UC_X86_REG_EAX);
  regs.EBX = ReadRegister(uc, UC_X86_REG_EBX);
  regs.ECX = ReadRegister(uc, UC_X86_REG_ECX);
  regs.EDX = ReadRegister(uc, UC_X86_REG_EDX);
  regs.ESI = ReadRegister(uc, UC_X86_REG_ESI);
  regs.EDI = ReadRegister(uc, UC_X86_REG_EDI);
  regs.EBP = ReadRegister(uc, UC_X86_REG_EBP);
  regs.ESP = ReadRegister(uc, UC_X86_REG_ESP);
  regs.EIP = ReadRegister(uc, UC_X86_REG_EIP);
  regs.EFLAGS = ReadRegister(uc, UC_X86_REG_EFLAGS);
  regs.CS = ReadRegister(uc, UC_X86_REG_CS) & 0xFFFF;
  regs.DS = ReadRegister(uc, UC_X86_REG_DS) & 0xFFFF;
  regs.ES = ReadRegister(uc, UC_X86_REG_ES) & 0xFFFF;
  regs.SS = ReadRegister(uc, UC_X86_REG_SS) & 0xFFFF;
  return regs;
}

// Opens an emulator over the machine's memory with the hooks; the previous
// one, if any, is closed. False when the emulator refuses.
bool OpenEngine(Machine& machine, bool fresh) {
  MachineEngine& engine = *machine.Engine;
  if (engine.Uc != nullptr) gUnicorn.Close(engine.Uc);
  engine.Uc = nullptr;
  std::memset(engine.CodePages, 0, sizeof engine.CodePages);
  engine.WroteCode = 0;
  engine.HaveWriter = 0;
  engine.Translated = 0;
  engine.HookedCount = 0;
  engine.WatchesStop = 0;
  engine.Watched = 0;
  const uc_err opened = gUnicorn.Open(UC_ARCH_X86, machine.Bits == 32 ? UC_MODE_32 : UC_MODE_16, &engine.Uc);
  if (opened != UC_ERR_OK) {
    engine.Uc = nullptr;
    SetStop(machine, StopKind::kEmulatorFailed, opened, 0);
    return false;
  }
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    if (!MapRegion(machine, machine.Regions[i])) {
      SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_NOMEM, 0);
      return false;
    }
  }
  // A fresh machine gets its system state here; a reopened one gets it back
  // with the rest of the CPU state.
  if (fresh && !EnableSse(machine)) {
    SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_EXCEPTION, 0);
    return false;
  }
  if (!AddRunHooks(engine)) {
    SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_HOOK, 0);
    return false;
  }
  return true;
}

// The CPU state moves into a fresh emulator, over the same memory.
bool ReopenEngine(Machine& machine) {
  uc_context* context = nullptr;
  if (gUnicorn.AllocContext(machine.Engine->Uc, &context) != UC_ERR_OK) return false;
  gUnicorn.SaveContext(machine.Engine->Uc, context);
  const bool opened = OpenEngine(machine, false);
  if (opened) gUnicorn.RestoreContext(machine.Engine->Uc, context);
  gUnicorn.FreeContext(context);
  return opened;
}

void FreeMachine(Machine& machine) {
  if (machine.Engine != nullptr) {
    if (machine.Engine->Uc != nullptr) gUnicorn.Close(machine.Engine->Uc);
    std::free(machine.Engine);
    machine.Engine = nullptr;
  }
  for (int32_t i = 0; i < machine.RegionCount; ++i) munmap(machine.Regions[i].Host, machine.Regions[i].Size);
  machine.RegionCount = 0;
  EndDos(machine);
  FreeBootImage(machine);
}

MachineRegisters ReadMachineRegisters(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return MachineRegisters{};
  return RegistersOf(machine.Engine->Uc);
}

uint64_t NextInstructionAddress(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return 0;
  return CodeBase(machine) + ReadRegister(machine.Engine->Uc, UC_X86_REG_EIP);
}

int32_t NextInstructionOffset(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return -1;
  return ImageOffset(machine, NextInstructionAddress(machine));
}

int32_t StopOffset(const Machine& machine) {
  if (machine.Stop.Kind == StopKind::kDoesNotFit) {
    return machine.Stop.Address < machine.ImageSize ? static_cast<int32_t>(machine.Stop.Address) : -1;
  }
  const uint64_t base = machine.Bits == 32 ? 0 : uint64_t{machine.Stop.Segment} << 4;
  return ImageOffset(machine, base + machine.Stop.Address);
}

bool WriteMachineRegisters(Machine& machine, const MachineRegisters& registers) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return false;
  uc_engine* uc = machine.Engine->Uc;
  const struct {
    int Id;
    uint32_t Value;
  } general[] = {{UC_X86_REG_EAX, registers.EAX}, {UC_X86_REG_EBX, registers.EBX}, {UC_X86_REG_ECX, registers.ECX},
                 {UC_X86_REG_EDX, registers.EDX}, {UC_X86_REG_ESI, registers.ESI}, {UC_X86_REG_EDI, registers.EDI},
                 {UC_X86_REG_EBP, registers.EBP}, {UC_X86_REG_ESP, registers.ESP},
                 {UC_X86_REG_EFLAGS, registers.EFLAGS}};
  for (const auto& reg : general) WriteRegister(uc, reg.Id, reg.Value);
  if (machine.Bits == 16) {
    const struct {
      int Id;
      uint32_t Value;
    } segments[] = {{UC_X86_REG_CS, registers.CS}, {UC_X86_REG_DS, registers.DS}, {UC_X86_REG_ES, registers.ES},
                    {UC_X86_REG_SS, registers.SS}};
    for (const auto& reg : segments) WriteRegister(uc, reg.Id, reg.Value & 0xFFFF);
  }
  WriteRegister(uc, UC_X86_REG_EIP, registers.EIP);
  return true;
}

bool ReadMachineXmm(const Machine& machine, uint8_t xmm[8][16]) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return false;
  for (int i = 0; i < 8; ++i) gUnicorn.ReadRegister(machine.Engine->Uc, UC_X86_REG_XMM0 + i, xmm[i]);
  return true;
}

bool ReadMachineFpu(const Machine& machine, MachineFpu* fpu) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return false;
  uc_engine* uc = machine.Engine->Uc;
  for (int i = 0; i < 8; ++i) {
    uint8_t value[16] = {};  // room for what the emulator writes
    gUnicorn.ReadRegister(uc, UC_X86_REG_ST0 + i, value);
    std::memcpy(fpu->St[i], value, sizeof fpu->St[i]);
  }
  fpu->Control = static_cast<uint16_t>(ReadRegister(uc, UC_X86_REG_FPCW));
  fpu->Status = static_cast<uint16_t>(ReadRegister(uc, UC_X86_REG_FPSW));
  fpu->Tag = static_cast<uint16_t>(ReadRegister(uc, UC_X86_REG_FPTAG));
  return true;
}

bool WriteMachineMemory(Machine& machine, uint64_t linear, const uint8_t* bytes, uint32_t size) {
  uint8_t* guest = GuestBytes(machine, linear, size);
  if (guest == nullptr) return false;
  std::memcpy(guest, bytes, size);
  // Code translated from these bytes is dropped, so it runs as now written.
  if (machine.Engine != nullptr && machine.Engine->Uc != nullptr && size > 0) {
    gUnicorn.Control(machine.Engine->Uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), linear, linear + size);
    ForgetBlocks(*machine.Engine);
  }
  return true;
}

const MachineFlagName kMachineFlags[kMachineFlagNames] = {
    {0x800, "OV", "NV"}, {0x400, "DN", "UP"}, {0x200, "EI", "DI"}, {0x80, "NG", "PL"},
    {0x40, "ZR", "NZ"},  {0x10, "AC", "NA"},  {0x04, "PE", "PO"},  {0x01, "CY", "NC"}};

void FormatMachineFlags(uint32_t flags, char* dst, int32_t room) {
  int32_t used = 0;
  for (const MachineFlagName& flag : kMachineFlags) {
    if (used + 3 >= room) break;
    if (used > 0) dst[used++] = ' ';
    std::memcpy(dst + used, (flags & flag.Bit) ? flag.Set : flag.Clear, 2);
    used += 2;
  }
  if (room > 0) dst[used] = 0;
}
