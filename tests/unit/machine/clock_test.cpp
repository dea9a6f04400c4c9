// Virtual time on programs assembled by nasm: the BIOS's clock and DOS's
// date and time start where the caller pins them and move on with the
// instructions executed and the time waited, never with the host's clock.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "machine_run.h"

namespace {

int64_t Seconds(int year, int month, int day, int hour, int minute, int second) {
  tm at{};
  at.tm_year = year - 1900;
  at.tm_mon = month - 1;
  at.tm_mday = day;
  at.tm_hour = hour;
  at.tm_min = minute;
  at.tm_sec = second;
  return timegm(&at);
}

// Runs at 1 MHz from the pinned start; the program prints with `hex` (AL
// as two hex digits) and `put` (AL as a character).
Outcome RunClocked(const std::string& source, int64_t start) {
  MachineHolder holder;
  const std::string printing =
      "hex: push ax\nshr al,4\ncall digit\npop ax\nand al,15\ndigit: add al,'0'\ncmp al,'9'\njbe put\nadd al,7\n"
      "put: push dx\nmov dl,al\nmov ah,2\nint 0x21\npop dx\nret\n";
  MachineProgram program{};
  const ByteList image = Assemble("org 0x100\n" + source + "int 0x20\n" + printing, 16);
  program.Image = image.data();
  program.Size = static_cast<uint32_t>(image.size());
  program.Origin = 0x100;
  program.Kind = ProgramKind::kCom;
  program.Mhz = 1;
  program.ClockStart = start;
  LoadMachine(*holder, program);
  return RunToEnd(*holder);
}

const char* const kTimeAndDate =
    "mov ah,2\nint 0x1A\nmov al,ch\ncall hex\nmov al,cl\ncall hex\nmov al,dh\ncall hex\nmov al,' '\ncall put\n"
    "mov ah,4\nint 0x1A\nmov al,ch\ncall hex\nmov al,cl\ncall hex\nmov al,dh\ncall hex\nmov al,dl\ncall hex\n";

TEST(MachineClock, StartsWherePinnedAndMovesWithTheWaits) {
  const int64_t start = Seconds(2024, 2, 28, 23, 59, 50);
  EXPECT_EQ(RunClocked(kTimeAndDate, start).out, "235950 20240228");
  // 20 s waited (INT 15h AH=86h, CX:DX = 20,000,000 microseconds): a leap day.
  const std::string waited = std::string("mov ah,0x86\nmov cx,0x0131\nmov dx,0x2D00\nint 0x15\n") + kTimeAndDate +
                             "mov ah,0\nint 0x1A\ncall hex\nmov ah,0x2A\nint 0x21\nmov al,dl\ncall hex\n";
  EXPECT_EQ(RunClocked(waited, start).out, "000010 20240229011D");
}

// 1 MHz: 18.2 ticks a second, so 55 ms of instructions make a tick.
TEST(MachineClock, TicksFollowTheInstructions) {
  const int64_t start = Seconds(2000, 1, 1, 0, 0, 0);
  const std::string source =
      "mov ah,0\nint 0x1A\nmov si,dx\nmov cx,0xFFFF\nspin: loop spin\n"  // 65,535 LOOPs: 66 ms at 1 MHz
      "mov ah,0\nint 0x1A\nsub dx,si\nmov al,dl\ncall hex\n"
      "mov ah,1\nmov cx,0\nmov dx,0x1234\nint 0x1A\nmov ah,0\nint 0x1A\nmov al,dh\ncall hex\n"
      "push 0x40\npop es\nmov al,[es:0x6D]\ncall hex\n";
  EXPECT_EQ(RunClocked(source, start).out, "011212");
}

TEST(MachineClock, SetTheTimeAndDate) {
  const std::string source = std::string("mov ah,3\nmov cx,0x1234\nmov dh,0x56\nint 0x1A\nmov ah,5\nmov cx,0x1999\n") +
                             "mov dx,0x1231\nint 0x1A\n" + kTimeAndDate;
  EXPECT_EQ(RunClocked(source, Seconds(2010, 5, 6, 7, 8, 9)).out, "123456 19991231");
}

// The same program run twice ends with the same output and step count,
// whenever it runs.
TEST(MachineClock, ARunRepeatsExactly) {
  const std::string source = std::string(kTimeAndDate) + "mov ah,0\nint 0x1A\nmov al,dl\ncall hex\n";
  const Outcome first = RunClocked(source, Seconds(2023, 3, 4, 5, 6, 7));
  const Outcome second = RunClocked(source, Seconds(2023, 3, 4, 5, 6, 7));
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.steps, second.steps);
}

}  // namespace

// A device's date and time (AX=5700h on the console's handle) are the
// machine's clock's, not the host's.
namespace {
TEST(MachineClock, ADevicesFileTimeIsTheMachinesClock) {
  const int64_t start = Seconds(2024, 2, 28, 23, 59, 50);
  EXPECT_EQ(RunClocked("mov ax,0x5700\nmov bx,1\nint 0x21\nmov al,ch\ncall hex\nmov al,cl\ncall hex\n"
                       "mov al,dh\ncall hex\nmov al,dl\ncall hex\n", start).out,
            "BF79585C");  // 23:59:50 and 2024-02-28 as DOS packs them
}
}  // namespace
