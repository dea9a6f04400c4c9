// The MZ header: where the load module begins and ends, the relocation
// table, the memory wanted past the module, the first CS:IP and SS:SP. A
// header that points past its own file, or whose sizes only make sense as
// negative numbers, is refused before anything is loaded, so no word outside
// the load module is ever fixed up.
#include "exe_header.h"

#include <algorithm>

#include "machine_internal.h"

namespace {

constexpr uint32_t kFixedPart = 0x1C;  // the header's words up to the relocation table's offset
constexpr uint32_t kPageSize = 512;

uint32_t WordAt(const uint8_t* bytes, uint32_t at) { return bytes[at] | uint32_t{bytes[at + 1]} << 8; }

bool Refuse(Machine& machine, uint32_t what, uint32_t value, uint32_t address) {
  SetStop(machine, StopKind::kBadExeHeader, value, what);
  machine.Stop.Address = address;
  return false;
}

}  // namespace

bool ReadExeHeader(Machine& machine, const MachineProgram& program, ExeHeader* header) {
  const uint8_t* file = program.Image;
  const uint64_t fileSize = program.Size;
  if (fileSize < kFixedPart) return Refuse(machine, kExeHeaderCut, program.Size, 0);
  const uint32_t lastPage = WordAt(file, 0x02), pages = WordAt(file, 0x04);
  if (lastPage > kPageSize) return Refuse(machine, kExeLastPage, lastPage, 0);
  // The image the file holds: whole pages, the last one perhaps in part.
  const int64_t imageSize = int64_t{pages} * kPageSize - (lastPage ? kPageSize - lastPage : 0);
  const uint32_t headerSize = WordAt(file, 0x08) * 16;
  if (imageSize < int64_t{headerSize}) {
    return Refuse(machine, kExeNegativeSize, headerSize, imageSize < 0 ? 0 : static_cast<uint32_t>(imageSize));
  }
  if (static_cast<uint64_t>(imageSize) > fileSize) {
    return Refuse(machine, kExePastFile, static_cast<uint32_t>(imageSize), program.Size);
  }
  header->ModuleStart = headerSize;
  header->ModuleSize = static_cast<uint32_t>(imageSize) - headerSize;
  header->RelocationCount = WordAt(file, 0x06);
  header->RelocationTable = WordAt(file, 0x18);
  header->MinParagraphs = WordAt(file, 0x0A);
  header->MaxParagraphs = WordAt(file, 0x0C);
  header->SS = WordAt(file, 0x0E);
  header->SP = WordAt(file, 0x10);
  header->IP = WordAt(file, 0x14);
  header->CS = WordAt(file, 0x16);
  const uint64_t tableEnd = uint64_t{header->RelocationTable} + uint64_t{header->RelocationCount} * 4;
  if (tableEnd > fileSize) return Refuse(machine, kExeRelocationTable, static_cast<uint32_t>(tableEnd), program.Size);
  for (uint32_t i = 0; i < header->RelocationCount; ++i) {
    const uint32_t at = header->RelocationTable + i * 4;
    if (uint64_t{ExeRelocationOffset(program, *header, i)} + 2 > header->ModuleSize) {
      return Refuse(machine, kExeRelocation, WordAt(file, at + 2) << 16 | WordAt(file, at), i);
    }
  }
  return true;
}

uint32_t ExeRelocationOffset(const MachineProgram& program, const ExeHeader& header, uint32_t index) {
  const uint32_t at = header.RelocationTable + index * 4;
  return WordAt(program.Image, at + 2) * 16 + WordAt(program.Image, at);
}

uint32_t ExeBlockParagraphs(const ExeHeader& header, uint32_t free, uint32_t* least) {
  const uint64_t module = kPrefixParagraphs + (uint64_t{header.ModuleSize} + 15) / 16;
  const uint64_t fewest = module + header.MinParagraphs;
  *least = static_cast<uint32_t>(std::min<uint64_t>(fewest, ~0u));
  if (fewest > free) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(free, std::max(fewest, module + header.MaxParagraphs)));
}
