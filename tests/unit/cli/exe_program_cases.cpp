// morvek-run on .exe files nasm built from hand-written MZ headers: the load
// module behind its prefix, relocations in several segments, CS:IP and SS:SP
// from the header, memory as large as the header asks for, the command tail
// and the environment; a header that lies about its file is refused. And the
// registers a .com starts with.
#include <gtest/gtest.h>
#include <string>

#include "file_bytes.h"
#include "morvek_run_process.h"
#include "nasm_exe.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

using Outcome = RunOutcome;

Outcome MorvekRun(const TempDir& dir, const std::string& program, const std::string& arguments = "") {
  return RunMorvekRun(dir, "--dir " + Quoted(dir.path) + " " + Quoted(program) + " " + arguments);
}

// Prints the '$' string at DS:label-segment.
std::string Print(const std::string& label, const std::string& segment) {
  return "mov dx," + label + "-" + segment + "\nmov ah,9\nint 0x21\n";
}

// Three code segments and a data segment, each found through a relocated
// word: an immediate, a far call's segment, a far pointer in data. The stack
// is a segment of its own, the entry is not at 0, and the header has 6 bytes
// more than its fixed part before the table. The registers are as DOS
// gives them: DS = ES = the prefix (AH=62), SI = IP, DI = SP.
const std::string kSegments =
    "MZ_HEADER code, start, stack, 0x80, 0, 0xFFFF, 6\n"
    "RELOC code, fixData+1\nRELOC code, fixFar+3\nRELOC data, farPointer+2\n"
    "MZ_MODULE\n"
    "SEGMENT code\nunused: ret\n"
    "start: mov ah,0x62\nint 0x21\nmov ax,ds\ncmp ax,bx\njne bad\nmov ax,es\ncmp ax,bx\njne bad\n"
    "cmp si,start-code\njne bad\ncmp di,0x80\njne bad\ncmp sp,0x80\njne bad\n"
    "fixData: mov ax,SEGOF(data)\nmov ds,ax\n" +
    Print("one", "data") +
    "fixFar: call SEGOF(code2):second-code2\ncall far [farPointer-data]\n"
    // SS is the stack segment: its distance from the prefix is nasm's.
    "mov ax,ss\nsub ax,bx\ncmp ax,SEGOF(stack)+0x10\njne bad\nmov ax,0x4C03\nint 0x21\n"
    "bad: mov ax,0x4C01\nint 0x21\n"
    "SEGMENT code2\nsecond: " + Print("two", "data") + "retf\nthird: " + Print("three", "data") + "retf\n"
    "SEGMENT data\none: db 'one$'\ntwo: db ' two$'\nthree: db ' three$'\nfarPointer: dw third-code2, SEGOF(code2)\n"
    "SEGMENT stack\ntimes 0x80 db 0\nMZ_END\n";

// The least memory past the file, and no more: the prefix's word at 2 ends
// the block there; the stack lies in that memory, past the file; AH=48 finds
// room above the block at once.
const std::string kMinimum =
    "MZ_HEADER code, start, code, 0x100, 0x1000, 0x1000, 0\nMZ_MODULE\n"
    "SEGMENT code\nstart: mov bx,[es:2]\nmov ax,es\nsub bx,ax\ncmp bx,0x10+SEGOF(end)+0x1000\njne bad\n"
    "mov ax,ss\nmov cx,es\nsub ax,cx\ncmp ax,0x10\njne bad\n"
    "push cs\npop ds\n" + Print("owned", "code") +
    "mov ah,0x48\nmov bx,0x100\nint 0x21\njc bad\nmov es,ax\nmov word [es:0xFFE],0x1234\ncmp word [es:0xFFE],0x1234\n"
    "jne bad\n" + Print("room", "code") + "mov ax,0x4C00\nint 0x21\nbad: mov ax,0x4C01\nint 0x21\n"
    "owned: db 'owned $'\nroom: db 'room$'\nalign 16, db 0\nend:\nMZ_END\n";

