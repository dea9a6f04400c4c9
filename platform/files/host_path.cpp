// Windows-style names to host paths: '\' separates components, and a component
// missing as written is matched case-insensitively in its folder.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/files.h"

// The single entry of `folder` equal to `name` ignoring ASCII case; false when
// there is none or more than one.
static bool FindCaseInsensitive(const char* folder, const char* name, char* found, size_t room) {
  DIR* dir = opendir(folder[0] ? folder : ".");
  if (!dir) return false;
  int matches = 0;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) != 0) continue;
    if (++matches == 1) {
      if (std::strlen(entry->d_name) >= room) matches = 2;  // cannot use it
      else std::strcpy(found, entry->d_name);
    }
  }
  closedir(dir);
  return matches == 1;
}

int32_t ResolveHostPath(const char* name, char* out, size_t room) {
  if (room == 0) return -1;
  size_t used = 0;
  out[0] = '\0';
  const char* p = name;
  if (*p == '\\' || *p == '/') {
    out[used++] = '/';
    out[used] = '\0';
  }
  bool folderMissing = false;  // below a missing folder, names stay as given
  while (*p) {
    while (*p == '\\' || *p == '/') ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    const size_t length = static_cast<size_t>(end - p);
    const bool needSlash = used > 0 && out[used - 1] != '/';
    if (used + needSlash + length + 1 > room) return -1;

    // The folder resolved so far, for the lookup of this component.
    char folder[4096];
    if (used + 1 > sizeof folder) return -1;
    std::memcpy(folder, out, used + 1);

    if (needSlash) out[used++] = '/';
    std::memcpy(out + used, p, length);
    out[used + length] = '\0';

    struct stat info;
    if (!folderMissing && stat(out, &info) != 0) {
      char component[256];
      char found[256];
      if (length < sizeof component) {
        std::memcpy(component, p, length);
        component[length] = '\0';
        if (FindCaseInsensitive(folder, component, found, sizeof found) &&
            std::strlen(found) == length) {
          std::memcpy(out + used, found, length);
        } else {
          folderMissing = true;
        }
      } else {
        folderMissing = true;
      }
    }
    used += length;
    p = end;
  }
  return static_cast<int32_t>(used);
}

int32_t ResolveOutputPath(const char* name, char* out, size_t room) {
  if (name == nullptr || room == 0) return -1;
  // The file name is the text after the last separator; only its folder is
  // looked up.
  const char* base = name;
  for (const char* p = name; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  const size_t baseLength = std::strlen(base);
  if (baseLength == 0 || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return -1;
  int32_t used = 0;
  if (base != name) {
    const size_t folderLength = static_cast<size_t>(base - name);
    char folder[4096];
    if (folderLength >= sizeof folder) return -1;
    std::memcpy(folder, name, folderLength);
    folder[folderLength] = '\0';
    used = ResolveHostPath(folder, out, room);
    if (used < 0) return -1;
    if (used == 0 || out[used - 1] != '/') {
      if (static_cast<size_t>(used) + 1 >= room) return -1;
      out[used++] = '/';
    }
  }
  if (static_cast<size_t>(used) + baseLength + 1 > room) return -1;
  std::memcpy(out + used, base, baseLength + 1);
  return used + static_cast<int32_t>(baseLength);
}
