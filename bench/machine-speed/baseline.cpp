// The same bytes on the Unicorn library with no hooks at all: the engine's
// own speed, which the machine benchmark (bench/machine-speed/run) measures
// morvek-run against. Runs a .com image as the machine lays it out (1 MiB of
// memory, the image at 1000:0100, all segments 1000, SP FFFE) until its
// first interrupt, which the library, without a hook for it, ends the run
// at: the loops' INT 21h AH=4C. With --empty-block-hook, a block hook that
// does nothing: what any count by blocks costs at the least.
// Usage: machine_speed_baseline [--empty-block-hook] PROGRAM.com
#include <unicorn/unicorn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

void OnBlock(uc_engine*, uint64_t, uint32_t, void*) {}

int main(int argc, char** argv) {
  const bool hooked = argc == 3 && std::strcmp(argv[1], "--empty-block-hook") == 0;
  if (argc != 2 && !hooked) {
    std::fprintf(stderr, "usage: %s [--empty-block-hook] PROGRAM.com\n", argv[0]);
    return 2;
  }
  const char* name = argv[argc - 1];
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    std::perror(name);
    return 1;
  }
  constexpr uint32_t kMemory = 0x100000, kSegment = 0x1000, kOrigin = 0x100;
  std::vector<uint8_t> memory(kMemory);
  const size_t size = std::fread(memory.data() + (kSegment << 4) + kOrigin, 1, 0xFE00, file);
  std::fclose(file);
  uc_engine* uc = nullptr;
  if (size == 0 || uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK ||
      uc_mem_map_ptr(uc, 0, kMemory, UC_PROT_ALL, memory.data()) != UC_ERR_OK) {
    std::fprintf(stderr, "%s: no image or no emulator\n", name);
    return 1;
  }
  uc_hook hook = 0;
  if (hooked) uc_hook_add(uc, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(OnBlock), nullptr, 1, 0);
  for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    uint64_t value = kSegment;
    uc_reg_write(uc, id, &value);
  }
  uint64_t sp = 0xFFFE;
  uc_reg_write(uc, UC_X86_REG_ESP, &sp);
  const uc_err err = uc_emu_start(uc, (kSegment << 4) + kOrigin, ~uint64_t{0}, 0, 0);
  uc_close(uc);
  // An interrupt without a hook ends the run as an exception.
  return err == UC_ERR_OK || err == UC_ERR_EXCEPTION ? 0 : 1;
}