// All memory (maximum FFFF): AH=48 finds none until AH=4A shrinks the block.
const std::string kShrink =
    "MZ_HEADER code, start, code, 0xFFFE, 0, 0xFFFF, 0\nMZ_MODULE\n"
    "SEGMENT code\nstart: push cs\npop ds\nmov ah,0x48\nmov bx,0x100\nint 0x21\njnc bad\ncmp ax,8\njne bad\n" +
    Print("none", "code") +
    "mov ah,0x4A\nmov bx,0x1000+0x10\nint 0x21\njc bad\nmov ah,0x48\nmov bx,0x100\nint 0x21\njc bad\nmov es,ax\n"
    "mov byte [es:0],'M'\n" + Print("some", "code") +
    "mov ah,0x49\nint 0x21\njc bad\nmov ax,0x4C00\nint 0x21\nbad: mov ax,0x4C01\nint 0x21\n"
    "none: db 'none $'\nsome: db 'some$'\nMZ_END\n";

// The command tail through ES at entry; the environment through the
// prefix's word at 2Ch: each variable on a line, then the program's name.
const std::string kTailAndEnvironment =
    "MZ_HEADER code, start, code, 0xFFFE, 0, 0xFFFF, 0\nMZ_MODULE\n"
    "SEGMENT code\nstart: mov si,0x81\ntail: mov dl,[es:si]\ncmp dl,13\nje tailDone\nmov ah,2\nint 0x21\ninc si\n"
    "jmp tail\ntailDone: call newline\nmov ds,[es:0x2C]\nxor si,si\n"
    "variable: cmp byte [si],0\nje name\ncall line\njmp variable\n"
    "name: add si,3\ncall line\nmov ax,0x4C00\nint 0x21\n"
    "line: lodsb\nor al,al\njz newline\nmov dl,al\nmov ah,2\nint 0x21\njmp line\n"
    "newline: mov dl,13\nmov ah,2\nint 0x21\nmov dl,10\nint 0x21\nret\nMZ_END\n";

// ZM says .exe as well, whatever the file is called.
const std::string kZm =
    "%define MZ_SIGNATURE 'ZM'\nMZ_HEADER code, start, code, 0xFFFE, 0, 0xFFFF, 0\nMZ_MODULE\n"
    "SEGMENT code\ndb 0xCC\nstart: push cs\npop ds\n" + Print("text", "code") + "mov ax,0x4C04\nint 0x21\n"
    "text: db 'zm$'\nMZ_END\n";

