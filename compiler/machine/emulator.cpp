// The machine on the Unicorn CPU emulator: memory, loading, the run loop and
// the hooks that count instructions, answer interrupts and catch faults. The
// only file that knows the emulator.
//
// One hook runs before every instruction. It counts the instruction, and it
// ends the run before the instruction executes when the budget or the time
// is spent, the step limit is reached, the instruction is HLT, or (stepping a
// source line) the instruction lies outside the line. A run that ends in a hook records
// where to begin again, since the emulator's own EIP is not reliable then.
//
// Interrupts in real mode go through the vector table in guest memory. When
// a vector still points at the machine's own entry point for it, the
// service runs at once on the INT; otherwise the INT pushes FLAGS, CS and IP
// and jumps where the vector points, as the processor does, and a service
// runs when its entry point (an IRET) is reached, by a program that chains
// to the vector it replaced. The emulator itself only reports interrupts.
//
// The emulator's library is opened when the first machine is loaded, not when
// a program starts: its relocations alone cost every start of the command
// line assembler some 10 ms, run or no run.
//
// Code that writes over translated code needs care. The emulator then
// begins the writing instruction a second time, and the hook sees it twice;
// the second time (same place, same registers) is not counted, so a budget
// cannot stop a run there again and again. And a run that a hook ended after
// such writes leaves the emulator's translated code in a state in which it
// has been seen to crash when the run goes on: the CPU state then moves into a
// fresh emulator, whose translations start empty. A write hook tells these
// writes apart by the pages that instructions have come from.
//
// The emulator keeps every translation it makes until its cache (1 GiB) is
// full, and then it has been seen to crash; code that writes over itself is
// translated again after every write. So the machine estimates what the
// cache holds, from the blocks the emulator reports translating and from the
// events after which it translates without reporting (a write over code, an
// interrupt), and moves the CPU state into a fresh emulator before the
// estimate passes kTranslationBudget. Should the emulator crash all the same,
// the run ends in a stop (see crash_guard.h), not in a signal.
#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "machine/crash_guard.h"
#include "machine/disassembly.h"
#include "machine_internal.h"
#include "pc_layout.h"

static_assert(kEmulatorNoMemory == UC_ERR_NOMEM, "the stop says out of memory for the emulator's own code");

