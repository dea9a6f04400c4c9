#include "included_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"

namespace {

// Opens the file read-only; -1 with errno set when it cannot be.
int OpenReadOnly(const std::string& name) {
  char path[PATH_MAX];
  if (ResolveHostPath(name.c_str(), path, sizeof path) < 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

int32_t ReadIncludedFile(const std::string& name, std::unique_ptr<char[]>& text, uint32_t& size,
                         FileIdentity& identity) {
  const int fd = OpenReadOnly(name);
  if (fd < 0) return errno;
  struct stat info {};
  int32_t failed = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : !S_ISREG(info.st_mode) ? EINVAL : 0;
  if (failed == 0 && static_cast<uint64_t>(info.st_size) >= UINT32_MAX) failed = EFBIG;
  size_t used = 0;
  if (failed == 0) {
    const size_t expected = static_cast<size_t>(info.st_size);
    text.reset(new char[expected + 1]);
    // The size stat gave is all that is read: a file that grows meanwhile
    // is cut there.
    while (used < expected) {
      const ssize_t n = read(fd, text.get() + used, expected - used);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = errno;
      if (n <= 0) break;
      used += static_cast<size_t>(n);
    }
    identity = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  }
  close(fd);
  size = static_cast<uint32_t>(used);
  return failed;
}

FileIdentity IdentityOf(const std::string& name) {
  char path[PATH_MAX];
  struct stat info {};
  if (ResolveHostPath(name.c_str(), path, sizeof path) < 0 || stat(path, &info) != 0) return FileIdentity{0, 0};
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}
