#pragma once
// What the emulator, the services and the memory helpers share inside the
// machine library.
#include <cstdint>
#include <vector>

#include "machine/machine.h"

// The registers a service reads and writes.
struct ServiceRegisters {
  uint32_t EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP, EFLAGS;
  uint32_t DS, ES, SS;
  uint32_t CS, EIP;  // where the program goes on; a service changes them only with kServiceJumped
  uint32_t Error;    // the DOS error a service failed with (AH=59h gives the last), 0 when none
};

inline MachineRegisters MachineRegistersOf(const ServiceRegisters& r) {
  return MachineRegisters{r.EAX, r.EBX, r.ECX, r.EDX, r.ESI, r.EDI, r.EBP, r.ESP, r.EIP, r.EFLAGS, r.CS, r.DS, r.ES, r.SS};
}

inline ServiceRegisters ServiceRegistersOf(const MachineRegisters& r) {
  return ServiceRegisters{r.EAX, r.EBX, r.ECX, r.EDX, r.ESI, r.EDI, r.EBP, r.ESP, r.EFLAGS, r.DS, r.ES, r.SS, r.CS, r.EIP, 0};
}

// What a service call leaves to the emulator.
constexpr int32_t kServiceDone = 0;        // registers changed; the program goes on
constexpr int32_t kServiceStopped = 1;     // machine.Stop has the kind, value and detail
constexpr int32_t kServiceOutputFull = 2;  // repeat the call after the output is drained
constexpr int32_t kServiceNeedsInput = 3;  // repeat the call when input came or ended
constexpr int32_t kServiceJumped = 4;      // every register changed, CS:IP and SS:SP too (another program runs)

constexpr uint32_t kCarryFlag = 0x0001;
constexpr uint32_t kZeroFlag = 0x0040;
constexpr uint32_t kInterruptFlag = 0x0200;
constexpr uint32_t kInitialFlags = 0x202;  // interrupts enabled, as DOS starts a program

// The real-mode PC's fixed places.
constexpr uint32_t kMemory16 = 0x100000;        // 1 MiB
constexpr uint32_t kBiosSegment = 0xF000;
constexpr uint32_t kEntryOffset = 0x1000;       // vector n points at F000:1000 + n, an IRET
constexpr uint32_t kEntryLinear = (kBiosSegment << 4) + kEntryOffset;
// The page of the entry points is the machine's own code, read-only to the
// guest: a program that wrote there could make an entry point run for ever
// without an instruction of its own.
constexpr uint32_t kOwnCodeLinear = kEntryLinear & ~0xFFFu;
constexpr uint32_t kOwnCodeSize = 0x1000;
constexpr uint32_t kDisketteTableOffset = 0x0F00;  // F000:0F00, what INT 13h AH=08 points at
constexpr uint32_t kBiosData = 0x400;           // 0040:0000
constexpr uint32_t kTopOfMemorySegment = 0xA000;  // 640 KiB
constexpr uint32_t kEnvironmentSegment = 0x0F00;  // a program's environment, below its prefix
constexpr uint32_t kEnvironmentRoom = 0x1000;
constexpr uint32_t kPrefixParagraphs = 0x10;       // an .exe's load module follows its prefix

// Answers INT `interrupt` with the service the table names for it and AH;
// a stop when there is none.
int32_t ServeInterrupt(Machine& machine, ServiceRegisters& registers, uint32_t interrupt);

// Ends the running program with `code` (AH=00, 4C, 31, INT 20h, 27h): the
// machine stops when no parent waits, else the parent goes on after its
// AH=4Bh. A program that stays resident keeps `keep` paragraphs of its
// block (and its other blocks); kNotResident frees them all.
constexpr uint32_t kNotResident = ~0u;
int32_t EndProgram(Machine& machine, ServiceRegisters& registers, uint32_t code, uint32_t keep);

// Memory blocks (dos_memory.cpp): the largest room for a new block, and a
// new block of `paragraphs` for `owner` (false when there is no room).
uint32_t LargestRoom(const MachineDos& dos);
bool AllocateBlock(MachineDos& dos, uint32_t paragraphs, uint32_t owner, uint32_t* segment);
// Frees every block of `owner` but the one at `keep` (0: none kept).
void FreeBlocksOf(MachineDos& dos, uint32_t owner, uint32_t keep);
// The block at `segment`; nullptr when none starts there.
MachineMemoryBlock* BlockAt(MachineDos& dos, uint32_t segment);

// The whole regular file named at DS:DX, under the run folder's rules, into
// `bytes` (at most `limit` of them): kServiceDone with *error 0 or the DOS
// error, or a stop (the name outside memory).
int32_t ReadNamedFile(Machine& machine, const ServiceRegisters& registers, std::vector<uint8_t>& bytes,
                      uint32_t limit, uint32_t* error);
