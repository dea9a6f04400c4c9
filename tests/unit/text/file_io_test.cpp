// The file routines on real files in a temp folder, through Windows-style names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostile_paths.h"
#include "temp_dir.h"
#include "text/text.h"

namespace {

// Binary mode keeps CR LF pairs as they are, so byte-exact comparisons hold. A file that can't be
// opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the bytes are flushed and the file closed by the end of the
// statement, before the routine under test opens it. Old content is replaced.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs each test inside its own temp folder, as the programs run in theirs.
class FileIo : public ::testing::Test {
 protected:
  TempDir dir;
  // Taken while the fixture is constructed, before SetUp changes folder. TearDown goes back here
  // before the destructor of dir removes the temp folder, so the process is never left in a
  // deleted one.
  std::filesystem::path previous = std::filesystem::current_path();
  void SetUp() override { std::filesystem::current_path(dir.path); }
  void TearDown() override { std::filesystem::current_path(previous); }
};

TEST_F(FileIo, CaseInsensitiveLookupFindsTheSameFolder) {
  std::filesystem::create_directory("compiler");
  Spit("compiler/TheFile.asm", "NOP\r\n");
  char buf[32] = {};
  // 99 can't come from a five-byte file, so the check shows that the call stored its count.
  uint32_t got = 99;
  ReadFileBytes(buf, "Compiler\\TheFile.asm", &got, sizeof buf);
  EXPECT_EQ(got, 5u);
  EXPECT_STREQ(buf, "NOP\r\n");
  EXPECT_EQ(FileExists("COMPILER\\thefile.ASM"), 1);
  EXPECT_EQ(FileExists("compiler"), 1);  // folders count
  EXPECT_EQ(FileExists("compiler\\Missing.asm"), 0);
}

TEST_F(FileIo, ReadOfMissingFileCreatesItEmptyWhenFolderExists) {
  std::filesystem::create_directory("compiler");
  char buf[8] = {};
  uint32_t got = 99;
  ReadFileBytes(buf, "Compiler\\OpCode.mvk", &got, sizeof buf);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(std::filesystem::exists("compiler/OpCode.mvk"));  // name kept as given, folder found
  EXPECT_EQ(std::filesystem::file_size("compiler/OpCode.mvk"), 0u);

  ReadFileBytes(buf, "nofolder\\x.txt", &got, sizeof buf);
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(std::filesystem::exists("nofolder"));
}

TEST_F(FileIo, ReadStopsAtMaxAndFoldersReadNothing) {
  Spit("big.bin", std::string(100, '\x01'));
  char buf[64] = {};
  uint32_t got = 0;
  // Ten of the 100 bytes are asked for; buf[10] staying zero shows that nothing lands behind the
  // limit.
  ReadFileBytes(buf, "big.bin", &got, 10);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buf[10], '\0');
  std::filesystem::create_directory("folder");
  ReadFileBytes(buf, "folder", &got, 10);
  EXPECT_EQ(got, 0u);
}

// Only regular files are read, and nothing waits: a FIFO without a writer
// reads as nothing, as a folder and a device do. The existing-file read
// creates nothing and says why it read nothing.
TEST_F(FileIo, OnlyRegularFilesAreReadAndNothingWaits) {
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct Case {
    const char* name;
    int32_t failed;
  };
  const Case cases[] = {{"missing.asm", ENOENT}, {"folder", EISDIR}, {"pipe", ENODEV}, {"/dev/zero", ENODEV}};
  for (const Case& c : cases) {
    const auto reads = [&c] {
      char buf[16] = {};
      uint32_t got = 99;
      if (ReadExistingFile(buf, c.name, &got, sizeof buf) != c.failed || got != 0) _exit(1);
      if (c.failed == ENOENT && FileExists(c.name)) _exit(2);
      ReadFileBytes(buf, c.name, &got, sizeof buf);
      if (got != 0) _exit(3);
    };
    EXPECT_TRUE(ReturnsInAChildWithin(reads, 10)) << c.name;
  }
}

TEST_F(FileIo, WriteNeverTruncates) {
  Spit("out.com", "ABCDEFGH");
  uint32_t put = 0;
  // Two bytes go over the start of eight: "xy" replaces "AB" and "CDEFGH" stays.
  WriteFileBytes("xy", "OUT.COM", &put, 2);  // an existing name found case-insensitively
  EXPECT_EQ(put, 2u);
  EXPECT_EQ(Slurp("out.com"), "xyCDEFGH");
  WriteFileBytes("new", "sub\\New.com", &put, 3);  // folder missing: nothing written
  EXPECT_EQ(put, 0u);
  WriteFileBytes("new", "New.com", &put, 3);
  EXPECT_EQ(Slurp("New.com"), "new");
}

TEST_F(FileIo, AmbiguousCaseMatchIsNotGuessed) {
  // Needs a file system that tells case apart, since both names must exist side by side. "A.Txt"
  // equals neither exactly and matches both without case.
  Spit("a.TXT", "1");
  Spit("a.txt", "2");
  EXPECT_EQ(FileExists("A.Txt"), 0);
  char buf[4] = {};
  uint32_t got = 0;
  ReadFileBytes(buf, "a.txt", &got, 4);  // the exact match wins
  EXPECT_STREQ(buf, "2");
}

}  // namespace
