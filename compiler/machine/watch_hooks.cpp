// Watches: the emulator's memory hooks over each watched range only, added
// when the watches change, so that a run without any costs nothing and one
// with them pays only for accesses near the ranges. A hook notes the first
// watch the instruction in progress touched; the run ends before the next
// instruction (run_loop.cpp), with the touching one done, unless the watch
// only notes its hits (a look for the last one). Only a watch that ends the
// run arms the hook before every instruction: the emulator stopped from a
// memory hook leaves the instruction half done (a PUSH's store without the
// SP) and the flags as they stood before the block. A noted hit inside a
// block counted at its start is placed from EIP, which is the accessing
// instruction's in a memory hook (PlaceAccess).
#include <algorithm>
#include <cstring>

#include "engine.h"

namespace {

// An access begins at most this many bytes before a range it reaches into
// (a 16-byte XMM store); the emulator hooks by the access's first byte.
constexpr uint64_t kWidestAccess = 16;

void OnWatched(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t, void* data) {
  MachineEngine& engine = *static_cast<MachineEngine*>(data);
  if (engine.Watched) return;
  const uint32_t access = type == UC_MEM_READ ? kAccessRead : kAccessWrite;
  const uint64_t end = address + static_cast<uint64_t>(size);
  for (int32_t i = 0; i < engine.HookedCount; ++i) {
    const MachineWatch& watch = engine.Hooked[i];
    if (watch.Access != access || end <= watch.Start || address >= watch.Start + watch.Size) continue;
    uint64_t instruction = 0, steps = 0;
    PlaceAccess(engine, &instruction, &steps);
    engine.Owner->WatchHit = MachineWatchHit{i, std::max(address, watch.Start), instruction, steps};
    if (!watch.OnlyNote) engine.Watched = 1;
    return;
  }
}

}  // namespace

bool HookWatches(Machine& machine) {
  MachineEngine& engine = *machine.Engine;
  const int32_t count = std::clamp(machine.WatchCount, 0, kMachineWatches);
  engine.WatchesStop = 0;
  for (int32_t i = 0; i < count; ++i) engine.WatchesStop |= machine.Watches[i].OnlyNote == 0;
  if (engine.HookedCount == count && std::memcmp(engine.Hooked, machine.Watches, sizeof(MachineWatch) * count) == 0) {
    return true;
  }
  for (int32_t i = 0; i < engine.HookedCount; ++i) gUnicorn.DeleteHook(engine.Uc, engine.WatchHooks[i]);
  engine.HookedCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const MachineWatch& watch = machine.Watches[i];
    const uint64_t begin = watch.Start >= kWidestAccess - 1 ? watch.Start - (kWidestAccess - 1) : 0;
    const uint64_t last = watch.Start + std::max<uint32_t>(watch.Size, 1) - 1;
    const int type = watch.Access == kAccessRead ? UC_HOOK_MEM_READ : UC_HOOK_MEM_WRITE;
    if (gUnicorn.AddHook(engine.Uc, &engine.WatchHooks[i], type, reinterpret_cast<void*>(OnWatched), &engine, begin,
                         last) != UC_ERR_OK) {
      return false;
    }
    engine.Hooked[i] = watch;
    engine.HookedCount = i + 1;
  }
  return true;
}

void NoteWrittenPages(Machine& machine, uint64_t address, int size) {
  MachineWritten& written = machine.Written;
  if (written.All) return;
  for (uint64_t page = address >> 12; page <= (address + static_cast<uint64_t>(size) - 1) >> 12; ++page) {
    const uint32_t number = static_cast<uint32_t>(page);
    // Writes come in runs on one page: the newest entry first.
    bool known = false;
    for (int32_t i = written.Count - 1; i >= 0 && !known; --i) known = written.Pages[i] == number;
    if (known) continue;
    if (written.Count == kMachineWrittenPages) {
      written.All = 1;
      return;
    }
    written.Pages[written.Count++] = number;
  }
}
