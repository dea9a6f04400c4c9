// Reading a whole file once. A regular file is mapped rather than copied:
// for a large source, reading it into a fresh buffer (zeroing the pages,
// copying every byte out of the page cache) costs as much as assembling a
// sixth of it.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

struct MappedFile {
  const char* Start;
  size_t Size;
  std::string Message;
};

// Every mapping in use, for the SIGBUS handler; filled before the handler
// can need it.
std::vector<MappedFile> gMapped;

// A mapped file that shrank under us: its lost pages raise SIGBUS. Any other
// SIGBUS goes on as the default would have it.
void FileShrank(int, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  for (const MappedFile& file : gMapped) {
    if (at >= file.Start && at < file.Start + file.Size) {
      (void)!write(STDERR_FILENO, file.Message.data(), file.Message.size());
      _exit(1);
    }
  }
  signal(SIGBUS, SIG_DFL);
}

void WatchMapping(const char* start, size_t size, const char* name) {
  gMapped.push_back(MappedFile{start, size, std::string("error: ") + name + " changed while it was read\n"});
  struct sigaction action {};
  action.sa_sigaction = FileShrank;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

void ForgetMapping(const char* start) {
  for (size_t k = 0; k < gMapped.size(); ++k) {
    if (gMapped[k].Start == start) {
      gMapped.erase(gMapped.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
}

// Reads until the end into a buffer that grows by doubling.
int32_t ReadToEnd(int fd, FileBytes& bytes) {
  size_t room = 0, used = 0;
  char* buffer = nullptr;
  for (;;) {
    if (used == room) {
      room = room < 65536 ? 131072 : room * 2;
      char* grown = static_cast<char*>(std::realloc(buffer, room));
      if (grown == nullptr) return std::free(buffer), ENOMEM;
      buffer = grown;
    }
    const ssize_t n = read(fd, buffer + used, room - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::free(buffer), errno;
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.Buffer = buffer;
  bytes.Data = buffer;
  bytes.Size = used;
  return 0;
}

}  // namespace

FileBytes::~FileBytes() {
  if (Mapping != nullptr) {
    ForgetMapping(static_cast<const char*>(Mapping));
    munmap(Mapping, Size);
  }
  std::free(Buffer);
}

void FileBytes::GiveBackPages() {
  // Private and never written: dropped pages are read from the file again.
  if (Mapping != nullptr) madvise(Mapping, Size, MADV_DONTNEED);
}

int32_t ReadFileBytes(int fd, const char* name, FileBytes& bytes) {
  struct stat info;
  if (fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  // A file that grows after this is read as it was; one that shows no size
  // (empty, or made up by the kernel as it is read) is read to its end.
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    const size_t size = static_cast<size_t>(info.st_size);
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapping != MAP_FAILED) {
      WatchMapping(static_cast<const char*>(mapping), size, name);
      bytes.Mapping = mapping;
      bytes.Data = static_cast<const char*>(mapping);
      bytes.Size = size;
      return 0;
    }
  }
  return ReadToEnd(fd, bytes);
}