namespace {

struct UnicornCalls {
  decltype(&uc_open) Open;
  decltype(&uc_close) Close;
  decltype(&uc_mem_map_ptr) MapMemory;
  decltype(&uc_hook_add) AddHook;
  decltype(&uc_emu_start) Start;
  decltype(&uc_emu_stop) Stop;
  decltype(&uc_reg_read) ReadRegister;
  decltype(&uc_reg_write) WriteRegister;
  decltype(&uc_context_alloc) AllocContext;
  decltype(&uc_context_save) SaveContext;
  decltype(&uc_context_restore) RestoreContext;
  decltype(&uc_context_free) FreeContext;
  decltype(&uc_context_size) ContextSize;
  decltype(&uc_ctl) Control;
};

UnicornCalls gUnicorn;

template <typename Call>
bool Resolve(void* library, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(dlsym(library, name));
  return *call != nullptr;
}

// Opens the library once; false when it or one of its calls is missing.
bool OpenUnicorn() {
  static int opened = 0;  // 1 opened, -1 failed
  if (opened != 0) return opened == 1;
  void* library = dlopen(MORVEK_UNICORN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  const bool found = library != nullptr && Resolve(library, "uc_open", &gUnicorn.Open) &&
                     Resolve(library, "uc_close", &gUnicorn.Close) &&
                     Resolve(library, "uc_mem_map_ptr", &gUnicorn.MapMemory) &&
                     Resolve(library, "uc_hook_add", &gUnicorn.AddHook) &&
                     Resolve(library, "uc_emu_start", &gUnicorn.Start) &&
                     Resolve(library, "uc_emu_stop", &gUnicorn.Stop) &&
                     Resolve(library, "uc_reg_read", &gUnicorn.ReadRegister) &&
                     Resolve(library, "uc_reg_write", &gUnicorn.WriteRegister) &&
                     Resolve(library, "uc_context_alloc", &gUnicorn.AllocContext) &&
                     Resolve(library, "uc_context_save", &gUnicorn.SaveContext) &&
                     Resolve(library, "uc_context_restore", &gUnicorn.RestoreContext) &&
                     Resolve(library, "uc_context_free", &gUnicorn.FreeContext) &&
                     Resolve(library, "uc_context_size", &gUnicorn.ContextSize) &&
                     Resolve(library, "uc_ctl", &gUnicorn.Control);
  opened = found ? 1 : -1;
  return found;
}

}  // namespace

struct MachineEngine {
  uc_engine* Uc;
  Machine* Owner;
  // The run in progress.
  uint64_t Budget;
  uint64_t Executed;
  uint64_t ExecutedBefore;  // by the run's earlier stretches
  uint64_t StayStart;  // linear; StayStart == StayEnd: no range
  uint64_t StayEnd;
  uint64_t LastAddress;  // linear address of the instruction last begun
  int32_t Result;        // kRun..., 0 while nothing has ended the run
  uint64_t ResumeAddress;
  int32_t HaveResume;
  uint32_t FaultAccess;
  uint64_t FaultAddress;
  uint64_t CodeBase;  // CS:0 as last seen (16-bit code)
  uint64_t StartedNs;  // when the run began, for its time limits
  uint32_t SinceClock;  // instructions since the clock was last read
  int32_t Clocked;      // the run has a time limit of either kind
  // The last instruction begun was an entry point's IRET: an entry point
  // reached next was reached by no instruction of the program.
  int32_t AfterEntry;
  // Writes over code: pages instructions came from (one bit per 4 KiB page of
  // the 4 GiB space), whether such a write happened since this emulator was
  // opened, and the instruction that wrote with the registers it began with.
  uint8_t CodePages[1 << 17];
  int32_t WroteCode;
  int32_t HaveWriter;
  uint64_t WriterAddress;
  uint32_t WriterEcx, WriterEdi, WriterEsp;
  // What the emulator's translation cache is estimated to hold.
  uint64_t Translated;
  // The INT that the interrupt being served came from (a stop there names
  // it), and whether a stop is placed there rather than where the run ended.
  uint32_t CallerSegment, CallerOffset;
  int32_t StopAtCaller;
};

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint64_t kWorkRoom32 = 0x100000;        // data room behind a 32-bit image
constexpr uint64_t kStackSize32 = 0x10000;
constexpr uint32_t kInitialFlags = 0x202;         // interrupts enabled, as DOS starts a program
constexpr uint32_t kTrapFlag = 0x0100;
constexpr uint32_t kTickCount = 0x46C;            // 0040:006C, the clock's ticks
constexpr uint64_t kNeverReached = ~uint64_t{0};

// The translation cache's estimate: generous bytes of host code per
// translated instruction and per block (a block with this machine's hooks
// takes some 200 bytes an instruction), and a block's worth for each event
// after which the emulator translates without reporting it.
constexpr uint64_t kTranslationBudget = uint64_t{32} << 20;
constexpr uint64_t kTranslatedPerInstruction = 1024;
constexpr uint64_t kTranslatedPerBlock = 256;
constexpr uint64_t kTranslatedPerEvent = 4096;

// A run ended to move into a fresh emulator, or to go on elsewhere
// (ResumeAddress); RunMachine goes on by itself.
constexpr int32_t kRunRenew = -1;
constexpr int32_t kRunResume = -2;

// The instruction's first byte after its prefixes, and the byte after that;
// false when the bytes lie outside memory.
bool OpcodeAt(const Machine& machine, uint64_t linear, uint8_t* opcode, uint8_t* next) {
  for (int i = 0; i < 15; ++i) {
    const uint8_t* byte = GuestBytes(machine, linear + i, 1);
    if (byte == nullptr) return false;
    if (IsInstructionPrefix(*byte)) continue;
    *opcode = *byte;
    const uint8_t* after = GuestBytes(machine, linear + i + 1, 1);
    *next = after ? *after : 0;
    return true;
  }
  return false;
}

// An INT n, INT3, INTO or INT1 instruction raised it, not a fault of another
// instruction.
bool IsSoftwareInterrupt(const Machine& machine, uint64_t linear, uint32_t interrupt) {
  uint8_t opcode = 0, next = 0;
  if (!OpcodeAt(machine, linear, &opcode, &next)) return false;
  return (opcode == 0xCD && next == interrupt) || (opcode == 0xCC && interrupt == 3) ||
         (opcode == 0xCE && interrupt == 4) || (opcode == 0xF1 && interrupt == 1);
}

uint32_t ReadRegister(uc_engine* uc, int id) {
  uint64_t value = 0;  // room for any register the emulator writes
  gUnicorn.ReadRegister(uc, id, &value);
  return static_cast<uint32_t>(value);
}

void WriteRegister(uc_engine* uc, int id, uint32_t value) {
  uint64_t wide = value;
  gUnicorn.WriteRegister(uc, id, &wide);
}

// Linear address of CS:0: the selector times 16 in real mode, 0 in flat mode.
uint64_t CodeBase(const Machine& machine) {
  if (machine.Bits == 32) return 0;
  return uint64_t{ReadRegister(machine.Engine->Uc, UC_X86_REG_CS) & 0xFFFF} << 4;
}

void EndRun(MachineEngine& engine, int32_t result, uint64_t resumeAt) {
  engine.Result = result;
  engine.ResumeAddress = resumeAt;
  engine.HaveResume = 1;
  gUnicorn.Stop(engine.Uc);
}

bool IsCodePage(const MachineEngine& engine, uint64_t linear) {
  const uint64_t page = (linear >> 12) & 0xFFFFF;
  return (engine.CodePages[page >> 3] >> (page & 7)) & 1;
}

// The same instruction begun again, after it wrote over translated code,
// with the registers it began with: not a new instruction.
bool IsWriterAgain(MachineEngine& engine, uc_engine* uc, uint64_t address) {
  if (!engine.HaveWriter) return false;
  engine.HaveWriter = 0;
  return address == engine.WriterAddress && ReadRegister(uc, UC_X86_REG_ECX) == engine.WriterEcx &&
         ReadRegister(uc, UC_X86_REG_EDI) == engine.WriterEdi && ReadRegister(uc, UC_X86_REG_ESP) == engine.WriterEsp;
}

// In 16-bit code IP does not pass FFFF; the emulator would run on into the
// next segment.
bool IsPastSegment(MachineEngine& engine, const Machine& machine, uint64_t address) {
  if (machine.Bits != 16 || address - engine.CodeBase <= 0xFFFF) return false;
  engine.CodeBase = CodeBase(machine);  // CS may have changed since
  return address - engine.CodeBase > 0xFFFF;
}

uint64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

bool HasClock(const Machine& machine) { return machine.RunTimeLimitNs != 0 || machine.TimeLimitNs != 0; }

// Some instructions cost far more than others (code that writes over
// translated code is retranslated), so a run may pause after a time, and the
// machine may have a time limit; the clock is read every 256 instructions,
// counted across runs, so that short runs cannot pass it by. kRunBudgetUsed
// for a pause, kRunStopped at the limit, else 0.
int32_t ClockSays(MachineEngine& engine, const Machine& machine) {
  if (!engine.Clocked || ++engine.SinceClock < 256) return 0;
  engine.SinceClock = 0;
  const uint64_t ran = NowNs() - engine.StartedNs;
  if (machine.TimeLimitNs != 0 && machine.TimeUsedNs + ran >= machine.TimeLimitNs) return kRunStopped;
  return machine.RunTimeLimitNs != 0 && ran > machine.RunTimeLimitNs ? kRunBudgetUsed : 0;
}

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

ServiceRegisters ReadServiceRegisters(uc_engine* uc) {
  const MachineRegisters r = RegistersOf(uc);
  return ServiceRegisters{r.EAX, r.EBX, r.ECX, r.EDX, r.ESI, r.EDI, r.EBP, r.ESP, r.EFLAGS, r.DS, r.ES, r.SS};
}

// Writes back what a service changed; the flags only when `withFlags`.
void WriteServiceRegisters(uc_engine* uc, const ServiceRegisters& before, const ServiceRegisters& after,
                           bool withFlags) {
  const struct {
    int Id;
    uint32_t Before, After;
  } registers[] = {{UC_X86_REG_EAX, before.EAX, after.EAX}, {UC_X86_REG_EBX, before.EBX, after.EBX},
                   {UC_X86_REG_ECX, before.ECX, after.ECX}, {UC_X86_REG_EDX, before.EDX, after.EDX},
                   {UC_X86_REG_ESI, before.ESI, after.ESI}, {UC_X86_REG_EDI, before.EDI, after.EDI},
                   {UC_X86_REG_EBP, before.EBP, after.EBP}, {UC_X86_REG_ES, before.ES, after.ES}};
  for (const auto& reg : registers) {
    if (reg.Before != reg.After) WriteRegister(uc, reg.Id, reg.After);
  }
  if (withFlags && before.EFLAGS != after.EFLAGS) WriteRegister(uc, UC_X86_REG_EFLAGS, after.EFLAGS);
}

// Runs the service of `interrupt`; `at` is where the run goes on when the
// service must wait (the INT, or the entry point). False when it ended the
// run.
bool Serve(MachineEngine& engine, Machine& machine, uint32_t interrupt, uint64_t at, bool flagsInFrame) {
  uc_engine* uc = engine.Uc;
  const ServiceRegisters before = ReadServiceRegisters(uc);
  ServiceRegisters regs = before;
  switch (ServeInterrupt(machine, regs, interrupt)) {
    case kServiceDone:
      WriteServiceRegisters(uc, before, regs, !flagsInFrame);
      if (flagsInFrame) {
        // The IRET takes the flags from the frame: the service's carry and
        // zero flags go there.
        constexpr uint32_t kResultFlags = kCarryFlag | kZeroFlag;
        // A frame in the machine's own code keeps its flags, as ROM would.
        uint8_t* frame = WritableGuestBytes(machine, Linear(machine, regs.SS, regs.ESP + 4), 2);
        if (frame != nullptr) {
          frame[0] = static_cast<uint8_t>((frame[0] & ~kResultFlags) | (regs.EFLAGS & kResultFlags));
        }
      }
      return true;
    case kServiceStopped:
      EndRun(engine, kRunStopped, at);
      return false;
    case kServiceOutputFull:
      EndRun(engine, kRunOutputFull, at);
      return false;
    default:
      EndRun(engine, kRunNeedsInput, at);
      return false;
  }
}

// A vector's entry point reached (address = kEntryLinear + vector): the
// service runs, then its IRET, both part of the instruction that got here.
// False when the service ended the run.
bool ServeEntry(MachineEngine& engine, Machine& machine, uint64_t address) {
  engine.StopAtCaller = 1;
  const bool goesOn = Serve(engine, machine, static_cast<uint32_t>(address - kEntryLinear), address, true);
  if (goesOn) engine.StopAtCaller = 0;
  return goesOn;
}

// HLT waits for an interrupt. With interrupts off, or without any that could
// come (a DOS program has no devices that interrupt), it would wait for ever;
// a boot image with interrupts on goes on after the clock's next tick.
bool Halts(MachineEngine& engine, Machine& machine, uint64_t address) {
  if (!machine.Boot) {
    SetStop(machine, kStopHalt, 0, 0);
    EndRun(engine, kRunStopped, address);
    return true;
  }
  if (!(ReadRegister(engine.Uc, UC_X86_REG_EFLAGS) & kInterruptFlag)) {
    SetStop(machine, kStopHaltForever, 0, 0);
    EndRun(engine, kRunStopped, address);
    return true;
  }
  uint8_t* ticks = BiosData(machine, kTickCount);
  uint32_t count = 0;
  std::memcpy(&count, ticks, 4);
  ++count;
  std::memcpy(ticks, &count, 4);
  // The emulator would end the run at the HLT: the run goes on after it.
  ++engine.Executed;
  ++machine.Steps;
  EndRun(engine, kRunResume, address + 1);
  return true;
}

bool IsBreakpoint(const Machine& machine, uint64_t address) {
  for (int32_t i = 0; i < machine.BreakpointCount; ++i) {
    if (machine.Breakpoints[i] == address) return true;
  }
  return false;
}

// Whether the instruction at `address` may run as the next one: false when
// the budget, the time, the translation cache or the step limit ended the
// run before it.
inline bool MayRun(MachineEngine& engine, Machine& machine, uint64_t address) {
  const int32_t clock = engine.Executed >= engine.Budget ? kRunBudgetUsed : ClockSays(engine, machine);
  if (clock == kRunBudgetUsed) {
    EndRun(engine, kRunBudgetUsed, address);
    return false;
  }
  if (clock == kRunStopped) {
    SetStop(machine, kStopTimeLimit, static_cast<uint32_t>((machine.TimeLimitNs + 999999999) / 1000000000), 0);
    EndRun(engine, kRunStopped, address);
    return false;
  }
  if (engine.Translated > kTranslationBudget) {
    EndRun(engine, kRunRenew, address);
    return false;
  }
  if (machine.Steps >= machine.StepLimit) {
    SetStop(machine, kStopStepLimit, 0, 0);
    EndRun(engine, kRunStopped, address);
    return false;
  }
  return true;
}

void Count(MachineEngine& engine, Machine& machine) {
  ++engine.Executed;
  ++machine.Steps;
}

void OnInstruction(uc_engine* uc, uint64_t address, uint32_t, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  Machine& machine = *engine.Owner;
  if (engine.Result != 0) return;
  if (IsWriterAgain(engine, uc, address)) return;
  engine.LastAddress = address;
  const uint64_t page = (address >> 12) & 0xFFFFF;
  engine.CodePages[page >> 3] |= static_cast<uint8_t>(1 << (page & 7));
  if (address - kEntryLinear < 256 && machine.Bits == 16) {
    // Reached by the IRET of another (a chain of frames that return to entry
    // points), it is an instruction of its own: counted, so the chain cannot
    // run past a budget or the step limit.
    if (engine.AfterEntry) {
      if (!MayRun(engine, machine, address)) return;
      Count(engine, machine);
    }
    engine.AfterEntry = ServeEntry(engine, machine, address);
    return;
  }
  if (IsPastSegment(engine, machine, address)) {
    SetStop(machine, kStopSegmentEnd, static_cast<uint32_t>(engine.CodeBase >> 4), 0);
    EndRun(engine, kRunStopped, address);
    return;
  }
  const bool ranged = engine.StayStart < engine.StayEnd;
  if (ranged && engine.Executed > 0 && (address < engine.StayStart || address >= engine.StayEnd)) {
    EndRun(engine, kRunLeftRange, address);
    return;
  }
  if (engine.Executed + engine.ExecutedBefore > 0 && IsBreakpoint(machine, address)) {
    EndRun(engine, kRunAtBreakpoint, address);
    return;
  }
  if (!MayRun(engine, machine, address)) return;
  if (engine.AfterEntry) engine.AfterEntry = 0;
  uint8_t opcode = 0, next = 0;
  if (OpcodeAt(machine, address, &opcode, &next) && opcode == 0xF4 && Halts(engine, machine, address)) return;
  Count(engine, machine);
}

// INT n in real mode with a vector of the program's own: the processor's
// frame (FLAGS, CS, IP after the INT) on the stack, interrupts and traps
// off, on to the vector.
void EnterVector(MachineEngine& engine, Machine& machine, uint16_t segment, uint16_t offset) {
  uc_engine* uc = engine.Uc;
  const uint32_t ss = ReadRegister(uc, UC_X86_REG_SS) & 0xFFFF;
  const uint32_t sp = ReadRegister(uc, UC_X86_REG_ESP) & 0xFFFF;
  const uint32_t flags = ReadRegister(uc, UC_X86_REG_EFLAGS);
  const uint16_t frame[3] = {static_cast<uint16_t>(ReadRegister(uc, UC_X86_REG_EIP)),
                             static_cast<uint16_t>(ReadRegister(uc, UC_X86_REG_CS)), static_cast<uint16_t>(flags)};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint64_t at = Linear(machine, ss, sp - 6 + i * 2);
    uint8_t* word = WritableGuestBytes(machine, at, 2);
    if (word == nullptr) {
      WriteRefused(machine, at, 2);
      EndRun(engine, kRunStopped, engine.LastAddress);
      return;
    }
    std::memcpy(word, &frame[i], 2);
  }
  WriteRegister(uc, UC_X86_REG_ESP, (ReadRegister(uc, UC_X86_REG_ESP) & 0xFFFF0000u) | ((sp - 6) & 0xFFFF));
  WriteRegister(uc, UC_X86_REG_EFLAGS, flags & ~(kInterruptFlag | kTrapFlag));
  WriteRegister(uc, UC_X86_REG_CS, segment);
  WriteRegister(uc, UC_X86_REG_EIP, offset);
}

