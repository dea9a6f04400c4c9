// The machine on programs assembled by nasm: the DOS and BIOS services, every
// stop and its message, pausing and going on, and the start-up state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "machine/crash_guard.h"
#include "machine/machine.h"
#include "machine_run.h"
#include "reference.h"
#include "sse_series.h"

// Under AddressSanitizer, freed memory waits in a quarantine of up to 256 MiB
// before it is reused; the emulators a run closes would fill it and hide
// what the machine keeps.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

struct ServiceCase {
  const char* what;
  const char* source;
  const char* input;
  const char* out;
  const char* err;
  const char* stop;
};

TEST(Machine, DosAndBiosServices) {
  const ServiceCase cases[] = {
      {"AH=09 up to the '$', then RET to the prefix's INT 20h",
       "mov dx,msg\nmov ah,9\nint 0x21\nret\nmsg: db 'Hello, world',13,10,'$'", "", "Hello, world\r\n", "",
       "exit code 0"},
      {"AH=02 and the teletype", "mov dl,'A'\nmov ah,2\nint 0x21\nmov ax,0x0E42\nint 0x10\nint 0x20", "", "AB",
       "", "exit code 0"},
      {"AH=40 to handles 1 and 2; AX = bytes written",
       "mov bx,1\nmov cx,3\nmov dx,m\nmov ah,0x40\nint 0x21\nmov bx,2\nmov cx,ax\ndec cx\nmov ah,0x40\n"
       "int 0x21\nmov ax,0x4C00\nint 0x21\nm: db 'xyz'",
       "", "xyz", "xy", "exit code 0"},
      {"AH=40 to another handle: carry and AX = 6",
       "mov bx,5\nmov cx,1\nmov ah,0x40\nint 0x21\njnc bad\nadd al,'0'\nmov dl,al\nmov ah,2\nint 0x21\n"
       "bad: int 0x20",
       "", "6", "", "exit code 0"},
      {"AH=30: version 5.0", "mov ah,0x30\nint 0x21\nadd al,'0'\nmov dl,al\nmov ah,2\nint 0x21\nret", "", "5", "",
       "exit code 0"},
      {"AH=4C: exit with AL", "mov ax,0x4C07\nint 0x21", "", "", "", "exit code 7"},
      {"AH=01 echoes, AH=08 and INT 16h do not",
       "mov ah,1\nint 0x21\nmov ah,8\nint 0x21\nmov dl,al\ninc dl\nmov ah,2\nint 0x21\nmov ah,0\nint 0x16\n"
       "mov dl,al\nmov ah,2\nint 0x21\nret",
       "abz", "acz", "", "exit code 0"},
      {"a read after the last byte of input", "mov ah,8\nint 0x21\nmov ah,1\nint 0x21\nret", "q", "", "",
       "interrupt 21h AH=01h reads input and none is left"},
      {"a service that is not provided", "mov ah,2\nint 0x13", "", "", "",
       "interrupt 13h AH=02h is not provided"},
      {"a DOS call that is not provided", "mov ah,0x71\nint 0x21", "", "", "",
       "interrupt 21h AH=71h is not provided"},
      {"INT3 is a breakpoint", "mov ah,0\nint3", "", "", "", "breakpoint at 0102"},
      {"a program that changes its own code", "mov byte [patch+1],'B'\npatch: mov dl,'A'\nmov ah,2\nint 0x21\nret",
       "", "B", "", "exit code 0"},
      {"a string without '$' in its segment", "mov dx,0x300\nmov ah,9\nint 0x21", "", "", "",
       "interrupt 21h AH=09h: no '$' within 64 KiB"},
  };
  for (const ServiceCase& c : cases) {
    const Outcome got = RunCom(c.source, c.input);
    EXPECT_EQ(got.out, c.out) << c.what;
    EXPECT_EQ(got.err, c.err) << c.what;
    EXPECT_EQ(got.stop, c.stop) << c.what;
  }
}

struct StopCase {
  const char* what;
  int bits;
  const char* source;  // assembled at 0x100 (16-bit) or 0x400000 (32-bit)
  uint64_t limit;
  StopKind kind;
  const char* stop;
};

