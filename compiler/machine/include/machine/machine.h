#pragma once
// A PC that runs a program image on a CPU emulator.
//
// A 16-bit program runs in real mode with 1 MiB of memory, as DOS runs a .com
// file: a program segment prefix with the command tail at 80h, the image at
// CS:ORG in one segment that CS, DS, ES and SS share. An .exe file runs as DOS
// loads one: its load module behind the prefix, its segment words fixed up,
// CS:IP and SS:SP where its header says. A boot image runs as a
// BIOS boots it: sector 0 at 0000:7C00, the whole image as the disk behind
// INT 13h. In both, the interrupt vector table at 0000:0000 points at the
// machine's BIOS and DOS entry points, whose services run when they are
// reached, so a program may install its own vectors and chain to the old
// ones. The text screen is the memory at B800:0000. A 32-bit program runs in
// flat protected mode with the image at ORG and a stack of its own; its
// INT instructions reach the same services directly.
//
// What a program writes collects in output buffers the caller drains; what
// it reads comes from input the caller gives; its files live in one folder
// (the run folder) and nowhere else, and grow by at most a quota. A run ends
// in a stop with a reason (exit, invalid instruction, memory outside, step
// limit, time limit, halt, a service that is not provided, ...) or pauses for
// the caller: a budget of instructions used up, the next instruction outside
// a range of the image, output to drain, input wanted. Nothing a program does
// can make a run crash or hang.
#include <cstdint>

#include "machine/devices.h"

// What kind of program an image is: how it is loaded and how it starts.
enum class ProgramKind : int32_t {
  kCom,     // real mode, the image at PSP:ORG in one segment
  kExe,     // real mode, an MZ header and the load module it describes (Origin unused)
  kFlat32,  // flat 32-bit protected mode, the image at the address ORG
  kBoot,    // a disk image booted as a BIOS boots it (Origin unused)
};

// A DOS program file's kind by its contents, as DOS tells them apart: an
// .exe when it begins with the signature MZ (or ZM), else a .com.
ProgramKind DosProgramKind(const uint8_t* image, uint32_t size);

// A flat 32-bit program file that says so on its first line: "#!flat32",
// then blanks and its origin in hexadecimal if it is not kFlat32Origin, then
// LF. *origin and *start (the image's first byte, after the line) when it
// does; kNoFlatMarker when it does not begin with "#!flat32", kBadFlatMarker
// when the rest of the line is no origin.
constexpr uint32_t kFlat32Origin = 0x400000;
constexpr int32_t kFlatMarker = 1;
constexpr int32_t kNoFlatMarker = 0;
constexpr int32_t kBadFlatMarker = -1;
int32_t ReadFlatMarker(const uint8_t* image, uint32_t size, uint32_t* origin, uint32_t* start);

// What runs: the image and where it goes.
struct MachineProgram {
  const uint8_t* Image;
  uint32_t Size;
  uint32_t Origin;     // the image's offset (16-bit: in its segment; 32-bit: its address)
  ProgramKind Kind;
  uint64_t StepLimit;  // instructions a run may execute in all; 0 for the default, kNoStepLimit for none
  const char* CommandTail;  // the program's arguments joined by blanks (nullptr: none)
  const char* Name;         // its file's name, which its environment ends with (nullptr: none there)
  const char* Folder;       // the run folder for the program's files (nullptr: it may open none)
  uint64_t WriteLimit;      // bytes its files may grow by in all; 0 for the default, kNoWriteLimit for none
  uint64_t TimeLimitNs;     // the machine's time limit (Machine's TimeLimitNs); 0: none
  uint32_t Mhz;             // millions of instructions a second of virtual time; 0 for kDefaultMhz
  // The local date and time the clock starts at, in seconds since 1970 as if
  // it were UTC; 0 for the host's at the load.
  int64_t ClockStart;
};

