#pragma once
// What the machine's files that drive the Unicorn CPU emulator share: its
// calls (the library is opened at run time), the engine record of a
// machine, and register access. The only header that includes the
// emulator's.
#include <unicorn/unicorn.h>

#include <cstdint>

#include "code_blocks.h"
#include "machine_internal.h"

struct UnicornCalls {
  decltype(&uc_open) Open;
  decltype(&uc_close) Close;
  decltype(&uc_mem_map_ptr) MapMemory;
  decltype(&uc_mmio_map) MapMmio;
  decltype(&uc_hook_add) AddHook;
  decltype(&uc_hook_del) DeleteHook;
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

// The emulator's calls, resolved when the library is opened.
extern UnicornCalls gUnicorn;
// Opens the library once; false when it or one of its calls is missing.
bool OpenUnicorn();

// How the run loop counts (run_loop.cpp): 16-bit code by translated
// blocks, with a hook at the start of each that adds the block's
// instructions (Blocks keeps what each block holds), and a hook before every
// instruction only over the range Armed..ArmedEnd: the blocks where a limit,
// a breakpoint, the end of a stay range, a HLT or a device event falls, or
// where a fault could not be placed exactly. 32-bit code has the hook before
// every instruction everywhere (a fault there can come from any access).
constexpr uint32_t kBlockRoom = 4096;  // blocks kept, by their address
constexpr uint32_t kBlockBytesMost = 0x2000;  // a translated block is at most some 4 KiB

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

  // Counting by blocks. Blocks decoded in an older generation (code was
  // written since) are decoded again.
  CodeBlock Blocks[kBlockRoom];
  uint32_t CodeGeneration;
  // OnBlock's quick test: a block may only be counted at its start while
  // Unusual is 0 (see IsUnusual) and the count keeps Steps within StepsDue;
  // QuickDue is StepsDue, or 0 while Unusual, for one comparison.
  int32_t Unusual;
  uint64_t StepsDue, QuickDue;
  // The block running when it was counted at its start (then Settle fills
  // in BlockStart.. and LastAddress), else nullptr.
  const CodeBlock* Current;
  // The block running, when its instructions were counted at its start
  // (BlockStart == BlockEnd while the hook before every instruction counts).
  uint64_t BlockStart, BlockEnd;
  uint32_t BlockCount;
  // The range with the hook before every instruction (Armed == ArmedEnd:
  // none), its hook, and the range a block asked for.
  uint64_t Armed, ArmedEnd;
  uc_hook ArmedHook;
  uint64_t ArmStart, ArmEnd;
  int32_t EveryInstruction;  // the hook covers all code (32-bit)
  // A segment register may lie so high that an access could leave memory
  // or reach the machine's own code (then blocks are counted instruction by
  // instruction); Dirty: to be looked at again before the next block.
  int32_t SegmentsHigh, SegmentsDirty;
  // The block wrote over its own code: the emulator begins the writing
  // instruction again in a block of its own, and the rest of the block did
  // not run. Its bytes as they were show which instruction that was.
  int32_t CutPending;
  int32_t InRestartBlock;
  uint64_t CutStart;
  uint32_t CutSize, CutCount;
  uint8_t CutBytes[kBlockBytesMost];

  // The device event due (see ScheduleEvent): before the instruction at
  // which the machine's Steps reach EventAt (0: none).
  uint64_t EventAt;
  EventHandler OnEvent;
  // The event waits for the processor to take interrupts: due before the
  // instruction after one that may set IF, whatever EventAt says.
  int32_t EventWhenInterruptsOn;

  // The emulator's hooks over the machine's watches as they were when added
  // (watch_hooks.cpp), whether one of them ends the run (then the hook
  // before every instruction is armed), and a watch the instruction in
  // progress touched.
  MachineWatch Hooked[kMachineWatches];
  uc_hook WatchHooks[kMachineWatches];
  int32_t HookedCount;
  int32_t WatchesStop;
  int32_t Watched;
};

constexpr uint32_t kPage = 0x1000;

inline uint32_t ReadRegister(uc_engine* uc, int id) {
  uint64_t value = 0;  // room for any register the emulator writes
  gUnicorn.ReadRegister(uc, id, &value);
  return static_cast<uint32_t>(value);
}

inline void WriteRegister(uc_engine* uc, int id, uint32_t value) {
  uint64_t wide = value;
  gUnicorn.WriteRegister(uc, id, &wide);
}

// Linear address of CS:0: the selector times 16 in real mode, 0 in flat mode.
inline uint64_t CodeBase(const Machine& machine) {
  if (machine.Bits == 32) return 0;
  return uint64_t{ReadRegister(machine.Engine->Uc, UC_X86_REG_CS) & 0xFFFF} << 4;
}

MachineRegisters RegistersOf(uc_engine* uc);

// Opens an emulator over the machine's memory with the hooks; the previous
// one, if any, is closed. False when the emulator refuses.
bool OpenEngine(Machine& machine, bool fresh);
// The CPU state moves into a fresh emulator, over the same memory.
bool ReopenEngine(Machine& machine);
// Adds the run loop's hooks to a freshly opened emulator, and forgets what
// the run loop knew of the one before.
bool AddRunHooks(MachineEngine& engine);
// Code was written from outside a run: blocks decoded before are decoded
// again.
inline void ForgetBlocks(MachineEngine& engine) { ++engine.CodeGeneration; }

// Hooks over the machine's watches, as they stand now, in the emulator:
// memory hooks over each range only, so a run without watches costs
// nothing. False when the emulator refuses one.
bool HookWatches(Machine& machine);
// From a memory hook: the linear address of the instruction that made the
// access and Steps after it, exact also inside a block counted at its start.
void PlaceAccess(MachineEngine& engine, uint64_t* instruction, uint64_t* steps);
// Notes the pages an instruction's write of `size` bytes at `address`
// touches in machine.Written.
void NoteWrittenPages(Machine& machine, uint64_t address, int size);