void OnInterrupt(uc_engine* uc, uint32_t interrupt, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  Machine& machine = *engine.Owner;
  if (engine.Result != 0) return;
  engine.Translated += kTranslatedPerEvent;
  if (!IsSoftwareInterrupt(machine, engine.LastAddress, interrupt)) {
    // A processor exception raised by the instruction last begun.
    SetStop(machine, interrupt == 0 ? kStopDivideError : kStopException, interrupt, 0);
    EndRun(engine, kRunStopped, engine.LastAddress);
    return;
  }
  engine.CallerSegment = ReadRegister(uc, UC_X86_REG_CS) & 0xFFFF;
  engine.CallerOffset = static_cast<uint32_t>(engine.LastAddress - CodeBase(machine));
  if (machine.Bits == 16) {
    uint16_t vector[2] = {};
    std::memcpy(vector, GuestBytes(machine, interrupt * 4, 4), 4);
    if (vector[1] != kBiosSegment || vector[0] != kEntryOffset + interrupt) {
      EnterVector(engine, machine, vector[1], vector[0]);
      return;
    }
  }
  if (!Serve(engine, machine, interrupt, engine.LastAddress, false)) {
    // Waiting, the INT runs again when the run goes on, and is counted then.
    if (engine.Result != kRunStopped) --machine.Steps;
  }
}

