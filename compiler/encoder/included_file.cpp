#include "included_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "operands/line_fault.h"
#include "platform/files.h"

namespace {

// The host path of `name`; false with errno set when it does not fit.
bool HostPath(const std::string& name, char (&path)[PATH_MAX]) {
  if (ResolveHostPath(name.c_str(), path, sizeof path) >= 0) return true;
  errno = ENAMETOOLONG;
  return false;
}

// EFBIG for a file larger than the text limit; 0 when it can be included.
int32_t Refused(const struct stat& info, uint32_t limit) {
  return static_cast<uint64_t>(info.st_size) > limit ? EFBIG : 0;
}

// Reads fd to its end into text, at most `limit` bytes; 0 or an errno.
int32_t ReadToEnd(int fd, size_t expected, uint32_t limit, std::unique_ptr<char[]>& text, size_t& used) {
  // One byte past the size stat gave: a file that gives no size or grows
  // meanwhile is read on.
  size_t room = expected + 1;
  text.reset(new char[room]);
  used = 0;
  for (;;) {
    if (used == room) {
      if (room > limit) return EFBIG;
      const size_t larger = std::min<size_t>(std::max<size_t>(room * 2, 4096), size_t{limit} + 1);
      std::unique_ptr<char[]> grown(new char[larger]);
      std::memcpy(grown.get(), text.get(), used);
      text.swap(grown);
      room = larger;
    }
    const ssize_t n = read(fd, text.get() + used, room - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    used += static_cast<size_t>(n);
  }
}

}  // namespace

int32_t ReadIncludedFile(const std::string& name, uint32_t limit, std::unique_ptr<char[]>& text, uint32_t& size,
                         FileIdentity& identity) {
  size = 0;
  char path[PATH_MAX];
  if (!HostPath(name, path)) return errno;
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return errno;
  struct stat info {};
  int32_t failed = fstat(fd, &info) != 0 ? errno : Refused(info, limit);
  size_t used = 0;
  if (failed == 0) failed = ReadToEnd(fd, static_cast<size_t>(info.st_size), limit, text, used);
  close(fd);
  if (failed != 0) return failed;
  identity = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  size = static_cast<uint32_t>(used);
  return 0;
}

bool IncludeMissing(int32_t error) { return error == ENOENT || error == ENOTDIR; }

std::string IncludeRefusal(const std::string& name, int32_t error, uint32_t limit) {
  const std::string quoted = "'" + name + "'";
  if (error == EISDIR) return quoted + " is a directory";
  if (error == ENODEV) return quoted + " is not a regular file";
  if (error == EFBIG) {
    char size[24];
    FormatByteCount(limit, size, sizeof size);
    return quoted + " is larger than " + size;
  }
  std::string why = std::strerror(error);
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return "cannot read " + quoted + " (" + why + ")";
}

FileIdentity IdentityOf(const std::string& name) {
  char path[PATH_MAX];
  struct stat info {};
  if (!HostPath(name, path) || stat(path, &info) != 0) return FileIdentity{0, 0};
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}
