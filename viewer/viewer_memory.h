#pragma once
// Zero-filled memory that lives as long as the program (nothing in the viewer
// is ever freed). Small records share larger blocks, so the desktop needs only
// a handful of the platform's global blocks.
#include <cstddef>

// nullptr when the memory cannot be obtained.
void* ViewerAllocate(size_t bytes);

template <typename Record>
Record* AllocateRecord() {
  return static_cast<Record*>(ViewerAllocate(sizeof(Record)));
}
