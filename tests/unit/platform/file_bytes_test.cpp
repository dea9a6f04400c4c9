// Whole files read once: a regular file mapped (its pages given back and read
// again alike), a pipe read to its end, a folder refused, and a mapped file cut short by someone else ending the
// process with a message instead of a crash.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "file_bytes.h"
#include "platform/files.h"
#include "temp_dir.h"

namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('A' + k % 23);
  return bytes;
}

std::string Read(int fd, const char* name, int32_t* failed) {
  FileBytes bytes;
  *failed = ReadFileBytes(fd, name, bytes);
  const std::string read(bytes.Data == nullptr ? "" : bytes.Data, bytes.Size);
  // Pages given back are read again, the same bytes.
  bytes.GiveBackPages();
  EXPECT_EQ(std::string(bytes.Data == nullptr ? "" : bytes.Data, bytes.Size), read) << name;
  return read;
}

TEST(FileBytes, ReadsRegularFilesOfAnySizeWhole) {
  TempDir dir;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{300001}}) {
    const std::string name = dir / "source.asm";
    WriteAll(name, Pattern(size));
    const int fd = open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int32_t failed = -1;
    EXPECT_EQ(Read(fd, "source.asm", &failed), Pattern(size)) << size;
    EXPECT_EQ(failed, 0);
    close(fd);
  }
}

TEST(FileBytes, ReadsAPipeToItsEndAndRefusesAFolder) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string sent = Pattern(200000);  // more than a pipe holds at once
  std::thread writer([&] {
    for (size_t at = 0; at < sent.size();) at += static_cast<size_t>(write(ends[1], sent.data() + at, sent.size() - at));
    close(ends[1]);
  });
  int32_t failed = -1;
  EXPECT_EQ(Read(ends[0], "pipe", &failed), sent);
  EXPECT_EQ(failed, 0);
  writer.join();
  close(ends[0]);

  TempDir dir;
  const int folder = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Read(folder, "folder", &failed), "");
  EXPECT_EQ(failed, EISDIR);
  close(folder);
}

TEST(FileBytesDeathTest, AMappedFileCutShortEndsTheProcessWithItsName) {
  TempDir dir;
  const std::string name = dir / "source.asm";
  WriteAll(name, Pattern(65536));
  EXPECT_EXIT(
      {
        const int fd = open(name.c_str(), O_RDONLY);
        FileBytes bytes;
        if (fd < 0 || ReadFileBytes(fd, "source.asm", bytes) != 0) _exit(2);
        if (truncate(name.c_str(), 0) != 0) _exit(3);
        const volatile char* lost = bytes.Data + 60000;
        if (*lost != 0) _exit(4);
        _exit(5);
      },
      testing::ExitedWithCode(1), "error: source.asm changed while it was read");
}

}  // namespace