// Closes handle `handle` of the running program; its host file is closed
// when no other handle, of this program or of a parent, holds it.
void ReleaseHandle(Machine& machine, int32_t handle);

// Sets up DOS's state for a program at `prefixSegment`: the standard
// handles, the transfer area, `paragraphs` from the prefix on as the
// program's memory block. Opens the run folder; false when it cannot be
// opened.
bool StartDos(Machine& machine, uint32_t prefixSegment, uint32_t paragraphs, const char* folder);
// Closes what the program left open.
void EndDos(Machine& machine);

// Guest memory: the host bytes behind [linear, linear + size) when the range
// lies in one region, else nullptr.
uint8_t* GuestBytes(const Machine& machine, uint64_t linear, uint32_t size);
// The host bytes a service writes the guest's [linear, linear + size) to:
// GuestBytes, but nullptr also when the range touches the machine's own code.
uint8_t* WritableGuestBytes(const Machine& machine, uint64_t linear, uint32_t size);
// The stop for a write WritableGuestBytes refused: to the machine's own
// code, or outside memory.
int32_t WriteRefused(Machine& machine, uint64_t linear, uint32_t size);
// Whether [linear, linear + size) touches the machine's own code.
bool IsOwnCode(const Machine& machine, uint64_t linear, uint64_t size);
// SEGMENT:OFFSET as a linear address: the offset wraps within its segment in
// real mode; in flat 32-bit code the segment is not used.
uint64_t Linear(const Machine& machine, uint32_t segment, uint32_t offset);
// A zero-ended string at `linear`, at most room - 1 characters; false when it
// runs outside memory or is longer.
bool ReadGuestString(const Machine& machine, uint64_t linear, char* dst, uint32_t room);

// Whether a stop in `segment` is named SEG:OFF: anywhere but a .com
// program's one segment.
inline bool IsOtherSegment(const Machine& machine, uint32_t segment) {
  return machine.Bits == 16 && !(machine.Kind == ProgramKind::kCom && segment == machine.ProgramSegment);
}

// Device events (the timer's interrupt, a retrace edge). The run loop ends
// its slices at the exact instruction where the event falls, in runs of any
// size: `handler` runs between instructions, before the one at which
// machine.Steps reaches `steps` (greater than Steps now), with the CPU
// state as the program left it; it returns kServiceDone to go on, or a stop
// (kServiceStopped, machine.Stop set). One event is due at a time: the last
// one scheduled replaces the one before, and a handler schedules the next.
// The event is part of the devices' state: a snapshot that takes the
// machine back must take it back too (EventDueAt, then ScheduleEvent).
using EventHandler = int32_t (*)(Machine& machine);
void ScheduleEvent(Machine& machine, uint64_t steps, EventHandler handler);
void CancelEvent(Machine& machine);
// An event for when the processor may take interrupts again (IF clear now):
// due before the instruction after each STI, POPF or IRET, and at the start
// of a run (the debugger may have set IF). Blocks without those go on at
// full speed meanwhile.
void ScheduleEventWhenInterruptsOn(Machine& machine, EventHandler handler);
// The steps at which the event is due; 0 when none is.
uint64_t EventDueAt(const Machine& machine);
// From an event's handler: the processor takes external interrupt `vector`
// (FLAGS, CS and IP of the next instruction pushed, IF and TF cleared, on
// to the vector) when interrupts are enabled; false when they are not, or
// when the frame could not be pushed (machine.Stop says why).
bool TakeInterrupt(Machine& machine, uint32_t vector);

// Sets the kind, value and detail of a stop; the emulator adds where.
void SetStop(Machine& machine, StopKind kind, uint32_t value, uint32_t detail);
// SetStop, and the result a service returns for it.
int32_t Stopped(Machine& machine, StopKind kind, uint32_t value, uint32_t detail);

// Registers as DOS and the BIOS set them.
inline uint8_t Low(uint32_t reg) { return static_cast<uint8_t>(reg); }
inline uint8_t High(uint32_t reg) { return static_cast<uint8_t>(reg >> 8); }
inline uint32_t Word(uint32_t reg) { return reg & 0xFFFF; }
inline void SetLow(uint32_t& reg, uint8_t value) { reg = (reg & ~0xFFu) | value; }
inline void SetHigh(uint32_t& reg, uint8_t value) { reg = (reg & ~0xFF00u) | (uint32_t{value} << 8); }
inline void SetWord(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }
// Success: carry clear. Failure: carry set and AX = the DOS error code.
inline int32_t Succeed(ServiceRegisters& regs) {
  regs.EFLAGS &= ~kCarryFlag;
  return kServiceDone;
}
inline int32_t Fail(ServiceRegisters& regs, uint32_t error) {
  SetWord(regs.EAX, error);
  regs.Error = error;
  regs.EFLAGS |= kCarryFlag;
  return kServiceDone;
}