constexpr uint64_t kDefaultStepLimit = 1000000000;
constexpr uint64_t kNoStepLimit = ~uint64_t{0};
constexpr uint64_t kDefaultWriteLimit = uint64_t{64} << 20;
constexpr uint64_t kNoWriteLimit = ~uint64_t{0};
// The machine's clock is its instruction count: a run with the same input
// repeats exactly, however fast the host. This rate is a fast 486's.
constexpr uint32_t kDefaultMhz = 25;
constexpr uint32_t kBootAddress = 0x7C00;     // where a boot sector is loaded, at 0000
constexpr uint32_t kCommandTailRoom = 126;    // characters of a command tail, as DOS allows

// Why a machine stopped. Address is the offset (IP or EIP) of the instruction
// concerned; Value and Detail depend on the kind. Every switch over the kinds
// names each of them (no default), so a new kind is reported as itself.
enum class StopKind : int32_t {
  kNone,                // still running
  kExit,                // Value = exit code
  kInvalidInstruction,  // Bytes, ByteCount
  kOutsideMemory,       // Value = the address, Detail = kAccess...
  kStepLimit,           // Steps
  kHalt,
  kMissingService,      // Value = interrupt, Detail = AH
  kDivideError,
  kException,           // Value = exception number
  kNoInput,             // Value = interrupt, Detail = AH
  kUnendedString,       // Value = interrupt, Detail = AH
  kDoesNotFit,          // Value = image size, Detail = origin,
                        // Address = the image offset of the first byte that does not fit
  kEmulatorFailed,      // Value = the emulator's error code (kEmulatorNoMemory: memory it could not get)
  kNoEmulator,          // the emulator's library could not be opened
  kSegmentEnd,          // 16-bit code ran past FFFF; Value = CS
  kEmulatorCrashed,     // Value = the host signal
  kBreakpoint,          // INT 3 reached its own vector
  kHaltForever,         // HLT with interrupts off (a boot image)
  kNoBootSignature,     // Value = the image size
  kVideoMode,           // Value = the mode asked for
  kOutputFailed,        // the caller could not write the output; Value = errno
  kOwnCode,             // a write to the machine's entry points; Value = the address
  kTimeLimit,           // Value = the limit in seconds
  kBadExeHeader,        // Detail = kExe..., Value and Address as it says
  kWindowClosed,        // the window's close box ended the run
};
constexpr uint32_t kEmulatorNoMemory = 1;  // the error code of memory the emulator or a region could not get

// What an .exe header gets wrong (StopKind::kBadExeHeader's Detail).
constexpr uint32_t kExeHeaderCut = 1;       // Value = the file's size: shorter than its header
constexpr uint32_t kExePastFile = 2;        // Value = the size the header gives, Address = the file's
constexpr uint32_t kExeNegativeSize = 3;    // Value = the header's size, Address = the image's it exceeds
constexpr uint32_t kExeLastPage = 4;        // Value = the last page's bytes, over 512
constexpr uint32_t kExeRelocationTable = 5; // Value = the table's end, Address = the file's size
constexpr uint32_t kExeRelocation = 6;      // Value = SEG:OFF of the word, Address = its number
constexpr uint32_t kExeNoMemory = 7;        // Value = the paragraphs it needs, Address = those free

constexpr uint32_t kAccessRead = 1;
constexpr uint32_t kAccessWrite = 2;
constexpr uint32_t kAccessFetch = 3;

