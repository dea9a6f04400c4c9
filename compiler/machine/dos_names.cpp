// DOS's names: which characters a name may hold, how long it may be, and
// which names are devices, in one place for every service that takes a name.
#include "dos_names.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// The characters besides the letters and digits that DOS refuses in a name:
// blanks and control characters, these, and (here) bytes from 7F on.
constexpr char kRefused[] = "\"*+,/:;<=>?[\\]|";

bool IsNameCharacter(char c, bool pattern) {
  const uint8_t byte = static_cast<uint8_t>(c);
  if (pattern && (c == '*' || c == '?')) return true;
  return byte > 0x20 && byte < 0x7F && std::strchr(kRefused, c) == nullptr;
}

// `part` as DOS takes it: a base and at most one extension, each cut to 8
// and 3 characters; false when DOS refuses it.
bool TakeName(std::string& part, bool pattern) {
  const size_t dot = part.find('.');
  std::string base = part.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string::npos) return false;
  for (char c : base + extension) {
    if (!IsNameCharacter(c, pattern)) return false;
  }
  base.resize(std::min<size_t>(base.size(), 8));
  extension.resize(std::min<size_t>(extension.size(), 3));
  part = extension.empty() ? base : base + "." + extension;
  return true;
}

const DosDevice kDevices[] = {
    {kHandleInput, nullptr, true, true, 1, 0x80D3}, {kHandleConsole, "CON", true, false, 1, 0x80D3},
    {kHandleErrors, nullptr, true, false, 2, 0x80D3}, {kHandleNull, "NUL", false, false, 0, 0x8084},
    {kHandleAux, "AUX", false, false, 0, 0x80C0},     {kHandlePrinter, "PRN", false, false, 0, 0xA0C0},
};

}  // namespace

uint32_t SplitPath(const char* name, DosPath& path, bool pattern, const char* current) {
  path.Count = 0;
  path.Folders = 0;
  // The current folder's names come first: a ".." may climb out of it, up
  // to the run folder.
  for (const char* at = current; *at;) {
    const char* end = std::strchr(at, '\\');
    const size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
    if (path.Count == kMaxParts) return kPathNotFound;
    path.Parts[path.Count++].assign(at, length);
    at += length + (end ? 1 : 0);
  }
  path.Folders = path.Count;
  if (name[0] != 0 && name[1] == ':') {
    if (name[0] != 'C' && name[0] != 'c') return kAccessDenied;
    name += 2;
  }
  if (name[0] == '\\' || name[0] == '/') return kAccessDenied;
  std::string part;
  for (const char* at = name;; ++at) {
    const bool ends = *at == 0;
    if (!ends && *at != '\\' && *at != '/') {
      part += *at;
      continue;
    }
    if (part == "..") {
      if (path.Count == 0) return kAccessDenied;
      --path.Count;
      path.Folders = path.Count;
    } else if (part == ".") {
      path.Folders = path.Count;
    } else if (!part.empty()) {
      if (path.Count == kMaxParts) return kPathNotFound;
      if (!TakeName(part, pattern && ends)) return kPathNotFound;
      path.Parts[path.Count++] = part;
      if (!ends) path.Folders = path.Count;
    } else if (!ends) {
      return kPathNotFound;  // two backslashes in a row
    }
    part.clear();
    if (ends) break;
  }
  return 0;
}

bool FitsDos(const char* name) {
  std::string taken = name;
  return TakeName(taken, false) && taken == name;
}

const DosDevice* DeviceOfCode(int32_t code) {
  for (const DosDevice& device : kDevices) {
    if (device.Code == code) return &device;
  }
  return nullptr;
}

const DosDevice* DeviceNamed(const std::string& name) {
  const std::string base = name.substr(0, name.find('.'));
  for (const DosDevice& device : kDevices) {
    if (device.Name != nullptr && strcasecmp(base.c_str(), device.Name) == 0) return &device;
  }
  return nullptr;
}
