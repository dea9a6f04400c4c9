/*
 * Reads a source whole, from standard input or a named file, and makes pieces of it printable for
 * messages.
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
  // Kept until after close; the descriptor is closed on failure too.
  const int32_t failed = ReadFileBytes(fd, name, text);
  close(fd);
  return failed;
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      escaped += c;
    } else {
      char hex[8];
      // Byte 1Bh becomes the four characters \x1B; snprintf's count leaves out the terminating
      // zero.
      escaped.append(hex, static_cast<size_t>(std::snprintf(hex, sizeof hex, "\\x%02X", byte)));
    }
  }
  return escaped;
}

std::string EchoedLine(std::string_view line) {
  // Cut before escaping, so 200 bytes can grow to 800 characters.
  return Escaped(line.substr(0, kEchoedCharacters)) + (line.size() > kEchoedCharacters ? "\u2026" : "");
}