struct MachineStop {
  StopKind Kind;
  int32_t Bits;
  uint32_t Segment;       // CS of the instruction (16-bit code)
  int32_t OtherSegment;   // 1 when that is not a .com program's segment (an .exe has several)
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

// The text screen: 80 x 25 cells of character and attribute at B800:0000.
constexpr uint32_t kScreenColumns = 80;
constexpr uint32_t kScreenRows = 25;
constexpr uint32_t kScreenAddress = 0xB8000;

// Keyboard input as the services read it, and the line that line input is
// collecting (it may wait for input halfway).
constexpr uint32_t kConsoleLineRoom = 256;
struct MachineConsole {
  int32_t Terminal;       // standard input is a terminal: reading a line from handle 0 echoes it
  int32_t AsGiven;        // standard input is a file or pipe: handle 0 reads its bytes as they are
  uint32_t TakenAsGiven;  // of such a read waiting for more input, the bytes already in its buffer
  int32_t AfterReturn;    // the last byte taken was a CR, so an LF right after it is no key of its own
  int32_t Idle;           // the caller has no key now: a status check answers "none" once
  int32_t OnlyLooking;    // the input last wanted was only a look whether a key waits
  uint8_t Line[kConsoleLineRoom];
  uint32_t LineSize;      // characters collected
  uint32_t LineUsed;      // of a finished line, the bytes handle 0 has delivered
  int32_t LineDone;       // the line ended (CR LF appended for handle 0)
  int32_t Streamed;       // something went to the output streams
  int32_t Drawn;          // the screen was written other than by the teletype
  int32_t Window;         // the keys come from a window (scan codes), not from the input's bytes
};

// DOS's own state: open handles, the disk transfer area, memory blocks, the
// programs waiting for the child they started.
constexpr int32_t kMachineHandles = 20;
constexpr int32_t kMachineBlocks = 32;
constexpr int32_t kMachineProcesses = 8;  // programs started by programs, one inside another
struct MachineMemoryBlock {
  uint32_t Segment;     // the first paragraph the program may use
  uint32_t Paragraphs;
  uint32_t Owner;       // the prefix segment of the program it belongs to
};
// A program that started a child (AH=4Bh), as it goes on when the child ends.
// A handle the child inherited stands for the same host file as the
// parent's; the file is closed when no program holds it any more.
struct MachineProcess {
  MachineRegisters Registers;  // at its AH=4Bh
  uint32_t PrefixSegment;
  uint32_t DtaSegment, DtaOffset;
  int32_t Handles[kMachineHandles];
};
struct MachineDos {
  int32_t Folder;                   // the run folder, or -1
  int32_t Handles[kMachineHandles]; // a host descriptor, a device's code (below -1), or -1 when closed
  uint32_t DtaSegment, DtaOffset;
  uint32_t PrefixSegment;
  MachineMemoryBlock Blocks[kMachineBlocks];  // in order of their segments
  int32_t BlockCount;
  char SearchFolder[128];           // where the last find-first looked, relative to the run folder
  char CurrentFolder[64];           // AH=3Bh's folder, relative to the run folder ("" for itself)
  uint64_t WriteLimit;              // bytes the program's files may grow by in all
  uint64_t Written;                 // what they grew by (a step back keeps it: the files are the host's)
  MachineProcess Parents[kMachineProcesses];  // the running program's parent last
  int32_t ParentCount;
  uint32_t ReturnCode;              // of the child that ended last (AH=4Dh): AH how, AL its code
  uint32_t LastError;               // the DOS error of the call that failed last (AH=59h)
  int32_t BreakFlag;                // AH=33h's Ctrl-Break checking (kept, nothing checks it)
};

// A boot image's disk: the image as read at the start, changed only in
// memory by writes.
struct MachineDisk {
  uint8_t* Bytes;
  uint32_t Size;
  uint32_t Drive;  // 00 floppy, 80 hard disk
  uint32_t Cylinders, Heads, Sectors;
};

struct MachineEngine;  // the emulator's own state, known to the emulator's file only

// Where a run pauses for a debugger: before an instruction at one of these
// linear addresses, once at least one instruction has run.
constexpr int32_t kMachineBreakpoints = 64;

// Where a run pauses for a debugger after an instruction that wrote (or
// read) one of these ranges of linear addresses; the instruction is done.
// The program's own accesses count, not the services' (a DOS read into a
// buffer is the machine's write).
constexpr int32_t kMachineWatches = 16;
struct MachineWatch {
  uint64_t Start;
  uint32_t Size;
  uint32_t Access;    // kAccessWrite or kAccessRead
  uint32_t OnlyNote;  // 1: the run goes on; the hit is only noted in WatchHit
  uint32_t Reserved;  // 0
};
// The watch an instruction reached: which, the first watched byte it
// touched, the instruction's linear address, and Steps after it.
struct MachineWatchHit {
  int32_t Watch;
  uint64_t Address;
  uint64_t Instruction;
  uint64_t Steps;
};

// The 4 KiB pages (by linear address) that the program's instructions wrote
// since the caller last cleared the record: a debugger's index of where to
// look for a write. Past kMachineWrittenPages, All stands for every page.
constexpr int32_t kMachineWrittenPages = 32;
struct MachineWritten {
  uint32_t Pages[kMachineWrittenPages];
  int32_t Count;
  int32_t All;
};

struct Machine {
  MachineEngine* Engine;
  ProgramKind Kind;
  int32_t Bits;            // the processor's mode: 32 for kFlat32, else 16
  uint32_t ProgramSegment; // a DOS program's prefix (real mode); 0 for the others
  uint32_t Origin;
  uint32_t ImageSize;
  uint32_t ImageStart;  // linear address of the image's first byte
  MachineRegion Regions[3];
  int32_t RegionCount;
  uint32_t StackTop32;  // ESP at the start of a 32-bit program
  uint64_t Steps;  // instructions executed so far
  uint64_t StepLimit;
  uint64_t RunTimeLimitNs;  // a run also pauses (kRunBudgetUsed) after this long; 0: no limit
  // The machine stops (StopKind::kTimeLimit) once its runs have taken TimeLimitNs
  // in all (0: no limit); a caller may set TimeUsedNs back to 0 to grant it
  // afresh.
  uint64_t TimeLimitNs;
  uint64_t TimeUsedNs;
  MachineStop Stop;
  MachineOutput Output;       // standard output: characters, strings, handle 1, the teletype
  MachineOutput ErrorOutput;  // handle 2
  const uint8_t* Input;       // the caller's bytes, read from InputUsed on
  uint32_t InputSize;
  uint32_t InputUsed;
  int32_t InputEnded;  // 1: no more input will come; a read then stops the run
  MachineConsole Console;
  MachineDos Dos;
  MachineDisk Disk;
  uint64_t Breakpoints[kMachineBreakpoints];
  int32_t BreakpointCount;
  MachineWatch Watches[kMachineWatches];
  int32_t WatchCount;
  MachineWatchHit WatchHit;  // after kRunWatched
  MachineWritten Written;
  uint32_t Mhz;  // virtual time: (Steps + Clock.Waited) / Mhz microseconds have passed
  MachineClock Clock;
  MachineVga Vga;
  MachineTimer Timer;
  MachinePic Pic;
  MachineKeyboardController Keyboard;
  MachineMouse Mouse;
};

// What RunMachine returns.
constexpr int32_t kRunStopped = 1;      // machine.Stop says why; later runs do nothing
constexpr int32_t kRunBudgetUsed = 2;   // the budget is spent; run again to go on
constexpr int32_t kRunLeftRange = 3;    // the next instruction lies outside the range
constexpr int32_t kRunOutputFull = 4;   // drain the output, then run again
constexpr int32_t kRunNeedsInput = 5;   // give input, say there is none now, or end it; then run again
constexpr int32_t kRunAtBreakpoint = 6; // the next instruction is at one of machine.Breakpoints
constexpr int32_t kRunWatched = 7;      // the last instruction touched one of machine.Watches (WatchHit)

// Sets up a fresh machine (the record is overwritten). When the program
// cannot run at all, Stop says why; FreeMachine is due either way.
void LoadMachine(Machine& machine, const MachineProgram& program);
void FreeMachine(Machine& machine);

// Runs at most `budget` instructions (and at most RunTimeLimitNs). When
// stayStart < stayEnd the run also pauses before the first instruction, after
// at least one, that lies outside image offsets [stayStart, stayEnd): one
// source line's bytes. The machine's own entry points (an interrupt's
// service) count as part of the instruction that reached them; one reached
// by another's IRET counts as an instruction of its own.
int32_t RunMachine(Machine& machine, uint64_t budget, uint32_t stayStart, uint32_t stayEnd);

// The registers as they are between runs.
MachineRegisters ReadMachineRegisters(const Machine& machine);
// Sets them between runs. The segment registers are only written in real
// mode (flat 32-bit code keeps its selectors). False without a processor.
bool WriteMachineRegisters(Machine& machine, const MachineRegisters& registers);
// XMM0-XMM7, 16 bytes each, lowest byte first; false without a processor.
bool ReadMachineXmm(const Machine& machine, uint8_t xmm[8][16]);
// The x87 unit between runs: ST0-ST7 as 80-bit values (ST0 the top of the
// stack; 8 bytes of significand, then sign and exponent), the control and
// status words (the stack's top in bits 11-13), and the tag word, two bits a
// register in physical order (00 valid, 01 zero, 10 special, 11 empty).
// False without a processor.
struct MachineFpu {
  uint8_t St[8][10];
  uint16_t Control, Status, Tag;
};
bool ReadMachineFpu(const Machine& machine, MachineFpu* fpu);
// Writes guest memory between runs (code written over runs as written);
// false when the bytes are not all there.
bool WriteMachineMemory(Machine& machine, uint64_t linear, const uint8_t* bytes, uint32_t size);
// The image offset of the next instruction; -1 when it lies outside the image.
int32_t NextInstructionOffset(const Machine& machine);
// The image offset of the instruction a stop concerns; -1 when outside.
int32_t StopOffset(const Machine& machine);
// Guest memory for reading: `size` bytes at linear address `linear`, or
// nullptr when they are not all there.
const uint8_t* MachineMemory(const Machine& machine, uint64_t linear, uint32_t size);
// The linear address of the next instruction.
uint64_t NextInstructionAddress(const Machine& machine);
// Up to 15 bytes of code at `linear` (an instruction's most), as far as
// memory goes; returns how many.
uint32_t ReadMachineCode(const Machine& machine, uint64_t linear, uint8_t bytes[15]);

// Input: the bytes stay the caller's and must live until they are read or
// replaced. Giving input replaces what is left unread. A caller that has no
// input now but may have later (a terminal) says so with NoMachineInputNow:
// a status check then answers that no key is waiting, a read asks again.
void GiveMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size);
// The same input, grown or moved: `bytes` begins with what was given
// before, and what was read of it stays read (never more than `size`).
void MoreMachineInput(Machine& machine, const uint8_t* bytes, uint32_t size);
void NoMachineInputNow(Machine& machine);
void EndMachineInput(Machine& machine);

