// morvek-run as a process on small DOS programs and boot images assembled by
// nasm: what they print, read, write to files and return, and every reason a
// run stops; the run folder that confines their files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "reference.h"
#include "sse_series.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built morvek-run through the shell and checks its exit code, standard output and
// standard error. Com or FloppyImage assembles a program and writes it into the test's TempDir,
// MorvekRun starts it by that path, and the captured text comes back in an Outcome. The file names
// there are fixed, so a run overwrites the input and output of the one before, and runs must
// follow one another. The small programs do much of the checking themselves: they branch to a
// failure exit or fold what DOS returned into their exit code.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Single quotes keep the shell from acting on blanks, backslashes and $ in a path, and turn an
// empty string into an empty argument instead of none. The text must hold no single quote, which
// would end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs morvek-run with `options` and `program` (quoted here) and `arguments`
// (quoted by the caller), `input` as standard input.
Outcome MorvekRun(const TempDir& dir, const std::string& options, const std::string& program,
              const std::string& arguments = "", const std::string& input = "") {
  // Written even when it is empty: the program then meets the end of its input at once and cannot
  // wait on the test runner's own input.
  WriteAll(dir / "stdin.txt", input);
  // `options` goes in without quotes so that the shell splits it into words, "--steps 500" into
  // two for example. A path inside it has to be quoted by the caller.
  const std::string command = Quote(std::string(MORVEK_BUILD_DIR) + "/morvek-run") + " " + options + " " +
                              Quote(program) + " " + arguments + " <" + Quote(dir / "stdin.txt") + " >" +
                              Quote(dir / "stdout.txt") + " 2>" + Quote(dir / "stderr.txt");
  const int status = std::system(command.c_str());
  // std::system gives a wait status, which holds an exit code only after a normal exit. The -1 for
  // any other ending equals no code expected here, so such a run fails its test.
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "stdout.txt"), ReadAll(dir / "stderr.txt")};
}

// Assembles a .com program (nasm syntax, ORG 100h added) to dir/prog.com.
std::string Com(const TempDir& dir, const std::string& source) {
  std::string error;
  // DOS loads a .com file at offset 100h, behind the program segment prefix, so the origin makes
  // the labels match the addresses at run time.
  const ByteList image = ReferenceAssembleProgram("org 0x100\n" + source, 16, &error);
  // EXPECT, because ASSERT can stand only in a function that returns void. After a failed assembly
  // the run still goes ahead with an empty program, so this message is the one to read first.
  EXPECT_FALSE(image.empty()) << error;
  const std::string name = dir / "prog.com";
  WriteAll(name, std::string(image.begin(), image.end()));
  return name;
}

// Prints the '$' string at the label: "mov dx,L / mov ah,9 / int 21h".
std::string Print(const std::string& label) { return "mov dx," + label + "\nmov ah,9\nint 0x21\n"; }

struct ProgramCase {
  const char* what;
  std::string source;
  // Reaches the shell as it stands, so the quotes in "foo 'two words'" are the shell's and the
  // program is given two arguments.
  const char* arguments;
  const char* input;
  std::string out;
  // Only the low byte of a program's result gets through, which is why values worked out in the
  // table are cut with & 0xFF.
  int exitCode;
};

