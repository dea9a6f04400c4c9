// morvek-run on programs that run programs (INT 21h AH=4Bh): a shell-like
// program that runs a .com and an .exe and prints their return codes, a
// resident program whose hooked vector serves the program run after it,
// names outside the run folder refused, a child that runs away bounded by
// the step limit.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "morvek_run_process.h"
#include "nasm_exe.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

using Outcome = RunOutcome;

Outcome MorvekRun(const TempDir& dir, const std::string& options, const std::string& program) {
  return RunMorvekRun(dir, options + " --dir " + Quoted(dir.path) + " " + Quoted(program));
}

// dir/NAME, a .com nasm built from `source` (ORG 100h put before it).
std::string Com(const TempDir& dir, const std::string& name, const std::string& source) {
  std::string error;
  const ByteList image = ReferenceAssembleProgram("org 0x100\n" + source, 16, &error);
  EXPECT_FALSE(image.empty()) << error;
  WriteAll(dir / name, std::string(image.begin(), image.end()));
  return dir / name;
}

// A parent's part: shrinks its block to 4 KiB with its stack inside it,
// then `body`; `run NAME` runs a child with an empty tail (the macro's
// label names the child's name string), `code` prints AH=4Dh's AX in hex
// and a blank. Ends with exit code 0.
std::string Parent(const std::string& body, const std::string& names) {
  return "mov sp,0x1000\nmov bx,0x100\nmov ah,0x4A\nint 0x21\njc fail\nmov [block+4],cs\nmov [block+8],cs\n"
         "mov [block+12],cs\n"
         "%macro run 1\nmov dx,%1\nmov bx,block\nmov ax,0x4B00\nint 0x21\njnc %%ran\ncall hex\n%%ran:\n%endmacro\n"
         "%macro code 0\nmov ah,0x4D\nint 0x21\ncall hex\n%endmacro\n" +
         body +
         "mov ax,0x4C00\nint 0x21\nfail: mov ax,0x4C01\nint 0x21\n"
         "hex: mov cx,4\ndigit: rol ax,4\nmov dl,al\nand dl,15\nadd dl,'0'\ncmp dl,'9'\njbe show\nadd dl,7\n"
         "show: push ax\nmov ah,2\nint 0x21\npop ax\nloop digit\nmov dl,' '\nmov ah,2\nint 0x21\nret\n"
         "block: dw 0, tail, 0, fcb, 0, fcb, 0\ntail: db 4,' one',13\nfcb: db 0,'           ',0,0,0,0\n" +
         names;
}

TEST(DosProcesses, AParentRunsChildrenAndReadsTheirCodes) {
  TempDir dir;
  // The .com prints its tail and returns 7; the .exe prints through the
  // inherited handle 1 and returns 9.
  Com(dir, "ONE.COM", "mov cl,[0x80]\nxor ch,ch\nmov dx,0x81\nmov bx,1\nmov ah,0x40\nint 0x21\nmov ax,0x4C07\nint 0x21");
  WriteAll(dir / "TWO.EXE", NasmExeBytes("MZ_HEADER code, start, code, 0x100, 0x10, 0x10, 0\nMZ_MODULE\nSEGMENT code\n"
                                         "start: push cs\npop ds\nmov dx,text-code\nmov cx,5\nmov bx,1\nmov ah,0x40\n"
                                         "int 0x21\nmov ax,0x4C09\nint 0x21\ntext: db ' exe '\nMZ_END\n"));
  const std::string shell = Com(dir, "SHELL.COM",
                                Parent("run one\ncode\nrun two\ncode\ncode\nrun none\n",
                                       "one: db 'one.com',0\ntwo: db 'TWO.EXE',0\nnone: db 'NONE.COM',0\n"));
  const Outcome run = MorvekRun(dir, "", shell);
  // A second AH=4Dh gives 0; a missing program fails with error 2.
  EXPECT_EQ(run.out, " one0007  exe 0009 0000 0002 ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST(DosProcesses, AResidentProgramServesTheProgramsAfterIt) {
  TempDir dir;
  // Hooks INT 60h, then keeps its prefix and code (INT 21h AH=31h).
  Com(dir, "TSR.COM",
      "mov dx,handler\nmov ax,0x2560\nint 0x21\nmov dx,(end-$$+0x100+15)/16\nmov ax,0x3100\nint 0x21\n"
      "handler: push ds\npush cs\npop ds\nmov dx,text\nmov ah,9\nint 0x21\npop ds\niret\ntext: db 'tsr!$'\nend:");
  Com(dir, "CALLER.COM", "int 0x60\nint 0x60\nmov ax,0x4C05\nint 0x21");
  const std::string loader = Com(dir, "LOADER.COM",
                                 Parent("run tsr\ncode\nrun caller\ncode\n",
                                        "tsr: db 'TSR.COM',0\ncaller: db 'CALLER.COM',0\n"));
  const Outcome run = MorvekRun(dir, "", loader);
  // AH=4Dh's AH is 3 for a program that stayed resident.
  EXPECT_EQ(run.out, "0300 tsr!tsr!0005 ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DosProcesses, ChildrenComeOnlyFromTheRunFolder) {
  TempDir outside;
  TempDir dir;
  Com(outside, "AWAY.COM", "mov ax,0x4C08\nint 0x21");
  std::filesystem::create_symlink(outside / "AWAY.COM", dir / "LINK.COM");
  Com(dir, "RUNAWAY.COM", "jmp $");
  const std::string names = "up: db '..\\AWAY.COM',0\nlink: db 'LINK.COM',0\nroot: db '\\AWAY.COM',0\n"
                            "runaway: db 'RUNAWAY.COM',0\n";
  // Error 5 for a name that leaves the folder, for a link and for an
  // absolute name.
  const Outcome refused = MorvekRun(dir, "", Com(dir, "P.COM", Parent("run up\nrun link\nrun root\n", names)));
  EXPECT_EQ(refused.out, "0005 0005 0005 ");
  EXPECT_EQ(refused.exitCode, 0) << refused.err;
  // The child's loop ends at the machine's step limit.
  const Outcome bounded = MorvekRun(dir, "--steps 20000", Com(dir, "P.COM", Parent("run runaway\n", names)));
  EXPECT_EQ(bounded.exitCode, 125);
  EXPECT_NE(bounded.err.find("stopped after 20000 instructions"), std::string::npos) << bounded.err;
}

}  // namespace
