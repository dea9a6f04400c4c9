/*
 * Stores a run as checkpoints that a machine can be put back to. Oldest holds the full memory at
 * the first checkpoint, and later ones hold the pages changed since the one before, so memory at a
 * checkpoint is Oldest with the pages laid over it in order. Newest is the memory at the last
 * checkpoint, against which the next changes are found. TakeCheckpoint extends this chain and
 * drops its old end, RestoreCheckpoint cuts it back, and LookAtCheckpoint reads it without
 * altering it.
 */
#include "debugger/history.h"

#include <algorithm>
#include <cstring>

namespace {

// The search through the history shifts addresses right by 12 to get page numbers, so the two must
// agree on this size.
constexpr uint32_t kPage = 0x1000;

uint64_t MemorySize(const Machine& machine) {
  uint64_t size = 0;
  for (int32_t i = 0; i < machine.RegionCount; ++i) size += machine.Regions[i].Size;
  return size;
}

// Regions are laid end to end in table order. PutMemory reads them back the same way, so the table
// must not change while a history is held.
void CopyMemory(const Machine& machine, std::vector<uint8_t>& dst) {
  dst.resize(MemorySize(machine));
  uint64_t at = 0;
  for (int32_t i = 0; i < machine.RegionCount; ++i) {
    std::memcpy(dst.data() + at, machine.Regions[i].Host, machine.Regions[i].Size);
    at += machine.Regions[i].Size;
  }
}

void PutMemory(Machine& machine, const std::vector<uint8_t>& src) {
  uint64_t at = 0;
  for (int32_t i = 0; i < machine.RegionCount && at + machine.Regions[i].Size <= src.size(); ++i) {
    std::memcpy(machine.Regions[i].Host, src.data() + at, machine.Regions[i].Size);
    at += machine.Regions[i].Size;
  }
}

// Entry i of Pages belongs to the i-th block of Bytes: a page number of 5 is copied to offset
// 5000h. Later checkpoints overwrite earlier contents, so they must be applied oldest first.
void ApplyPages(const Checkpoint& checkpoint, std::vector<uint8_t>& memory) {
  for (size_t i = 0; i < checkpoint.Pages.size(); ++i) {
    std::memcpy(memory.data() + uint64_t{checkpoint.Pages[i]} * kPage, checkpoint.Bytes.data() + i * kPage, kPage);
  }
}

// The pages of the machine's memory that differ from `before`, into
// `checkpoint` (a page already there takes the new contents), and `before`
// brought up to date.
void CollectChanges(const Machine& machine, std::vector<uint8_t>& before, Checkpoint& checkpoint) {
  uint64_t at = 0;
  for (int32_t r = 0; r < machine.RegionCount; ++r) {
    const MachineRegion& region = machine.Regions[r];
    for (uint32_t offset = 0; offset + kPage <= region.Size; offset += kPage, at += kPage) {
      uint8_t* kept = before.data() + at;
      const uint8_t* now = region.Host + offset;
      if (std::memcmp(kept, now, kPage) == 0) continue;
      std::memcpy(kept, now, kPage);
      // This number counts pages through the regions laid end to end; it is a place in the saved
      // image, not a machine address.
      const uint32_t page = static_cast<uint32_t>(at / kPage);
      size_t slot = 0;
      while (slot < checkpoint.Pages.size() && checkpoint.Pages[slot] != page) ++slot;
      if (slot == checkpoint.Pages.size()) {
        checkpoint.Pages.push_back(page);
        checkpoint.Bytes.resize(checkpoint.Bytes.size() + kPage);
      }
      std::memcpy(checkpoint.Bytes.data() + slot * kPage, now, kPage);
    }
    at += region.Size % kPage;
  }
}

// The core is passed apart, so a caller can give 0 when the core stays and just the pages are
// being recounted.
uint64_t ChangeBytesOf(const Checkpoint& checkpoint, uint64_t coreBytes) {
  return checkpoint.Bytes.size() + (checkpoint.Pages.size() + checkpoint.Wrote.size()) * sizeof(uint32_t) +
         coreBytes;
}

// The machine's written pages since the checkpoint before go into
// `checkpoint`; the machine's record starts again.
void TakeWritten(Machine& machine, Checkpoint& checkpoint) {
  MachineWritten& written = machine.Written;
  // Once all pages count as written the list adds nothing and is emptied; the flag stays set
  // through later edits merged into the same checkpoint.
  checkpoint.WroteAll = checkpoint.WroteAll || written.All;
  if (!checkpoint.WroteAll) checkpoint.Wrote.insert(checkpoint.Wrote.end(), written.Pages, written.Pages + written.Count);
  if (checkpoint.WroteAll) checkpoint.Wrote.clear();
  written = MachineWritten{};
}

// Drops the oldest checkpoint: the next one becomes the base.
void DropOldest(DebugHistory& history) {
  // Needs at least two checkpoints. The next one's pages go into Oldest before they are cleared,
  // and their size is taken off while it can still be measured. Its core stays, hence the 0. The
  // erase comes last because it shifts the elements that the reference points into.
  Checkpoint& next = history.Checkpoints[1];
  ApplyPages(next, history.Oldest);
  history.ChangeBytes -= ChangeBytesOf(history.Checkpoints[0], history.CoreBytes) + ChangeBytesOf(next, 0);
  next.Pages.clear();
  next.Bytes.clear();
  next.Wrote.clear();  // what was written before the history begins
  next.WroteAll = false;
  FreeMachineCore(history.Checkpoints[0].Core);
  history.Checkpoints.erase(history.Checkpoints.begin());
}

}  // namespace