TEST(Machine, EveryStopEndsTheRunWithItsReason) {
  const StopCase cases[] = {
      {"invalid instruction", 16, "db 0xFF,0xFF", 0, StopKind::kInvalidInstruction, "invalid instruction at 0100: FF FF"},
      {"UD2 after a NOP", 16, "nop\nud2", 0, StopKind::kInvalidInstruction, "invalid instruction at 0101: 0F 0B"},
      {"a read past 1 MiB", 16, "mov bx,0xFFFF\nmov ds,bx\nmov al,[0xFFFF]", 0, StopKind::kOutsideMemory,
       "read outside memory at 0105 (address 10FFEF)"},
      {"a write past 1 MiB", 16, "mov bx,0xFFFF\nmov es,bx\nmov [es:0x20],ax", 0, StopKind::kOutsideMemory,
       "write outside memory at 0105 (address 100010)"},
      {"a write below a 32-bit image", 32, "mov [0x1000],eax", 0, StopKind::kOutsideMemory,
       "write outside memory at 00400000 (address 1000)"},
      {"a jump out of 32-bit memory", 32, "mov eax,0x7FFF0000\njmp eax", 0, StopKind::kOutsideMemory,
       "execution outside memory at 00400005 (address 7FFF0000)"},
      {"a loop without end", 16, "here: jmp here", 1000, StopKind::kStepLimit, "stopped after 1000 instructions"},
      {"HLT with interrupts off", 16, "cli\nhlt", 0, StopKind::kHaltForever, "HLT with interrupts off at 0101"},
      {"HLT with every device masked", 16, "mov al,0xFF\nout 0x21,al\nhlt", 0, StopKind::kHalt, "HLT at 0104"},
      {"division by zero", 16, "xor cx,cx\ndiv cx", 0, StopKind::kDivideError, "division overflow at 0102"},
      {"a quotient too large", 16, "mov dx,1\nmov cx,1\ndiv cx", 0, StopKind::kDivideError, "division overflow at 0106"},
      {"BOUND out of range", 16, "mov ax,9\nbound ax,[lim]\nret\nlim: dw 0,5", 0, StopKind::kException,
       "processor exception 05h at 0103"},
      {"a far jump into another segment", 16, "cli\njmp 0x0FF0:0x0206\nhlt", 0, StopKind::kHaltForever,
       "HLT with interrupts off at 0FF0:0206"},
      {"a program that writes a HLT over itself", 16, "cli\nmov byte [next],0xF4\nnext: nop\nret", 0,
       StopKind::kHaltForever, "HLT with interrupts off at 0106"},
      {"a jump into data", 16, "jmp near data\nret\ndata: db 0xFE,0xFF", 0, StopKind::kInvalidInstruction,
       "invalid instruction at 0104: FE FF"},
      {"16-bit code running past FFFF", 16, "jmp 0xFFFE", 0, StopKind::kSegmentEnd, "execution ran past 1000:FFFF"},
      // The emulator aborts on these instead of raising #UD: the run ends,
      // the process goes on.
      {"CALL FAR with a register operand", 16, "nop\ndb 0xFF,0xD8", 0, StopKind::kEmulatorCrashed,
       "the emulator crashed (Aborted) at 0100"},
      {"JMP FAR with a register operand", 16, "db 0xFF,0xE8", 0, StopKind::kEmulatorCrashed,
       "the emulator crashed (Aborted) at 0100"},
      // The entry points are the machine's own code: no instruction and no
      // service may write there.
      {"JMP $ over an entry point's IRET", 16,
       "mov ax,0xF000\nmov es,ax\nmov word [es:0x1021],0xFEEB\njmp 0xF000:0x1021", 1000, StopKind::kOwnCode,
       "write to the machine's own code at F000:1021"},
      {"a stack among the entry points", 16, "mov ax,0xF000\nmov ss,ax\nmov sp,0x1100\npush ax", 0, StopKind::kOwnCode,
       "write to the machine's own code at F000:10FE"},
      {"AH=47 writing the folder there", 16, "mov ax,0xF000\nmov ds,ax\nmov si,0x1000\nxor dl,dl\nmov ah,0x47\nint 0x21",
       0, StopKind::kOwnCode, "write to the machine's own code at F000:1000"},
      {"AH=3F reading into a buffer that reaches them", 16,
       "mov ax,0xF000\nmov ds,ax\nmov dx,0x0FF0\nmov cx,0x20\nxor bx,bx\nmov ah,0x3F\nint 0x21", 0, StopKind::kOwnCode,
       "write to the machine's own code at F000:1000"},
      {"an own vector's frame pushed there", 16,
       "xor ax,ax\nmov es,ax\nmov word [es:0x180],0\nmov word [es:0x182],0\nmov ax,0xF000\nmov ss,ax\n"
       "mov sp,0x1100\nint 0x60",
       0, StopKind::kOwnCode, "write to the machine's own code at F000:10FA"},
  };
  for (const StopCase& c : cases) {
    MachineHolder holder;
    const uint32_t origin = c.bits == 16 ? 0x100 : 0x400000;
    const std::string org = "org " + std::to_string(origin) + "\n";
    Load(*holder, Assemble(org + c.source, c.bits), origin, c.bits, c.limit);
    const Outcome got = RunToEnd(*holder);
    EXPECT_EQ(got.kind, c.kind) << c.what;
    EXPECT_EQ(got.stop, c.stop) << c.what;
    // Nothing more happens after a stop.
    EXPECT_EQ(RunMachine(*holder, 10, 0, 0), kRunStopped) << c.what;
    EXPECT_EQ((*holder).Steps, got.steps) << c.what;
    if (c.bits == 16) {
      const uint8_t* entries = MachineMemory(*holder, 0xF1000, 256);
      ASSERT_NE(entries, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entries), 256), std::string(256, '\xCF')) << c.what;
    }
  }
}

