// morvek-run on programs that manage files and folders through DOS: rename,
// folders made, entered, listed, left and removed, the current folder,
// attributes, handles duplicated to send output to a file, new and
// temporary files, a handle's date and device answers; and in all of them
// names that would leave the run folder or follow a link, which change
// nothing outside it.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "morvek_run_process.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Outcome = RunOutcome;

// The run folder and the program's path are given apart, so a program may lie outside the folder
// it works in; the test below relies on that.
Outcome MorvekRun(const TempDir& dir, const fs::path& folder, const std::string& program) {
  return RunMorvekRun(dir, "--dir " + Quoted(folder.string()) + " " + Quoted(program));
}

// A program whose `show` prints the last call's result: "ok" when carry is
// clear, else AX in hexadecimal; then a blank. `call21 AH` runs INT 21h and
// shows it; `say LABEL` prints a '$' string, `sayz LABEL` a zero-ended one
// and a blank.
std::string Program(const std::string& body, const std::string& data) {
  // The body runs first and falls through into AX=4C00h, so the routines and data after it are
  // reached only by CALL, jump or label. `show` saves AX, CX, DX and the flags, which lets a body
  // write `mov bx,ax` right after `call21 0x3C` and still get the handle. The digits come from
  // four turns of ROL AX,4, highest first: AX=0050h prints 0, 0, 5, 0. A body that wants a value
  // printed, not a result, loads AX and sets carry with STC before `call show`.
  return "org 0x100\n"
         "%macro call21 1\nmov ah,%1\nint 0x21\ncall show\n%endmacro\n"
         "%macro say 1\npush dx\nmov dx,%1\nmov ah,9\nint 0x21\npop dx\n%endmacro\n"
         "%macro sayz 1\npush si\nmov si,%1\ncall zero\npop si\n%endmacro\n" +
         body +
         "mov ax,0x4C00\nint 0x21\n"
         "show: pushf\npush ax\npush cx\npush dx\njc failed\nsay okText\njmp shown\n"
         "failed: mov cx,4\ndigit: rol ax,4\nmov dl,al\nand dl,15\nadd dl,'0'\ncmp dl,'9'\njbe put\nadd dl,7\n"
         "put: push ax\nmov ah,2\nint 0x21\npop ax\nloop digit\n"
         "shown: mov dl,' '\nmov ah,2\nint 0x21\npop dx\npop cx\npop ax\npopf\nret\n"
         "zero: lodsb\nor al,al\njz zeroEnd\nmov dl,al\nmov ah,2\nint 0x21\njmp zero\n"
         "zeroEnd: mov dl,' '\nmov ah,2\nint 0x21\nret\n"
         "okText: db 'ok$'\n" +
         data;
}

// The folder tree under `root` (names and sizes), to see that nothing
// outside the run folder changed.
std::string Tree(const fs::path& root) {
  // The entries are not sorted, so two results are comparable only as walks of the same folder,
  // before and after a run.
  std::string names;
  // The iterator's default options do not descend into links to folders, so a link counts as one
  // entry and its target is not walked.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The link test comes first because is_regular_file() follows links: a link to a file would
    // otherwise be listed as a file with its target's size. A 4-byte file gives its path and " 4".
    names += entry.path().string() + (entry.is_symlink() ? " link" : entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : " folder") + "\n";
  }
  return names;
}

// One program and what it must print; the last two fields matter only to a case that checks a
// file's bytes.
struct FolderCase {
  const char* what;
  // Assembly text placed before the exit call; each line needs its own newline, as the pieces are
  // simply joined.
  std::string body;
  // Labels and bytes placed after the routines, where execution does not fall into them.
  std::string data;
  // The whole of standard output, compared exactly, so the blank that `show` and `sayz` print
  // after each item counts too.
  const char* out;
  const char* file = nullptr;  // a file the program leaves in the run folder, and what it holds
  // Must be set whenever `file` is, since it is then compared with the file's bytes.
  const char* content = nullptr;
};

