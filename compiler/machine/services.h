/*
 * Declares the functions that the services table points at. They share one signature, so
 * ServeInterrupt can call any of them through a pointer once it has matched the interrupt, AH and
 * the kind of program. The interrupt number is not passed on, so a handler with several rows works
 * from the registers and the machine. What it returns goes straight back to ServeInterrupt's
 * caller, and a non-zero Error in the registers becomes the machine's last DOS error. A new
 * handler needs its declaration here and a row in the table; without the row no interrupt reaches
 * it.
 */
#pragma once
// The handlers the services table names, by the file that holds them. Each
// takes the registers as the INT left them and returns kServiceDone (the
// registers changed), or what ended or paused the run.
#include "machine_internal.h"

// dos_services.cpp: INT 20h and INT 21h's console, vectors, clock and exits.
int32_t DosEnd(Machine& machine, ServiceRegisters& regs);
int32_t DosReadKeyEcho(Machine& machine, ServiceRegisters& regs);
// AH=02 takes one character from DL, whereas DosWriteString below takes a whole string from DS:DX.
int32_t DosWriteCharacter(Machine& machine, ServiceRegisters& regs);
int32_t DosDirectConsole(Machine& machine, ServiceRegisters& regs);
// Stands in two rows, AH=07 and AH=08, so a change here alters both functions.
int32_t DosReadKey(Machine& machine, ServiceRegisters& regs);
// The string's end is its '$', not a zero byte; the stop kUnendedString exists for a string with
// no '$' within 64 KiB.
int32_t DosWriteString(Machine& machine, ServiceRegisters& regs);
int32_t DosReadLine(Machine& machine, ServiceRegisters& regs);
int32_t DosKeyStatus(Machine& machine, ServiceRegisters& regs);
// AH=0C is a call within a call: AL carries the number of the keyboard function wanted, one of 01,
// 06, 07, 08 and 0A.
int32_t DosKeyboardFunction(Machine& machine, ServiceRegisters& regs);
int32_t DosCurrentDrive(Machine& machine, ServiceRegisters& regs);
int32_t DosSetTransferArea(Machine& machine, ServiceRegisters& regs);
// Sets what DosVector (AH=35) reads back, so the two have to agree on where vectors are kept.
int32_t DosSetVector(Machine& machine, ServiceRegisters& regs);
int32_t DosTransferArea(Machine& machine, ServiceRegisters& regs);
int32_t DosVersion(Machine& machine, ServiceRegisters& regs);
int32_t DosVector(Machine& machine, ServiceRegisters& regs);
// Ends the program with the code in AL, unlike DosEnd, which serves INT 20h, INT 23h and AH=00.
int32_t DosExit(Machine& machine, ServiceRegisters& regs);
// Answers both AH=51 and AH=62 with the running program's prefix, the one that DosSetPrefix
// (AH=50) changes.
int32_t DosPrefix(Machine& machine, ServiceRegisters& regs);

// dos_files.cpp
int32_t DosCreate(Machine& machine, ServiceRegisters& regs);
int32_t DosOpen(Machine& machine, ServiceRegisters& regs);
int32_t DosClose(Machine& machine, ServiceRegisters& regs);
// The table gives reading and writing a handle a handler each, while the disk's DiskReadWrite
// serves both directions.
int32_t DosRead(Machine& machine, ServiceRegisters& regs);
int32_t DosWrite(Machine& machine, ServiceRegisters& regs);
int32_t DosDelete(Machine& machine, ServiceRegisters& regs);
int32_t DosSeek(Machine& machine, ServiceRegisters& regs);
int32_t DosDeviceInformation(Machine& machine, ServiceRegisters& regs);
int32_t DosFindFirst(Machine& machine, ServiceRegisters& regs);
int32_t DosFindNext(Machine& machine, ServiceRegisters& regs);
int32_t DosDuplicate(Machine& machine, ServiceRegisters& regs);
int32_t DosForceDuplicate(Machine& machine, ServiceRegisters& regs);

// dos_processes.cpp
int32_t DosNewPrefix(Machine& machine, ServiceRegisters& regs);
// AH=31 counts the memory to keep in paragraphs of 16 bytes; DosStayResidentBytes counts in bytes
// from the prefix on. DX=0010 therefore means 256 bytes here and 16 there.
int32_t DosStayResident(Machine& machine, ServiceRegisters& regs);
int32_t DosExecute(Machine& machine, ServiceRegisters& regs);
// The code can be fetched once, as the table says, so asking for it changes the machine's state.
int32_t DosReturnCode(Machine& machine, ServiceRegisters& regs);
int32_t DosSetPrefix(Machine& machine, ServiceRegisters& regs);
int32_t DosChildPrefix(Machine& machine, ServiceRegisters& regs);
int32_t DosStayResidentBytes(Machine& machine, ServiceRegisters& regs);  // INT 27h

// dos_folders.cpp
int32_t DosMakeFolder(Machine& machine, ServiceRegisters& regs);
int32_t DosRemoveFolder(Machine& machine, ServiceRegisters& regs);
int32_t DosChangeFolder(Machine& machine, ServiceRegisters& regs);
int32_t DosCurrentFolder(Machine& machine, ServiceRegisters& regs);
int32_t DosRename(Machine& machine, ServiceRegisters& regs);
int32_t DosAttributes(Machine& machine, ServiceRegisters& regs);
int32_t DosFileTime(Machine& machine, ServiceRegisters& regs);
int32_t DosFreeSpace(Machine& machine, ServiceRegisters& regs);
int32_t DosTempFile(Machine& machine, ServiceRegisters& regs);
int32_t DosNewFile(Machine& machine, ServiceRegisters& regs);

