// morvek-asm's large blocks, mapped whole at once. A run touches a few
// megabytes of fresh memory once (the source, its prepared lines, the line
// records, the image); taking each 4 KiB page on its first touch costs a page
// fault apiece, about as much as assembling a few lines on this kind of
// machine, so blocks of 64 KiB and more are mapped with their pages in place
// (MAP_POPULATE): one system call instead of a fault per page. Not built into
// sanitized programs, whose allocator must see every block.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kLargeBlock = size_t{64} << 10;

// The large blocks alive at once (a few); a block not found here came from
// malloc.
struct Mapping {
  void* block;
  size_t size;
};
constexpr int kMappings = 64;
Mapping gMappings[kMappings];

void* MapLarge(size_t size) {
  for (Mapping& m : gMappings) {
    if (m.block != nullptr) continue;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    m = Mapping{block, size};
    return block;
  }
  return nullptr;
}

void Release(void* block) {
  if (block == nullptr) return;
  for (Mapping& m : gMappings) {
    if (m.block == block) {
      munmap(m.block, m.size);
      m = Mapping{};
      return;
    }
  }
  std::free(block);
}

}  // namespace

void* operator new(size_t size) {
  void* block = size >= kLargeBlock ? MapLarge(size) : nullptr;
  if (block == nullptr) block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) std::abort();  // no exceptions: running out of memory ends the run
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