// The console (console.cpp). Output goes to standard output (or standard
// error) and, through the teletype, onto the screen.
int32_t StreamOut(Machine& machine, const uint8_t* bytes, uint32_t count, bool toErrors);
int32_t StreamCharacter(Machine& machine, uint8_t character);
// What DOS's console output (AH=02, 06, 09) writes: to standard output, or
// to the file or device handle 1 stands for when a program put another there
// (dos_files.cpp).
int32_t WriteStandardOutput(Machine& machine, const uint8_t* bytes, uint32_t count);
// The next key: kServiceDone with *key set, kServiceNeedsInput, or a stop
// when input has ended. `take` 0 only looks at it.
int32_t NextKey(Machine& machine, uint32_t interrupt, uint8_t ah, bool take, uint8_t* key);
// Standard input's bytes as they are, for a read of `count` into `into`:
// kServiceDone with *given set (fewer only at the end of the input), or
// kServiceNeedsInput, the bytes taken so far kept for the read's repeat.
int32_t TakeInputAsGiven(Machine& machine, uint8_t* into, uint32_t count, uint32_t* given);
// Whether a key waits: 1 yes, 0 no, -1 the caller must be asked first.
int32_t KeyWaiting(Machine& machine);
// Collects a line of keys into machine.Console until CR: at most `room`
// characters, keys past them refused, or with kLineAsData the line cut there
// and also at the end of input (LineDone then kLineCut). kServiceDone when
// the line is done, else what stopped it.
constexpr uint32_t kLineEcho = 1;     // echo the keys as typed, and the CR
constexpr uint32_t kLineEditing = 2;  // backspace rubs out the last key
constexpr uint32_t kLineAsData = 4;
constexpr int32_t kLineEnded = 1;
constexpr int32_t kLineCut = 2;
int32_t CollectLine(Machine& machine, uint32_t interrupt, uint8_t ah, uint32_t room, uint32_t how);
// Forgets the collected line.
void ClearLine(Machine& machine);

// The screen (bios_video.cpp): the teletype's character at the cursor.
void TeletypeToScreen(Machine& machine, uint8_t character);
// Sets the screen's mode, size and cursor in the BIOS data area, and blanks it.
void StartScreen(Machine& machine);

// Virtual time (clock.cpp): microseconds since the start, and the local
// date and time now in ms since 1970 as if it were UTC.
void StartClock(Machine& machine, int64_t startSeconds);
uint64_t VirtualMicroseconds(const Machine& machine);
int64_t ClockNowMs(const Machine& machine);

// The devices that interrupt (devices.cpp): their state as the BIOS leaves
// it, and the event for the next interrupt they ask for, scheduled again
// whenever their state changes (a port written, a step back).
void StartDevices(Machine& machine);
void ScheduleDevices(Machine& machine);
// For HLT: virtual time moves on to the next interrupt; false when none can
// come (interrupts off, or every device masked).
bool WaitForInterrupt(Machine& machine);

// The BIOS's keyboard buffer (keyboard_controller.cpp): the key first in
// it, and taking it out.
bool BiosKeyWaiting(const Machine& machine, uint16_t* key);
void TakeBiosKey(Machine& machine);

// The BIOS data area's fields (offsets in segment 0040), kept where
// programs look for them.
namespace bda {
constexpr uint32_t kShifts = 0x17;
constexpr uint32_t kKeysHead = 0x1A, kKeysTail = 0x1C;   // words: the keys' buffer, from 1E to 3E
constexpr uint32_t kKeysStart = 0x1E, kKeysEnd = 0x3E;
constexpr uint32_t kMode = 0x49;
constexpr uint32_t kColumns = 0x4A;                      // word
constexpr uint32_t kPageSize = 0x4C, kPageStart = 0x4E;  // words
constexpr uint32_t kCursors = 0x50;                      // 8 pages: column, then row
constexpr uint32_t kCursorShape = 0x60;                  // word
constexpr uint32_t kPage = 0x62;
constexpr uint32_t kCrtcPort = 0x63;                     // word
constexpr uint32_t kTicks = 0x6C;                        // double word
constexpr uint32_t kMidnight = 0x70;
constexpr uint32_t kKeysBufferStart = 0x80, kKeysBufferEnd = 0x82;  // words
constexpr uint32_t kRows = 0x84;                         // rows - 1
constexpr uint32_t kCharHeight = 0x85;                   // word
}  // namespace bda

// A little-endian word in guest memory.
inline uint32_t Read16(const uint8_t* at) { return at[0] | (uint32_t{at[1]} << 8); }
inline void Write16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// BIOS data area words and bytes.
uint8_t* BiosData(const Machine& machine, uint32_t offset);