TEST(Machine, StartsAsDosStartsAComProgram) {
  MachineHolder holder;
  // Reads the prefix's first word and the word SP points at, and leaves them in BX and CX.
  Load(*holder, Assemble("org 0x100\nmov bx,[0]\nmov si,sp\nmov cx,[si]\ncli\nhlt", 16), 0x100, 16);
  const MachineRegisters start = ReadMachineRegisters(*holder);
  EXPECT_EQ(start.CS, 0x1000u);
  EXPECT_EQ(start.DS, 0x1000u);
  EXPECT_EQ(start.ES, 0x1000u);
  EXPECT_EQ(start.SS, 0x1000u);
  EXPECT_EQ(start.ESP, 0xFFFEu);
  EXPECT_EQ(start.EIP, 0x100u);
  EXPECT_EQ(NextInstructionOffset(*holder), 0);
  const Outcome got = RunToEnd(*holder);
  EXPECT_EQ(got.regs.EBX, 0x20CDu);  // INT 20h at offset 0
  EXPECT_EQ(got.regs.ECX, 0u);       // the zero word a RET takes
  EXPECT_EQ(got.regs.EIP, 0x109u);   // at the HLT, which did not run
}

TEST(Machine, CountsEveryInstructionOnce) {
  // 1 MOV, 10 LOOPs, the RET and the prefix's INT 20h.
  const Outcome got = RunCom("mov cx,10\nagain: loop again\nret");
  EXPECT_EQ(got.stop, "exit code 0");
  EXPECT_EQ(got.steps, 13u);
  // An entry point counts with the instruction that reached it; one that an
  // entry point's IRET reached is one of its own: 9 instructions of the
  // program, 2 entry points after the first.
  const Outcome chained = RunCom(
      "push word 0\npush cs\npush back\npush word 0\npush 0xF000\npush 0x1011\npush word 0\npush 0xF000\n"
      "push 0x1011\njmp 0xF000:0x1011\nback: mov ax,0x4C00\nint 0x21");
  EXPECT_EQ(chained.stop, "exit code 0");
  EXPECT_EQ(chained.steps, 14u);
}

TEST(Machine, AChainOfEntryPointsStopsAtTheBudgetAndTheStepLimit) {
  // A stack of 10,922 frames, each returning to INT 11h's entry point.
  const std::string source =
      "mov ax,0x2000\nmov ss,ax\nmov es,ax\nxor di,di\nmov cx,10922\nfill: mov ax,0x1011\nstosw\nmov ax,0xF000\n"
      "stosw\nxor ax,ax\nstosw\nloop fill\nxor sp,sp\njmp 0xF000:0x1011";
  const uint64_t filled = 5 + 10922 * 7 + 2;
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\n" + source, 16), 0x100, 16, filled + 5000);
  EXPECT_EQ(RunMachine(*holder, filled + 1000, 0, 0), kRunBudgetUsed);
  EXPECT_EQ((*holder).Steps, filled + 1000);
  EXPECT_EQ(RunToEnd(*holder).stop, "stopped after " + std::to_string(filled + 5000) + " instructions");
}

// Runs to the end in runs of `budget` instructions.
Outcome RunInPieces(const ByteList& image, uint64_t budget, uint64_t limit) {
  MachineHolder holder;
  Load(*holder, image, 0x100, 16, limit);
  EndMachineInput(*holder);
  while (RunMachine(*holder, budget, 0, 0) != kRunStopped) (*holder).Output.Count = 0;
  Outcome outcome{};
  char text[128] = {};
  FormatMachineStop((*holder).Stop, text, sizeof text);
  outcome.stop = text;
  outcome.steps = (*holder).Steps;
  return outcome;
}

TEST(Machine, CodeThatWritesOverItselfRunsAlikeInAnyPieces) {
  // Each round changes the immediate of the next instruction: 1 + 4 x 100 +
  // 3 instructions, the exit code the sum of the immediates 1 to 100, low byte.
  const ByteList counting = Assemble(
      "org 0x100\nmov cx,100\nround: inc byte [patch+1]\npatch: mov al,0\nadd bl,al\nloop round\n"
      "mov al,bl\nmov ah,0x4C\nint 0x21",
      16);
  // Writes into its own page without end, with a REP over its own code.
  const ByteList endless = Assemble(
      "org 0x100\nagain: inc byte [data]\nadd word [patch+1],3\npatch: mov ax,0\nrep stosb\njmp again\n"
      "data: db 0",
      16);
  for (uint64_t budget : {~uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{7}}) {
    const Outcome counted = RunInPieces(counting, budget, 1000);
    EXPECT_EQ(counted.stop, "exit code 186") << budget;  // 5050 = 13BA
    EXPECT_EQ(counted.steps, 404u) << budget;
    EXPECT_EQ(RunInPieces(endless, budget, 500).stop, "stopped after 500 instructions") << budget;
  }
}

