#pragma once
// A machine that runs an assembled image on a CPU emulator. A 16-bit program
// runs as DOS runs a .com file: real mode, 1 MiB of memory, the image at
// CS:ORG in one segment that CS, DS, ES and SS share, a program segment prefix
// below it. A 32-bit program runs in flat protected mode with the image at ORG
// and a stack of its own. A few DOS and BIOS services are answered by
// interrupt; what the program writes collects in output buffers the caller
// drains, and what it reads comes from input the caller gives.
//
// A run ends in a stop with a reason (exit, invalid instruction, memory
// outside, step limit, halt, a service that is not provided, ...) or pauses
// for the caller: a budget of instructions used up, the next instruction
// outside a range of the image, output to drain, input wanted. Nothing a
// program does can make a run crash or hang.
#include <cstdint>

// What runs: the image and where it goes.
struct MachineProgram {
  const uint8_t* Image;
  uint32_t Size;
  uint32_t Origin;     // the image's offset (16-bit: in its segment; 32-bit: its address)
  int32_t Bits;        // 16 or 32
  uint64_t StepLimit;  // instructions a run may execute in all; 0 for the default
};

constexpr uint64_t kDefaultStepLimit = 10000000;
constexpr uint32_t kProgramSegment = 0x1000;  // where a 16-bit program is loaded

// Why a machine stopped. Address is the offset (IP or EIP) of the instruction
// concerned; Value and Detail depend on the kind.
constexpr int32_t kStopNone = 0;                // still running
constexpr int32_t kStopExit = 1;                // Value = exit code
constexpr int32_t kStopInvalidInstruction = 2;  // Bytes, ByteCount
constexpr int32_t kStopOutsideMemory = 3;       // Value = the address, Detail = kAccess...
constexpr int32_t kStopStepLimit = 4;           // Steps
constexpr int32_t kStopHalt = 5;
constexpr int32_t kStopMissingService = 6;      // Value = interrupt, Detail = AH
constexpr int32_t kStopDivideError = 7;
constexpr int32_t kStopException = 8;           // Value = exception number
constexpr int32_t kStopNoInput = 9;             // Value = interrupt, Detail = AH
constexpr int32_t kStopUnendedString = 10;      // Value = interrupt, Detail = AH
constexpr int32_t kStopDoesNotFit = 11;         // Value = image size, Detail = origin,
                                                // Address = the image offset of the first byte that does not fit
constexpr int32_t kStopEmulatorFailed = 12;     // Value = the emulator's error code
constexpr int32_t kStopNoEmulator = 13;         // the emulator's library could not be opened
constexpr int32_t kStopSegmentEnd = 14;         // 16-bit code ran past FFFF; Value = CS
constexpr int32_t kStopEmulatorCrashed = 15;    // Value = the host signal

constexpr uint32_t kAccessRead = 1;
constexpr uint32_t kAccessWrite = 2;
constexpr uint32_t kAccessFetch = 3;

struct MachineStop {
  int32_t Kind;
  int32_t Bits;
  uint32_t Segment;       // CS of the instruction (16-bit code)
  int32_t OtherSegment;   // 1 when that is not the program's segment
  uint32_t Address;
  uint32_t Value;
  uint32_t Detail;
  uint8_t Bytes[2];
  int32_t ByteCount;
  uint64_t Steps;
};

struct MachineRegisters {
  uint32_t EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP, EIP, EFLAGS;
  uint32_t CS, DS, ES, SS;
};

// Room for what one service call can write (a 64 KiB string or block), so a
// call always fits an empty buffer.
constexpr uint32_t kMachineOutputRoom = 0x10000 + 0x100;

struct MachineOutput {
  uint8_t Bytes[kMachineOutputRoom];
  uint32_t Count;
};

// A block of guest memory: its linear address, size and host copy.
struct MachineRegion {
  uint32_t Start;
  uint32_t Size;
  uint8_t* Host;
};

struct MachineEngine;  // the emulator's own state, known to the emulator's file only

struct Machine {
  MachineEngine* Engine;
  int32_t Bits;
  uint32_t Origin;
  uint32_t ImageSize;
  uint32_t ImageStart;  // linear address of the image's first byte
  MachineRegion Regions[2];
  int32_t RegionCount;
  uint32_t StackTop32;  // ESP at the start of a 32-bit program
  uint64_t Steps;  // instructions executed so far
  uint64_t StepLimit;
  uint64_t RunTimeLimitNs;  // a run also pauses (kRunBudgetUsed) after this long; 0: no limit
  MachineStop Stop;
  MachineOutput Output;       // standard output: characters, strings, handle 1, the teletype
  MachineOutput ErrorOutput;  // handle 2
  const uint8_t* Input;       // the caller's bytes, read from InputUsed on
  uint32_t InputSize;
  uint32_t InputUsed;
  int32_t InputEnded;  // 1: no more input will come; a read then stops the run
};

// What RunMachine returns.
constexpr int32_t kRunStopped = 1;      // machine.Stop says why; later runs do nothing
constexpr int32_t kRunBudgetUsed = 2;   // the budget is spent; run again to go on
constexpr int32_t kRunLeftRange = 3;    // the next instruction lies outside the range
constexpr int32_t kRunOutputFull = 4;   // drain the output, then run again
constexpr int32_t kRunNeedsInput = 5;   // give input or end it, then run again

// Sets up a fresh machine (the record is overwritten). When the program
// cannot run at all, Stop says why; FreeMachine is due either way.
void LoadMachine(Machine& machine, const MachineProgram& program);
void FreeMachine(Machine& machine);

// Runs at most `budget` instructions (and at most RunTimeLimitNs). When
// stayStart < stayEnd the run also pauses before the first instruction, after
// at least one, that lies outside image offsets [stayStart, stayEnd): one
// source line's bytes.
int32_t RunMachine(Machine& machine, uint64_t budget, uint32_t stayStart, uint32_t stayEnd);

// The registers as they are between runs.
MachineRegisters ReadMachineRegisters(const Machine& machine);
// The image offset of the next instruction; -1 when it lies outside the image.
int32_t NextInstructionOffset(const Machine& machine);
// The image offset of the instruction a stop concerns; -1 when outside.
int32_t StopOffset(const Machine& machine);

// Input: the bytes stay the caller's and must live until they are read or
// replaced. Giving input replaces what is left unread.
void GiveMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size);
void EndMachineInput(Machine& machine);

// The stop as one line of text, without a line end ("invalid instruction at
// 0100: FF FF"); returns its length. At most room - 1 characters and a NUL.
int32_t FormatMachineStop(const MachineStop& stop, char* dst, int32_t room);
