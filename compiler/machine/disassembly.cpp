#include "machine/disassembly.h"

#include <Zydis/Zydis.h>

#include <cstdio>

int32_t DisassembleInstruction(const uint8_t* bytes, uint32_t count, int32_t bits, uint64_t address, char* dst,
                               int32_t room) {
  if (room <= 0) return 0;
  ZydisDisassembledInstruction instruction{};
  const ZydisMachineMode mode = bits == 32 ? ZYDIS_MACHINE_MODE_LEGACY_32 : ZYDIS_MACHINE_MODE_REAL_16;
  if (!ZYAN_SUCCESS(ZydisDisassembleIntel(mode, address, bytes, count, &instruction))) {
    std::snprintf(dst, static_cast<size_t>(room), "(bad)");
    return 0;
  }
  std::snprintf(dst, static_cast<size_t>(room), "%s", instruction.text);
  return instruction.info.length;
}