TEST(MorvekRun, DosProgramsReadPrintAndReturn) {
  const ProgramCase cases[] = {
      {"line input (AH=0A) echoes the keys and their CR; the buffer holds the count and the line",
       "mov dx,buf\nmov ah,0x0A\nint 0x21\nmov bl,[buf+1]\nmov byte [buf+2+bx],'$'\n" + Print("nl") +
           Print("buf+2") + "mov ax,0x4C00\nint 0x21\nnl: db 10,'[$'\nbuf: db 10,0\ntimes 12 db 0",
       "", "hello\n", "hello\r\n[hello", 0},
      {"a line longer than the buffer keeps what fits; backspace rubs out",
       "mov dx,buf\nmov ah,0x0A\nint 0x21\nmov bl,[buf+1]\nmov byte [buf+2+bx],'$'\n" + Print("buf+2") +
           "ret\nbuf: db 4,0\ntimes 8 db 0",
       "", "ab\bcdefg\n", "ab\b \bcd\racd", 0},
      {"AH=01 echoes, AH=08 and INT 16h do not; LF comes as CR, an LF after a CR is dropped",
       "mov ah,1\nint 0x21\nmov ah,8\nint 0x21\nmov bl,al\nmov ah,0\nint 0x16\nmov bh,al\nmov ah,8\nint 0x21\n"
       "add bl,bh\nadd bl,al\nmov al,bl\nmov ah,0x4C\nint 0x21",
       "", "x\n\r\nq", "x", (0x0D + 0x0D + 'q') & 0xFF},
      {"reading standard input (a file) to its end through AH=3F: its bytes as they are, then AX = 0",
       "again: mov ah,0x3F\nxor bx,bx\nmov cx,5\nmov dx,buf\nint 0x21\nor ax,ax\njz done\nmov cx,ax\nmov ah,0x40\n"
       "mov bx,1\nint 0x21\njmp again\ndone: ret\nbuf: times 5 db 0",
       "", "one\ntwo and more\nlast", "one\ntwo and more\nlast", 0},
      {"input status (AH=0B, AH=06 DL=FF, INT 16h AH=01) sees the keys left, and none at the end",
       "mov ah,0x0B\nint 0x21\nmov bl,al\nmov ah,6\nmov dl,0xFF\nint 0x21\nmov bh,al\nmov ah,1\nint 0x16\njnz bad\n"
       "mov ah,0x0B\nint 0x21\nor al,al\njnz bad\nmov al,bh\nmov ah,0x4C\nint 0x21\nbad: mov ax,0x4C01\nint 0x21",
       "", "k", "", 'k'},
      {"the command tail at 80h: a blank, the arguments, CR",
       "mov cl,[0x80]\nxor ch,ch\nmov si,0x81\nmov di,0x81\nadd di,cx\nmov byte [di+1],'$'\nmov dx,0x81\nmov ah,9\n"
       "int 0x21\nmov al,[di]\nmov ah,0x4C\nint 0x21",
       "foo 'two words'", "", " foo two words\r", 0x0D},
      {"an empty command tail and blank FCBs",
       "mov al,[0x80]\nadd al,[0x5C]\nadd al,[0x6C]\ncmp byte [0x5D],' '\njne bad\ncmp byte [0x81],13\njne bad\n"
       "mov ah,0x4C\nint 0x21\nbad: mov ax,0x4C09\nint 0x21",
       "", "", "", 0},
      {"the program's own exit code passes through", "mov ax,0x4C03\nint 0x21", "", "", "", 3},
      {"a hook of INT 21h through AH=35 and AH=25 that counts calls and chains to the old vector",
       "mov ax,0x3521\nint 0x21\nmov [old],bx\nmov [old+2],es\nmov dx,hook\nmov ax,0x2521\nint 0x21\n" +
           Print("hi") + Print("hi") +
           "push ds\nlds dx,[old]\nmov ax,0x2521\nint 0x21\npop ds\nmov al,[count]\nmov ah,0x4C\nint 0x21\n"
           "hook: inc byte [cs:count]\njmp far [cs:old]\nold: dd 0\ncount: db 0\nhi: db 'Hi$'",
       "", "", "HiHi", 3},
      {"a vector written straight to 0000:0084 replaces DOS's, with its own IRET",
       "xor ax,ax\nmov es,ax\nmov word [es:0x84],mine\nmov [es:0x86],cs\n" + Print("hi") +
           "mov ax,0x4C05\nint 0x21\nmine: cmp ah,0x4C\nje quit\nmov al,'*'\nmov ah,0x0E\nint 0x10\niret\n"
           "quit: mov ax,0x4C06\npushf\ncall far [cs:dos]\ndos: dw 0x1021,0xF000\nhi: db 'Hi$'",
       "", "", "*", 6},
      {"the date: a year of four digits, a month and day in range",
       "mov ah,0x2A\nint 0x21\ncmp cx,2000\njb bad\ncmp dh,1\njb bad\ncmp dh,12\nja bad\ncmp dl,1\njb bad\n"
       "cmp dl,31\nja bad\ncmp al,6\nja bad\nmov ah,0x2C\nint 0x21\ncmp ch,23\nja bad\ncmp cl,59\nja bad\n"
       "cmp dh,59\nja bad\ncmp dl,99\nja bad\nmov ax,0x4C00\nint 0x21\nbad: mov ax,0x4C01\nint 0x21",
       "", "", "", 0},
      {"memory blocks: none free at first, room after shrinking, freed again",
       "mov ah,0x48\nmov bx,0x100\nint 0x21\njnc bad\ncmp ax,8\njne bad\nmov ah,0x4A\nmov bx,0x1000\nint 0x21\n"
       "jc bad\nmov ah,0x48\nmov bx,0x100\nint 0x21\njc bad\nmov es,ax\nmov byte [es:0],'M'\nmov ah,0x49\nint 0x21\n"
       "jc bad\nmov ah,0x49\nint 0x21\njnc bad\nmov ah,0x48\nmov bx,0xFFFF\nint 0x21\njnc bad\nmov al,bl\n"
       "mov ah,0x4C\nint 0x21\nbad: mov ax,0x4C01\nint 0x21",
       "", "", "", (0xA000 - 0x1000 - 0x1000 - 1) & 0xFF},
      {"the PSP (AH=62), the drive (AH=19), the folder (AH=47) and handle 0's device word (AH=44)",
       "mov ah,0x62\nint 0x21\nmov ax,cs\ncmp ax,bx\njne bad\nmov ah,0x19\nint 0x21\ncmp al,2\njne bad\n"
       "mov ah,0x47\nxor dl,dl\nmov si,buf\nint 0x21\njc bad\ncmp byte [buf],0\njne bad\nmov ax,0x4400\n"
       "xor bx,bx\nint 0x21\nmov al,dl\nmov ah,0x4C\nint 0x21\nbad: mov ax,0x4C01\nint 0x21\nbuf: db 1",
       "", "", "", 0xD3},
  };
  TempDir dir;
  for (const ProgramCase& c : cases) {
    const Outcome run = MorvekRun(dir, "", Com(dir, c.source), c.arguments, c.input);
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// A folder beside the run folder, and what it holds.
std::string Listing(const fs::path& folder) {
  std::string names;
  // The iterator does not follow symbolic links to folders, so a link back to a parent cannot send
  // it round for ever. The size sits beside the name so that a file that grew or shrank shows up
  // as well as one added or removed.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names += entry.path().string() + " " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + "\n";
  }
  return names;
}

TEST(MorvekRun, FilesLiveInTheRunFolder) {
  TempDir dir;
  // A folder below the TempDir, because prog.com and the redirected input and output lie in the
  // TempDir itself and would otherwise turn up in the listings below.
  const fs::path folder = dir.path / "run";
  fs::create_directory(folder);
  WriteAll((folder / "in.txt").string(), "copied through handles\r\n");
  // Opens IN.TXT (found without regard to case), creates OUT.TXT, copies in
  // pieces of 7 bytes, closes both; then seeks in OUT.TXT and reads its size.
  const std::string copy =
      "mov dx,in_name\nmov ax,0x3D00\nint 0x21\njc bad\nmov [in_h],ax\nmov dx,out_name\nmov ah,0x3C\nxor cx,cx\n"
      "int 0x21\njc bad\nmov [out_h],ax\n"
      "again: mov ah,0x3F\nmov bx,[in_h]\nmov cx,7\nmov dx,buf\nint 0x21\njc bad\nor ax,ax\njz done\nmov cx,ax\n"
      "mov ah,0x40\nmov bx,[out_h]\nint 0x21\njc bad\njmp again\n"
      "done: mov ax,0x4202\nmov bx,[out_h]\nxor cx,cx\nxor dx,dx\nint 0x21\nmov [size],al\n"
      "mov ah,0x3E\nmov bx,[in_h]\nint 0x21\nmov ah,0x3E\nmov bx,[out_h]\nint 0x21\nmov ah,0x3E\nint 0x21\n"
      "cmp ax,6\njne bad\nmov al,[size]\nmov ah,0x4C\nint 0x21\nbad: mov ax,0x4CFF\nint 0x21\n"
      "in_name: db 'IN.TXT',0\nout_name: db 'OUT.TXT',0\nin_h: dw 0\nout_h: dw 0\nsize: db 0\nbuf: times 7 db 0";
  // The program takes the size by seeking to the end before it closes OUT.TXT. Closing that handle
  // a second time must fail with error 6, an invalid handle, or the exit code is FFh.
  Outcome run = MorvekRun(dir, "--dir " + Quote(folder.string()), Com(dir, copy));
  // 22 characters plus CR and LF. Pieces of 7 make reads of 7, 7, 7 and 3 bytes, so the copy also
  // passes through a short read before the read of 0 that ends it.
  EXPECT_EQ(run.exitCode, 24) << run.err;
  EXPECT_EQ(ReadAll((folder / "OUT.TXT").string()), "copied through handles\r\n");

  // Find first and next list the names that fit DOS, in order, in upper case;
  // a subfolder's files with its name before the pattern.
  WriteAll((folder / "b.txt").string(), "");
  WriteAll((folder / "a.TXT").string(), "");
  // "long-name" has nine characters where DOS allows eight, so the search must leave this file
  // out.
  WriteAll((folder / "long-name.txt").string(), "");
  fs::create_directory(folder / "sub");
  WriteAll((folder / "sub" / "inner.txt").string(), "");
  // The found name is read at 9Eh: the default transfer area starts at 80h and holds the name at
  // offset 1Eh. The search has to end with error 12h, no more files. INNER.TXT is nine characters
  // long, so the '$' that ends it for printing goes to 9Eh + 9.
  const std::string list =
      "mov dx,pattern\nmov cx,0\nmov ah,0x4E\nint 0x21\nnext: jc done\nmov si,0x9E\nshow: lodsb\nor al,al\n"
      "jz shown\nmov dl,al\nmov ah,2\nint 0x21\njmp show\nshown: mov dl,' '\nmov ah,2\nint 0x21\nmov ah,0x4F\n"
      "int 0x21\njmp next\ndone: cmp ax,0x12\njne bad\nmov dx,inner\nmov ah,0x4E\nint 0x21\njc bad\nmov byte [0x9E+9],'$'\n" +
      Print("0x9E") + "ret\nbad: mov ax,0x4C01\nint 0x21\npattern: db '*.TXT',0\ninner: db 'SUB\\I*.*',0";
  run = MorvekRun(dir, "--dir " + Quote(folder.string()), Com(dir, list));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // OUT.TXT is there because the copy above made it, so this part depends on the first. The blank
  // after it comes from the listing loop, and INNER.TXT from the second search.
  EXPECT_EQ(run.out, "A.TXT B.TXT IN.TXT OUT.TXT INNER.TXT");

  // Deleting a file, and one that is not there.
  const std::string remove =
      "mov dx,name\nmov ah,0x41\nint 0x21\njc bad\nmov ah,0x41\nint 0x21\nmov ah,0x4C\nint 0x21\n"
      "bad: mov ax,0x4CFF\nint 0x21\nname: db 'b.txt',0";
  // The program does not test the carry after the second delete; the error code left in AL simply
  // becomes its exit code. A failure of the first delete would give FFh instead.
  run = MorvekRun(dir, "--dir " + Quote(folder.string()), Com(dir, remove));
  EXPECT_EQ(run.exitCode, 2);  // file not found, the second time
  EXPECT_FALSE(fs::exists(folder / "b.txt"));
}

TEST(MorvekRun, NoNameReachesOutsideTheRunFolder) {
  TempDir dir;
  const fs::path folder = dir.path / "run";
  fs::create_directory(folder);
  fs::create_directory(folder / "sub");
  WriteAll((dir.path / "victim").string(), "keep me");
  fs::create_symlink(dir.path / "victim", folder / "link");
  // "up" leads from inside the run folder to its parent, so UP\victim names a real file without
  // any ".." in it. "link" does the same through a link to a file.
  fs::create_directory_symlink(dir.path, folder / "up");
  // Taken before the first run, while the folder holds none of the files that Com and MorvekRun
  // write.
  const std::string before = Listing(dir.path);
  // Each name is opened, created and deleted; the exit code collects the
  // error codes (all 5) or 0xFF for a call that succeeded.
  const char* names[] = {"..\\victim", "\\ETC\\PASSWD", "D:X", "SUB\\..\\..\\victim", "/etc/passwd",
                         "link", "UP\\victim", "a:..\\victim"};
  // BL starts at 0 and `note` adds each error code to it. Once a call succeeds BL becomes FFh and
  // stays so, and later failures cannot hide the success.
  for (const char* name : names) {
    const std::string program =
        std::string("xor bl,bl\n") +
        "mov dx,name\nmov ax,0x3D02\nint 0x21\ncall note\nmov dx,name\nmov ah,0x3C\nxor cx,cx\nint 0x21\ncall note\n"
        "mov dx,name\nmov ah,0x41\nint 0x21\ncall note\nmov al,bl\nmov ah,0x4C\nint 0x21\n"
        "note: jc failed\nmov bl,0xFF\nret\nfailed: cmp bl,0xFF\nje kept\nadd bl,al\nkept: ret\n"
        "name: db '" + name + "',0";
    const Outcome run = MorvekRun(dir, "--dir " + Quote(folder.string()), Com(dir, program));
    // Three calls, each refused with error 5, access denied: 5 + 5 + 5.
    EXPECT_EQ(run.exitCode, 15) << name << ": " << run.err;
  }
  // These four come from the test's own runs and were not in the first listing, so they have to go
  // before the two are compared.
  fs::remove(dir / "prog.com");
  fs::remove(dir / "stdin.txt");
  fs::remove(dir / "stdout.txt");
  fs::remove(dir / "stderr.txt");
  EXPECT_EQ(Listing(dir.path), before);
  // The listing shows only names and sizes; this also catches a victim overwritten with text of
  // the same length.
  EXPECT_EQ(ReadAll(dir / "victim"), "keep me");
}

TEST(MorvekRun, FilesGrowOnlyAsFarAsTheQuota) {
  TempDir dir;
  // Each write's result: AX in hex, or E and the error code. Three writes of
  // 1000 bytes fit 2500 bytes, the third in part; then none; writing over
  // what is there grows nothing; growing past the quota, by CX = 0 or by a
  // write past the end, fails.
  const std::string program =
      "mov dx,name\nxor cx,cx\nmov ah,0x3C\nint 0x21\nmov [h],ax\n"
      "call put\ncall put\ncall put\ncall put\n"
      "xor dx,dx\ncall seek\ncall put\n"
      "mov dx,2501\ncall seek\nxor cx,cx\ncall write\n"
      "mov cx,1\nxor dx,dx\ncall seek_far\nmov cx,1\ncall write\n"
      "mov ax,0x4C00\nint 0x21\n"
      "seek: xor cx,cx\nseek_far: mov ax,0x4200\nmov bx,[h]\nint 0x21\nret\n"
      "put: mov cx,1000\nwrite: mov ah,0x40\nmov bx,[h]\nmov dx,0x100\nint 0x21\njnc shown\n"
      "mov dl,'E'\nmov ah,2\npush ax\nint 0x21\npop ax\nmov ah,0\nshown: mov cx,4\n"
      "digit: rol ax,4\npush ax\nand al,15\nadd al,'0'\ncmp al,'9'\njbe put_digit\nadd al,7\n"
      "put_digit: mov dl,al\nmov ah,2\nint 0x21\npop ax\nloop digit\nmov dl,' '\nmov ah,2\nint 0x21\nret\n"
      "name: db 'OUT.BIN',0\nh: dw 0";
  const Outcome run = MorvekRun(dir, "--max-written 2500 --dir " + Quote(dir.path.string()), Com(dir, program));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "03E8 03E8 01F4 E0005 03E8 E0005 E0005 ");
  EXPECT_EQ(fs::file_size(dir.path / "OUT.BIN"), 2500u);
  // By default the quota is 64 MiB: these writes all fit.
  const Outcome plenty = MorvekRun(dir, "--dir " + Quote(dir.path.string()), Com(dir, program));
  EXPECT_EQ(plenty.out, "03E8 03E8 03E8 03E8 03E8 0000 0001 ") << plenty.err;
}

