// What a program file is by its contents: an .exe by its MZ signature, a
// flat 32-bit program by its first line, else a .com.
#include <cstring>

#include "machine/machine.h"

namespace {

constexpr char kFlatMarkerText[] = "#!flat32";
// The newline's index must be below this, so the line takes at most 64 bytes with its newline.
constexpr uint32_t kMarkerLineMost = 64;

}  // namespace

// The size is tested before the bytes are read, so an empty or one-byte image is simply a .com.
ProgramKind DosProgramKind(const uint8_t* image, uint32_t size) {
  const bool signature = size >= 2 && ((image[0] == 'M' && image[1] == 'Z') || (image[0] == 'Z' && image[1] == 'M'));
  return signature ? ProgramKind::kExe : ProgramKind::kCom;
}

// The outputs are written only when kFlatMarker is returned; a bad marker leaves both untouched.
int32_t ReadFlatMarker(const uint8_t* image, uint32_t size, uint32_t* origin, uint32_t* start) {
  const uint32_t length = sizeof kFlatMarkerText - 1;
  if (size < length || std::memcmp(image, kFlatMarkerText, length) != 0) return kNoFlatMarker;
  uint32_t at = length;
  while (at < size && image[at] == ' ') ++at;
  uint64_t value = kFlat32Origin;
  if (at < size && image[at] != '\n') {
    value = 0;
    const uint32_t first = at;
    for (; at < size && image[at] != '\n' && image[at] != ' '; ++at) {
      const uint8_t c = image[at];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      // At most eight hex digits, leading zeros included, keep the value within 32 bits, so the
      // narrowing below loses nothing.
      if (digit < 0 || at - first >= 8) return kBadFlatMarker;
      // 1F0 goes 1, 31, 496.
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    while (at < size && image[at] == ' ') ++at;
  }
  if (at >= size || image[at] != '\n' || at >= kMarkerLineMost) return kBadFlatMarker;
  *origin = static_cast<uint32_t>(value);
  *start = at + 1;
  return kFlatMarker;
}
