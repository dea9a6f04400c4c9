// File handles over POSIX descriptors. A handle is the descriptor plus one, so
// 0 is never a valid handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"

// Sets errno when the name names no host path.
static bool Resolve(const char* name, char* path) {
  if (name == nullptr || name[0] == '\0') {
    errno = ENOENT;
    return false;
  }
  if (ResolveHostPath(name, path, PATH_MAX) < 0) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

// The errno that refuses what is no regular file.
static int NotRegular(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENODEV; }

int OpenRegularFile(const char* path, int flags) {
  // What stat shows to be no regular file is never opened: opening a device
  // may act on it.
  struct stat info;
  if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = NotRegular(info.st_mode);
    return -1;
  }
  // The open does not wait, so a FIFO that takes the name meanwhile is
  // refused below instead of holding the caller up.
  const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int failed = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : NotRegular(info.st_mode);
  if (failed == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failed = errno;
  if (failed == 0) return fd;
  close(fd);
  errno = failed;
  return -1;
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD /*share*/, DWORD disposition) {
  char path[PATH_MAX];
  if (!Resolve(name, path)) return INVALID_HANDLE_VALUE;
  int flags = 0;
  const bool reads = access & GENERIC_READ;
  const bool writes = access & GENERIC_WRITE;
  if (reads && writes) flags |= O_RDWR;
  else if (writes) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    default: return INVALID_HANDLE_VALUE;
  }
  const int fd = OpenRegularFile(path, flags);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return static_cast<HANDLE>(fd) + 1;
}

// Handle 1 gives descriptor 0; the range check keeps the cast to int from overflowing.
static int Descriptor(HANDLE file) {
  if (file == 0 || file == INVALID_HANDLE_VALUE || file > static_cast<HANDLE>(INT_MAX)) return -1;
  return static_cast<int>(file - 1);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got) {
  if (got) *got = 0;
  const int fd = Descriptor(file);
  if (fd < 0) return 0;
  DWORD total = 0;
  while (total < size) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    // An error fails the call only when nothing was read; after some bytes it ends the loop like
    // end of file. With 60 bytes left and 100 asked, *got is 60 and the result 1.
    if (n < 0 && total == 0) return 0;
    if (n <= 0) break;
    total += static_cast<DWORD>(n);
  }
  if (got) *got = total;
  return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* put) {
  if (put) *put = 0;
  const int fd = Descriptor(file);
  if (fd < 0) return 0;
  DWORD total = 0;
  while (total < size) {
    const ssize_t n = write(fd, static_cast<const char*>(buffer) + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<DWORD>(n);
  }
  if (put) *put = total;
  // A partial write returns 0, yet *put still tells how much went out.
  return total == size ? 1 : 0;
}

BOOL CloseHandle(HANDLE file) {
  const int fd = Descriptor(file);
  return fd >= 0 && close(fd) == 0 ? 1 : 0;
}

BOOL DeleteFileA(const char* name) {
  char path[PATH_MAX];
  if (!Resolve(name, path)) return 0;
  return unlink(path) == 0 ? 1 : 0;
}

static bool StatName(const char* name, struct stat* info) {
  char path[PATH_MAX];
  return Resolve(name, path) && stat(path, info) == 0;
}

BOOL PathExists(const char* name) {
  struct stat info;
  return StatName(name, &info) ? 1 : 0;
}

BOOL RegularFileExists(const char* name) {
  struct stat info;
  return StatName(name, &info) && S_ISREG(info.st_mode) ? 1 : 0;
}
