// The devices that interrupt, on programs assembled by nasm: the timer chip
// and IRQ 0 through INT 08h to a program's INT 1Ch or INT 08h handler, the
// interrupt controller's EOI and mask, CLI and STI, the counters read at
// port 40h and port 61h; the keyboard controller at ports 60h and 64h and
// its IRQ 1 into INT 16h; a step back over interrupts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "machine_run.h"

namespace {

// At 1 MHz the timer's default rate (65536 of its 1,193,182 Hz) is an
// interrupt every 54,925 instructions.
Outcome RunAtOneMhz(const std::string& source, const std::string& input = "") {
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\n" + source, 16), 0x100, 16, 0, 1);
  return RunToEnd(*holder, input);
}

// Sets vector `n` to `label` in this segment: needs ES = 0.
std::string Hook(int n, const std::string& label) {
  return "cli\nmov word [es:" + std::to_string(n * 4) + "]," + label + "\nmov [es:" + std::to_string(n * 4 + 2) +
         "],cs\nsti\n";
}

const char* const kExitWithCount = "mov al,[count]\nmov ah,0x4C\nint 0x21\n";

TEST(MachineDevices, TheTimerCallsAProgramsTickHandler) {
  const struct {
    const char* what;
    std::string source;
    const char* stop;
  } kCases[] = {
      {"INT 1Ch hooked: five ticks, waited for with HLT",
       "xor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") + "again: hlt\ncmp byte [count],5\njb again\n" + kExitWithCount +
           "tick: inc byte [cs:count]\niret\ncount: db 0\n",
       "exit code 5"},
      {"INT 08h hooked with an EOI: ticks go on",
       "xor ax,ax\nmov es,ax\n" + Hook(0x08, "tick") + "again: cmp byte [count],3\njb again\n" + kExitWithCount +
           "tick: inc byte [cs:count]\npush ax\nmov al,0x20\nout 0x20,al\npop ax\niret\ncount: db 0\n",
       "exit code 3"},
      {"INT 08h hooked without an EOI: one tick and no more",
       "xor ax,ax\nmov es,ax\n" + Hook(0x08, "tick") + "mov cx,0\nspin1: loop spin1\nmov cx,0\nspin2: loop spin2\n" +
           kExitWithCount + "tick: inc byte [cs:count]\niret\ncount: db 0\n",
       "exit code 1"},
      {"interrupts off: none comes while they are off, the one waiting comes after STI",
       "xor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") + "cli\nmov cx,0\nspin1: loop spin1\nmov al,[count]\nadd [seen],al\n"
           "sti\nnop\nnop\nmov al,[count]\nadd al,[seen]\nmov ah,0x4C\nint 0x21\n"
           "tick: inc byte [cs:count]\niret\ncount: db 0\nseen: db 0x10\n",
       "exit code 17"},
      {"interrupts off for long stretches, let in by STI and by POPF: each tick waits for them",
       "xor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") + "mov bp,20\nouter: cli\nmov cx,0\nspin1: loop spin1\n"
           "sti\nnop\ncli\nmov si,5\nspin2: dec si\njnz spin2\npushf\npop ax\nor ax,0x200\npush ax\npopf\nnop\n"
           "dec bp\njnz outer\n" + kExitWithCount + "tick: inc byte [cs:count]\niret\ncount: db 0\n",
       "exit code 20"},
      {"the timer's line masked at port 21h: no ticks",
       "xor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") + "in al,0x21\nor al,1\nout 0x21,al\nmov cx,0\nspin: loop spin\n" +
           kExitWithCount + "tick: inc byte [cs:count]\niret\ncount: db 0\n",
       "exit code 0"},
      {"counter 0 at 1193 (1 kHz): 10 ticks in about 10 ms",
       "xor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") + "mov al,0x36\nout 0x43,al\nmov ax,1193\nout 0x40,al\n"
           "mov al,ah\nout 0x40,al\nmov cx,9900\nspin: loop spin\n" + kExitWithCount +
           "tick: inc byte [cs:count]\niret\ncount: db 0\n",
       "exit code 10"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunAtOneMhz(c.source).stop, c.stop) << c.what;
  }
}

TEST(MachineDevices, TheCountersReadAsTheyCountDown) {
  const struct {
    const char* what;
    const char* source;  // leaves the exit code in AL
    const char* stop;
  } kCases[] = {
      {"latched twice, counter 0 went down by the instructions between (lo, then hi)",
       "mov al,0\nout 0x43,al\nin al,0x40\nmov bl,al\nin al,0x40\nmov bh,al\nmov cx,100\nspin: loop spin\n"
       "mov al,0\nout 0x43,al\nin al,0x40\nmov dl,al\nin al,0x40\nmov dh,al\nsub bx,dx\nmov ax,bx\nshr ax,2\n",
       "exit code 64"},  // the 107 instructions between the latches at 1 MHz, counted by 2 in mode 3
      {"counter 2 gated by port 61h: its output at bit 5 is seen high and low",
       "mov al,0xB6\nout 0x43,al\nmov al,100\nout 0x42,al\nmov al,0\nout 0x42,al\nin al,0x61\nor al,1\nout 0x61,al\n"
       "xor bl,bl\nmov cx,500\nspin: in al,0x61\ntest al,0x20\njz low\nor bl,1\njmp next\nlow: or bl,2\n"
       "next: loop spin\nmov al,bl\n",
       "exit code 3"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunAtOneMhz(std::string(c.source) + "mov ah,0x4C\nint 0x21\n").stop, c.stop) << c.what;
  }
}

