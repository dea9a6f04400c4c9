#include "source_as_written.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files.h"

namespace {

// Reads until the end; `expected` (a regular file's size) sizes the buffer
// at once, so a file costs its own size and no more.
int32_t ReadToEnd(int fd, std::vector<char>& text, size_t expected) {
  text.assign(expected + 1, '\0');
  size_t used = 0;
  for (;;) {
    if (text.size() == used) text.resize(text.size() < 65536 ? 131072 : text.size() * 2);
    const ssize_t n = read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  return 0;
}

}  // namespace

int32_t ReadWholeSource(const char* name, std::vector<char>& text) {
  if (std::strcmp(name, "-") == 0) return ReadToEnd(STDIN_FILENO, text, 0);
  char path[PATH_MAX];
  if (ResolveHostPath(name, path, sizeof path) < 0) return ENAMETOOLONG;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat info;
  int32_t failed = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (failed == 0) failed = ReadToEnd(fd, text, S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0);
  close(fd);
  return failed;
}

void PrintSourceLine(FILE* out, const SourceText& text, uint32_t n) {
  if (n == 0 || n > text.LineStarts.size()) return;
  const uint32_t start = text.LineStarts[n - 1];
  uint32_t end = start;
  while (end < text.Size && text.Text[end] != '\r' && text.Text[end] != '\n') ++end;
  std::fwrite(text.Text + start, 1, end - start, out);
}

std::string TrimmedSourceLine(const SourceText& text, uint32_t n) {
  if (n == 0 || n > text.LineStarts.size()) return "";
  uint32_t start = text.LineStarts[n - 1];
  uint32_t end = start;
  while (end < text.Size && text.Text[end] != '\r' && text.Text[end] != '\n') ++end;
  while (start < end && (text.Text[start] == ' ' || text.Text[start] == '\t')) ++start;
  while (end > start && (text.Text[end - 1] == ' ' || text.Text[end - 1] == '\t')) --end;
  return std::string(text.Text + start, end - start);
}