// The process's peak resident memory so far, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(Machine, ALoopThatRewritesItselfRunsInBoundedMemory) {
  // Every round changes the next instruction, so the emulator translates it
  // anew; without a bound its translations grow by some 300 bytes an
  // instruction until it crashes. 240,000 instructions are 80,000 rounds,
  // each leaving the round's number in AL.
  for (int bits : {16, 32}) {
    MachineHolder holder;
    const uint32_t origin = bits == 16 ? 0x100 : 0x400000;
    const std::string source =
        "org " + std::to_string(origin) + "\nagain: inc byte [patch+1]\npatch: mov al,0\njmp again";
    Load(*holder, Assemble(source, bits), origin, bits, 240000);
    const long before = PeakKiB();
    const Outcome got = RunToEnd(*holder);
    EXPECT_EQ(got.stop, "stopped after 240000 instructions") << bits;
    EXPECT_EQ(got.regs.EAX & 0xFF, 80000u % 256) << bits;
    EXPECT_LT(PeakKiB() - before, 48 * 1024) << bits << "-bit: the peak grew by " << PeakKiB() - before << " KiB";
  }
}

TEST(Machine, ACrashInAGuardedCallReturnsItsSignal) {
  // A page that may not be touched.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  struct sigaction before{};
  sigaction(SIGSEGV, nullptr, &before);
  const auto touch = [](void* data) { *static_cast<volatile char*>(data) = 1; };
  EXPECT_EQ(RunGuarded(touch, page), SIGSEGV);
  const auto divide = [](void* data) { raise(*static_cast<int*>(data)); };
  int signal = SIGFPE;
  EXPECT_EQ(RunGuarded(divide, &signal), SIGFPE);
  EXPECT_EQ(RunGuarded([](void*) { abort(); }, nullptr), SIGABRT);
  int ran = 0;
  EXPECT_EQ(RunGuarded([](void* data) { *static_cast<int*>(data) = 1; }, &ran), 0);
  EXPECT_EQ(ran, 1);
  // The handler in force before is in force again.
  struct sigaction after{};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
  EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
  munmap(page, 4096);
}

TEST(Machine, EmulatorAbortsGiveTheirMemoryBack) {
  // Each abort ends a run; a debugger session can meet one again and again
  // (T, then BACK), so the emulator it ends must not stay behind.
  const ByteList image = Assemble("org 0x100\ndb 0xFF,0xD8", 16);
  const long before = PeakKiB();
  for (int i = 0; i < 100; ++i) {
    MachineHolder holder;
    Load(*holder, image, 0x100, 16, 0);
    ASSERT_EQ(RunToEnd(*holder).kind, StopKind::kEmulatorCrashed);
  }
  // Left behind, the hundred take some 300 MiB.
  EXPECT_LT(PeakKiB() - before, 128 * 1024) << "the peak grew by " << PeakKiB() - before << " KiB";
}

TEST(Machine, ASignalFromOutsideDuringAGuardedCallIsNoCrash) {
  // Another process asks this one to abort while the call runs: the process
  // ends by the signal, as it would without the guard.
  const auto waitForSignal = [](void*) {
    const pid_t self = getpid();
    if (fork() == 0) {
      kill(self, SIGABRT);
      _exit(0);
    }
    for (;;) pause();
  };
  EXPECT_EXIT(
      {
        RunGuarded(waitForSignal, nullptr);
        _exit(0);
      },
      testing::KilledBySignal(SIGABRT), "");
}

TEST(Machine, ARunPausesAtItsTimeLimit) {
  MachineHolder holder;
  Load(*holder, ByteList{0xEB, 0xFE}, 0x100, 16);  // a jump to itself
  (*holder).RunTimeLimitNs = 1;
  EXPECT_EQ(RunMachine(*holder, ~uint64_t{0}, 0, 0), kRunBudgetUsed);
  EXPECT_GT((*holder).Steps, 0u);
  EXPECT_LT((*holder).Steps, 300u);  // the clock is read every 256 instructions
}

TEST(Machine, StopsAtItsTimeLimitHoweverShortItsRuns) {
  MachineHolder holder;
  Load(*holder, ByteList{0xEB, 0xFE}, 0x100, 16);
  (*holder).TimeLimitNs = 1;
  int32_t result = kRunBudgetUsed;
  for (int i = 0; i < 1000 && result == kRunBudgetUsed; ++i) result = RunMachine(*holder, 1, 0, 0);
  EXPECT_EQ(result, kRunStopped);
  EXPECT_EQ((*holder).Stop.Kind, StopKind::kTimeLimit);
  EXPECT_LE((*holder).Steps, 256u);  // the clock is read every 256 instructions, across runs
  char text[64] = {};
  FormatMachineStop((*holder).Stop, text, sizeof text);
  EXPECT_STREQ(text, "time limit of 1 second reached");
}

TEST(Machine, RunsA32BitProgramInFlatMemory) {
  MachineHolder holder;
  const char* source =
      "org 0x400000\n"
      "xor eax,eax\nmov ecx,10\nsum: add eax,ecx\nloop sum\n"
      "mov [result],eax\n"                              // memory behind the image is there to use
      "push eax\npop ebx\n"                             // and the stack
      "mov edx,msg\nmov ecx,4\nmov ebx,1\nmov ah,0x40\nint 0x21\n"
      "mov eax,[result]\nret\n"                         // RET ends a 32-bit program too
      "msg: db 'flat'\nresult: equ msg+0x100\n";
  Load(*holder, Assemble(source, 32), 0x400000, 32);
  EXPECT_EQ(ReadMachineRegisters(*holder).EIP, 0x400000u);
  const Outcome got = RunToEnd(*holder);
  EXPECT_EQ(got.stop, "exit code 0");
  EXPECT_EQ(got.out, "flat");
  EXPECT_EQ(got.regs.EAX, 55u);
}