TEST(MorvekRun, NamesAreTakenAsDosTakesThem) {
  // Creates the name and writes "hi" to it: the exit code is the error, or
  // 100 when both went through; the run folder holds a folder SUB and
  // HELLO.TXT.
  const struct {
    const char* name;
    int exitCode;
    const char* out;
    const char* created;  // the file made beside SUB and HELLO.TXT, holding "hi"
  } cases[] = {
      {"A*B.TXT", 3, "", nullptr},
      {"Q?.TXT", 3, "", nullptr},
      {"P|IPE", 3, "", nullptr},
      {"A;B", 3, "", nullptr},
      {"TWO..DOTS", 3, "", nullptr},
      {"SUB\\\\X", 3, "", nullptr},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 100, "", "ABCDEFGH"},
      {"LongName.Text", 100, "", "LongName.Tex"},
      {"HELLO.TXT\\.", 3, "", nullptr},
      {"SUB\\.", 5, "", nullptr},
      {"CON", 100, "hi", nullptr},
      {"sub\\con.txt", 100, "hi", nullptr},
      {"NUL", 100, "", nullptr},
      {"nul.txt", 100, "", nullptr},
      {"PRN", 100, "", nullptr},
      {"AUX", 100, "", nullptr},
      {"NOSUCH\\NUL", 3, "", nullptr},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path folder = dir.path / "run";
    fs::create_directories(folder / "SUB");
    WriteAll((folder / "HELLO.TXT").string(), "hello");
    const std::string program = std::string(
                                    "mov dx,name\nxor cx,cx\nmov ah,0x3C\nint 0x21\njc failed\nmov bx,ax\nmov dx,text\n"
                                    "mov cx,2\nmov ah,0x40\nint 0x21\njc failed\nmov ah,0x3E\nint 0x21\nmov al,100\n"
                                    "failed: mov ah,0x4C\nint 0x21\ntext: db 'hi'\nname: db '") +
                                c.name + "',0";
    const Outcome run = MorvekRun(dir, "--dir " + Quote(folder.string()), Com(dir, program));
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    std::string made;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "SUB" && name != "HELLO.TXT") made += name + " ";
    }
    EXPECT_EQ(made, c.created ? std::string(c.created) + " " : "") << c.name;
    if (c.created) {
      EXPECT_EQ(ReadAll((folder / c.created).string()), "hi") << c.name;
    }
    EXPECT_EQ(ReadAll((folder / "HELLO.TXT").string()), "hello") << c.name;
    EXPECT_TRUE(fs::is_empty(folder / "SUB")) << c.name;
  }
  // The devices read: CON the keyboard's line, NUL nothing. The exit code is
  // the count CON gave, and 0 more from NUL.
  TempDir dir;
  const std::string reads =
      "mov dx,con\nmov ax,0x3D00\nint 0x21\nmov bx,ax\nmov cx,20\nmov dx,buf\nmov ah,0x3F\nint 0x21\n"
      "mov si,ax\nmov dx,nul\nmov ax,0x3D00\nint 0x21\nmov bx,ax\nmov cx,20\nmov dx,buf\nmov ah,0x3F\nint 0x21\n"
      "add ax,si\nmov ah,0x4C\nint 0x21\ncon: db 'CON',0\nnul: db 'NUL',0\nbuf: times 20 db 0";
  const Outcome run = MorvekRun(dir, "--dir " + Quote(dir.path.string()), Com(dir, reads), "", "typed\n");
  EXPECT_EQ(run.exitCode, 7) << run.err;  // "typed" CR LF
}

