// morvek-asm on hostile files: outputs that are devices, FIFOs, links or
// neighbours of another case, writes that fail half-way, sources that are
// pipes, and failing lines of any length and bytes. An existing file is never
// unlinked, truncated or left half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "file_bytes.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode;
  std::string err;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs `before` (shell commands: limits, a writer) and then morvek-asm with
// the arguments, in the folder.
Outcome Asm(const TempDir& dir, const std::string& args, const std::string& before = "") {
  const std::string err = dir / "stderr.txt";
  const std::string command = "cd " + Quote(dir.path.string()) + " && " + before + Quote(std::string(MORVEK_BUILD_DIR) + "/morvek-asm") +
                              " " + args + " 2>" + Quote(err);
  const int status = std::system(command.c_str());
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(err)};
  fs::remove(err);
  return outcome;
}

// Every entry of the folder but the test's own files: what a run left behind.
std::string Entries(const TempDir& dir) {
  std::string names;
  for (const auto& entry : fs::directory_iterator(dir.path)) names += entry.path().filename().string() + " ";
  return names;
}

bool IsCharacterDevice(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

struct OutputCase {
  const char* what;
  std::function<bool(const TempDir&)> make;  // false: cannot be made here (not root)
  const char* output;                        // the -o argument, in the folder
  int exitCode;
  const char* reason;  // part of the message on failure
  std::function<void(const TempDir&)> check;
};

TEST(FileSafety, OutputsAreRegularFilesReplacedWholeNeverUnlinked) {
  const OutputCase kCases[] = {
      {"an existing regular file is replaced, its mode kept",
       [](const TempDir& d) {
         WriteAll(d / "out.com", "OLD CONTENT");
         return chmod((d / "out.com").c_str(), 0640) == 0;
       },
       "out.com", 0, "",
       [](const TempDir& d) {
         EXPECT_EQ(ReadAll(d / "out.com"), "\xC3");
         EXPECT_EQ(fs::status(d / "out.com").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
      {"a symlink is followed and kept",
       [](const TempDir& d) {
         WriteAll(d / "target.com", "OLD");
         return symlink("target.com", (d / "link.com").c_str()) == 0;
       },
       "link.com", 0, "",
       [](const TempDir& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.com"));
         EXPECT_EQ(ReadAll(d / "target.com"), "\xC3");
       }},
      {"a name beside another case creates its own file",
       [](const TempDir& d) {
         WriteAll(d / "PROG.COM", "UPPER");
         return true;
       },
       "prog.com", 0, "",
       [](const TempDir& d) {
         EXPECT_EQ(ReadAll(d / "PROG.COM"), "UPPER");
         EXPECT_EQ(ReadAll(d / "prog.com"), "\xC3");
       }},
      {"a character device is refused and stays a device",
       [](const TempDir& d) { return mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "null", 1, "cannot write null: not a regular file",
       [](const TempDir& d) { EXPECT_TRUE(IsCharacterDevice(d / "null")); }},
      {"a link to a device is refused, the link kept",
       [](const TempDir& d) { return symlink("/dev/null", (d / "devlink.com").c_str()) == 0; },
       "devlink.com", 1, "cannot write devlink.com: not a regular file",
       [](const TempDir& d) { EXPECT_TRUE(fs::is_symlink(d / "devlink.com")); }},
      {"a FIFO is refused at once, without waiting for a reader, and stays a FIFO",
       [](const TempDir& d) { return mkfifo((d / "pipe").c_str(), 0600) == 0; },
       "pipe", 1, "cannot write pipe: not a regular file",
       [](const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d / "pipe")); }},
      {"a folder is refused",
       [](const TempDir& d) { return fs::create_directory(d.path / "dir.com"); },
       "dir.com", 1, "cannot write dir.com: Is a directory",
       [](const TempDir& d) { EXPECT_TRUE(fs::is_directory(d.path / "dir.com")); }},
  };
  for (const OutputCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteAll(dir / "ok.asm", "RET\n");
    if (!c.make(dir)) {
      std::printf("skipped (needs root to make a device node): %s\n", c.what);
      continue;
    }
    const Outcome run = Asm(dir, std::string("-o ") + c.output + " ok.asm");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    c.check(dir);
    // No temporary file is left behind.
    EXPECT_EQ(Entries(dir).find(".com."), std::string::npos) << Entries(dir);
  }
}

// A write that cannot finish (a file-size limit of 4 KiB against a 40 KiB
// image) keeps the old output as it was, leaves nothing half-written and says
// why, whether the limit's signal is ignored or not.
TEST(FileSafety, FailedWriteKeepsTheOldOutput) {
  for (const char* signal : {"trap '' XFSZ; ", ""}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    std::string big;
    for (int i = 0; i < 10; ++i) big += "DB 1000 DUP (1)\n";
    WriteAll(dir / "big.asm", big);
    WriteAll(dir / "big.com", "OLD OUTPUT");
    const Outcome run = Asm(dir, "big.asm", std::string("ulimit -f 4; ") + signal);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "big.asm: error: cannot write big.com: File too large\n");
    EXPECT_EQ(ReadAll(dir / "big.com"), "OLD OUTPUT");
    EXPECT_EQ(Entries(dir).find(".big.com."), std::string::npos) << Entries(dir);
  }
}

TEST(FileSafety, SourcesArePipesOrStandardInputAndAreNeverCreated) {
  TempDir dir;
  // Standard input as "-", /dev/stdin, and a FIFO with a writer behind it.
  const struct {
    const char* args;
    const char* before;
  } kPipes[] = {
      {"-o x.com -", "printf 'RET\\n' | "},
      {"-o x.com /dev/stdin", "printf 'RET\\n' | "},
      {"-o x.com fifo.asm", "mkfifo fifo.asm && (printf 'RET\\n' > fifo.asm &) && "},
  };
  for (const auto& c : kPipes) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "x.com");
    const Outcome run = Asm(dir, c.args, c.before);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(dir / "x.com"), "\xC3");
  }
  // The line of a fault read from a pipe is shown as written.
  const Outcome bad = Asm(dir, "-o x.com -", "printf 'NOP\\nBOGUS 1\\n' | ");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "-:2: error: unknown instruction 'BOGUS'\n    BOGUS 1\n");
  EXPECT_EQ(ReadAll(dir / "x.com"), "\xC3");

  const Outcome noOutput = Asm(dir, "-", "printf 'RET\\n' | ");
  EXPECT_EQ(noOutput.exitCode, 2);
  EXPECT_EQ(noOutput.err, "morvek-asm: error: a source read from standard input needs -o FILE\n");

  const Outcome missing = Asm(dir, "missing.asm");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "missing.asm: error: cannot read missing.asm: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "missing.asm"));
}

