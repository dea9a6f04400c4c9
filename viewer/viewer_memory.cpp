// Program-lifetime allocation on the platform's global memory.
#include "viewer_memory.h"

#include <cstdint>

#include "platform/memory.h"

namespace {

constexpr size_t kChunkBytes = 256 * 1024;
constexpr size_t kAlignment = 16;

uint8_t* Chunk = nullptr;
size_t ChunkUsed = 0;

void* WholeBlock(size_t bytes) { return GlobalLock(GlobalAlloc(GPTR, bytes)); }

}  // namespace

void* ViewerAllocate(size_t bytes) {
  if (bytes == 0) bytes = 1;
  // Larger requests get a block of their own, so switching chunks abandons less than 65,536 bytes
  // of the old one.
  if (bytes > kChunkBytes / 4) return WholeBlock(bytes);
  // Rounding up keeps ChunkUsed a multiple of 16: 20 bytes take 32.
  const size_t rounded = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  if (Chunk == nullptr || ChunkUsed + rounded > kChunkBytes) {
    auto* fresh = static_cast<uint8_t*>(WholeBlock(kChunkBytes));
    // The old chunk stays current, so a smaller request may still fit.
    if (fresh == nullptr) return nullptr;
    Chunk = fresh;
    ChunkUsed = 0;
  }
  void* p = Chunk + ChunkUsed;
  ChunkUsed += rounded;
  return p;
}