TEST(MorvekRun, AtMostTwentyHandles) {
  TempDir dir;
  WriteAll(dir / "f", "");
  // Opens F until DOS refuses: 15 handles after the five standard ones.
  const std::string program =
      "xor bl,bl\nagain: mov dx,name\nmov ax,0x3D00\nint 0x21\njc full\ninc bl\njmp again\n"
      "full: cmp ax,4\njne bad\nmov al,bl\nmov ah,0x4C\nint 0x21\nbad: mov ax,0x4CFF\nint 0x21\nname: db 'F',0";
  const Outcome run = MorvekRun(dir, "--dir " + Quote(dir.path.string()), Com(dir, program));
  // The program counts its successful opens in BL and accepts only error 4, too many open files,
  // as the end. 15 and the 5 standard handles make the 20.
  EXPECT_EQ(run.exitCode, 15) << run.err;
}

TEST(MorvekRun, TheScreen) {
  TempDir dir;
  // Written straight into B800:0000, with no teletype output: printed at the end.
  const std::string direct =
      "mov ax,0xB800\nmov es,ax\nmov di,160*2+4\nmov si,text\nmov ah,0x1F\nagain: lodsb\nor al,al\njz done\nstosw\n"
      "jmp again\ndone: mov ax,0x4C00\nint 0x21\ntext: db 'direct',0xC4,0xB3,0";
  // A row is 160 bytes and a cell 2, so offset 160*2+4 is row 2, column 2 counted from 0: two
  // empty lines and two blanks before the text. The attribute 1Fh does not show in the output, and
  // C4h and B3h come out as the line characters of the PC's character set.
  Outcome run = MorvekRun(dir, "", Com(dir, direct));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "\n\n  direct─│\n");
  // With teletype output the screen shows only with --screen, after it;
  // the BIOS's cursor, write and scroll services move the text there.
  const std::string bios =
      "mov ah,0x0E\nmov al,'T'\nint 0x10\nmov ah,2\nxor bh,bh\nmov dx,0x0105\nint 0x10\nmov ax,0x0958\n"
      "mov bx,0x0007\nmov cx,3\nint 0x10\nmov ah,3\nint 0x10\nmov al,dl\nadd al,'0'\nmov ah,0x0E\nint 0x10\n"
      "mov ax,0x1301\nmov bx,0x0007\nmov cx,2\nmov dx,0x0300\nmov bp,str\nint 0x10\nmov ax,0x0601\nmov bh,7\n"
      "xor cx,cx\nmov dx,0x184F\nint 0x10\nret\nstr: db 'ok'";
  run = MorvekRun(dir, "--screen", Com(dir, bios));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // "T5" is the teletype's own output. On the screen three X stand from row 1, column 5; AH=09
  // leaves the cursor there, so the 5 read back by AH=03 overwrites the first X. "ok" is on row 3.
  // Scrolling up by one drops row 0 with the T and moves the others to rows 0 and 2.
  EXPECT_EQ(run.out, "T5     5XX\n\nok\n") << "the teletype's output, then the screen scrolled up by one";
}