TEST(MachineDevices, TheKeyboardControllerGivesScanCodes) {
  // Polls port 64h and reads port 60h until Esc goes down; exits with the
  // number of codes read before it. The keyboard's line is masked, or the
  // BIOS's INT 09h would take the codes first, as on a PC.
  const std::string poller =
      "in al,0x21\nor al,2\nout 0x21,al\nxor bl,bl\npoll: in al,0x64\ntest al,1\njz poll\nin al,0x60\ncmp al,1\nje done\ninc bl\njmp poll\n"
      "done: mov al,bl\nmov ah,0x4C\nint 0x21\n";
  // 'a' (down, up) and 'B' (shift down, down, up, shift up) before Esc.
  EXPECT_EQ(RunAtOneMhz(poller, "aB\x1b").stop, "exit code 6");
  EXPECT_EQ(RunAtOneMhz(poller, "\x1b").stop, "exit code 0");
}

// Scan codes given to the controller reach INT 16h through IRQ 1 and the
// BIOS's INT 09h, with the shift states at 0040:0017.
TEST(MachineDevices, ScanCodesBecomeKeysInTheBiosBuffer) {
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\nmov ah,0\nint 0x16\nmov bx,ax\nmov ah,2\nint 0x16\nmov cl,al\nmov ah,0\n"
                         "int 0x16\nmov dx,ax\nint 0x20\n", 16), 0x100, 16, 0, 1);
  (*holder).Console.Window = 1;
  for (uint8_t code : {0x1E, 0x9E, 0x2A, 0x1F}) EXPECT_TRUE(GiveMachineScanCode(*holder, code));
  const Outcome got = RunToEnd(*holder);
  EXPECT_EQ(got.stop, "exit code 0");
  EXPECT_EQ(got.regs.EBX & 0xFFFF, 0x1E61u);  // 'a'
  EXPECT_EQ(got.regs.ECX & 0x02, 0x02u);      // the left shift held
  EXPECT_EQ(got.regs.EDX & 0xFFFF, 0x1F53u);  // 'S'
}

// The mouse a window gives, through INT 33h: reset finds it (and clears its
// counts), AX=03 its place, AX=05 the buttons held and the presses since the
// reset; without one, reset says none.
TEST(MachineDevices, TheMouseDriverAnswersForTheWindowsMouse) {
  const std::string source =
      "xor ax,ax\nint 0x33\nmov si,ax\nmov ax,3\nint 0x33\nmov di,cx\nmov bp,dx\nmov ax,5\nxor bx,bx\nint 0x33\n"
      "int 0x20\n";
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\n" + source, 16), 0x100, 16);
  GiveMachineMouse(*holder, 10, 20, 0);
  GiveMachineMouse(*holder, 300, 150, 1);  // moved, the left button down
  const Outcome got = RunToEnd(*holder);
  EXPECT_EQ(got.regs.ESI & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(got.regs.EDI & 0xFFFF, 300u);
  EXPECT_EQ(got.regs.EBP & 0xFFFF, 150u);
  EXPECT_EQ(got.regs.EAX & 0xFFFF, 1u);  // the left button held
  EXPECT_EQ(got.regs.EBX & 0xFFFF, 0u);  // and pressed before the reset
  EXPECT_EQ(RunCom(source).regs.ESI & 0xFFFF, 0u);
}

// A machine's state taken back over timer interrupts runs on alike: the
// same registers, tick count and steps.
TEST(MachineDevices, AStepBackOverTimerInterruptsRunsOnAlike) {
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\nxor ax,ax\nmov es,ax\n" + Hook(0x1C, "tick") +
                             "again: inc si\nadd di,si\njmp again\ntick: inc bp\niret\n", 16),
       0x100, 16, 0, 1);
  Machine& machine = *holder;
  ASSERT_EQ(RunMachine(machine, 30000, 0, 0), kRunBudgetUsed);
  MachineCore* core = SaveMachineCore(machine);
  ASSERT_NE(core, nullptr);
  std::vector<std::vector<uint8_t>> memory;
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    memory.emplace_back(machine.Regions[i].Host, machine.Regions[i].Host + machine.Regions[i].Size);
  }
  const auto runOn = [&] {
    EXPECT_EQ(RunMachine(machine, 200000, 0, 0), kRunBudgetUsed);
    uint32_t ticks = 0;
    std::memcpy(&ticks, MachineMemory(machine, 0x46C, 4), 4);
    const MachineRegisters r = ReadMachineRegisters(machine);
    return std::vector<uint64_t>{r.EBP, r.ESI, r.EDI, r.EIP, ticks, machine.Steps};
  };
  const std::vector<uint64_t> first = runOn();
  EXPECT_GE(first[0], 3u);  // BP counted the ticks
  ASSERT_TRUE(RestoreMachineCore(machine, *core));
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    std::memcpy(machine.Regions[i].Host, memory[static_cast<size_t>(i)].data(), memory[static_cast<size_t>(i)].size());
  }
  EXPECT_EQ(runOn(), first);
  FreeMachineCore(core);
}

}  // namespace