bool TakeCheckpoint(DebugHistory& history, Machine& machine, uint64_t outputSize, bool edited) {
  MachineCore* core = SaveMachineCore(machine);
  // The core is saved before the history is touched, so a failure leaves the history as it was.
  if (core == nullptr) return false;
  history.CoreBytes = MachineCoreBytes(machine);
  // The first checkpoint has no pages of its own to be applied: its memory is Oldest. An edit made
  // while it stands alone at this step is therefore taken in by building the base afresh.
  if (history.Checkpoints.size() == 1 && history.Checkpoints[0].Steps == machine.Steps) FreeHistory(history);
  if (history.Checkpoints.empty()) {
    CopyMemory(machine, history.Oldest);
    history.Newest = history.Oldest;
    machine.Written = MachineWritten{};
    history.Checkpoints.push_back(Checkpoint{machine.Steps, core, outputSize, edited, {}, {}, {}, false});
    history.ChangeBytes = history.CoreBytes;
    return true;
  }
  Checkpoint& last = history.Checkpoints.back();
  // Two checkpoints never share a step, so looking one up by step has one answer.
  if (last.Steps == machine.Steps) {
    // An edit between steps: the last checkpoint takes it in.
    history.ChangeBytes -= ChangeBytesOf(last, 0);
    CollectChanges(machine, history.Newest, last);
    TakeWritten(machine, last);
    // The old size was taken off before the pages changed and the new one is added after, which
    // keeps the total exact. The core was counted already.
    history.ChangeBytes += ChangeBytesOf(last, 0);
    FreeMachineCore(last.Core);
    last.Core = core;
    last.OutputSize = outputSize;
    last.Edited = last.Edited || edited;
    return true;
  }
  Checkpoint checkpoint{machine.Steps, core, outputSize, edited, {}, {}, {}, false};
  CollectChanges(machine, history.Newest, checkpoint);
  TakeWritten(machine, checkpoint);
  history.ChangeBytes += ChangeBytesOf(checkpoint, history.CoreBytes);
  history.Checkpoints.push_back(std::move(checkpoint));
  // The second checkpoint is tested, not the first, because it becomes the oldest. Were
  // kHistorySteps 100, checkpoints at 0, 40, 80 and 140 would lose the one at 0, as 40 + 100 is
  // not above 140, and keep the one at 40, as 80 + 100 is. Two always stay.
  while (history.Checkpoints.size() > 2 &&
         (history.Checkpoints[1].Steps + kHistorySteps <= machine.Steps || history.ChangeBytes > kHistoryBytes)) {
    DropOldest(history);
  }
  return true;
}

