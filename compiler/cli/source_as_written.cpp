/*
 * Loads a source in one piece and picks single lines out of it for messages. Both line functions
 * find the start in LineStarts and scan to the first CR, LF or the end of the text, so the text
 * needs no closing zero.
 */
#include "source_as_written.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files.h"

int32_t ReadWholeSource(const char* name, FileBytes& text) {
  if (std::strcmp(name, "-") == 0) return ReadFileBytes(STDIN_FILENO, "standard input", text);
  char path[PATH_MAX];
  if (ResolveHostPath(name, path, sizeof path) < 0) return ENAMETOOLONG;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  const int32_t failed = ReadFileBytes(fd, name, text);
  // The result is already stored, so closing cannot change which error is returned.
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
  // In a line of blanks alone, start has met end, which gives an empty string.
  return std::string(text.Text + start, end - start);
}