TEST(ExePrograms, RunAsDosLoadsThem) {
  const struct {
    const char* what;
    const std::string& source;
    const char* name;
    const char* arguments;
    const char* out;
    int exitCode;
  } cases[] = {
      {"relocations in three segments, a stack of its own, the entry past 0", kSegments, "prog.exe", "",
       "one two three", 3},
      {"the least memory past the file", kMinimum, "prog.exe", "", "owned room", 0},
      {"AH=4A shrinks, then AH=48 finds room", kShrink, "prog.exe", "", "none some", 0},
      {"the command tail and the environment", kTailAndEnvironment, "prog.exe", "hello world",
       " hello world\r\nCOMSPEC=C:\\COMMAND.COM\r\nPATH=\r\nC:\\PROG.EXE\r\n", 0},
      {"ZM in a file named .com", kZm, "zm.com", "", "zm", 4},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Outcome run = MorvekRun(dir, NasmExe(dir, c.source, c.name), c.arguments);
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

void PutWord(std::string& bytes, size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

TEST(ExePrograms, AHeaderThatLiesIsRefused) {
  const std::string good = NasmExeBytes(kSegments);
  const unsigned size = static_cast<unsigned>(good.size());
  const unsigned table = static_cast<unsigned char>(good[0x18]);
  const unsigned header = static_cast<unsigned char>(good[0x08]) * 16;
  const struct {
    const char* what;
    size_t at;  // the word changed, and its new value
    unsigned value;
    std::string reason;
  } cases[] = {
      {"a page more than the file has", 0x04, (size + 511) / 512 + 1,
       "the .exe header gives " + std::to_string(((size + 511) / 512 + 1) * 512 - (512 - size % 512)) +
           " bytes, the file has " + std::to_string(size)},
      {"a header larger than the image", 0x08, 0xFFFF,
       "the .exe header (1048560 bytes) is larger than the image it heads (" + std::to_string(size) + " bytes)"},
      {"no pages, yet bytes in the last one", 0x04, 0,
       "the .exe header (" + std::to_string(header) + " bytes) is larger than the image it heads (0 bytes)"},
      {"more bytes in the last page than a page holds", 0x02, 0x8000, "the .exe header puts 32768 bytes in a page of 512"},
      {"a relocation table past the file", 0x18, 0xFFF0,
       "the .exe relocation table ends at " + std::to_string(0xFFF0 + 3 * 4) + ", past the file's " +
           std::to_string(size) + " bytes"},
      {"a relocation past the load module", table + 2, 0xFFF0, "the .exe relocation 0 at FFF0:",
      },
      {"more memory than there is", 0x0A, 0xFFFF, "the .exe needs "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string bytes = good;
    PutWord(bytes, c.at, c.value);
    WriteAll(dir / "bad.exe", bytes);
    const Outcome run = MorvekRun(dir, dir / "bad.exe");
    EXPECT_EQ(run.exitCode, 126) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    const std::string said = dir / "bad.exe" + ": error: cannot run " + dir / "bad.exe" + ": " + c.reason;
    EXPECT_EQ(run.err.compare(0, said.size(), said), 0) << c.what << "\n" << run.err;
  }
  // Shorter than the header's fixed part.
  TempDir dir;
  WriteAll(dir / "cut.exe", good.substr(0, 20));
  const Outcome cut = MorvekRun(dir, dir / "cut.exe");
  EXPECT_EQ(cut.exitCode, 126);
  EXPECT_NE(cut.err.find("the .exe file (20 bytes) is shorter than an MZ header"), std::string::npos) << cut.err;
}

// A .com starts with the registers DOS gives it. It prints in hexadecimal
// DX, DS, ES and SS less CS (ORed: 0 when all are the prefix), then AX BX
// CX SI DI BP SP, then the word at SS:FFFE.
TEST(ExePrograms, AComStartsWithDosRegisters) {
  TempDir dir;
  std::string error;
  const ByteList image = ReferenceAssembleProgram(
      "org 0x100\npush word [ss:0xFFFE]\npush sp\npush bp\npush di\npush si\npush cx\npush bx\npush ax\n"
      "mov bp,cs\nsub dx,bp\npush dx\nmov ax,ds\nsub ax,bp\nor dx,ax\nmov ax,es\nsub ax,bp\nor dx,ax\n"
      "mov ax,ss\nsub ax,bp\nor dx,ax\nmov si,sp\nmov [si],dx\n"
      "mov cx,9\nnext: pop ax\ncall word4\nloop next\nret\n"
      "word4: push cx\nmov cx,4\ndigit: rol ax,4\nmov dl,al\nand dl,15\nadd dl,'0'\ncmp dl,'9'\njbe show\n"
      "add dl,7\nshow: push ax\nmov ah,2\nint 0x21\npop ax\nloop digit\nmov dl,' '\nmov ah,2\nint 0x21\npop cx\nret",
      16, &error);
  ASSERT_FALSE(image.empty()) << error;
  WriteAll(dir / "regs.com", std::string(image.begin(), image.end()));
  const Outcome run = MorvekRun(dir, dir / "regs.com");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The first PUSH moved SP: it shows as FFFC.
  EXPECT_EQ(run.out, "0000 0000 0000 00FF 0100 FFFE 091C FFFC 0000 ");
}

}  // namespace
