// Guest memory as the machine's host copies of its regions.
#include "machine_internal.h"

uint8_t* GuestBytes(const Machine& machine, uint64_t linear, uint32_t size) {
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    const MachineRegion& region = machine.Regions[i];
    if (linear >= region.Start && linear - region.Start + size <= region.Size) {
      return region.Host + (linear - region.Start);
    }
  }
  return nullptr;
}
