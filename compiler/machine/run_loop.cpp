// The run loop and the hooks that count instructions, answer interrupts and
// catch faults.
//
// 16-bit code is counted by the blocks the emulator translates: a hook at
// the start of each block adds its instructions (decoded once, see
// code_blocks.h), and blocks chain at the emulator's own speed while
// nothing is due in them. A block where something is due (the budget, the
// step limit or a device event ends inside it, it holds a breakpoint, it
// leaves the stay range or CS's 64 KiB, it ends in HLT) or where a fault
// could not be placed at its instruction (a segment register so high that
// an access could leave memory, or loaded in the block before an access)
// is stopped before it begins and run again with the hook before every
// instruction armed over its bytes only, which ends the run before exactly
// the instruction concerned. 32-bit code has that hook everywhere: any
// access there may fault. A run that ends in a hook records where to begin
// again, since the emulator's own EIP is not reliable then.
//
// Interrupts in real mode go through the vector table in guest memory. When
// a vector still points at the machine's own entry point for it, the
// service runs at once on the INT; otherwise the INT pushes FLAGS, CS and IP
// and jumps where the vector points, as the processor does, and a service
// runs when its entry point (an IRET) is reached, by a program that chains
// to the vector it replaced. The emulator itself only reports interrupts.
//
// Code that writes over translated code needs care. The emulator then
// begins the writing instruction a second time, in a block of its own. With
// the hook before every instruction, the second time (same place, same
// registers) is not counted, so a budget cannot stop a run there again and
// again; a block counted at its start that wrote over itself gives back the
// instructions from the writer on, which the writer's own block counts
// again. And a run that a hook ended after such writes leaves the emulator's
// translated code in a state in which it has been seen to crash when the
// run goes on: the CPU state then moves into a fresh emulator, whose
// translations start empty. A write hook tells these writes apart by the
// pages that instructions have come from.
//
// The emulator keeps every translation it makes until its cache (1 GiB) is
// full, and then it has been seen to crash; code that writes over itself is
// translated again after every write. So the machine estimates what the
// cache holds, from the blocks the emulator reports translating and from the
// events after which it translates without reporting (a write over code, an
// interrupt, a range armed), and moves the CPU state into a fresh emulator
// before the estimate passes kTranslationBudget. Should the emulator crash
// all the same, the run ends in a stop (see crash_guard.h), not in a signal.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "machine/crash_guard.h"
#include "machine/disassembly.h"
#include "pc_layout.h"
#include "ports.h"