// Goes to the latest checkpoint at or before the target and forgets those after it; the caller
// runs the remaining steps. With checkpoints at 0, 50 and 90, a target of 70 restores 50 and drops
// 90. A target before the first returns false and changes nothing.
bool RestoreCheckpoint(DebugHistory& history, Machine& machine, uint64_t target, uint64_t* outputSize) {
  size_t chosen = history.Checkpoints.size();
  while (chosen > 0 && history.Checkpoints[chosen - 1].Steps > target) --chosen;
  if (chosen == 0) return false;
  const size_t keep = chosen;
  std::vector<uint8_t>& memory = history.Newest;
  // Newest is rebuilt to match the checkpoint restored, or the next comparison would miss or
  // invent changes.
  memory = history.Oldest;
  for (size_t i = 1; i < keep; ++i) ApplyPages(history.Checkpoints[i], memory);
  while (history.Checkpoints.size() > keep) {
    history.ChangeBytes -= ChangeBytesOf(history.Checkpoints.back(), history.CoreBytes);
    FreeMachineCore(history.Checkpoints.back().Core);
    history.Checkpoints.pop_back();
  }
  PutMemory(machine, memory);
  // Nothing has been written since the checkpoint just restored, so the record starts empty.
  machine.Written = MachineWritten{};
  const Checkpoint& checkpoint = history.Checkpoints.back();
  *outputSize = checkpoint.OutputSize;
  return RestoreMachineCore(machine, *checkpoint.Core);
}

// Works on a copy of the memory, leaving the chain whole. The machine no longer matches Newest
// afterwards, so runs from here must not be recorded until RestoreCheckpoint has put it back.
bool LookAtCheckpoint(const DebugHistory& history, Machine& machine, size_t index) {
  if (index >= history.Checkpoints.size()) return false;
  std::vector<uint8_t> memory = history.Oldest;
  for (size_t i = 1; i <= index; ++i) ApplyPages(history.Checkpoints[i], memory);
  PutMemory(machine, memory);
  machine.Written = MachineWritten{};
  return RestoreMachineCore(machine, *history.Checkpoints[index].Core);
}

// Index k means the stretch that ends at checkpoint k; an index past the last means the stretch
// still running, known from the machine's own record. Ask about that one before LookAtCheckpoint
// clears the record.
bool WrotePage(const DebugHistory& history, const Machine& machine, size_t index, uint32_t page) {
  if (index >= history.Checkpoints.size()) {
    const MachineWritten& written = machine.Written;
    return written.All || std::find(written.Pages, written.Pages + written.Count, page) != written.Pages + written.Count;
  }
  const Checkpoint& checkpoint = history.Checkpoints[index];
  return checkpoint.WroteAll || std::find(checkpoint.Wrote.begin(), checkpoint.Wrote.end(), page) != checkpoint.Wrote.end();
}

// Gives -1 when the history is empty or begins after the step.
int64_t CheckpointAtOrBefore(const DebugHistory& history, uint64_t step) {
  int64_t index = static_cast<int64_t>(history.Checkpoints.size()) - 1;
  while (index >= 0 && history.Checkpoints[static_cast<size_t>(index)].Steps > step) --index;
  return index;
}

uint64_t OldestStep(const DebugHistory& history) {
  return history.Checkpoints.empty() ? 0 : history.Checkpoints.front().Steps;
}

// Counts the two full images as well as the changes and cores, whereas the limit in TakeCheckpoint
// weighs ChangeBytes alone.
uint64_t HistoryBytes(const DebugHistory& history) {
  return history.Oldest.size() + history.Newest.size() + history.ChangeBytes;
}

// The history owns the saved cores, so they are released before the list that points to them is
// cleared.
void FreeHistory(DebugHistory& history) {
  for (Checkpoint& checkpoint : history.Checkpoints) FreeMachineCore(checkpoint.Core);
  history.Checkpoints.clear();
  history.Oldest.clear();
  history.Newest.clear();
  history.ChangeBytes = 0;
}