// dos_answers.cpp
int32_t DosBreakFlag(Machine& machine, ServiceRegisters& regs);
int32_t DosCountry(Machine& machine, ServiceRegisters& regs);
int32_t DosExtendedError(Machine& machine, ServiceRegisters& regs);
// Serves INT 24h itself, not a function of INT 21h, and its row takes any AH.
int32_t DosCriticalError(Machine& machine, ServiceRegisters& regs);
int32_t DosMultiplex(Machine& machine, ServiceRegisters& regs);

// dos_fcbs.cpp
int32_t DosFcbOpen(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbClose(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbCreate(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbRead(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbWrite(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbRandomRead(Machine& machine, ServiceRegisters& regs);
int32_t DosFcbRandomWrite(Machine& machine, ServiceRegisters& regs);
int32_t DosParseName(Machine& machine, ServiceRegisters& regs);

// dos_memory.cpp
int32_t DosAllocate(Machine& machine, ServiceRegisters& regs);
int32_t DosRelease(Machine& machine, ServiceRegisters& regs);
int32_t DosResize(Machine& machine, ServiceRegisters& regs);

// bios_video.cpp: INT 10h.
int32_t VideoSetMode(Machine& machine, ServiceRegisters& regs);
int32_t VideoCursorShape(Machine& machine, ServiceRegisters& regs);
int32_t VideoSetCursor(Machine& machine, ServiceRegisters& regs);
int32_t VideoCursor(Machine& machine, ServiceRegisters& regs);
int32_t VideoSetPage(Machine& machine, ServiceRegisters& regs);
// One handler for AH=06 and AH=07, up and down: the direction has to come from AH.
int32_t VideoScroll(Machine& machine, ServiceRegisters& regs);
int32_t VideoReadCell(Machine& machine, ServiceRegisters& regs);
int32_t VideoWriteCells(Machine& machine, ServiceRegisters& regs);
int32_t VideoWriteCharacters(Machine& machine, ServiceRegisters& regs);
int32_t VideoCgaPalette(Machine& machine, ServiceRegisters& regs);
int32_t VideoWritePixel(Machine& machine, ServiceRegisters& regs);
int32_t VideoReadPixel(Machine& machine, ServiceRegisters& regs);
// The only video handler that 32-bit programs can reach, so it cannot count on 16-bit code as the
// others here can.
int32_t VideoTeletype(Machine& machine, ServiceRegisters& regs);
int32_t VideoModeNow(Machine& machine, ServiceRegisters& regs);
int32_t VideoPalette(Machine& machine, ServiceRegisters& regs);
int32_t VideoFontInformation(Machine& machine, ServiceRegisters& regs);
int32_t VideoConfiguration(Machine& machine, ServiceRegisters& regs);
int32_t VideoWriteString(Machine& machine, ServiceRegisters& regs);
int32_t VideoDisplayCombination(Machine& machine, ServiceRegisters& regs);

// bios_keyboard.cpp: INT 16h.
int32_t KeyboardRead(Machine& machine, ServiceRegisters& regs);
// Looks without waiting and reports through the zero flag; AH=01 and AH=11 both come here, as
// AH=00 and AH=10 both go to KeyboardRead.
int32_t KeyboardLook(Machine& machine, ServiceRegisters& regs);
int32_t KeyboardShifts(Machine& machine, ServiceRegisters& regs);

// keyboard_controller.cpp: INT 09h.
int32_t KeyboardInterrupt(Machine& machine, ServiceRegisters& regs);

// bios_disk.cpp: INT 13h.
int32_t DiskReset(Machine& machine, ServiceRegisters& regs);
// Reads for AH=02 and writes for AH=03. Written sectors go into the copy in memory, so the image
// file stays as it was.
int32_t DiskReadWrite(Machine& machine, ServiceRegisters& regs);
int32_t DiskParameters(Machine& machine, ServiceRegisters& regs);
int32_t DiskExtensions(Machine& machine, ServiceRegisters& regs);
// AH=42 and AH=43 share this one, with the same rule that writes stay in memory.
int32_t DiskReadWriteBlocks(Machine& machine, ServiceRegisters& regs);

// clock.cpp: INT 1Ah, DOS's date and time, INT 15h's wait.
int32_t ClockTicks(Machine& machine, ServiceRegisters& regs);
int32_t ClockSetTicks(Machine& machine, ServiceRegisters& regs);
int32_t ClockTime(Machine& machine, ServiceRegisters& regs);
int32_t ClockSetTime(Machine& machine, ServiceRegisters& regs);
int32_t ClockDate(Machine& machine, ServiceRegisters& regs);
int32_t ClockSetDate(Machine& machine, ServiceRegisters& regs);
// Kept with the BIOS clock although it answers INT 21h, and so is there for DOS programs only,
// while ClockDate serves boot images too.
int32_t DosDate(Machine& machine, ServiceRegisters& regs);
int32_t DosTime(Machine& machine, ServiceRegisters& regs);
// Waits in virtual time, which follows the machine's own progress and not the host's clock.
int32_t BiosWait(Machine& machine, ServiceRegisters& regs);
int32_t BiosExtendedMemory(Machine& machine, ServiceRegisters& regs);

// mouse.cpp: INT 33h.
int32_t MouseServe(Machine& machine, ServiceRegisters& regs);

// services.cpp: the BIOS's small ones.
int32_t BiosBreakpoint(Machine& machine, ServiceRegisters& regs);
int32_t BiosEquipment(Machine& machine, ServiceRegisters& regs);
int32_t BiosMemorySize(Machine& machine, ServiceRegisters& regs);
// Leaves the registers and the machine as they are; it gives INT 1Ch a row to land on.
int32_t BiosNothing(Machine& machine, ServiceRegisters& regs);
