// The one table of the services: which handler answers an interrupt and the
// function in AH, and for which programs. DOS (INT 20h, 21h) is there for
// programs, not for boot images; the disk (INT 13h) for boot images only.
// Here too the BIOS's small ones: the equipment word (INT 11h), the memory
// size (INT 12h).
#include "machine/tables.h"
#include "services.h"

namespace {

using enum ServiceScope;

// ServeInterrupt walks these rows from the top and takes the first whose interrupt, function and
// scope all fit, so where two rows could fit the same call, the upper one wins. A handler gets
// only the machine and the registers, not its row: one named in several rows, such as
// DiskReadWrite for functions 02 and 03, has to tell them apart from the registers. The mouse row
// asks for AH=00 because its functions are numbered in AL: AX=0003 fits it, while AX=0100 fits no
// row and stops the machine. MachineServices hands the same rows out with their descriptions, so
// keep those true when a handler changes.
constexpr MachineService kServices[] = {
    {0x03, kAnyFunction, kBoth, "stop with `breakpoint`", BiosBreakpoint},
    {0x09, kAnyFunction, kReal, "the keyboard's interrupt: the shift states and the keys' buffer", KeyboardInterrupt},
    {0x10, 0x00, kReal, "set the mode: text 00-03 and 07, CGA 04-06, EGA and VGA 0D 0E 12 13 (AL bit 7 keeps the memory)",
     VideoSetMode},
    {0x10, 0x01, kReal, "the cursor's shape", VideoCursorShape},
    {0x10, 0x02, kReal, "set a page's cursor", VideoSetCursor},
    {0x10, 0x03, kReal, "a page's cursor and the cursor's shape", VideoCursor},
    {0x10, 0x05, kReal, "the page shown", VideoSetPage},
    {0x10, 0x06, kReal, "scroll a window up", VideoScroll},
    {0x10, 0x07, kReal, "scroll a window down", VideoScroll},
    {0x10, 0x08, kReal, "the character and attribute at the cursor", VideoReadCell},
    {0x10, 0x09, kReal, "write characters with an attribute (a colour in graphics)", VideoWriteCells},
    {0x10, 0x0A, kReal, "write characters", VideoWriteCharacters},
    {0x10, 0x0B, kReal, "the CGA's background and palette", VideoCgaPalette},
    {0x10, 0x0C, kReal, "write a pixel (colour bit 7: XOR)", VideoWritePixel},
    {0x10, 0x0D, kReal, "read a pixel", VideoReadPixel},
    {0x10, 0x0E, kBoth, "teletype: the character written and the cursor moved on", VideoTeletype},
    {0x10, 0x0F, kReal, "the mode, the columns and the page", VideoModeNow},
    {0x10, 0x10, kReal, "AL=00 02 03 07: the palette registers; 10 12 15 17: the colour table", VideoPalette},
    {0x10, 0x11, kReal, "AL=30: where a font is", VideoFontInformation},
    {0x10, 0x12, kReal, "BL=10: an EGA or better, in colour, 256 KB", VideoConfiguration},
    {0x10, 0x13, kReal, "write a string", VideoWriteString},
    {0x10, 0x1A, kReal, "AL=00: the display is a VGA in colour", VideoDisplayCombination},
    {0x11, kAnyFunction, kBoth, "the equipment word", BiosEquipment},
    {0x12, kAnyFunction, kBoth, "the memory size: 640 KB", BiosMemorySize},
    {0x13, 0x00, kBoot, "reset the disk", DiskReset},
    {0x13, 0x02, kBoot, "read sectors", DiskReadWrite},
    {0x13, 0x03, kBoot, "write sectors (into the copy in memory, never the file)", DiskReadWrite},
    {0x13, 0x08, kBoot, "the drive's parameters", DiskParameters},
    {0x13, 0x41, kBoot, "whether the block calls are there", DiskExtensions},
    {0x13, 0x42, kBoot, "read blocks", DiskReadWriteBlocks},
    {0x13, 0x43, kBoot, "write blocks (into the copy in memory)", DiskReadWriteBlocks},
    {0x15, 0x86, kBoth, "wait CX:DX microseconds of virtual time", BiosWait},
    {0x15, 0x88, kBoth, "the memory above 1 MB: none", BiosExtendedMemory},
    {0x16, 0x00, kBoth, "wait for a key", KeyboardRead},
    {0x16, 0x01, kBoth, "whether a key waits (ZF set when none)", KeyboardLook},
    {0x16, 0x02, kBoth, "the shift states", KeyboardShifts},
    {0x16, 0x10, kBoth, "wait for a key (extended keyboard)", KeyboardRead},
    {0x16, 0x11, kBoth, "whether a key waits (extended keyboard)", KeyboardLook},
    {0x16, 0x12, kBoth, "the shift states (extended keyboard)", KeyboardShifts},
    {0x1A, 0x00, kBoth, "the clock's ticks since midnight (AL: a midnight passed)", ClockTicks},
    {0x1A, 0x01, kBoth, "set the ticks", ClockSetTicks},
    {0x1A, 0x02, kBoth, "the time, in BCD", ClockTime},
    {0x1A, 0x03, kBoth, "set the time", ClockSetTime},
    {0x1A, 0x04, kBoth, "the date, in BCD", ClockDate},
    {0x1A, 0x05, kBoth, "set the date", ClockSetDate},
    {0x1C, kAnyFunction, kReal, "the timer's tick, for programs to hook: nothing", BiosNothing},
    {0x20, kAnyFunction, kDos, "end the program", DosEnd},
    {0x21, 0x00, kDos, "end the program", DosEnd},
    {0x21, 0x01, kDos, "read a key with echo", DosReadKeyEcho},
    {0x21, 0x02, kDos, "write the character in DL", DosWriteCharacter},
    {0x21, 0x06, kDos, "direct console: DL=FF reads a key without waiting, else writes DL", DosDirectConsole},
    {0x21, 0x07, kDos, "read a key without echo", DosReadKey},
    {0x21, 0x08, kDos, "read a key without echo", DosReadKey},
    {0x21, 0x09, kDos, "write the string at DS:DX up to its '$'", DosWriteString},
    {0x21, 0x0A, kDos, "read a line into the buffer at DS:DX", DosReadLine},
    {0x21, 0x0B, kDos, "whether a key waits", DosKeyStatus},
    {0x21, 0x0C, kDos, "the keyboard function in AL (01 06 07 08 0A); typed keys are kept", DosKeyboardFunction},
    {0x21, 0x0F, kDos, "open the file a control block names", DosFcbOpen},
    {0x21, 0x10, kDos, "close a control block's file", DosFcbClose},
    {0x21, 0x14, kDos, "read a control block's next record into the transfer area", DosFcbRead},
    {0x21, 0x15, kDos, "write a control block's next record from the transfer area", DosFcbWrite},
    {0x21, 0x16, kDos, "create the file a control block names", DosFcbCreate},
    {0x21, 0x19, kDos, "the current drive: C:", DosCurrentDrive},
    {0x21, 0x1A, kDos, "set the transfer area", DosSetTransferArea},
    {0x21, 0x21, kDos, "read a control block's random record", DosFcbRandomRead},
    {0x21, 0x22, kDos, "write a control block's random record", DosFcbRandomWrite},
    {0x21, 0x25, kDos, "set a vector", DosSetVector},
    {0x21, 0x26, kDos, "a copy of the program segment prefix at DX", DosNewPrefix},
    {0x21, 0x29, kDos, "parse a file name into a control block", DosParseName},
    {0x21, 0x2A, kDos, "the date", DosDate},
    {0x21, 0x2C, kDos, "the time", DosTime},
    {0x21, 0x2F, kDos, "the transfer area", DosTransferArea},
    {0x21, 0x30, kDos, "the version: 5.0", DosVersion},
    {0x21, 0x31, kDos, "stay resident with DX paragraphs, the exit code in AL", DosStayResident},
    {0x21, 0x33, kDos, "AL=00 01: the Ctrl-Break flag in DL; 05: the boot drive; 06: the true version", DosBreakFlag},
    {0x21, 0x35, kDos, "a vector", DosVector},
    {0x21, 0x36, kDos, "the free space: 64 MiB in clusters of 32 KiB", DosFreeSpace},
    {0x21, 0x38, kDos, "the country's conventions: the United States'", DosCountry},
    {0x21, 0x39, kDos, "make a folder", DosMakeFolder},
    {0x21, 0x3A, kDos, "remove an empty folder", DosRemoveFolder},
    {0x21, 0x3B, kDos, "change the current folder", DosChangeFolder},
    {0x21, 0x3C, kDos, "create a file", DosCreate},
    {0x21, 0x3D, kDos, "open a file", DosOpen},
    {0x21, 0x3E, kDos, "close a handle", DosClose},
    {0x21, 0x3F, kDos, "read from a handle", DosRead},
    {0x21, 0x40, kDos, "write to a handle", DosWrite},
    {0x21, 0x41, kDos, "delete a file", DosDelete},
    {0x21, 0x42, kDos, "move a handle's position", DosSeek},
    {0x21, 0x43, kDos, "AL=00: a file's attributes; AL=01: set them (read-only)", DosAttributes},
    {0x21, 0x44, kDos, "AL=00 01: a handle's device word; 06 07: ready; 08 0E: the drive", DosDeviceInformation},
    {0x21, 0x45, kDos, "another handle for a file", DosDuplicate},
    {0x21, 0x46, kDos, "handle CX for BX's file", DosForceDuplicate},
    {0x21, 0x47, kDos, "the current folder", DosCurrentFolder},
    {0x21, 0x48, kDos, "allocate a memory block above the program", DosAllocate},
    {0x21, 0x49, kDos, "free a memory block", DosRelease},
    {0x21, 0x4A, kDos, "resize a memory block", DosResize},
    {0x21, 0x4B, kDos, "AL=00: run the program named at DS:DX; AL=03: load it as an overlay", DosExecute},
    {0x21, 0x4C, kDos, "end the program with the exit code in AL", DosExit},
    {0x21, 0x4D, kDos, "the return code of the program run last (once)", DosReturnCode},
    {0x21, 0x4E, kDos, "find the first file", DosFindFirst},
    {0x21, 0x4F, kDos, "find the next file", DosFindNext},
    {0x21, 0x50, kDos, "set the running program's prefix", DosSetPrefix},
    {0x21, 0x51, kDos, "the program segment prefix", DosPrefix},
    {0x21, 0x55, kDos, "a child's program segment prefix at DX, SI its memory's end", DosChildPrefix},
    {0x21, 0x56, kDos, "rename a file or folder", DosRename},
    {0x21, 0x57, kDos, "AL=00: a handle's date and time; AL=01: set them", DosFileTime},
    {0x21, 0x59, kDos, "the last error, its class, the action and where", DosExtendedError},
    {0x21, 0x5A, kDos, "create a file of a new name in a folder", DosTempFile},
    {0x21, 0x5B, kDos, "create a file that is not there yet", DosNewFile},
    {0x21, 0x62, kDos, "the program segment prefix", DosPrefix},
    {0x23, kAnyFunction, kDos, "Ctrl-C: end the program", DosEnd},
    {0x24, kAnyFunction, kDos, "a critical error: AL=03, fail the call", DosCriticalError},
    {0x27, kAnyFunction, kDos, "stay resident with DX bytes from the prefix on", DosStayResidentBytes},
    {0x2F, kAnyFunction, kDos, "the multiplex: AL=00 asks whether a program is installed, and none is", DosMultiplex},
    {0x33, 0x00, kBoth, "the mouse (AX=00-0C; in a window, else reset says there is none)", MouseServe},
};

// Decides whether a row is there for the program now loaded. kDos and kBoot look at the program's
// kind and exclude each other, kReal looks only at the code's width, and kBoth lets every program
// through.
bool InScope(const Machine& machine, ServiceScope scope) {
  switch (scope) {
    // Anything but a boot image counts here, whatever its width: a 32-bit program passes this test
    // as well and is turned away only by kReal rows.
    case kDos:
      return machine.Kind != ProgramKind::kBoot;
    case kBoot:
      return machine.Kind == ProgramKind::kBoot;
    case kBoth:
      return true;
    // The width alone decides, so boot images and DOS programs both get these rows as long as the
    // machine runs 16-bit code. In 32-bit code, INT 10h is left with AH=0E alone, the one video
    // row marked kBoth.
    case kReal:
      return machine.Bits == 16;
  }
  // Reached only by a value that is none of the four scopes; such a row would serve no program.
  return false;
}

// Bit 0 says a diskette drive is there, and bits 6 and 7, both clear, make it one drive. Bits 4
// and 5 hold 2, which means 80 x 25 in colour: 0x01 + 0x20 = 0x21.
constexpr uint32_t kEquipment = 0x0021;  // one diskette drive, an 80 x 25 colour screen
// INT 12h answers in KiB, so a program finds 0280h in AX. The table's description of INT 12h names
// the same 640 and has to change with it.
constexpr uint32_t kMemoryKiB = 640;

}  // namespace