// SSE instructions run in both modes: the system state they need (CR4.OSFXSR)
// is set for every program.
TEST(Machine, RunsSseInRealAndProtectedMode) {
  const Outcome real = RunCom("xorps xmm0,xmm0\nmov eax,7\ncvtsi2sd xmm1,eax\naddsd xmm0,xmm1\n"
                              "cvttsd2si eax,xmm0\nmov ah,0x4c\nint 0x21\n");
  EXPECT_EQ(real.stop, "exit code 7");
  // Code that writes over itself moves the CPU into a fresh emulator between
  // pieces of a run; SSE still runs there.
  const ByteList rewriting = Assemble(
      "org 0x100\nmov byte [patch+1],5\npatch: mov al,0\nxorps xmm0,xmm0\ncvtsi2ss xmm0,eax\n"
      "cvttss2si eax,xmm0\nmov ah,0x4c\nint 0x21\n",
      16);
  EXPECT_EQ(RunInPieces(rewriting, 1, 100).stop, "exit code 5");
  MachineHolder holder;
  Load(*holder, Assemble(SeriesProgram(true), 32), 0x400000, 32);
  const Outcome flat = RunToEnd(*holder);
  EXPECT_EQ(flat.stop, "exit code 0");
  EXPECT_EQ(flat.out, SeriesExpectedOutput());
}

TEST(Machine, APausedRunGoesOnAsIfItHadNotStopped) {
  const std::string source = "org 0x100\nmov cx,100\nxor ax,ax\nl: add ax,cx\nloop l\nmov dl,al\nmov ah,2\nint 0x21\nret";
  const ByteList image = Assemble(source, 16);
  MachineHolder whole;
  Load(*whole, image, 0x100, 16);
  const Outcome once = RunToEnd(*whole);

  MachineHolder pieces;
  Load(*pieces, image, 0x100, 16);
  EndMachineInput(*pieces);
  int32_t result = 0;
  int runs = 0;
  while ((result = RunMachine(*pieces, 7, 0, 0)) == kRunBudgetUsed) ++runs;
  EXPECT_EQ(result, kRunStopped);
  EXPECT_GT(runs, 20);
  EXPECT_EQ(Text((*pieces).Output), once.out);
  EXPECT_EQ((*pieces).Steps, once.steps);
  EXPECT_EQ(ReadMachineRegisters(*pieces).EAX, once.regs.EAX);
}

TEST(Machine, ARangeRunStopsWhenTheNextInstructionLeavesIt) {
  MachineHolder holder;
  // Offsets: 0 mov cx (3 bytes), 3 the loop (2 bytes), 5 ret.
  Load(*holder, Assemble("org 0x100\nmov cx,4\nl: loop l\nret", 16), 0x100, 16);
  EXPECT_EQ(RunMachine(*holder, 100, 0, 3), kRunLeftRange);
  EXPECT_EQ(NextInstructionOffset(*holder), 3);
  // The loop stays in its own bytes until CX is 0.
  EXPECT_EQ(RunMachine(*holder, 100, 3, 5), kRunLeftRange);
  EXPECT_EQ(NextInstructionOffset(*holder), 5);
  EXPECT_EQ(ReadMachineRegisters(*holder).ECX, 0u);
  EXPECT_EQ((*holder).Steps, 5u);
  // The RET leaves the image for the prefix.
  EXPECT_EQ(RunMachine(*holder, 100, 5, 6), kRunLeftRange);
  EXPECT_EQ(NextInstructionOffset(*holder), -1);
  EXPECT_EQ(ReadMachineRegisters(*holder).EIP, 0u);
}