// An access outside memory, or a write to the machine's own code.
bool OnRefused(uc_engine*, uc_mem_type type, uint64_t address, int, int64_t, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  engine.FaultAddress = address;
  engine.FaultAccess = type == UC_MEM_WRITE_UNMAPPED || type == UC_MEM_WRITE_PROT ? kAccessWrite
                       : type == UC_MEM_FETCH_UNMAPPED ? kAccessFetch
                                                       : kAccessRead;
  return false;
}

void OnWrite(uc_engine* uc, uc_mem_type, uint64_t address, int size, int64_t, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  if (address - kScreenAddress < kScreenColumns * kScreenRows * 2) engine.Owner->Console.Drawn = 1;
  if (!IsCodePage(engine, address) && !IsCodePage(engine, address + static_cast<uint64_t>(size) - 1)) return;
  engine.WroteCode = 1;
  engine.Translated += kTranslatedPerEvent;
  if (engine.HaveWriter) return;
  engine.HaveWriter = 1;
  engine.WriterAddress = engine.LastAddress;
  engine.WriterEcx = ReadRegister(uc, UC_X86_REG_ECX);
  engine.WriterEdi = ReadRegister(uc, UC_X86_REG_EDI);
  engine.WriterEsp = ReadRegister(uc, UC_X86_REG_ESP);
}

