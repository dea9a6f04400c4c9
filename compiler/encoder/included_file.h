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
// component in another case when the exact one is missing). A FIFO or a
// device is refused, as it could hold the assembly up or never end. Returns
// 0, or the errno of what failed.
int32_t ReadIncludedFile(const std::string& name, std::unique_ptr<char[]>& text, uint32_t& size,
                         FileIdentity& identity);

// What the file named `name` is on the disk; Node 0 when it cannot be found.
FileIdentity IdentityOf(const std::string& name);

// The folder part of a name, up to and with its last '/' or '\'; "" for a
// name without one.
std::string FolderOf(const std::string& name);