// "  1000:0105  AX=... SS=1000  NV UP EI PL NZ NA PO NC\n": the place, the
// registers and DEBUG's flags.
bool IsRegisterLine(const std::string& line) {
  // Checks the length as it goes, so a line that is too short gives false instead of a read past
  // its end.
  const auto hex = [&](size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i) {
      if (i >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    return true;
  };
  // The order matters: each hex() that succeeds proves the line long enough for the test after it.
  // Without hex(7, 4) first, compare(11, ...) would throw on a line shorter than 11 characters.
  if (line.compare(0, 2, "  ") != 0 || !hex(2, 4) || line[6] != ':' || !hex(7, 4) || line.compare(11, 5, "  AX=") != 0) {
    return false;
  }
  const size_t flags = line.find(" SS=");
  // Counted from " SS=": 4 characters, 4 digits, 2 blanks, then 8 flags of 3 characters each, the
  // last one's third being the newline. The exact length also rejects anything printed after the
  // register line.
  if (flags == std::string::npos || !hex(flags + 4, 4) || line.size() != flags + 8 + 2 + 8 * 3) return false;
  static const char* const kPairs[8][2] = {{"NV", "OV"}, {"UP", "DN"}, {"EI", "DI"}, {"PL", "NG"},
                                           {"NZ", "ZR"}, {"NA", "AC"}, {"PO", "PE"}, {"NC", "CY"}};
  for (int i = 0; i < 8; ++i) {
    // Flag i starts at 10 + 3i from " SS=", so the first is at 10 and the last at 31, with the
    // newline at 33.
    const std::string pair = line.substr(flags + 10 + i * 3, 2);
    if (pair != kPairs[i][0] && pair != kPairs[i][1]) return false;
  }
  return line.back() == '\n';
}

struct StopCase {
  const char* what;
  std::string source;
  const char* options;
  const char* input;
  // The first line of standard error without the program's path and ": stopped: ", which the test
  // puts in front.
  const char* reason;
};

TEST(MorvekRun, EveryStopExitsWith125AndSaysWhy) {
  const StopCase cases[] = {
      {"an invalid instruction", "nop\ndb 0x0F,0xFF", "", "", "invalid instruction at 0101: 0F FF"},
      {"the step limit", "here: jmp here", "--steps 500", "", "stopped after 500 instructions"},
      {"a service that is not provided", "mov ah,0x71\nint 0x21", "", "", "interrupt 21h AH=71h is not provided"},
      {"INT 13h without a boot image", "mov ah,2\nint 0x13", "", "", "interrupt 13h AH=02h is not provided"},
      {"HLT with interrupts off", "cli\nhlt", "", "", "HLT with interrupts off at 0101"},
      {"HLT with every device masked", "mov al,0xFF\nout 0x21,al\nhlt", "", "", "HLT at 0104"},
      {"a division overflow", "xor cx,cx\ndiv cx", "", "", "division overflow at 0102"},
      {"a breakpoint", "nop\nint3", "", "", "breakpoint at 0101"},
      {"no input left", "mov ah,1\nint 0x21\nint 0x21", "", "a", "interrupt 21h AH=01h reads input and none is left"},
      {"a video mode past the VGA's", "mov ax,0x006A\nint 0x10", "", "", "video mode 6Ah is not provided (00-07, 0D, 0E, 12 and 13 are)"},
      {"memory outside 1 MiB", "mov ax,0xFFFF\nmov ds,ax\nmov [0x20],al", "", "",
       "write outside memory at 0105 (address 100010)"},
      {"a service reached through a hooked vector names the INT that called it",
       "xor ax,ax\nmov es,ax\nmov word [es:0x84],mine\nmov [es:0x86],cs\nmov ah,0x71\nint 0x21\n"
       "mine: jmp 0xF000:0x1021",
       "", "", "interrupt 21h AH=71h is not provided"},
      {"a write over the machine's entry points",
       "mov ax,0xF000\nmov es,ax\nmov word [es:0x1021],0xFEEB\njmp 0xF000:0x1021", "--steps 1000", "",
       "write to the machine's own code at F000:1021"},
      {"the time limit, for code that rewrites itself without end",
       "again: inc byte [patch+1]\npatch: mov al,0\njmp again", "--steps 0 --time-limit 1", "",
       "time limit of 1 second reached"},
  };
  TempDir dir;
  for (const StopCase& c : cases) {
    const std::string program = Com(dir, c.source);
    const Outcome run = MorvekRun(dir, c.options, program, "", c.input);
    EXPECT_EQ(run.exitCode, 125) << c.what;
    const size_t end = run.err.find('\n');
    EXPECT_EQ(run.err.substr(0, end), program + ": stopped: " + c.reason) << c.what;
    // Then the place and the registers on a line of their own.
    EXPECT_TRUE(IsRegisterLine(run.err.substr(end + 1))) << c.what << ": " << run.err;
  }
}

// A 1.44 MB floppy image: the boot sector, then `second` in sector 2.
std::string FloppyImage(const TempDir& dir, const std::string& boot, const std::string& second) {
  std::string error;
  // `second` starts 512 bytes after 7C00h, so its labels count from 7E00h, the address the first
  // boot program reads it to. Boot code longer than 510 bytes makes the first `times` count
  // negative, and nasm refuses it.
  const ByteList image = ReferenceAssembleProgram(
      "org 0x7C00\n" + boot + "\ntimes 510-($-$$) db 0\ndw 0xAA55\n" + second + "\ntimes 1474560-($-$$) db 0", 16,
      &error);
  // 80 tracks x 2 sides x 18 sectors x 512 bytes = 1474560.
  EXPECT_EQ(image.size(), 1474560u) << error;
  const std::string name = dir / "floppy.img";
  WriteAll(name, std::string(image.begin(), image.end()));
  return name;
}

TEST(MorvekRun, BootsAFloppyImage) {
  TempDir dir;
  // Prints its drive number and a message with INT 10h AH=0E, reads sector 2
  // to 0000:7E00 with INT 13h AH=02 and prints what it holds.
  const std::string boot =
      "xor ax,ax\nmov ds,ax\nmov es,ax\nmov al,dl\nadd al,'0'\nmov ah,0x0E\nint 0x10\nmov si,hello\ncall print\n"
      "mov ax,0x0201\nmov cx,0x0002\nxor dh,dh\nmov bx,0x7E00\nint 0x13\njc failed\nmov si,0x7E00\ncall print\n"
      "cli\nhlt\nfailed: mov si,oops\ncall print\ncli\nhlt\n"
      "print: lodsb\nor al,al\njz .done\nmov ah,0x0E\nint 0x10\njmp print\n.done: ret\n"
      "hello: db ' booted, ',0\noops: db 'no read',0";
  const std::string image = FloppyImage(dir, boot, "db 'from sector 2',13,10,0");
  const Outcome run = MorvekRun(dir, "--boot", image);
  EXPECT_EQ(run.out, "0 booted, from sector 2\r\n");
  EXPECT_EQ(run.exitCode, 125);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), image + ": stopped: HLT with interrupts off at 0000:7C2A");

  // The geometry (AH=08, with ES:DI the diskette parameters), the extensions
  // (AH=41) and a read by block number
  // (AH=42); a write (AH=03) changes what a later read sees, not the file.
  const std::string byBlock =
      "xor ax,ax\nmov ds,ax\nmov es,ax\nmov ah,8\nint 0x13\njc bad\ncmp cx,0x4F12\njne bad\ncmp dx,0x0101\njne bad\n"
      "cmp bl,4\njne bad\nmov ax,es\ncmp ax,0xF000\njne bad\nxor ax,ax\nmov es,ax\nmov ah,0x41\nmov bx,0x55AA\nmov dl,0\nint 0x13\njc bad\ncmp bx,0xAA55\njne bad\n"
      "mov ah,0x42\nmov si,packet\nint 0x13\njc bad\nmov si,0x8000\ncall print\n"
      "mov ax,0x0301\nmov cx,0x0002\nxor dx,dx\nmov bx,changed\nint 0x13\njc bad\n"
      "mov ax,0x0201\nmov bx,0x9000\nint 0x13\njc bad\nmov si,0x9000\ncall print\ncli\nhlt\n"
      "bad: mov si,oops\ncall print\ncli\nhlt\n"
      "print: lodsb\nor al,al\njz .done\nmov ah,0x0E\nint 0x10\njmp print\n.done: ret\n"
      "packet: db 16,0\ndw 1,0x8000,0\ndq 1\noops: db 'failed',0\nchanged: db 'changed ',0";
  const std::string diskImage = FloppyImage(dir, byBlock, "db 'read by block ',0");
  const std::string asWritten = ReadAll(diskImage);
  const Outcome blocks = MorvekRun(dir, "--boot", diskImage);
  EXPECT_EQ(blocks.out, "read by block changed ");
  EXPECT_EQ(ReadAll(diskImage), asWritten);

  // Blocks past the disk's end, also where the number wraps, are not found
  // (AH = 04, carry), and block 0 (the code before the packets, which the
  // failures change in memory) stays as it was.
  const std::string outOfRange =
      "xor ax,ax\nmov ds,ax\nmov es,ax\nmov si,far_end\ncall try\nmov si,wraps\ncall try\nmov si,past\ncall try\n"
      "mov ah,0x42\nmov dl,0\nmov si,first\nint 0x13\nmov si,0x8000\nmov di,0x7C00\nmov cx,64\nrepe cmpsb\n"
      "jne changed\nmov al,'='\nmov ah,0x0E\nint 0x10\nchanged: cli\nhlt\n"
      "try: mov ah,0x43\nmov al,0\nmov dl,0\nint 0x13\nmov al,ah\npushf\nadd al,'0'\nmov ah,0x0E\nint 0x10\n"
      "popf\njnc .done\nmov ax,0x0E43\nint 0x10\n.done: ret\n"
      "far_end: db 16,0\ndw 1,0x9000,0\ndq 0x100000000\nwraps: db 16,0\ndw 2,0x9000,0\ndq 0xFFFFFFFFFFFFFFFF\n"
      "past: db 16,0\ndw 2,0x9000,0\ndq 2879\nfirst: db 16,0\ndw 1,0x8000,0\ndq 0";
  const Outcome range = MorvekRun(dir, "--boot", FloppyImage(dir, outOfRange, ""));
  EXPECT_EQ(range.out, "4C4C4C=") << range.err;

  // A boot sector alone is a hard disk's: DL = 80. HLT with interrupts on
  // waits for the clock's tick and goes on.
  const ByteList sector = ReferenceAssembleProgram(
      "org 0x7C00\nsti\nhlt\nmov al,dl\nmov ah,0x4C\nint 0x21\ntimes 510-($-$$) db 0\ndw 0xAA55", 16);
  WriteAll(dir / "sector.bin", std::string(sector.begin(), sector.end()));
  const Outcome disk = MorvekRun(dir, "--boot", dir / "sector.bin");
  EXPECT_EQ(disk.exitCode, 125);
  EXPECT_EQ(disk.err.substr(0, disk.err.find('\n')),
            dir / "sector.bin" + ": stopped: interrupt 21h AH=4Ch is not provided");  // no DOS under a boot sector

  // Without the signature nothing runs.
  WriteAll(dir / "plain.bin", std::string(512, '\x90'));
  const Outcome unsigned_ = MorvekRun(dir, "--boot", dir / "plain.bin");
  EXPECT_EQ(unsigned_.exitCode, 125);
  EXPECT_EQ(unsigned_.err, dir / "plain.bin" + ": stopped: no boot signature 55 AA at the end of the first sector\n");
}