namespace {

constexpr uint32_t kTrapFlag = 0x0100;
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
// Ended inside a stretch, which goes on: before a block that needs the hook
// before every instruction (ArmStart..ArmEnd), or before a device event.
constexpr int32_t kRunArm = -3;
constexpr int32_t kRunEvent = -4;

// Blocks whose every instruction is hooked: a range grows to take in the
// next such block while it stays within this many bytes.
constexpr uint64_t kArmedRoom = 0x1000;
// A run of this many instructions or more begins without the range armed for
// the run before (it was armed for that run's end); shorter runs (steps)
// keep it.
constexpr uint64_t kDisarmingBudget = 4096;
// A segment at or above this paragraph can reach past 1 MiB or the
// machine's own code with a 16-bit offset (and an operand of 512 bytes).
constexpr uint32_t kHighSegment = 0xE000;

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

// The next block takes OnUnusualBlock, which looks at all there is.
void MarkUnusual(MachineEngine& engine) {
  engine.Unusual = 1;
  engine.QuickDue = 0;
}

void EndRun(MachineEngine& engine, int32_t result, uint64_t resumeAt) {
  engine.Result = result;
  MarkUnusual(engine);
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
// machine may have a time limit; the clock is read every 256 instructions
// (at the next block's start when blocks are counted), counted across runs,
// so that short runs cannot pass it by. kRunBudgetUsed for a pause,
// kRunStopped at the limit, else 0.
int32_t ClockSays(MachineEngine& engine, const Machine& machine, uint32_t instructions) {
  if (!engine.Clocked) return 0;
  engine.SinceClock += instructions;
  if (engine.SinceClock < 256) return 0;
  engine.SinceClock = 0;
  const uint64_t ran = NowNs() - engine.StartedNs;
  if (machine.TimeLimitNs != 0 && machine.TimeUsedNs + ran >= machine.TimeLimitNs) return kRunStopped;
  return machine.RunTimeLimitNs != 0 && ran > machine.RunTimeLimitNs ? kRunBudgetUsed : 0;
}

ServiceRegisters ReadServiceRegisters(uc_engine* uc) {
  const MachineRegisters r = RegistersOf(uc);
  return ServiceRegistersOf(r);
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

// Another program runs (a child started, a parent going on): every
// register as the service left them, and the run goes on at the new CS:IP.
// An entry point there returns through its frame, whose flags take the
// service's carry.
void Jump(MachineEngine& engine, Machine& machine, const ServiceRegisters& regs) {
  WriteMachineRegisters(machine, MachineRegistersOf(regs));
  const uint64_t to = Linear(machine, regs.CS, regs.EIP);
  if (to - kEntryLinear < 256) {
    uint8_t* frame = WritableGuestBytes(machine, Linear(machine, regs.SS, regs.ESP + 4), 1);
    if (frame != nullptr) frame[0] = static_cast<uint8_t>((frame[0] & ~kCarryFlag) | (regs.EFLAGS & kCarryFlag));
  }
  EndRun(engine, kRunResume, to);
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
    case kServiceJumped:
      Jump(engine, machine, regs);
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

// HLT waits for an interrupt: virtual time moves on to the next one. With
// interrupts off, or none that could come (every device masked), it would
// wait for ever.
bool Halts(MachineEngine& engine, Machine& machine, uint64_t address) {
  if (!WaitForInterrupt(machine)) {
    const bool off = !(ReadRegister(engine.Uc, UC_X86_REG_EFLAGS) & kInterruptFlag);
    SetStop(machine, off ? StopKind::kHaltForever : StopKind::kHalt, 0, 0);
    EndRun(engine, kRunStopped, address);
    return true;
  }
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

// Whether the time and the translation cache let the instructions at
// `address` run: false when they ended the run before them.
bool ClockAllows(MachineEngine& engine, Machine& machine, uint64_t address, uint32_t instructions) {
  const int32_t clock = ClockSays(engine, machine, instructions);
  if (clock == kRunBudgetUsed) {
    EndRun(engine, kRunBudgetUsed, address);
    return false;
  }
  if (clock == kRunStopped) {
    SetStop(machine, StopKind::kTimeLimit, static_cast<uint32_t>((machine.TimeLimitNs + 999999999) / 1000000000), 0);
    EndRun(engine, kRunStopped, address);
    return false;
  }
  if (engine.Translated > kTranslationBudget) {
    EndRun(engine, kRunRenew, address);
    return false;
  }
  return true;
}

// Whether the instruction at `address` may run as the next one: false when
// the budget, the time, the translation cache, the step limit or a device
// event ended the run before it.
inline bool MayRun(MachineEngine& engine, Machine& machine, uint64_t address) {
  if (engine.Executed >= engine.Budget) {
    EndRun(engine, kRunBudgetUsed, address);
    return false;
  }
  if (!ClockAllows(engine, machine, address, 1)) return false;
  if (machine.Steps >= machine.StepLimit) {
    SetStop(machine, StopKind::kStepLimit, 0, 0);
    EndRun(engine, kRunStopped, address);
    return false;
  }
  if (engine.EventAt != 0 && machine.Steps >= engine.EventAt) {
    EndRun(engine, kRunEvent, address);
    return false;
  }
  return true;
}

void Count(MachineEngine& engine, Machine& machine) {
  ++engine.Executed;
  ++machine.Steps;
}

// An entry point reached (the whole of its block: one IRET). Reached by the
// IRET of another (a chain of frames that return to entry points), it is an
// instruction of its own: counted, so the chain cannot run past a budget or
// the step limit.
void ReachEntry(MachineEngine& engine, Machine& machine, uint64_t address) {
  engine.LastAddress = address;
  if (engine.AfterEntry) {
    if (!MayRun(engine, machine, address)) return;
    Count(engine, machine);
  }
  engine.AfterEntry = ServeEntry(engine, machine, address);
  // The service and the IRET change segment registers.
  engine.SegmentsDirty = 1;
  MarkUnusual(engine);
}

// Whether the program's instruction at `address` begins: false when the run
// ends before it (16-bit code past FFFF, the stay range left, a breakpoint,
// MayRun, a HLT).
bool Begins(MachineEngine& engine, Machine& machine, uint64_t address) {
  if (IsPastSegment(engine, machine, address)) {
    SetStop(machine, StopKind::kSegmentEnd, static_cast<uint32_t>(engine.CodeBase >> 4), 0);
    EndRun(engine, kRunStopped, address);
    return false;
  }
  const bool ranged = engine.StayStart < engine.StayEnd;
  if (ranged && engine.Executed > 0 && (address < engine.StayStart || address >= engine.StayEnd)) {
    EndRun(engine, kRunLeftRange, address);
    return false;
  }
  if (engine.Executed + engine.ExecutedBefore > 0 && IsBreakpoint(machine, address)) {
    EndRun(engine, kRunAtBreakpoint, address);
    return false;
  }
  if (!MayRun(engine, machine, address)) return false;
  if (engine.AfterEntry) engine.AfterEntry = 0;
  uint8_t opcode = 0, next = 0;
  return !(OpcodeAt(machine, address, &opcode, &next) && opcode == 0xF4 && Halts(engine, machine, address));
}

void MarkCodePage(MachineEngine& engine, uint64_t linear) {
  const uint64_t page = (linear >> 12) & 0xFFFFF;
  engine.CodePages[page >> 3] |= static_cast<uint8_t>(1 << (page & 7));
}

// The block counted at its start that runs now, as the hooks inside it need
// it: its range, its count and its last instruction (the one last begun when
// it runs whole). OnBlock leaves only a pointer to it.
void Settle(MachineEngine& engine) {
  const CodeBlock* block = engine.Current;
  if (block == nullptr) return;
  engine.Current = nullptr;
  engine.BlockStart = block->Start;
  engine.BlockEnd = block->Start + block->Size;
  engine.BlockCount = block->Count;
  engine.LastAddress = block->Start + block->LastOffset;
}

void OnInstruction(uc_engine* uc, uint64_t address, uint32_t, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  Machine& machine = *engine.Owner;
  if (engine.Result != 0) return;
  Settle(engine);
  engine.BlockStart = engine.BlockEnd = 0;
  // Segment loads are not followed here: the next block counted at its
  // start looks at the segments again.
  engine.SegmentsDirty = 1;
  MarkUnusual(engine);
  if (IsWriterAgain(engine, uc, address)) return;
  if (engine.Watched) {
    EndRun(engine, kRunWatched, address);
    return;
  }
  engine.LastAddress = address;
  MarkCodePage(engine, address);
  if (address - kEntryLinear < 256 && machine.Bits == 16) {
    ReachEntry(engine, machine, address);
    return;
  }
  if (Begins(engine, machine, address)) Count(engine, machine);
}

// Blocks counted at their start: what the block at `address` holds, decoded
// when it was not known or code was written since.
CodeBlock& BlockAt(MachineEngine& engine, const Machine& machine, uint64_t address, uint32_t size) {
  CodeBlock& block = engine.Blocks[(address ^ (address >> 13)) % kBlockRoom];
  if (block.Start == address && block.Size == size && block.Generation == engine.CodeGeneration) return block;
  block.Start = address;
  block.Size = size;
  block.Generation = engine.CodeGeneration;
  MarkCodePage(engine, address);
  MarkCodePage(engine, address + size - 1);
  const uint8_t* bytes = size <= kBlockBytesMost ? GuestBytes(machine, address, size) : nullptr;
  if (bytes == nullptr) {
    block.Count = 0;
    block.Flags = kBlockNeedsEveryInstruction;
    return block;
  }
  DescribeBlock(bytes, size, machine.Bits, block);
  if (address - kOwnCodeLinear < kOwnCodeSize || (address < engine.ArmedEnd && address + size > engine.Armed)) {
    block.Flags |= kBlockInOwnCodeOrArmed;
  }
  return block;
}

// Whether a segment register lies at or above kHighSegment.
bool AnySegmentHigh(uc_engine* uc) {
  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_FS, UC_X86_REG_GS}) {
    if ((ReadRegister(uc, id) & 0xFFFF) >= kHighSegment) return true;
  }
  return false;
}

// Whether something falls inside the block that a count at its start
// cannot stop at: the budget, the step limit or the event ends in it, it
// holds a breakpoint or the HLT, it does not lie wholly in the stay range or
// in CS's 64 KiB. The hook before each of its instructions finds where.
bool IsDueIn(MachineEngine& engine, Machine& machine, const CodeBlock& block) {
  const uint64_t start = block.Start, end = block.Start + block.Size;
  if (engine.Budget - engine.Executed < block.Count || machine.StepLimit - machine.Steps < block.Count ||
      machine.Steps >= machine.StepLimit) {
    return true;
  }
  if (engine.EventAt != 0 && !engine.EventWhenInterruptsOn && engine.EventAt - machine.Steps <= block.Count) {
    return true;
  }
  // Waiting for IF: a block that may set it, or IF set since (an entry
  // point's IRET, a service, the debugger), goes one instruction at a time.
  if (engine.EventWhenInterruptsOn && ((block.Flags & kBlockMaySetInterruptFlag) ||
                                       (ReadRegister(engine.Uc, UC_X86_REG_EFLAGS) & kInterruptFlag))) {
    return true;
  }
  if (block.Flags & kBlockEndsInHalt) return true;
  for (int32_t i = 0; i < machine.BreakpointCount; ++i) {
    if (machine.Breakpoints[i] - start < block.Size) return true;
  }
  if (engine.StayStart < engine.StayEnd && (start < engine.StayStart || end > engine.StayEnd)) return true;
  if (start - engine.CodeBase > 0xFFFF || end - 1 - engine.CodeBase > 0xFFFF) {
    engine.CodeBase = CodeBase(machine);  // CS may have changed since
    engine.SegmentsHigh = AnySegmentHigh(engine.Uc);
    return engine.SegmentsHigh || start - engine.CodeBase > 0xFFFF || end - 1 - engine.CodeBase > 0xFFFF;
  }
  return false;
}

// The block that wrote over itself was cut at `address`, where the writer
// begins again: the instructions from there on did not run.
void MendCutBlock(MachineEngine& engine, Machine& machine, uint64_t address) {
  engine.CutPending = 0;
  if (address - engine.CutStart >= engine.CutSize) return;
  const int32_t index =
      InstructionIndexAt(engine.CutBytes, engine.CutSize, machine.Bits, static_cast<uint32_t>(address - engine.CutStart));
  if (index < 0) return;
  const uint32_t undone = engine.CutCount - static_cast<uint32_t>(index);
  engine.Executed -= undone;
  machine.Steps -= undone;
  engine.InRestartBlock = 1;
}

// Asks for the hook before every instruction over [start, end). A block that
// always needs it (`always`) takes in the range armed now while the two stay
// within kArmedRoom, so that a loop of such blocks keeps one range; one where
// only something due falls is armed alone.
void ArmFor(MachineEngine& engine, uint64_t block, uint64_t end, bool always) {
  uint64_t start = block;
  if (always && engine.Armed < engine.ArmedEnd) {
    const uint64_t low = std::min(start, engine.Armed), high = std::max(end, engine.ArmedEnd);
    if (high - low <= kArmedRoom) start = low, end = high;
  }
  engine.ArmStart = start;
  engine.ArmEnd = end;
  EndRun(engine, kRunArm, block);
}

// Where the machine's memory ends: all the code it can run lies below.
uint64_t MemoryEnd(const Machine& machine) {
  uint64_t end = 0;
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    end = std::max(end, uint64_t{machine.Regions[i].Start} + machine.Regions[i].Size);
  }
  return end;
}

// Whether the next block needs more than its count: the run ended, a block
// was cut, segments are to be looked at or lie high, an entry point's IRET
// ran last, the run has a clock, breakpoints, watches or a range, or the
// translation cache is to be renewed.
bool IsUnusual(const MachineEngine& engine, const Machine& machine) {
  return engine.Result != 0 || engine.CutPending || engine.InRestartBlock || engine.SegmentsDirty ||
         engine.SegmentsHigh || engine.AfterEntry || engine.Clocked || machine.BreakpointCount > 0 ||
         engine.StayStart < engine.StayEnd || engine.Translated > kTranslationBudget || engine.WatchesStop ||
         engine.EventWhenInterruptsOn;
}

// The block at `address` when it needs more than its count.
void CountUnusualBlock(uc_engine* uc, uint64_t address, uint32_t size, MachineEngine& engine) {
  Machine& machine = *engine.Owner;
  if (engine.Result != 0) return;
  Settle(engine);
  engine.InRestartBlock = 0;
  if (engine.CutPending) MendCutBlock(engine, machine, address);
  engine.BlockStart = engine.BlockEnd = 0;
  if (address - kEntryLinear < 256) {
    MarkCodePage(engine, address);
    ReachEntry(engine, machine, address);
    return;
  }
  const uint64_t end = address + size;
  if (address >= engine.Armed && end <= engine.ArmedEnd) return;  // counted by the hook before each instruction
  if (engine.WatchesStop) {
    // A watch ends the run right after the instruction that touched it:
    // while one does, the hook before every instruction is armed over all
    // of memory (see watch_hooks.cpp).
    engine.ArmStart = 0;
    engine.ArmEnd = MemoryEnd(machine);
    EndRun(engine, kRunArm, address);
    return;
  }
  MarkCodePage(engine, address);
  MarkCodePage(engine, end - 1);
  const CodeBlock& block = BlockAt(engine, machine, address, size);
  if (engine.SegmentsDirty) {
    engine.SegmentsDirty = 0;
    engine.SegmentsHigh = AnySegmentHigh(uc);
  }
  const bool always = (block.Flags & kBlockNeedsEveryInstruction) || engine.SegmentsHigh ||
                      (address < engine.ArmedEnd && end > engine.Armed);
  if (always || IsDueIn(engine, machine, block)) {
    ArmFor(engine, address, end, always);
    return;
  }
  if (!ClockAllows(engine, machine, address, block.Count)) return;
  engine.AfterEntry = 0;
  engine.Executed += block.Count;
  machine.Steps += block.Count;
  engine.Current = &block;
  if (block.Flags & kBlockLoadsSegment) engine.SegmentsDirty = 1;
}

// Kept out of OnBlock, whose quick way then needs no registers saved.
[[gnu::noinline]] void OnUnusualBlock(uc_engine* uc, uint64_t address, uint32_t size, MachineEngine& engine) {
  CountUnusualBlock(uc, address, size, engine);
  engine.Unusual = IsUnusual(engine, *engine.Owner);
  engine.QuickDue = engine.Unusual ? 0 : engine.StepsDue;
}

// Blocks chain at the emulator's speed while this hook only adds their
// counts: the block known, nothing due in it (its flags, QuickDue, which is 0
// while anything is unusual, CS's 64 KiB). Anything else takes
// OnUnusualBlock.
void OnBlock(uc_engine* uc, uint64_t address, uint32_t size, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  const CodeBlock& block = engine.Blocks[(address ^ (address >> 13)) % kBlockRoom];
  Machine& machine = *engine.Owner;
  if (block.Start != address || block.Size != size || block.Generation != engine.CodeGeneration ||
      (block.Flags & kBlockSlow) || machine.Steps + block.Count > engine.QuickDue ||
      address - engine.CodeBase > 0x10000 - size) {
    OnUnusualBlock(uc, address, size, engine);
    return;
  }
  engine.Executed += block.Count;
  machine.Steps += block.Count;
  engine.Current = &block;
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

// In the block counted at its start that runs now (settled), the index of
// the instruction at `at` (-1 when none begins there, as past the block: it
// ran whole) and the offset of the one before.
int32_t IndexInBlock(const MachineEngine& engine, const Machine& machine, uint64_t at, uint32_t* previous = nullptr) {
  const uint32_t size = static_cast<uint32_t>(engine.BlockEnd - engine.BlockStart);
  const uint8_t* bytes = GuestBytes(machine, engine.BlockStart, size);
  if (at - engine.BlockStart >= size || bytes == nullptr) return -1;
  return InstructionIndexAt(bytes, size, machine.Bits, static_cast<uint32_t>(at - engine.BlockStart), previous);
}

// In a block counted at its start, the instruction that raised the
// interrupt, and the block's instructions after it, which did not run. An
// INT ends its block; INTO need not, and leaves EIP past it, as a trap does;
// an exception leaves EIP at its instruction.
void FindInterrupted(MachineEngine& engine, Machine& machine, uint32_t interrupt) {
  const uint64_t at = CodeBase(machine) + ReadRegister(engine.Uc, UC_X86_REG_EIP);
  uint32_t previous = 0;
  const int32_t index = IndexInBlock(engine, machine, at, &previous);
  if (index < 0) return;
  const bool trapped = index > 0 && IsSoftwareInterrupt(machine, engine.BlockStart + previous, interrupt);
  const uint32_t undone = engine.BlockCount - static_cast<uint32_t>(index) - (trapped ? 0 : 1);
  engine.Executed -= undone;
  machine.Steps -= undone;
  engine.LastAddress = trapped ? engine.BlockStart + previous : at;
}

void OnInterrupt(uc_engine* uc, uint32_t interrupt, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  Machine& machine = *engine.Owner;
  if (engine.Result != 0) return;
  Settle(engine);
  engine.Translated += kTranslatedPerEvent;
  engine.SegmentsDirty = 1;
  MarkUnusual(engine);
  if (engine.BlockStart < engine.BlockEnd) FindInterrupted(engine, machine, interrupt);
  engine.BlockStart = engine.BlockEnd = 0;
  if (!IsSoftwareInterrupt(machine, engine.LastAddress, interrupt)) {
    // A processor exception raised by the instruction last begun.
    SetStop(machine, interrupt == 0 ? StopKind::kDivideError : StopKind::kException, interrupt, 0);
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
  NoteWrittenPages(*engine.Owner, address, size);
  if (address - kScreenAddress < kScreenColumns * kScreenRows * 2) engine.Owner->Console.Drawn = 1;
  if (!IsCodePage(engine, address) && !IsCodePage(engine, address + static_cast<uint64_t>(size) - 1)) return;
  engine.WroteCode = 1;
  engine.Translated += kTranslatedPerEvent;
  ++engine.CodeGeneration;
  Settle(engine);
  if (engine.BlockStart < engine.BlockEnd) {
    // A block counted at its start that writes over itself is cut here (the
    // write comes before the bytes change); the writer's own block is not.
    if (engine.CutPending || engine.InRestartBlock || address >= engine.BlockEnd ||
        address + static_cast<uint64_t>(size) <= engine.BlockStart) {
      return;
    }
    engine.CutPending = 1;
    MarkUnusual(engine);
    engine.CutStart = engine.BlockStart;
    engine.CutSize = static_cast<uint32_t>(engine.BlockEnd - engine.BlockStart);
    engine.CutCount = engine.BlockCount;
    std::memcpy(engine.CutBytes, GuestBytes(*engine.Owner, engine.CutStart, engine.CutSize), engine.CutSize);
    return;
  }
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
  if (engine.Translated > kTranslationBudget) MarkUnusual(engine);
}

// IN and OUT: a word or double word is that many bytes at consecutive
// ports, lowest first.
uint32_t OnPortIn(uc_engine*, uint32_t port, int size, void* data) {
  Machine& machine = *static_cast<MachineEngine*>(data)->Owner;
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint32_t{ReadPort(machine, port + static_cast<uint32_t>(i))} << (8 * i);
  return value;
}

void OnPortOut(uc_engine*, uint32_t port, int size, uint32_t value, void* data) {
  Machine& machine = *static_cast<MachineEngine*>(data)->Owner;
  for (int i = 0; i < size; ++i) WritePort(machine, port + static_cast<uint32_t>(i), static_cast<uint8_t>(value >> (8 * i)));
}

// Records where a stop happened: the instruction at `linear`.
void PlaceStopAt(Machine& machine, uint32_t segment, uint32_t offset) {
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = offset;
  machine.Stop.Segment = machine.Bits == 32 ? 0 : segment;
  machine.Stop.OtherSegment = IsOtherSegment(machine, segment);
  machine.Stop.Steps = machine.Steps;
}

void PlaceStop(Machine& machine, uint64_t linear) {
  const uint64_t base = CodeBase(machine);
  PlaceStopAt(machine, static_cast<uint32_t>(base >> 4), static_cast<uint32_t>(linear - base));
}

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
  SetStop(machine, StopKind::kEmulatorCrashed, static_cast<uint32_t>(signal), 0);
  machine.Stop.Bits = machine.Bits;
  machine.Stop.Address = static_cast<uint32_t>(engine.LastAddress - engine.CodeBase);
  machine.Stop.Segment = machine.Bits == 32 ? 0 : static_cast<uint32_t>(engine.CodeBase >> 4);
  machine.Stop.OtherSegment = IsOtherSegment(machine, machine.Stop.Segment);
  machine.Stop.Steps = machine.Steps;
}

// Drops the code translated over [start, end), so that it is translated
// again with the hooks there are now.
// The blocks known are described again, as to the range armed.
void Retranslate(MachineEngine& engine, uint64_t start, uint64_t end) {
  gUnicorn.Control(engine.Uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), start, end);
  engine.Translated += kTranslatedPerEvent;
  ++engine.CodeGeneration;
}

// The Steps that a block counted at its start may reach: the budget, the
// step limit, the device event.
void FindStepsDue(MachineEngine& engine, const Machine& machine) {
  const uint64_t left = engine.Budget - engine.Executed;
  uint64_t due = left > ~uint64_t{0} - machine.Steps ? ~uint64_t{0} : machine.Steps + left;
  due = std::min(due, machine.StepLimit);
  if (engine.EventAt != 0 && !engine.EventWhenInterruptsOn) due = std::min(due, engine.EventAt);
  engine.StepsDue = due;
  // Waiting for IF, each block is looked at for the instructions that set it.
  engine.QuickDue = engine.Unusual || engine.EventWhenInterruptsOn ? 0 : due;
}

void Disarm(MachineEngine& engine) {
  if (engine.Armed == engine.ArmedEnd) return;
  gUnicorn.DeleteHook(engine.Uc, engine.ArmedHook);
  Retranslate(engine, engine.Armed, engine.ArmedEnd);
  engine.Armed = engine.ArmedEnd = 0;
}

// The hook before every instruction over ArmStart..ArmEnd instead of the
// range armed before; false when the emulator refused it.
bool Arm(MachineEngine& engine) {
  Disarm(engine);
  if (gUnicorn.AddHook(engine.Uc, &engine.ArmedHook, UC_HOOK_CODE, reinterpret_cast<void*>(OnInstruction), &engine,
                       engine.ArmStart, engine.ArmEnd - 1) != UC_ERR_OK) {
    return false;
  }
  engine.Armed = engine.ArmStart;
  engine.ArmedEnd = engine.ArmEnd;
  Retranslate(engine, engine.Armed, engine.ArmedEnd);
  return true;
}

// The device event due before the instruction at `at`: its handler runs, and
// the stretch goes on where it leaves the program. False when it stopped
// the machine.
bool ServeEvent(MachineEngine& engine, Machine& machine, uint64_t at) {
  WriteRegister(engine.Uc, UC_X86_REG_EIP, static_cast<uint32_t>(at - CodeBase(machine)));
  const EventHandler handler = engine.OnEvent;
  engine.EventAt = 0;
  engine.EventWhenInterruptsOn = 0;
  engine.SegmentsDirty = 1;
  return handler == nullptr || handler(machine) == kServiceDone;
}

// One stretch of a run in the current emulator, at most `budget`
// instructions; kRunRenew when it ended to move into a fresh one.
int32_t RunStretch(Machine& machine, uint64_t budget) {
  MachineEngine& engine = *machine.Engine;
  uc_engine* uc = engine.Uc;
  engine.Budget = budget;
  engine.Executed = 0;
  engine.Watched = 0;
  const uint64_t base = CodeBase(machine);
  StartCall call{uc, base + ReadRegister(uc, UC_X86_REG_EIP), UC_ERR_OK};
  if (!HookWatches(machine)) {
    SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_HOOK, 0);
    PlaceStop(machine, call.Begin);
    return kRunStopped;
  }
  // The watches that end the run gone, so goes the hook before every
  // instruction they armed over all of memory: blocks are counted at their
  // start again.
  if (!engine.WatchesStop && engine.Armed == 0 && engine.ArmedEnd == MemoryEnd(machine)) Disarm(engine);
  engine.LastAddress = call.Begin;
  engine.CodeBase = base;
  engine.HaveWriter = 0;
  engine.StopAtCaller = 0;
  engine.SegmentsDirty = 1;
  engine.CutPending = 0;
  for (;;) {
    engine.Result = 0;
    engine.HaveResume = 0;
    engine.BlockStart = engine.BlockEnd = 0;
    engine.Current = nullptr;
    MarkUnusual(engine);
    FindStepsDue(engine, machine);
    const int crash = RunGuarded(StartEmulator, &call);
    Settle(engine);
    if (crash != 0) {
      AbandonEngine(machine, crash);
      return kRunStopped;
    }
    if (call.Err != UC_ERR_OK) break;
    if (engine.Result == kRunArm && !Arm(engine)) {
      SetStop(machine, StopKind::kEmulatorFailed, UC_ERR_HOOK, 0);
      engine.Result = kRunStopped;
    } else if (engine.Result == kRunEvent && !ServeEvent(engine, machine, engine.ResumeAddress)) {
      engine.Result = kRunStopped;
    }
    if (engine.Result == kRunArm) {
      call.Begin = engine.ResumeAddress;
    } else if (engine.Result == kRunEvent) {
      // The range was armed for the event: blocks are counted at their start
      // again until the next one is due.
      Disarm(engine);
      call.Begin = CodeBase(machine) + ReadRegister(uc, UC_X86_REG_EIP);
      engine.HaveResume = 0;
    } else {
      break;
    }
  }
  const uc_err err = call.Err;

  int32_t result = engine.Result;
  if (err == UC_ERR_WRITE_PROT) {
    SetStop(machine, StopKind::kOwnCode, static_cast<uint32_t>(engine.FaultAddress), 0);
    result = kRunStopped;
  } else if (err == UC_ERR_READ_UNMAPPED || err == UC_ERR_WRITE_UNMAPPED || err == UC_ERR_FETCH_UNMAPPED) {
    SetStop(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(engine.FaultAddress), engine.FaultAccess);
    result = kRunStopped;
  } else if (err == UC_ERR_INSN_INVALID) {
    SetStop(machine, StopKind::kInvalidInstruction, 0, 0);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint8_t* byte = GuestBytes(machine, engine.LastAddress + i, 1);
      if (byte == nullptr) break;
      machine.Stop.Bytes[machine.Stop.ByteCount++] = *byte;
    }
    result = kRunStopped;
  } else if (err != UC_ERR_OK) {
    SetStop(machine, StopKind::kEmulatorFailed, err, 0);
    result = kRunStopped;
  } else if (result == 0) {
    // The emulator ended the run by itself: only a halt does that.
    SetStop(machine, StopKind::kHalt, 0, 0);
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

void PlaceAccess(MachineEngine& engine, uint64_t* instruction, uint64_t* steps) {
  Machine& machine = *engine.Owner;
  Settle(engine);
  *instruction = engine.LastAddress;
  *steps = machine.Steps;
  if (engine.BlockStart >= engine.BlockEnd) return;  // the hook before each instruction placed it
  // Inside a memory hook the emulator's EIP holds the accessing
  // instruction's linear address (CS's base included), not its offset.
  const uint64_t at = ReadRegister(engine.Uc, UC_X86_REG_EIP);
  const int32_t index = IndexInBlock(engine, machine, at);
  if (index < 0) return;
  *instruction = at;
  *steps = machine.Steps - (engine.BlockCount - static_cast<uint32_t>(index) - 1);
}

bool AddRunHooks(MachineEngine& engine) {
  uc_hook hook = 0;
  const auto add = [&](int type, auto* callback) {
    return gUnicorn.AddHook(engine.Uc, &hook, type, reinterpret_cast<void*>(callback), &engine, 1, 0) == UC_ERR_OK;
  };
  const auto addInstruction = [&](int instruction, auto* callback) {
    return gUnicorn.AddHook(engine.Uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(callback), &engine, 1, 0,
                            instruction) == UC_ERR_OK;
  };
  std::memset(engine.Blocks, 0, sizeof engine.Blocks);
  engine.Armed = engine.ArmedEnd = 0;
  engine.BlockStart = engine.BlockEnd = 0;
  engine.CutPending = engine.InRestartBlock = 0;
  engine.SegmentsDirty = 1;
  engine.EveryInstruction = engine.Owner->Bits == 32;
  const bool counting = engine.EveryInstruction ? add(UC_HOOK_CODE, OnInstruction) : add(UC_HOOK_BLOCK, OnBlock);
  return counting && add(UC_HOOK_INTR, OnInterrupt) && add(UC_HOOK_MEM_UNMAPPED | UC_HOOK_MEM_WRITE_PROT, OnRefused) &&
         add(UC_HOOK_MEM_WRITE, OnWrite) && add(UC_HOOK_EDGE_GENERATED, OnTranslated) &&
         addInstruction(UC_X86_INS_IN, OnPortIn) && addInstruction(UC_X86_INS_OUT, OnPortOut);
}

void ScheduleEvent(Machine& machine, uint64_t steps, EventHandler handler) {
  machine.Engine->EventAt = steps;
  machine.Engine->OnEvent = handler;
  machine.Engine->EventWhenInterruptsOn = 0;
  FindStepsDue(*machine.Engine, machine);
}

void ScheduleEventWhenInterruptsOn(Machine& machine, EventHandler handler) {
  // Before each instruction the hook sees (blocks of STI, POPF, IRET run
  // one instruction at a time), as an event at the next step would be.
  machine.Engine->EventAt = machine.Steps + 1;
  machine.Engine->OnEvent = handler;
  machine.Engine->EventWhenInterruptsOn = 1;
  FindStepsDue(*machine.Engine, machine);
}

void CancelEvent(Machine& machine) {
  machine.Engine->EventAt = 0;
  machine.Engine->EventWhenInterruptsOn = 0;
  FindStepsDue(*machine.Engine, machine);
}

uint64_t EventDueAt(const Machine& machine) { return machine.Engine->EventAt; }

bool TakeInterrupt(Machine& machine, uint32_t vector) {
  MachineEngine& engine = *machine.Engine;
  if (machine.Bits != 16 || !(ReadRegister(engine.Uc, UC_X86_REG_EFLAGS) & kInterruptFlag)) return false;
  uint16_t target[2] = {};
  std::memcpy(target, GuestBytes(machine, (vector & 0xFF) * 4, 4), 4);
  // The event's own result stays, so the stretch goes on at the vector.
  const int32_t result = engine.Result;
  engine.Result = 0;
  EnterVector(engine, machine, target[1], target[0]);
  if (engine.Result != 0) return false;
  engine.Result = result;
  return true;
}

int32_t RunMachine(Machine& machine, uint64_t budget, uint32_t stayStart, uint32_t stayEnd) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr || machine.Stop.Kind != StopKind::kNone) {
    return kRunStopped;
  }
  if (budget == 0) return kRunBudgetUsed;
  MachineEngine& engine = *machine.Engine;
  engine.Owner = &machine;
  if (budget >= kDisarmingBudget) Disarm(engine);
  // The debugger may have let interrupts in since the event was scheduled.
  if (engine.EventWhenInterruptsOn && (ReadRegister(engine.Uc, UC_X86_REG_EFLAGS) & kInterruptFlag)) {
    engine.EventWhenInterruptsOn = 0;
    engine.EventAt = machine.Steps > 0 ? machine.Steps : 1;
  }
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
