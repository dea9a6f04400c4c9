// Writing an output as a whole. A regular file is replaced by renaming a
// finished temporary file over it, so nobody ever sees half of it and a
// failure keeps the old one. What is no regular file is never opened: a FIFO
// would wait for a reader, and a device cannot be written whole or not at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/files.h"

namespace {

// Links may point at links; the kernel gives up after 40 as well.
constexpr int kMaxLinkDepth = 40;

// Replaces `path` by what its symbolic links finally name, even when that
// does not exist yet (a dangling link is written through, as the shell does).
int32_t FollowLinks(char* path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    char target[PATH_MAX];
    const ssize_t length = readlink(path, target, sizeof target - 1);
    if (length < 0) return errno;
    target[length] = '\0';
    if (target[0] == '/') {
      std::memcpy(path, target, static_cast<size_t>(length) + 1);
      continue;
    }
    // A relative target counts from the link's own folder.
    char* slash = std::strrchr(path, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - path) + 1 : 0;
    if (folder + static_cast<size_t>(length) + 1 > PATH_MAX) return ENAMETOOLONG;
    std::memcpy(path + folder, target, static_cast<size_t>(length) + 1);
  }
  return ELOOP;
}

int32_t WriteAll(int fd, const void* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, static_cast<const char*>(bytes) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A new, empty file beside `path` that no one else has opened: ".NAME.XXXXXX"
// in the same folder, so the rename that follows stays on one file system.
int MakeTemporary(const char* path, char* temporary) {
  const char* slash = std::strrchr(path, '/');
  const int folder = slash ? static_cast<int>(slash - path) + 1 : 0;
  const char* base = path + folder;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned tag = static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 12) ^ ++counter;
    // The name is cut, never the tag: a long file name still gives a valid one.
    const int written = std::snprintf(temporary, PATH_MAX, "%.*s.%.100s.%06x", folder, path, base, tag & 0xFFFFFFu);
    if (written < 0 || written >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int32_t WriteAndRename(const char* path, const struct stat* old, const void* bytes, size_t size) {
  char temporary[PATH_MAX];
  const int fd = MakeTemporary(path, temporary);
  if (fd < 0) return errno;
  int32_t failed = 0;
  if (old != nullptr) {
    // The replacement keeps the old file's permissions (and its owner, where
    // we may set it).
    if (fchmod(fd, old->st_mode & 07777) != 0) failed = errno;
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only root may give a file away; others keep their own.
    }
  }
  if (failed == 0) failed = WriteAll(fd, bytes, size);
  if (close(fd) != 0 && failed == 0) failed = errno;
  if (failed == 0 && rename(temporary, path) != 0) failed = errno;
  if (failed != 0) unlink(temporary);
  return failed;
}

}  // namespace

int32_t WriteWholeFile(const char* name, const void* bytes, size_t size) {
  char path[PATH_MAX];
  if (ResolveOutputPath(name, path, sizeof path) < 0) return ENAMETOOLONG;
  const int32_t linkFault = FollowLinks(path);
  if (linkFault != 0) return linkFault;

  struct stat info;
  const bool exists = stat(path, &info) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && S_ISDIR(info.st_mode)) return EISDIR;
  if (exists && !S_ISREG(info.st_mode)) return ENODEV;

  // A signal that would end the process waits until the temporary file is
  // renamed or removed, so none is ever left behind. A file-size limit makes
  // the write fail with EFBIG; its signal is then taken back, since the
  // failure is reported.
  sigset_t deferred;
  sigset_t previous;
  sigemptyset(&deferred);
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ}) sigaddset(&deferred, number);
  sigprocmask(SIG_BLOCK, &deferred, &previous);
  const int32_t failed = WriteAndRename(path, exists ? &info : nullptr, bytes, size);
  sigset_t sizeSignal;
  sigemptyset(&sizeSignal);
  sigaddset(&sizeSignal, SIGXFSZ);
  const struct timespec noWait = {0, 0};
  if (!sigismember(&previous, SIGXFSZ)) {
    while (sigtimedwait(&sizeSignal, nullptr, &noWait) == SIGXFSZ) {
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return failed;
}

const char* FileFaultText(int32_t fault) {
  return fault == ENODEV ? "not a regular file" : std::strerror(fault);
}