void OnTranslated(uc_engine*, uc_tb* block, uc_tb*, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  engine.Translated += kTranslatedPerBlock + kTranslatedPerInstruction * block->icount;
}

// Records where a stop happened: the instruction at `linear`.
void PlaceStopAt(Machine& machine, uint32_t segment, uint32_t offset) {
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = offset;
  machine.Stop.Segment = machine.Bits == 32 ? 0 : segment;
  machine.Stop.OtherSegment = machine.Bits == 16 && segment != kProgramSegment;
  machine.Stop.Steps = machine.Steps;
}

void PlaceStop(Machine& machine, uint64_t linear) {
  const uint64_t base = CodeBase(machine);
  PlaceStopAt(machine, static_cast<uint32_t>(base >> 4), static_cast<uint32_t>(linear - base));
}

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

// The operating system's part of enabling SSE, done by the CPU itself as a
// system would: CR4 gets OSFXSR and OSXMMEXCPT, and CR0 loses EM and gains MP.
// The emulator takes CR4 only from a MOV to CR4 (a register write leaves real
// mode without SSE), so these instructions run once, before any hook, over
// the first bytes of memory, which are then put back and their translation
// dropped. EAX and the flags they use are put back too.
constexpr uint8_t kEnableSse16[] = {
    0x0F, 0x20, 0xE0,                    // MOV EAX,CR4
    0x66, 0x0D, 0x00, 0x06, 0x00, 0x00,  // OR EAX,600
    0x0F, 0x22, 0xE0,                    // MOV CR4,EAX
    0x0F, 0x20, 0xC0,                    // MOV EAX,CR0
    0x66, 0x83, 0xE0, 0xFB,              // AND EAX,-5 (no EM)
    0x66, 0x83, 0xC8, 0x02,              // OR EAX,2 (MP)
    0x0F, 0x22, 0xC0,                    // MOV CR0,EAX
};
constexpr uint8_t kEnableSse32[] = {
    0x0F, 0x20, 0xE0, 0x0D, 0x00, 0x06, 0x00, 0x00, 0x0F, 0x22, 0xE0,
    0x0F, 0x20, 0xC0, 0x83, 0xE0, 0xFB, 0x83, 0xC8, 0x02, 0x0F, 0x22, 0xC0,
};