TEST(MorvekRun, ALongLoopRunsWithTheDefaults) {
  TempDir dir;
  // 2 x 25,000,000 + 2 instructions, well inside the default limit.
  const Outcome run = MorvekRun(dir, "", Com(dir, "mov ecx,25000000\nagain: dec ecx\njnz again\nmov ax,0x4C2A\nint 0x21"));
  // 42 is 2Ah, the low byte of the AX the program ends with.
  EXPECT_EQ(run.exitCode, 42) << run.err;
  // --steps 0 is no limit, not a limit of nothing.
  const Outcome unlimited = MorvekRun(dir, "--steps 0", Com(dir, "mov cx,1000\nagain: loop again\nmov ax,0x4C2A\nint 0x21"));
  EXPECT_EQ(unlimited.exitCode, 42) << unlimited.err;
}

// Standard input from a file is read as it is: a copy of 5000 bytes of
// every value (CR, LF and 1A among them), taken 7 at a time so that reads
// cross the pieces the input arrives in, equals the file, and the count of
// bytes (the exit code, modulo 256) is the file's own.
TEST(MorvekRun, ReadsRedirectedInputAsItIs) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
  const std::string copy =
      "mov dx,name\nxor cx,cx\nmov ah,0x3C\nint 0x21\nmov bp,ax\nxor si,si\n"
      "again: xor bx,bx\nmov cx,7\nmov dx,buf\nmov ah,0x3F\nint 0x21\nor ax,ax\njz done\nadd si,ax\nmov cx,ax\n"
      "mov bx,bp\nmov ah,0x40\nint 0x21\njmp again\ndone: mov ax,si\nmov ah,0x4C\nint 0x21\n"
      "name: db 'OUT.BIN',0\nbuf: times 7 db 0";
  const Outcome run = MorvekRun(dir, "--dir " + Quote(dir.path.string()), Com(dir, copy), "", bytes);
  EXPECT_EQ(run.exitCode, 5000 & 0xFF) << run.err;
  EXPECT_EQ(ReadAll(dir / "OUT.BIN"), bytes);
}