// A watch ends the run after the instruction that touched its bytes: also a
// 16-byte store that begins before them, not one that ends just before; a
// read watch by reads only; watches changed between runs take effect, and
// a reopened emulator (after a step back) keeps them.
TEST(Machine, AWatchEndsTheRunAfterTheInstructionThatTouchedIt) {
  MachineHolder holder;
  // Offsets from 100: movdqu [0x200],xmm0 writes 200-20F; mov [0x1F0],al 1F0;
  // mov al,[0x210] reads 210; mov [0x210],al writes it.
  Load(*holder,
       Assemble("org 0x100\nmovdqu [0x1F0],xmm0\nmovdqu [0x200],xmm0\nmov al,[0x210]\nmov [0x210],al\n"
                "mov ax,0x4c00\nint 0x21",
                16),
       0x100, 16);
  Machine& machine = *holder;
  const uint64_t base = 0x10000;
  machine.Watches[0] = MachineWatch{base + 0x20F, 2, kAccessWrite, 0, 0};
  machine.Watches[1] = MachineWatch{base + 0x210, 1, kAccessRead, 0, 0};
  machine.WatchCount = 2;
  EXPECT_EQ(RunMachine(machine, 100, 0, 0), kRunWatched);
  EXPECT_EQ(machine.Steps, 2u);
  EXPECT_EQ(machine.WatchHit.Watch, 0);
  EXPECT_EQ(machine.WatchHit.Address, base + 0x20F);
  EXPECT_EQ(machine.WatchHit.Instruction, base + 0x106);
  EXPECT_EQ(RunMachine(machine, 100, 0, 0), kRunWatched);
  EXPECT_EQ(machine.Steps, 3u);
  EXPECT_EQ(machine.WatchHit.Watch, 1);
  MachineCore* core = SaveMachineCore(machine);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(RunMachine(machine, 100, 0, 0), kRunWatched);
  EXPECT_EQ(machine.Steps, 4u);
  EXPECT_EQ(machine.WatchHit.Watch, 0);
  // Back one instruction in a fresh emulator: the watch is still hooked.
  ASSERT_TRUE(RestoreMachineCore(machine, *core));
  FreeMachineCore(core);
  EXPECT_EQ(RunMachine(machine, 100, 0, 0), kRunWatched);
  EXPECT_EQ(machine.Steps, 4u);
  machine.WatchCount = 0;
  EXPECT_EQ(RunMachine(machine, 100, 0, 0), kRunStopped);
  EXPECT_EQ(machine.Stop.Kind, StopKind::kExit);
}

// A watch that only notes its hits leaves blocks counted at their start:
// the last hit it notes (the instruction, its step, the byte) is the one a
// watch that ends the run reaches last, run after run, within as many
// instructions. Writes and reads in the middle of a loop's block, and a
// PUSH's store.
TEST(Machine, ANotingWatchPlacesItsLastHitAsAStoppingOneDoes) {
  const ByteList image = Assemble(
      "org 0x100\nmov cx,5\nl: inc bx\nadd [0x300],bx\npush bx\npop ax\nmov dx,[0x302]\nloop l\n"
      "mov ax,0x4c00\nint 0x21",
      16);
  const uint64_t base = 0x10000;
  const MachineWatch watches[] = {{base + 0x301, 1, kAccessWrite, 1, 0},
                                  {base + 0x302, 2, kAccessRead, 1, 0},
                                  {base + 0xFFFC, 2, kAccessWrite, 1, 0}};
  for (const MachineWatch& watch : watches) {
    for (uint64_t budget : {uint64_t{9}, uint64_t{20}, uint64_t{31}, uint64_t{100}}) {
      SCOPED_TRACE(testing::Message() << std::hex << watch.Start << std::dec << " within " << budget);
      MachineHolder noting;
      Load(*noting, image, 0x100, 16);
      (*noting).Watches[0] = watch;
      (*noting).WatchCount = 1;
      (*noting).WatchHit = MachineWatchHit{-1, 0, 0, 0};
      RunMachine(*noting, budget, 0, 0);
      MachineHolder stopping;
      Load(*stopping, image, 0x100, 16);
      (*stopping).Watches[0] = watch;
      (*stopping).Watches[0].OnlyNote = 0;
      (*stopping).WatchCount = 1;
      MachineWatchHit last{-1, 0, 0, 0};
      while ((*stopping).Steps < budget && RunMachine(*stopping, budget - (*stopping).Steps, 0, 0) == kRunWatched) {
        last = (*stopping).WatchHit;
      }
      ASSERT_GE(last.Watch, 0);
      EXPECT_EQ((*noting).WatchHit.Watch, last.Watch);
      EXPECT_EQ((*noting).WatchHit.Address, last.Address);
      EXPECT_EQ((*noting).WatchHit.Instruction, last.Instruction);
      EXPECT_EQ((*noting).WatchHit.Steps, last.Steps);
      EXPECT_EQ((*noting).Steps, (*stopping).Steps);
    }
  }
}

TEST(Machine, PausesForOutputRoomAndForInput) {
  MachineHolder holder;
  // Two writes of 65535 bytes do not fit the buffer together.
  Load(*holder,
       Assemble("org 0x100\nmov cx,0xFFFF\nmov bx,1\nmov ah,0x40\nint 0x21\nmov ah,0x40\nint 0x21\n"
                "mov ah,1\nint 0x21\nmov ah,0x4C\nint 0x21",
                16),
       0x100, 16);
  EXPECT_EQ(RunMachine(*holder, 1000, 0, 0), kRunOutputFull);
  EXPECT_EQ((*holder).Output.Count, 0xFFFFu);
  (*holder).Output.Count = 0;
  EXPECT_EQ(RunMachine(*holder, 1000, 0, 0), kRunNeedsInput);
  EXPECT_EQ((*holder).Output.Count, 0xFFFFu);
  (*holder).Output.Count = 0;
  const uint8_t key = 9;
  GiveMachineInput(*holder, &key, 1);
  EXPECT_EQ(RunMachine(*holder, 1000, 0, 0), kRunStopped);
  EXPECT_EQ((*holder).Stop.Kind, StopKind::kExit);
  EXPECT_EQ((*holder).Stop.Value, 9u);
  EXPECT_EQ((*holder).Steps, 10u);  // every INT counted once, however often it waited
}

