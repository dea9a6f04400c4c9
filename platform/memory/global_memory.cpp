// Global memory in the low 4 GiB, so that a 32-bit record field can hold the
// address of a block. A block's handle is its address.
#include <sys/mman.h>

#include <cstring>

#include "platform/memory.h"

namespace {

struct Block {
  uintptr_t address;
  size_t size;
};

// Blocks are few and live long (an arena, a path buffer, a file name).
constexpr int kMaxBlocks = 256;
Block blocks[kMaxBlocks];

void* MapLow(size_t size) {
#if defined(MAP_32BIT)
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (p != MAP_FAILED) return p;
#endif
  // Without MAP_32BIT, ask for addresses below 4 GiB by hint and check.
  for (uintptr_t hint = 0x10000000u; hint + size < 0xF0000000u; hint += 0x08000000u) {
    void* q = mmap(reinterpret_cast<void*>(hint), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (q == MAP_FAILED) continue;
    if (reinterpret_cast<uintptr_t>(q) + size <= 0xFFFFFFFFu) return q;
    munmap(q, size);
  }
  return nullptr;
}

Block* FindBlock(HGLOBAL handle) {
  if (handle == 0) return nullptr;
  for (Block& b : blocks) {
    if (b.address == handle) return &b;
  }
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, size_t size) {
  if (size == 0) size = 1;
  Block* slot = nullptr;
  for (Block& b : blocks) {
    if (b.address == 0) {
      slot = &b;
      break;
    }
  }
  if (!slot) return 0;
  void* p = MapLow(size);  // anonymous mappings are zero-filled
  if (!p) return 0;
  slot->address = reinterpret_cast<uintptr_t>(p);
  slot->size = size;
  return static_cast<HGLOBAL>(slot->address);
}

void* GlobalLock(HGLOBAL block) {
  Block* b = FindBlock(block);
  return b ? reinterpret_cast<void*>(b->address) : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return FindBlock(block) ? 1 : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (!b) return block;
  munmap(reinterpret_cast<void*>(b->address), b->size);
  *b = Block{};
  return 0;
}

uint32_t PointerToField(const void* p) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

void* FieldToPointer(uint32_t field) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(field));
}

uint32_t LowMemoryString(const char* text) {
  const size_t length = std::strlen(text);
  HGLOBAL block = GlobalAlloc(GPTR, length + 1);
  if (!block) return 0;
  std::memcpy(GlobalLock(block), text, length + 1);
  return PointerToField(GlobalLock(block));
}