// A flat 32-bit program, built by nasm: with --flat32 at 00400000, or by
// the first line that names its origin; a first line that names none is
// refused.
TEST(MorvekRun, RunsFlat32BitPrograms) {
  TempDir dir;
  std::string error;
  const ByteList image = ReferenceAssembleProgram(SeriesProgram(true), 32, &error);
  ASSERT_FALSE(image.empty()) << error;
  WriteAll(dir / "series.com", std::string(image.begin(), image.end()));
  const Outcome flat = MorvekRun(dir, "--flat32", dir / "series.com");
  EXPECT_EQ(flat.out, SeriesExpectedOutput());
  EXPECT_EQ(flat.exitCode, 0) << flat.err;
  std::string moved = SeriesProgram(true);
  moved.replace(moved.find("org 0x400000"), 12, "org 0x500000");
  const ByteList high = ReferenceAssembleProgram(moved, 32, &error);
  ASSERT_FALSE(high.empty()) << error;
  WriteAll(dir / "marked.com", "#!flat32 500000\n" + std::string(high.begin(), high.end()));
  const Outcome marked = MorvekRun(dir, "", dir / "marked.com");
  EXPECT_EQ(marked.out, SeriesExpectedOutput());
  EXPECT_EQ(marked.exitCode, 0) << marked.err;
  WriteAll(dir / "bad.com", "#!flat32 50000G\n" + std::string(high.begin(), high.end()));
  const Outcome bad = MorvekRun(dir, "", dir / "bad.com");
  EXPECT_EQ(bad.exitCode, 126);
  EXPECT_NE(bad.err.find("its first line #!flat32 gives no origin in hexadecimal"), std::string::npos) << bad.err;
}