bool EnableSse(Machine& machine) {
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

// Maps a region for the emulator; the machine's own code in it (the page of
// the entry points) may be read and run but not written.
bool MapRegion(const Machine& machine, const MachineRegion& region) {
  uc_engine* uc = machine.Engine->Uc;
  const uint64_t start = region.Start, end = uint64_t{region.Start} + region.Size;
  if (!IsOwnCode(machine, start, region.Size)) {
    return gUnicorn.MapMemory(uc, start, region.Size, UC_PROT_ALL, region.Host) == UC_ERR_OK;
  }
  const struct {
    uint64_t Start, End;
    uint32_t Protection;
  } pieces[] = {{start, kOwnCodeLinear, UC_PROT_ALL},
                {kOwnCodeLinear, kOwnCodeLinear + kOwnCodeSize, UC_PROT_READ | UC_PROT_EXEC},
                {kOwnCodeLinear + kOwnCodeSize, end, UC_PROT_ALL}};
  for (const auto& piece : pieces) {
    if (piece.Start < piece.End &&
        gUnicorn.MapMemory(uc, piece.Start, piece.End - piece.Start, piece.Protection,
                           region.Host + (piece.Start - start)) != UC_ERR_OK) {
      return false;
    }
  }
  return true;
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
  const uc_err opened = gUnicorn.Open(UC_ARCH_X86, machine.Bits == 32 ? UC_MODE_32 : UC_MODE_16, &engine.Uc);
  if (opened != UC_ERR_OK) {
    engine.Uc = nullptr;
    SetStop(machine, kStopEmulatorFailed, opened, 0);
    return false;
  }
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    if (!MapRegion(machine, machine.Regions[i])) {
      SetStop(machine, kStopEmulatorFailed, UC_ERR_NOMEM, 0);
      return false;
    }
  }
  // A fresh machine gets its system state here; a reopened one gets it back
  // with the rest of the CPU state.
  if (fresh && !EnableSse(machine)) {
    SetStop(machine, kStopEmulatorFailed, UC_ERR_EXCEPTION, 0);
    return false;
  }
  uc_hook hook = 0;
  const auto add = [&](int type, auto* callback) {
    return gUnicorn.AddHook(engine.Uc, &hook, type, reinterpret_cast<void*>(callback), &engine, 1, 0) == UC_ERR_OK;
  };
  if (!add(UC_HOOK_CODE, OnInstruction) || !add(UC_HOOK_INTR, OnInterrupt) ||
      !add(UC_HOOK_MEM_UNMAPPED | UC_HOOK_MEM_WRITE_PROT, OnRefused) || !add(UC_HOOK_MEM_WRITE, OnWrite) ||
      !add(UC_HOOK_EDGE_GENERATED, OnTranslated)) {
    SetStop(machine, kStopEmulatorFailed, UC_ERR_HOOK, 0);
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

namespace {

struct StartCall {
  uc_engine* Uc;
  uint64_t Begin;
  uc_err Err;
};

void StartEmulator(void* data) {
  StartCall& call = *static_cast<StartCall*>(data);
  call.Err = gUnicorn.Start(call.Uc, call.Begin, kNeverReached, 0, 0);
}

void CloseGuarded(void* uc) { gUnicorn.Close(static_cast<uc_engine*>(uc)); }

// The emulator crashed: its state is lost, so it is left alone (not even
// closed) and the run ends where the program was last seen. An abort is the
// emulator's own way out of code it cannot translate, which leaves it whole
// enough to be closed: its memory is given back, so aborts cannot add up.
void AbandonEngine(Machine& machine, int signal) {
  MachineEngine& engine = *machine.Engine;
  if (signal == SIGABRT) RunGuarded(CloseGuarded, engine.Uc);
  engine.Uc = nullptr;
  SetStop(machine, kStopEmulatorCrashed, static_cast<uint32_t>(signal), 0);
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = static_cast<uint32_t>(engine.LastAddress - engine.CodeBase);
  machine.Stop.Segment = machine.Bits == 32 ? 0 : static_cast<uint32_t>(engine.CodeBase >> 4);
  machine.Stop.OtherSegment = machine.Bits == 16 && machine.Stop.Segment != kProgramSegment;
  machine.Stop.Steps = machine.Steps;
}

// One stretch of a run in the current emulator, at most `budget`
// instructions; kRunRenew when it ended to move into a fresh one.
int32_t RunStretch(Machine& machine, uint64_t budget) {
  MachineEngine& engine = *machine.Engine;
  uc_engine* uc = engine.Uc;
  engine.Budget = budget;
  engine.Executed = 0;
  engine.Result = 0;
  engine.HaveResume = 0;
  const uint64_t base = CodeBase(machine);
  StartCall call{uc, base + ReadRegister(uc, UC_X86_REG_EIP), UC_ERR_OK};
  engine.LastAddress = call.Begin;
  engine.CodeBase = base;
  engine.HaveWriter = 0;
  engine.StopAtCaller = 0;
  const int crash = RunGuarded(StartEmulator, &call);
  if (crash != 0) {
    AbandonEngine(machine, crash);
    return kRunStopped;
  }
  const uc_err err = call.Err;

  int32_t result = engine.Result;
  if (err == UC_ERR_WRITE_PROT) {
    SetStop(machine, kStopOwnCode, static_cast<uint32_t>(engine.FaultAddress), 0);
    result = kRunStopped;
  } else if (err == UC_ERR_READ_UNMAPPED || err == UC_ERR_WRITE_UNMAPPED || err == UC_ERR_FETCH_UNMAPPED) {
    SetStop(machine, kStopOutsideMemory, static_cast<uint32_t>(engine.FaultAddress), engine.FaultAccess);
    result = kRunStopped;
  } else if (err == UC_ERR_INSN_INVALID) {
    SetStop(machine, kStopInvalidInstruction, 0, 0);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint8_t* byte = GuestBytes(machine, engine.LastAddress + i, 1);
      if (byte == nullptr) break;
      machine.Stop.Bytes[machine.Stop.ByteCount++] = *byte;
    }
    result = kRunStopped;
  } else if (err != UC_ERR_OK) {
    SetStop(machine, kStopEmulatorFailed, err, 0);
    result = kRunStopped;
  } else if (result == 0) {
    // The emulator ended the run by itself: only a halt does that.
    SetStop(machine, kStopHalt, 0, 0);
    result = kRunStopped;
  }
  // A run ended by a hook or a fault leaves the emulator's EIP unreliable:
  // set it to where the program stands.
  const uint64_t at = engine.HaveResume ? engine.ResumeAddress : engine.LastAddress;
  if (engine.HaveResume || err != UC_ERR_OK) {
    WriteRegister(uc, UC_X86_REG_EIP, static_cast<uint32_t>(at - CodeBase(machine)));
  }
  if (result == kRunStopped && engine.StopAtCaller) {
    PlaceStopAt(machine, engine.CallerSegment, engine.CallerOffset);
  } else if (result == kRunStopped) {
    PlaceStop(machine, at);
  } else if ((result == kRunRenew || engine.WroteCode) && !ReopenEngine(machine)) {
    PlaceStop(machine, at);
    result = kRunStopped;
  }
  return result;
}

}  // namespace

int32_t RunMachine(Machine& machine, uint64_t budget, uint32_t stayStart, uint32_t stayEnd) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr || machine.Stop.Kind != kStopNone) {
    return kRunStopped;
  }
  if (budget == 0) return kRunBudgetUsed;
  MachineEngine& engine = *machine.Engine;
  engine.Owner = &machine;
  engine.StayStart = engine.StayEnd = 0;
  if (stayStart < stayEnd) {
    engine.StayStart = uint64_t{machine.ImageStart} + stayStart;
    engine.StayEnd = uint64_t{machine.ImageStart} + stayEnd;
  }
  engine.Clocked = HasClock(machine);
  if (engine.Clocked) engine.StartedNs = NowNs();
  uint64_t executed = 0;
  int32_t result = kRunRenew;
  while (result == kRunRenew || result == kRunResume) {
    engine.ExecutedBefore = executed;
    result = RunStretch(machine, budget - executed);
    executed += engine.Executed;
    if ((result == kRunRenew || result == kRunResume) && executed >= budget) result = kRunBudgetUsed;
  }
  if (engine.Clocked) machine.TimeUsedNs += NowNs() - engine.StartedNs;
  return result;
}

