#pragma once
// The files INCLUDE lines name: read whole and read-only, and told apart by
// what they are on the disk, not by how they are named, so a file that
// includes itself under another spelling is still found.
#include <cstdint>
#include <memory>
#include <string>

struct FileIdentity {
  uint64_t Device;
  uint64_t Node;  // 0: not known (a text without a file)
};

// Reads the regular file `name` (the file layer's lookup: '\' as '/', a
// component in another case when the exact one is missing) to its end,
// whatever size it gives (a /proc file gives none). A directory (EISDIR), a
// FIFO or a device (ENODEV: it could hold the assembly up or never end) and
// a file of more than `limit` bytes (EFBIG) are refused. Returns 0, or the
// errno of what failed.
int32_t ReadIncludedFile(const std::string& name, uint32_t limit, std::unique_ptr<char[]>& text, uint32_t& size,
                         FileIdentity& identity);

// Whether a failure of ReadIncludedFile means there is no file of that name,
// so the next folder may hold one.
bool IncludeMissing(int32_t error);

// Why the file INCLUDE names as `name` is refused, for a failure of
// ReadIncludedFile other than a missing file: "'A.INC' is a directory".
std::string IncludeRefusal(const std::string& name, int32_t error, uint32_t limit);

// What the file named `name` is on the disk; Node 0 when it cannot be found.
FileIdentity IdentityOf(const std::string& name);

// The folder part of a name, up to and with its last '/' or '\'; "" for a
// name without one.
std::string FolderOf(const std::string& name);