TEST(MorvekRun, TracesEveryInstruction) {
  TempDir dir;
  const Outcome run = MorvekRun(dir, "--trace", Com(dir, "mov ax,0x4C07\nstc\nint 0x21"));
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(run.err,
            "1000:0100  B8074C            mov ax, 0x4C07               AX=4C07 BX=0000 CX=00FF DX=1000 SI=0100 "
            "DI=FFFE BP=091C SP=FFFE DS=1000 ES=1000 SS=1000  NV UP EI PL NZ NA PO NC\n"
            "1000:0103  F9                stc                          AX=4C07 BX=0000 CX=00FF DX=1000 SI=0100 "
            "DI=FFFE BP=091C SP=FFFE DS=1000 ES=1000 SS=1000  NV UP EI PL NZ NA PO CY\n"
            "1000:0104  CD21              int 0x21                     AX=4C07 BX=0000 CX=00FF DX=1000 SI=0100 "
            "DI=FFFE BP=091C SP=FFFE DS=1000 ES=1000 SS=1000  NV UP EI PL NZ NA PO CY\n");
}

// --clock pins the date and time the clock starts at; --mhz sets how fast
// virtual time passes with the instructions (a second of waiting here).
TEST(MorvekRun, TheClockStartsWherePinned) {
  TempDir dir;
  const std::string program = Com(dir,
                                  "mov ah,0x86\nmov cx,0x000F\nmov dx,0x4240\nint 0x15\nmov ah,0x2C\nint 0x21\n"
                                  "mov bl,dh\nadd bl,cl\nmov ah,0x2A\nint 0x21\nadd al,dl\nadd al,bl\nmov ah,0x4C\n"
                                  "int 0x21");
  const Outcome run = MorvekRun(dir, "--mhz 3 --clock '2021-06-07 08:09:10'", program);
  EXPECT_EQ(run.exitCode, 11 + 9 + 7 + 1) << run.err;  // the seconds after the wait, the minutes, the day, a Monday
}

// What ImageMagick reads in a picture: its size, and the colour at x, y.
std::string PictureSays(const std::string& path, int x, int y) {
  std::string out;
  const std::string command = "convert " + Quote(path) + " -format '%wx%h %[pixel:p{" + std::to_string(x) + "," +
                              std::to_string(y) + "}]' info: 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
    pclose(pipe);
  }
  return out;
}

// --screenshot writes the final screen as the window shows it: mode 13h
// doubled to 640 x 400, text at 640 x 400 with the VGA's font.
TEST(MorvekRun, WritesTheFinalScreenAsAPicture) {
  TempDir dir;
  const std::string picture = dir / "screen.png";
  const Outcome drawn = MorvekRun(dir, "--screenshot " + Quote(picture),
                                  Com(dir, "mov ax,0x13\nint 0x10\npush 0xA000\npop es\nmov byte [es:321],4\nret"));
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(PictureSays(picture, 2, 2), "640x400 srgb(170,0,0)");
  EXPECT_EQ(PictureSays(picture, 1, 1), "640x400 srgb(0,0,0)");
  const Outcome text = MorvekRun(dir, "--screenshot " + Quote(picture),
                                 Com(dir, "push 0xB800\npop es\nmov word [es:0],0x4FDB\nmov ah,0x4C\nint 0x21"));
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(PictureSays(picture, 4, 8), "640x400 srgb(255,255,255)");
  // A picture that cannot be written is said so, and nothing is left behind.
  const Outcome refused = MorvekRun(dir, "--screenshot " + Quote(dir / "missing/screen.png"), Com(dir, "ret"));
  EXPECT_EQ(refused.exitCode, 125);
  EXPECT_NE(refused.err.find("cannot write the screenshot"), std::string::npos) << refused.err;
}

TEST(MorvekRun, Usage) {
  TempDir dir;
  const std::string program = Com(dir, "ret");
  const struct {
    std::string options;
    int exitCode;
    const char* says;
  } cases[] = {
      {"--steps x", 2, "--steps needs a count from 0 to 18446744073709551615, not 'x'"},
      {"--steps 99999999999999999999", 2, "--steps needs a count"},
      {"--max-written -1", 2, "--max-written needs a count of bytes from 0 to 18446744073709551615, not '-1'"},
      {"--time-limit 4294967296", 2, "--time-limit needs a count of seconds from 0 to 4294967295, not '4294967296'"},
      {"--time-limit", 2, "--time-limit needs a count of seconds"},
      {"--dir ''", 2, "--dir needs a DIR"},
      {"--mhz 0", 2, "--mhz needs a count of millions from 1 to 100000, not '0'"},
      {"--clock '2024-02-30 10:00:00'", 2,
       "--clock needs a date and time as YYYY-MM-DD HH:MM:SS from 1980 to 2099, not '2024-02-30 10:00:00'"},
      {"--clock 1979-12-31T23:59:59", 2, "--clock needs a date and time"},
      {"--screenshot ''", 2, "--screenshot needs a FILE"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--dir " + Quote(dir / "missing"), 126, "cannot use"},
  };
  for (const auto& c : cases) {
    const Outcome run = MorvekRun(dir, c.options, program);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.options;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.options << ": " << run.err;
  }
  const Outcome missing = MorvekRun(dir, "", dir / "missing.com");
  EXPECT_EQ(missing.exitCode, 126);
  EXPECT_EQ(missing.err, dir / "missing.com" + ": error: cannot read " + dir / "missing.com" +
                             ": No such file or directory\n");
  // An image larger than the largest disk (512 MiB) is refused by its size.
  WriteAll(dir / "huge.img", "");
  fs::resize_file(dir / "huge.img", (uint64_t{512} << 20) + 1);
  const Outcome huge = MorvekRun(dir, "--boot", dir / "huge.img");
  EXPECT_EQ(huge.exitCode, 126);
  EXPECT_EQ(huge.err, dir / "huge.img" + ": error: cannot read " + dir / "huge.img" + ": File too large\n");
  const Outcome tooLong = MorvekRun(dir, "", program, std::string(126, 'x'));
  EXPECT_EQ(tooLong.exitCode, 2);
  const Outcome help = MorvekRun(dir, "--help", "");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* topic : {"--boot", "--dir DIR", "--screen", "--mhz N", "--clock", "--window", "--screenshot",
                            "INT 21h", "125"}) {
    EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
  }
}

}  // namespace
