// morvek-asm's large blocks. A run touches a few megabytes of fresh memory
// once (the source, its prepared lines, the line records, the image); in
// 4 KiB pages that is a page fault and a TLB entry per page, which costs as
// much as the assembling itself on this kind of machine. So blocks of 64 KiB
// and more are carved one after the other from one region on a 2 MiB
// boundary that is advised to use large pages. A freed block gives back the
// large pages wholly inside it, and the block at the top its room; giving
// back smaller pieces would split large pages that live blocks share with
// it, and their TLB misses cost more than the memory saves. Large pages hold
// more than a run uses (up to 2 MiB at each end of a block). Sanitized
// programs leave every block to their allocator.
#include "large_pages.h"

#if MORVEK_LARGE_PAGES
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kLargeBlock = size_t{64} << 10;
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kRegion = size_t{4} << 30;  // address space only: pages come as they are touched

bool gLargePages = false;

struct Region {
  uintptr_t start;  // 0 until the first large block, ~0 when none could be made
  uintptr_t top;    // where the next block goes
};
Region gRegion;

// The blocks carved from the region: a block not found here came from malloc.
struct Carved {
  uintptr_t block;
  size_t size;
};
constexpr int kCarved = 256;
Carved gCarved[kCarved];

bool OpenRegion() {
  if (gRegion.start != 0) return gRegion.start != ~uintptr_t{0};
  void* mapped = mmap(nullptr, kRegion + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) {
    gRegion.start = ~uintptr_t{0};
    return false;
  }
  gRegion.start = (reinterpret_cast<uintptr_t>(mapped) + kLargePage - 1) / kLargePage * kLargePage;
  gRegion.top = gRegion.start;
  madvise(reinterpret_cast<void*>(gRegion.start), kRegion, MADV_HUGEPAGE);
  return true;
}

void* Carve(size_t size) {
  if (!gLargePages || !OpenRegion()) return nullptr;
  const size_t rounded = (size + 63) / 64 * 64;
  if (gRegion.top + rounded > gRegion.start + kRegion) return nullptr;
  for (Carved& c : gCarved) {
    if (c.block != 0) continue;
    c = Carved{gRegion.top, rounded};
    gRegion.top += rounded;
    return reinterpret_cast<void*>(c.block);
  }
  return nullptr;
}

// Whether the block lies in the region, so the table may hold it.
bool InRegion(uintptr_t at) {
  return gRegion.start != 0 && gRegion.start != ~uintptr_t{0} && at >= gRegion.start && at < gRegion.start + kRegion;
}

void Release(void* block) {
  if (block == nullptr) return;
  const auto at = reinterpret_cast<uintptr_t>(block);
  // Most blocks are small ones from malloc: the table is looked at only for
  // a block of the region.
  if (!InRegion(at)) return std::free(block);
  for (Carved& c : gCarved) {
    if (c.block != at) continue;
    if (at + c.size == gRegion.top) {
      gRegion.top = at;  // the top block: its room is used again
    } else {
      // The large pages wholly inside the block go back.
      const uintptr_t first = (at + kLargePage - 1) / kLargePage * kLargePage;
      const uintptr_t last = (at + c.size) / kLargePage * kLargePage;
      if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
    c = Carved{};
    return;
  }
  std::free(block);
}

}  // namespace

void UseLargePages() { gLargePages = true; }

void* operator new(size_t size) {
  void* block = size >= kLargeBlock ? Carve(size) : nullptr;
  if (block == nullptr) block = std::malloc(size == 0 ? 1 : size);
  // No exceptions: memory that runs out goes to the new handler, as the
  // library's operator new does, and without one ends the run.
  while (block == nullptr) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) std::abort();
    handler();
    block = std::malloc(size == 0 ? 1 : size);
  }
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

#else

void UseLargePages() {}

#endif