// The stop as one line of text, without a line end ("invalid instruction at
// 0100: FF FF"); returns its length. At most room - 1 characters and a NUL.
int32_t FormatMachineStop(const MachineStop& stop, char* dst, int32_t room);

// Ends the run from outside, between runs (the output could not be written);
// `error` is the errno.
void StopMachineForOutput(Machine& machine, int32_t error);
// Virtual time since the machine was loaded, in microseconds; and time
// passing without instructions, between runs (a window's program waiting
// for a key still sees its timer tick).
uint64_t MachineMicroseconds(const Machine& machine);
void WaitMachineTime(Machine& machine, uint64_t microseconds);
// Ends the run from outside, between runs: its window was closed.
void StopMachineForWindow(Machine& machine);

// The flags as DEBUG names them, in the order it shows them: a flag's bit,
// its name when set, its name when clear.
struct MachineFlagName {
  uint32_t Bit;
  const char* Set;
  const char* Clear;
};
constexpr int32_t kMachineFlagNames = 8;
extern const MachineFlagName kMachineFlags[kMachineFlagNames];
// The flags as DEBUG shows them: "NV UP EI PL NZ NA PO NC" (dst: 24 bytes
// or more).
void FormatMachineFlags(uint32_t flags, char* dst, int32_t room);

// What a machine holds between runs besides its memory and its output
// buffers: every register of the processor, the step count, the stop, the
// console's, DOS's and the devices' records. Saved and restored, it takes a machine back
// to that moment together with its memory. Open files are the host's: a
// restore keeps the handles as they are now, and the programs that wait for
// a child they started.
struct MachineCore;
// nullptr when the machine has no processor or no room is left.
MachineCore* SaveMachineCore(const Machine& machine);
// False when the processor could not be set up again (machine.Stop says why).
bool RestoreMachineCore(Machine& machine, const MachineCore& core);
void FreeMachineCore(MachineCore* core);
// The bytes one saved core takes.
uint64_t MachineCoreBytes(const Machine& machine);

// The screen as it stands: 25 rows of 80 characters (code page 437).
// Returns false when the machine has no text screen (32-bit programs).
bool ReadMachineScreen(const Machine& machine, uint8_t characters[kScreenRows][kScreenColumns]);