TEST(Machine, AnImageThatDoesNotFitIsNotRun) {
  MachineHolder holder;
  const ByteList big(0xFF00, 0x90);
  Load(*holder, big, 0x100, 16);
  EXPECT_EQ((*holder).Stop.Kind, StopKind::kDoesNotFit);
  EXPECT_EQ(RunMachine(*holder, 10, 0, 0), kRunStopped);
  char text[96] = {};
  FormatMachineStop((*holder).Stop, text, sizeof text);
  EXPECT_STREQ(text, "65280 bytes at 0100 do not fit in a 64 KiB segment");
  EXPECT_EQ(StopOffset(*holder), 0xFEFE);  // the first byte at or past FFFE
  // A 32-bit image that passes the end of the 4 GiB names its first byte there.
  MachineHolder high;
  Load(*high, ByteList(0x2000, 0x90), 0xFFFFF000u, 32);
  EXPECT_EQ((*high).Stop.Kind, StopKind::kDoesNotFit);
  EXPECT_EQ(StopOffset(*high), 0x1000);
  // One that ends before it runs, with what room for data is left behind it.
  MachineHolder top;
  Load(*top, Assemble("org 0xFFF00000\nmov [0xFFFFFFFC],eax\nmov ax,0x4C05\nint 0x21", 32), 0xFFF00000u, 32);
  EXPECT_EQ(RunToEnd(*top).stop, "exit code 5");
  // One byte less fits: the image ends where the zero word begins.
  MachineHolder fits;
  Load(*fits, ByteList(0xFEFE, 0x90), 0x100, 16);
  EXPECT_EQ((*fits).Stop.Kind, StopKind::kNone);
}

