// The I/O ports on programs assembled by nasm: the VGA's registers and
// colour table read back as written, the status port's retrace at 70 frames
// a second of virtual time, and the bus where no device answers.
#include <gtest/gtest.h>

#include <string>

#include "machine_run.h"

namespace {

// Prints AL as the character it is (AH=02), for a program to show bytes.
const char* const kPutAl = "put: push dx\nmov dl,al\nmov ah,2\nint 0x21\npop dx\nret\n";

TEST(MachinePorts, RegistersAndTheColourTableReadBackAsWritten) {
  const struct {
    const char* what;
    const char* source;
    std::string out;
  } kCases[] = {
      {"a colour written at 3C8h/3C9h, read at 3C7h/3C9h; 6 bits each",
       "mov dx,0x3C8\nmov al,5\nout dx,al\ninc dx\nmov al,0x41\nout dx,al\nmov al,0xC2\nout dx,al\nmov al,0x23\n"
       "out dx,al\nmov al,0x30\nout dx,al\n"  // the next colour's red
       "mov dx,0x3C7\nmov al,5\nout dx,al\nmov dx,0x3C9\nmov cx,4\nr: in al,dx\nadd al,0x20\ncall put\nloop r\n"
       "mov dx,0x3C7\nin al,dx\nadd al,'0'\ncall put\nint 0x20\n",
       "!\"CP3"},
      {"the CRT controller's cursor place and the sequencer's map mask",
       "mov dx,0x3D4\nmov ax,0x410E\nout dx,ax\nmov al,0x0E\nout dx,al\ninc dx\nin al,dx\ncall put\n"
       "mov dx,0x3C4\nmov ax,0x4202\nout dx,ax\nin al,dx\nadd al,'0'\ncall put\ninc dx\nin al,dx\ncall put\nint 0x20\n",
       "A2B"},
      {"the attribute controller takes index and data in turn; 3DAh makes the next an index; register 2 as mode 3 "
       "sets it",
       "mov dx,0x3DA\nin al,dx\nmov dx,0x3C0\nmov al,0x01\nout dx,al\nmov al,0x43\nout dx,al\nmov al,0x01\nout dx,al\n"
       "inc dx\nin al,dx\ncall put\nmov dx,0x3DA\nin al,dx\nmov dx,0x3C0\nmov al,0x02\nout dx,al\ninc dx\nin al,dx\n"
       "add al,'0'\ncall put\nint 0x20\n",
       "C2"},
      {"a port no device answers reads FFh, a word FFFFh",
       "mov dx,0x300\nin ax,dx\nout dx,ax\ncmp ax,0xFFFF\njne bad\nin al,0x80\ncmp al,0xFF\njne bad\nmov al,'y'\n"
       "call put\nbad: int 0x20\n",
       "y"},
  };
  for (const auto& c : kCases) {
    const Outcome got = RunCom(std::string(c.source) + kPutAl);
    EXPECT_EQ(got.out, c.out) << c.what;
    EXPECT_EQ(got.stop, "exit code 0") << c.what;
  }
}

// Waits for 7 retraces, each begun after the last one ended: a tenth of a
// second, so a tenth of a million instructions at 1 MHz.
TEST(MachinePorts, TheRetraceComesSeventyTimesASecondOfVirtualTime) {
  const char* source =
      "org 0x100\nmov dx,0x3DA\nmov cx,7\nframe:\nend: in al,dx\ntest al,8\njnz end\nstart: in al,dx\ntest al,8\n"
      "jz start\nloop frame\nint 0x20\n";
  for (uint32_t mhz : {1u, 2u}) {
    MachineHolder holder;
    Load(*holder, Assemble(source, 16), 0x100, 16, 0, mhz);
    const Outcome got = RunToEnd(*holder);
    EXPECT_EQ(got.stop, "exit code 0");
    const uint64_t expected = 100000ull * mhz;
    // The first retrace is one whole frame in (the loop starts at 0), less its place in the frame.
    EXPECT_GT(got.steps, expected * 6 / 7) << mhz;
    EXPECT_LT(got.steps, expected + expected / 50) << mhz;
  }
}

}  // namespace
