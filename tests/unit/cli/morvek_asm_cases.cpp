// morvek-asm as a process on real files: exit codes, messages, listing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "reference.h"
#include "temp_dir.h"

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

struct AsmRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs morvek-asm with the arguments (already quoted for the shell).
AsmRun Asm(const TempDir& dir, const std::string& args) {
  const std::string out = dir / "stdout.txt";
  const std::string err = dir / "stderr.txt";
  const std::string command = std::string("'") + MORVEK_BUILD_DIR + "/morvek-asm' " + args + " >'" + out +
                              "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  AsmRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(MorvekAsm, AssemblesAndWritesBesideTheSource) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "[ORG 100]\r\nMSG DATA\r\n\tdb \"Hi\",0 ; text\r\ndw 1234\r\n");
  const AsmRun run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadAll(dir / "prog.com"), std::string("HI\0\x34\x12", 5));
}

// A whole program through both passes, forward and backward labels, in
// 16- and 32-bit code, against the same program assembled by nasm.
TEST(MorvekAsm, WholeProgramMatchesTheReference) {
  TempDir dir;
  const std::string src = dir / "whole.asm";
  WriteAll(src,
           "[ORG 100]\r\n"
           "START:\r\n"
           "    mov ax,[bx]\r\n"
           "    add ax,5\r\n"
           "    jz FWD          ; forward: stale in pass 1\r\n"
           "    call HELPER\r\n"
           "    loop START\r\n"
           "    jmp FWD\r\n"
           "HELPER PROC\r\n"
           "    push ax\r\n"
           "    pop bx\r\n"
           "    ret\r\n"
           "FWD:\r\n"
           "    mov si,OFFSET MSG\r\n"
           "    int 21\r\n"
           "[BITS 20]\r\n"
           "    mov eax,[ebx+esi*4+10]\r\n"
           "    jnz START\r\n"
           "MSG DATA\r\n"
           "    db \"OK\",0D,0A,\"$\"\r\n");
  const ByteList want = ReferenceAssembleProgram(
      "org 0x100\n"
      "start: mov ax,[bx]\n add ax,strict word 5\n jz near fwd\n call helper\n loop start\n jmp near fwd\n"
      "helper: push ax\n pop bx\n ret\n"
      "fwd: mov si,msg\n int 0x21\n"
      "bits 32\n mov eax,[ebx+esi*4+0x10]\n jnz near start\n"
      "msg: db 'OK',13,10,'$'\n",
      16);
  ASSERT_FALSE(want.empty());
  const AsmRun run = Asm(dir, Quote(src));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string image = ReadAll(dir / "whole.com");
  EXPECT_EQ(HexBytes(ByteList(image.begin(), image.end())), HexBytes(want));
}

TEST(MorvekAsm, Listing) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "; data\r\n\tdb 1,2,3\r\n\r\nLBL:\r\ndd #-2 ; minus two\r\nDB \"A\"");
  const AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "\tdb 1,2,3\t00000000\t01 02 03\n"
            "dd #-2 ; minus two\t00000003\tFE FF FF FF\n"
            "DB \"A\"\t00000007\t41\n");
  // The option may also follow the source.
  EXPECT_EQ(Asm(dir, Quote(src) + " --listing").out, run.out);
}

TEST(MorvekAsm, FailingLine) {
  TempDir dir;
  const std::string src = dir / "bad.asm";
  WriteAll(dir / "bad.com", "OLD");
  WriteAll(src, "db 1\r\n[bits 16]\r\n\tnop ; here\r\ndb 2\r\n");
  const AsmRun run = Asm(dir, "--listing " + Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, src + ":3: error: \tnop ; here\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadAll(dir / "bad.com"), "OLD");
}

TEST(MorvekAsm, FileErrors) {
  TempDir dir;
  const std::string missing = dir / "missing.asm";
  AsmRun run = Asm(dir, Quote(missing));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, missing + ": error: cannot read " + missing + "\n");
  EXPECT_FALSE(Exists(missing));
  EXPECT_FALSE(Exists(dir / "missing.com"));

  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1\r\n");
  std::filesystem::create_directory(dir.path / "prog.com");
  run = Asm(dir, Quote(src));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, src + ": error: cannot write " + (dir / "prog.com") + "\n");
}

TEST(MorvekAsm, Usage) {
  TempDir dir;
  const std::string src = dir / "prog.asm";
  WriteAll(src, "DB 1\r\n");
  for (const std::string& args : {std::string(""), std::string("--listing"), "--bogus " + Quote(src),
                                  Quote(src) + " " + Quote(src)}) {
    const AsmRun run = Asm(dir, args);
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.err.find("usage: morvek-asm [--listing] SOURCE"), std::string::npos) << args;
    EXPECT_EQ(run.out, "") << args;
  }
  EXPECT_FALSE(Exists(dir / "prog.com"));
  const AsmRun help = Asm(dir, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("hexadecimal"), std::string::npos);
  EXPECT_NE(help.out.find("[BITS 20]"), std::string::npos);
  EXPECT_NE(help.out.find("#"), std::string::npos);
}

}  // namespace