// Every case gets a fresh tree with the run folder and a folder named outside side by side, and a
// link in the first leading to the second. A name can thus try to get out in two ways, through
// `..` or through LINK.
TEST(DosFolders, ProgramsManageFilesAndFoldersInTheRunFolder) {
  // The expected text follows the calls in order. In the folder case, AH=47h at the root gives an
  // empty name, so `sayz` prints its blank alone and two blanks stand before 0005. In the
  // duplicated handle case, the "ok " of AH=46h itself already goes to the file, so OUT.TXT holds
  // "ok to file" and the screen shows just two of them before "back". In the date case, DX shifted
  // right by 9 is the year less 1980, so 20 or more means 2000 or later.
  const FolderCase cases[] = {
      {"rename: to a new name, not over another file, not a missing one, not out of the folder or into a link",
       "mov dx,a\nxor cx,cx\ncall21 0x3C\nmov bx,ax\ncall21 0x3E\nmov dx,b2\nxor cx,cx\ncall21 0x3C\nmov bx,ax\n"
       "call21 0x3E\nmov dx,a\nmov di,b\ncall21 0x56\nmov dx,a\nmov ax,0x3D00\nint 0x21\ncall show\n"
       "mov dx,b\nmov di,b2\ncall21 0x56\nmov dx,a\nmov di,b\ncall21 0x56\nmov dx,b\nmov di,up\ncall21 0x56\n"
       "mov dx,b\nmov di,intoLink\ncall21 0x56\n",
       "a: db 'A.TXT',0\nb: db 'b.txt',0\nb2: db 'C.TXT',0\nup: db '..\\ESCAPED.TXT',0\n"
       "intoLink: db 'LINK\\IN.TXT',0\n",
       "ok ok ok ok ok 0002 0005 0002 0005 0005 "},
      {"a folder made, entered, named by AH=47, written in, listed, left, and removed once empty",
       "mov dx,sub\ncall21 0x39\ncall21 0x39\nmov dx,sub\ncall21 0x3B\nxor dl,dl\nmov si,name\ncall21 0x47\n"
       "sayz name\nmov dx,file\nxor cx,cx\ncall21 0x3C\nmov bx,ax\ncall21 0x3E\nmov dx,all\nxor cx,cx\n"
       "call21 0x4E\nsayz 0x9E\nmov dx,up\ncall21 0x3B\nxor dl,dl\nmov si,name\ncall21 0x47\nsayz name\n"
       "mov dx,sub\ncall21 0x3A\nmov dx,inSub\ncall21 0x41\nmov dx,sub\ncall21 0x3A\nmov dx,sub\ncall21 0x3B\n",
       "sub: db 'SUB',0\nfile: db 'in.txt',0\nall: db '*.*',0\nup: db '..',0\ninSub: db 'sub\\IN.TXT',0\n"
       "name: times 64 db 0\n",
       "ok 0005 ok ok SUB ok ok ok IN.TXT ok ok  0005 ok ok 0003 "},
      {"folders that would leave the run folder or go through a link",
       "mov dx,up\ncall21 0x39\nmov dx,up\ncall21 0x3B\nmov dx,link\ncall21 0x3B\nmov dx,link\ncall21 0x3A\n"
       "mov dx,throughLink\ncall21 0x39\nmov dx,root\ncall21 0x3B\n",
       "up: db '..\\ESCAPE',0\nlink: db 'LINK',0\nthroughLink: db 'LINK\\NEW',0\nroot: db '\\',0\n",
       "0005 0005 0005 0005 0005 ok "},
      {"attributes: archive, read-only set and cleared, a folder's; a link refused",
       "mov dx,r\nxor cx,cx\ncall21 0x3C\nmov bx,ax\ncall21 0x3E\nmov dx,r\nmov ax,0x4300\nint 0x21\nmov ax,cx\n"
       "stc\ncall show\nmov dx,r\nmov cx,1\nmov ax,0x4301\nint 0x21\ncall show\nmov dx,r\nmov ax,0x4300\nint 0x21\n"
       "mov ax,cx\nstc\ncall show\nmov dx,r\nxor cx,cx\nmov ax,0x4301\nint 0x21\nmov dx,r\nmov ax,0x4300\n"
       "int 0x21\nmov ax,cx\nstc\ncall show\nmov dx,link\nmov ax,0x4300\nint 0x21\ncall show\n",
       "r: db 'R.TXT',0\nlink: db 'LINK',0\n",
       "ok ok 0020 ok 0021 0020 0005 "},
      {"a handle duplicated, output (AH=40h and 09h) sent to a file by AH=46 and brought back",
       "mov dx,out\nxor cx,cx\ncall21 0x3C\nmov si,ax\nmov bx,1\ncall21 0x45\nmov di,ax\nmov bx,si\nmov cx,1\n"
       "call21 0x46\nmov bx,1\nmov cx,7\nmov dx,text\nmov ah,0x40\nint 0x21\nmov bx,di\nmov cx,1\nmov ah,0x46\n"
       "int 0x21\nmov bx,di\nmov ah,0x3E\nint 0x21\nmov bx,si\nmov ah,0x3E\nint 0x21\nmov bx,1\nmov cx,4\n"
       "mov dx,back\nmov ah,0x40\nint 0x21\n",
       "out: db 'OUT.TXT',0\ntext: db 'to file'\nback: db 'back'\n",
       "ok ok back", "OUT.TXT", "ok to file"},
      {"new and temporary files: 5Bh refuses one that is there, 5Ah names one in a folder",
       "mov dx,n\nxor cx,cx\ncall21 0x5B\nmov bx,ax\ncall21 0x3E\nmov dx,n\nxor cx,cx\ncall21 0x5B\n"
       "mov dx,sub\ncall21 0x39\nmov dx,temp\nxor cx,cx\ncall21 0x5A\nmov bx,ax\ncall21 0x3E\nsayz temp\n",
       "n: db 'NEW.TXT',0\nsub: db 'T',0\ntemp: db 'T\\',0\ntimes 14 db 0\n",
       "ok ok 0050 ok ok ok T\\00000001 "},
      {"a handle's date, the drive's answers, a file at its end not ready for input",
       "mov dx,f\nxor cx,cx\ncall21 0x3C\nmov bx,ax\nmov ax,0x5700\nint 0x21\nmov ax,dx\nshr ax,9\ncmp ax,20\n"
       "jb old\nsay new\nold: mov ax,0x4406\nint 0x21\nxor ah,ah\nstc\ncall show\nmov ax,0x4408\nxor bl,bl\n"
       "int 0x21\nstc\ncall show\nmov ax,0x4408\nmov bl,1\nint 0x21\ncall show\nmov ah,0x36\nxor dl,dl\nint 0x21\n"
       "stc\ncall show\n",
       "f: db 'D.TXT',0\nnew: db 'since-2000 $'\n",
       "ok since-2000 0000 0001 000F 0040 "},
      {"the break flag, the country, the last error, the multiplex and the default INT 24h and 23h",
       "mov ax,0x3301\nmov dl,1\nint 0x21\nmov ax,0x3300\nint 0x21\nmov al,dl\nxor ah,ah\nstc\ncall show\n"
       "mov dx,country\nmov ax,0x3800\nint 0x21\ncall show\nmov ax,[country+2]\nstc\ncall show\n"
       "mov dx,missing\nmov ax,0x3D00\nint 0x21\nmov ah,0x59\nxor bx,bx\nint 0x21\nstc\ncall show\nmov ax,bx\n"
       "stc\ncall show\nmov ax,0x1600\nint 0x2F\nstc\ncall show\nmov ax,0x4300\nint 0x2F\nstc\ncall show\n"
       "xor ax,ax\nint 0x24\nstc\ncall show\nint 0x23\nsay never\n",
       "country: times 34 db 0xEE\nmissing: db 'NONE.TXT',0\nnever: db 'not ended$'\n",
       "0001 ok 0024 0002 0803 1600 4300 0003 "},
      {"file control blocks: a name parsed, records written, read back in turn and by number; names that leave",
       "%macro al 0\nxor ah,ah\nstc\ncall show\n%endmacro\n"
       "mov si,name\nmov di,fcb\nmov ax,0x2901\nint 0x21\nal\nmov dx,fcb\nmov ah,0x16\nint 0x21\nal\n"
       "mov word [fcb+14],16\nmov dx,one\nmov ah,0x1A\nint 0x21\nmov dx,fcb\nmov ah,0x15\nint 0x21\nal\n"
       "mov dx,two\nmov ah,0x1A\nint 0x21\nmov dx,fcb\nmov ah,0x15\nint 0x21\nal\nmov dx,fcb\nmov ah,0x10\n"
       "int 0x21\nal\nmov dx,fcb\nmov ah,0x0F\nint 0x21\nal\nmov ax,[fcb+16]\nstc\ncall show\n"
       "mov word [fcb+14],16\nmov dx,buf\nmov ah,0x1A\nint 0x21\nmov word [fcb+33],1\nmov word [fcb+35],0\n"
       "mov dx,fcb\nmov ah,0x21\nint 0x21\nal\nsay buf\nmov dx,fcb\nmov ah,0x14\nint 0x21\nal\nsay buf\n"
       "mov dx,fcb\nmov ah,0x14\nint 0x21\nmov dx,fcb\nmov ah,0x14\nint 0x21\nal\n"
       "mov si,wild\nmov di,other\nmov ax,0x2900\nint 0x21\nal\nmov si,drive\nmov di,other\nmov ax,0x2900\n"
       "int 0x21\nal\nmov dx,away\nmov ah,0x16\nint 0x21\nal\n",
       "name: db ' rec.dat',0\nwild: db '*.TXT',0\ndrive: db 'A:X',0\n"
       "one: db 'first record...$'\ntwo: db 'second record..$'\nbuf: times 16 db '$'\ndb '$'\n"
       "fcb: times 37 db 0\nother: times 37 db 0\naway: db 0,'..',0x5C,'OUT   TXT'\ntimes 25 db 0\n",
       // A random read sets the next record to the one it read, as DOS does.
       "0000 0000 0000 0000 0000 0000 0020 0000 second record..0000 second record..0001 0001 00FF 00FF "},
  };
  for (const FolderCase& c : cases) {
    TempDir dir;
    // A subfolder, not the temporary folder itself, so that `..` leads to a place the test owns
    // and can inspect.
    const fs::path run = dir.path / "run";
    fs::create_directory(run);
    fs::create_directory(dir.path / "outside");
    // Gives the snapshot a file whose loss, renaming or change of size would show.
    WriteAll((dir.path / "outside" / "KEEP.TXT").string(), "keep");
    // The name is in capitals, as the programs write it. An operation that followed it would land
    // in the folder watched below.
    fs::create_directory_symlink(dir.path / "outside", run / "LINK");
    std::string error;
    const ByteList image = ReferenceAssembleProgram(Program(c.body, c.data), 16, &error);
    // ASSERT stops the whole test here, later cases included, because without an image there is
    // nothing to run; the assembler's message is shown.
    ASSERT_FALSE(image.empty()) << c.what << ": " << error;
    // Written beside the run folder, not in it, so the folder starts with nothing but LINK.
    WriteAll(dir / "prog.com", std::string(image.begin(), image.end()));
    // Has to be taken after the setup and before the run, or the comparison below would prove
    // nothing.
    const std::string outside = Tree(dir.path / "outside");
    const Outcome ran = MorvekRun(dir, run, dir / "prog.com");
    EXPECT_EQ(ran.out, c.out) << c.what;
    // Holds as well for the case that ends in INT 23h and does not reach its own AX=4C00h call:
    // "not ended" would be printed if that interrupt returned.
    EXPECT_EQ(ran.exitCode, 0) << c.what << "\n" << ran.err;
    // Catches writes through the link, such as LINK\NEW or LINK\IN.TXT.
    EXPECT_EQ(Tree(dir.path / "outside"), outside) << c.what;
    // Read from the host's side, after the program has ended, so it shows what really reached the
    // disk and not what the program was told.
    if (c.file != nullptr) {
      EXPECT_EQ(ReadAll((run / c.file).string()), c.content) << c.what;
    }
    // `..\ESCAPE` and `..\ESCAPED.TXT` would land directly in the temporary folder, beside the run
    // folder, which the snapshot of the outside folder does not cover.
    EXPECT_FALSE(fs::exists(dir.path / "ESCAPE") || fs::exists(dir.path / "ESCAPED.TXT")) << c.what;
  }
}

}  // namespace