MachineRegisters ReadMachineRegisters(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return MachineRegisters{};
  return RegistersOf(machine.Engine->Uc);
}

static int32_t ImageOffset(const Machine& machine, uint64_t linear) {
  if (linear < machine.ImageStart || linear - machine.ImageStart >= machine.ImageSize) return -1;
  return static_cast<int32_t>(linear - machine.ImageStart);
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
  if (machine.Stop.Kind == kStopDoesNotFit) {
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

bool WriteMachineMemory(Machine& machine, uint64_t linear, const uint8_t* bytes, uint32_t size) {
  uint8_t* guest = GuestBytes(machine, linear, size);
  if (guest == nullptr) return false;
  std::memcpy(guest, bytes, size);
  // Code translated from these bytes is dropped, so it runs as now written.
  if (machine.Engine != nullptr && machine.Engine->Uc != nullptr && size > 0) {
    gUnicorn.Control(machine.Engine->Uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), linear, linear + size);
  }
  return true;
}

void FormatMachineFlags(uint32_t flags, char* dst, int32_t room) {
  const struct {
    uint32_t Bit;
    const char* Set;
    const char* Clear;
  } kFlags[] = {{0x800, "OV", "NV"}, {0x400, "DN", "UP"}, {0x200, "EI", "DI"}, {0x80, "NG", "PL"},
                {0x40, "ZR", "NZ"},  {0x10, "AC", "NA"},  {0x04, "PE", "PO"},  {0x01, "CY", "NC"}};
  int32_t used = 0;
  for (const auto& flag : kFlags) {
    if (used + 3 >= room) break;
    if (used > 0) dst[used++] = ' ';
    std::memcpy(dst + used, (flags & flag.Bit) ? flag.Set : flag.Clear, 2);
    used += 2;
  }
  if (room > 0) dst[used] = 0;
}

struct MachineCore {
  uc_context* Context;
  uint64_t Steps;
  MachineStop Stop;
  MachineConsole Console;
  MachineDos Dos;
  uint32_t InputUsed;
  int32_t InputEnded;
  int32_t AfterEntry;
};

MachineCore* SaveMachineCore(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return nullptr;
  MachineCore* core = static_cast<MachineCore*>(std::calloc(1, sizeof(MachineCore)));
  if (core == nullptr) return nullptr;
  if (gUnicorn.AllocContext(machine.Engine->Uc, &core->Context) != UC_ERR_OK) {
    std::free(core);
    return nullptr;
  }
  gUnicorn.SaveContext(machine.Engine->Uc, core->Context);
  core->Steps = machine.Steps;
  core->Stop = machine.Stop;
  core->Console = machine.Console;
  core->Dos = machine.Dos;
  core->InputUsed = machine.InputUsed;
  core->InputEnded = machine.InputEnded;
  core->AfterEntry = machine.Engine->AfterEntry;
  return core;
}

bool RestoreMachineCore(Machine& machine, const MachineCore& core) {
  if (machine.Engine == nullptr) return false;
  // A fresh emulator: nothing translated from memory as it was before.
  if (!OpenEngine(machine, false)) return false;
  gUnicorn.RestoreContext(machine.Engine->Uc, core.Context);
  machine.Steps = core.Steps;
  machine.Stop = core.Stop;
  machine.Console = core.Console;
  const MachineDos now = machine.Dos;
  machine.Dos = core.Dos;
  machine.Dos.Folder = now.Folder;
  std::memcpy(machine.Dos.Handles, now.Handles, sizeof now.Handles);
  machine.Dos.Written = now.Written;
  machine.Engine->AfterEntry = core.AfterEntry;
  machine.InputUsed = core.InputUsed < machine.InputSize ? core.InputUsed : machine.InputSize;
  machine.InputEnded = core.InputEnded;
  return true;
}

void FreeMachineCore(MachineCore* core) {
  if (core == nullptr) return;
  gUnicorn.FreeContext(core->Context);
  std::free(core);
}

uint64_t MachineCoreBytes(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return sizeof(MachineCore);
  return sizeof(MachineCore) + gUnicorn.ContextSize(machine.Engine->Uc);
}