// Memory the emulator or a guest region could not get is said as such.
TEST(Machine, EmulatorFailuresSayWhatFailed) {
  const struct {
    uint32_t code;
    const char* text;
  } kCases[] = {{kEmulatorNoMemory, "out of memory"}, {5, "the emulator failed (error 5)"}};
  for (const auto& c : kCases) {
    MachineStop stop{};
    stop.Kind = StopKind::kEmulatorFailed;
    stop.Value = c.code;
    char text[64];
    FormatMachineStop(stop, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

// Each kind has a text of its own: none falls through to another's.
TEST(Machine, EveryStopKindHasItsOwnText) {
  std::set<std::string> texts;
  for (int32_t kind = 0; kind <= static_cast<int32_t>(StopKind::kWindowClosed); ++kind) {
    MachineStop stop{};
    stop.Kind = static_cast<StopKind>(kind);
    stop.Value = 0x21;
    char text[128] = {};
    EXPECT_GT(FormatMachineStop(stop, text, sizeof text), 0) << kind;
    EXPECT_TRUE(texts.insert(text).second) << kind << ": " << text;
  }
}

TEST(Machine, StopTextsFitTheRoomGiven) {
  MachineStop stop{};
  stop.Kind = StopKind::kMissingService;
  stop.Value = 0x13;
  stop.Detail = 2;
  char text[12];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(FormatMachineStop(stop, text, 10), 9);
  EXPECT_STREQ(text, "interrupt");
  EXPECT_EQ(text[10], 'x');
  EXPECT_EQ(FormatMachineStop(stop, text, 0), 0);
}

struct CountCase {
  const char *what;
  int bits;
  const char *source;  // assembled at 0x100 (16-bit) or 0x400000 (32-bit)
  uint64_t limit;
  const char *stop;
  uint64_t steps;  // as the machine counted them with a hook before every instruction
};

// Runs to the end in runs of `budget` instructions, the output drained.
Outcome RunAllInPieces(Machine &machine, uint64_t budget) {
  EndMachineInput(machine);
  Outcome outcome{};
  while (RunMachine(machine, budget, 0, 0) != kRunStopped) {
    outcome.out += Text(machine.Output);
    machine.Output.Count = 0;
  }
  outcome.out += Text(machine.Output);
  char text[128] = {};
  FormatMachineStop(machine.Stop, text, sizeof text);
  outcome.stop = text;
  outcome.regs = ReadMachineRegisters(machine);
  outcome.steps = machine.Steps;
  return outcome;
}

// Every way a run can end inside a translated block, and code that changes
// itself: the same stop, registers and instruction count in runs of any
// size, and the counts the machine gave when it counted before every
// instruction.
TEST(Machine, CountsAsItAlwaysHasInRunsOfAnySize) {
  const CountCase cases[] = {
      {"LOOP", 16, "mov cx,1000\nl: loop l\nret", 0, "exit code 0", 1003},
      {"a register loop", 16, "mov ecx,5000\nl: inc eax\nadd ebx,eax\ndec ecx\njnz l\nret", 0, "exit code 0", 20003},
      {"REP MOVSB, REP STOSW, REPE CMPSB", 16,
       "mov si,0x100\nmov di,0x800\nmov cx,40\nrep movsb\nmov cx,9\nrep "
       "stosw\nmov si,0x100\nmov di,0x800\n"
       "mov cx,40\nrepe cmpsb\nret",
       0, "exit code 0", 101},
      {"calls and returns", 16,
       "mov cx,50\nl: call f\nloop l\nret\nf: push ax\ncall g\npop ax\nret\ng: "
       "pushf\npopf\nret",
       0, "exit code 0", 453},
      {"INT 21h in a loop", 16, "mov cx,20\nl: mov dl,'a'\nmov ah,2\nint 0x21\nloop l\nret", 0, "exit code 0", 83},
      {"a vector of its own", 16,
       "xor ax,ax\nmov es,ax\nmov word [es:0x180],h\nmov [es:0x182],cs\nmov "
       "cx,30\nl: int 0x60\nloop l\nret\n"
       "h: inc bx\niret",
       0, "exit code 0", 127},
      {"a division error in the middle of a block", 16, "mov ax,1\nxor cx,cx\ninc ax\ndiv cx\ninc ax\nret", 0,
       "division overflow at 0106", 4},
      {"BOUND in the middle of a block", 16, "mov ax,9\ninc ax\nbound ax,[lim]\ninc ax\nret\nlim: dw 0,5", 0,
       "processor exception 05h at 0104", 3},
      {"an invalid instruction after others", 16, "inc ax\ninc bx\ninc cx\nud2\ninc ax", 0,
       "invalid instruction at 0103: 0F 0B", 4},
      {"a read past 1 MiB in the middle of a block", 16,
       "mov bx,0xFFFF\nmov ds,bx\ninc ax\nmov al,[0xFFFF]\ninc ax\nret", 0,
       "read outside memory at 0106 (address 10FFEF)", 4},
      {"a write past 1 MiB after a loop", 16,
       "mov bx,0xFFFF\nmov es,bx\nmov cx,100\nl: loop l\nmov di,0x10\nmov "
       "cx,100\nrep stosw\nret",
       0, "write outside memory at 0110 (address 100000)", 106},
      {"a read past 1 MiB in a block after a segment loaded before it", 16,
       "push word 0xFFFE\npop ds\npush ax\njmp l\nl: inc ax\nmov al,[0x100]\ninc ax\nret", 0,
       "read outside memory at 0107 (address 1000E0)", 6},
      {"INTO taken in the middle of a block", 16, "mov al,0x7F\nadd al,1\ninto\ninc ax\nret", 0,
       "interrupt 04h AH=00h is not provided", 3},
      {"HLT after others", 16, "cli\ninc bx\nhlt\ninc cx", 0, "HLT with interrupts off at 0102", 2},
      {"a step limit in a long block", 16, "l: inc ax\ninc bx\ninc cx\ninc dx\ninc si\ninc di\njmp l", 1001,
       "stopped after 1001 instructions", 1001},
      {"16-bit code running past FFFF after a few", 16, "jmp 0xFFF0", 0, "execution ran past 1000:FFFF", 9},
      {"code that changes the next instruction", 16,
       "mov cx,50\nl: inc byte [p+1]\np: mov al,0\nadd bl,al\nloop l\nmov "
       "al,bl\nmov ah,0x4C\nint 0x21",
       0, "exit code 251", 204},
      {"code that changes an instruction behind it in its block", 16,
       "mov cx,50\nl: add bl,al\np: mov al,0\ninc byte [p+1]\nloop l\nmov "
       "al,bl\nmov ah,0x4C\nint 0x21",
       0, "exit code 152", 204},
      {"REP STOSB over its own code ahead", 16,
       "mov di,t\nmov al,0x90\nmov cx,6\nrep stosb\nt: db "
       "0xF4,0xF4,0xF4,0xF4,0xF4,0xF4\nret",
       0, "exit code 0", 18},
      {"a 32-bit loop and a fault", 32,
       "mov ecx,3000\nl: add eax,ecx\npush eax\npop ebx\nloop l\nmov "
       "[0x1000],eax",
       0, "write outside memory at 0040000B (address 1000)", 12002},
  };
  for (const CountCase &c : cases) {
    const uint32_t origin = c.bits == 16 ? 0x100 : 0x400000;
    const ByteList image = Assemble("org " + std::to_string(origin) + "\n" + c.source, c.bits);
    MachineHolder whole;
    Load(*whole, image, origin, c.bits, c.limit);
    const Outcome once = RunAllInPieces(*whole, ~uint64_t{0});
    EXPECT_EQ(once.stop, c.stop) << c.what;
    EXPECT_EQ(once.steps, c.steps) << c.what;
    for (uint64_t budget : {uint64_t{1}, uint64_t{3}, uint64_t{97}}) {
      MachineHolder pieces;
      Load(*pieces, image, origin, c.bits, c.limit);
      const Outcome got = RunAllInPieces(*pieces, budget);
      EXPECT_EQ(got.stop, once.stop) << c.what << " in runs of " << budget;
      EXPECT_EQ(got.steps, once.steps) << c.what << " in runs of " << budget;
      EXPECT_EQ(got.out, once.out) << c.what << " in runs of " << budget;
      EXPECT_EQ(std::memcmp(&got.regs, &once.regs, sizeof got.regs), 0) << c.what << " in runs of " << budget;
    }
  }
}

}  // namespace
