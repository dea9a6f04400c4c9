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
  close(fd);
  return failed;
}

std::string_view SourceLine(const SourceText& text, uint32_t n) {
  if (n == 0 || n > text.LineStarts.size()) return {};
  const uint32_t start = text.LineStarts[n - 1];
  uint32_t end = start;
  while (end < text.Size && text.Text[end] != '\r' && text.Text[end] != '\n') ++end;
  return std::string_view(text.Text + start, end - start);
}

void PrintSourceLine(FILE* out, const SourceText& text, uint32_t n) {
  const std::string_view line = SourceLine(text, n);
  std::fwrite(line.data(), 1, line.size(), out);
}

std::string TrimmedSourceLine(const SourceText& text, uint32_t n) {
  std::string_view line = SourceLine(text, n);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

void EchoLine(FILE* out, std::string_view line) {
  const std::string_view shown = line.substr(0, kEchoedCharacters);
  std::string echo;
  echo.reserve(shown.size() * 4 + 3);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      echo += c;
    } else {
      char escaped[8];
      echo.append(escaped, static_cast<size_t>(std::snprintf(escaped, sizeof escaped, "\\x%02X", byte)));
    }
  }
  if (line.size() > shown.size()) echo += "\u2026";
  std::fwrite(echo.data(), 1, echo.size(), out);
}