// A failing line is quoted in its first 200 characters, then "…", however
// long it is; a byte that is neither printable ASCII nor a tab shows as \xNN,
// in the line and in the reason.
TEST(FileSafety, FailingLinesAreQuotedCutAndEscaped) {
  const std::string tooLong = "DB " + std::string(1 << 19, '1');
  const std::string within = "MOV AX,BL ;" + std::string(289, 'x');
  const std::string fits = "MOV AX,BL ;" + std::string(189, 'x');
  const struct {
    const char* what;
    std::string source;
    int line;
    std::string reason;
    std::string echo;
  } kCases[] = {
      {"half a megabyte, over the line limit", tooLong + "\n", 1, "line longer than 65,535 characters",
       tooLong.substr(0, 200) + "\u2026"},
      {"300 characters within the limit", within + "\r\n", 1, "mismatch in operand sizes",
       within.substr(0, 200) + "\u2026"},
      {"200 characters exactly, whole", fits + "\n", 1, "mismatch in operand sizes", fits},
      {"a macro's line as expanded", "M MACRO\n " + within + "\nENDM\nM\n", 2, "mismatch in operand sizes",
       " " + within.substr(0, 199) + "\u2026"},
      {"control bytes, DEL and a code page's letters", "\tMOV AX,BL ; \x1B[2J\x7F caf\x82 \xC3\xA9\n", 1,
       "mismatch in operand sizes", "\tMOV AX,BL ; \\x1B[2J\\x7F caf\\x82 \\xC3\\xA9"},
      {"a NUL", std::string("DB 1\0,2\n", 8), 1, "NUL character in the line", "DB 1\\x00,2"},
      {"a code page's letter in the reason too", "X\x82 1\n", 1, "unknown instruction 'X\\x82'", "X\\x82 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteAll(dir / "bad.asm", c.source);
    const Outcome run = Asm(dir, "bad.asm");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n', run.err.find('\n') + 1) + 1),
              "bad.asm:" + std::to_string(c.line) + ": error: " + c.reason + "\n    " + c.echo + "\n");
  }
}

}  // namespace