// The span points into the constant table itself: nothing is copied, the caller owns nothing, and
// it stays valid for as long as the program runs. The rows come in the order in which
// ServeInterrupt tries them.
std::span<const MachineService> MachineServices() { return kServices; }

// Finds the handler for an interrupt and runs it, passing its result back unchanged. For INT 21h
// with AH=4C, a DOS program reaches DosExit; a boot image fails the scope test on that row, finds
// no other and ends with the stop for a missing service.
int32_t ServeInterrupt(Machine& machine, ServiceRegisters& regs, uint32_t interrupt) {
  // Taken before a handler runs, since handlers write their answers into the same registers.
  const uint8_t ah = High(regs.EAX);
  // A plain search through the whole table on each call; an interrupt without a row costs a full
  // pass before the machine stops.
  for (const MachineService& service : kServices) {
    // A row with kAnyFunction fits whatever AH holds, as INT 11h and 20h need, which are not split
    // into functions. The scope is part of the match, not a check after it: a row out of scope is
    // passed over and the search goes on, so two rows could share a number for different kinds of
    // program.
    if (service.Interrupt == interrupt && (service.Function == kAnyFunction || service.Function == ah) &&
        InScope(machine, service.Scope)) {
      // The handler may change the registers, the machine or both; its result tells the caller
      // whether the run goes on, so it is kept until the error is noted below.
      const int32_t served = service.Handler(machine, regs);
      // Only a failure is noted: a call that leaves Error at zero does not wipe out the error of
      // an earlier one. This holds for every handler in the table, not just the DOS ones.
      if (regs.Error != 0) machine.Dos.LastError = regs.Error;
      return served;
    }
  }
  // The stop keeps the interrupt as its value and AH as its detail, the order in which
  // FormatMachineStop prints them: "interrupt 21h AH=4Ch is not provided".
  return Stopped(machine, StopKind::kMissingService, interrupt, ah);
}

// INT 1Ch still needs a row although there is nothing to do: without one, a tick that no program
// has hooked would end the run as a missing service.
int32_t BiosNothing(Machine&, ServiceRegisters&) { return kServiceDone; }

// Value and detail stay zero because the message for a breakpoint names only the place.
int32_t BiosBreakpoint(Machine& machine, ServiceRegisters&) {
  return Stopped(machine, StopKind::kBreakpoint, 0, 0);
}

// The answer is the same constant in every video mode and for every program; it does not follow
// what the machine is set to at the moment.
int32_t BiosEquipment(Machine&, ServiceRegisters& regs) {
  SetWord(regs.EAX, kEquipment);
  return kServiceDone;
}

// A fixed answer too: it does not shrink when programs take memory, so it says nothing of what is
// free.
int32_t BiosMemorySize(Machine&, ServiceRegisters& regs) {
  SetWord(regs.EAX, kMemoryKiB);
  return kServiceDone;
}
