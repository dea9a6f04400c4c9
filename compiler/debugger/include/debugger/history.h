#pragma once
// The way back: checkpoints of the whole machine every kCheckpointSteps
// instructions, each holding only the memory pages that changed since the
// one before, over a copy of the memory at the oldest. Going back restores
// the latest checkpoint at or before the target and runs forward again to
// it; the program's runs are repeatable (its input comes at the same
// steps), so that lands on the very state it had. Old checkpoints are
// dropped once kHistorySteps instructions lie after them, or when the
// changes pass kHistoryBytes.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

constexpr uint64_t kCheckpointSteps = 4096;
constexpr uint64_t kHistorySteps = 131072;          // at least this far back
constexpr uint64_t kHistoryBytes = uint64_t{64} << 20;  // changed pages and processor states

struct Checkpoint {
  uint64_t Steps;
  MachineCore* Core;
  uint64_t OutputSize;          // the program's output so far
  bool Edited;                  // holds an edit (R, E): a run from before does not arrive at it
  std::vector<uint32_t> Pages;  // pages (over the regions in order) that differ from the checkpoint before
  std::vector<uint8_t> Bytes;   // their contents here, one page each
  // The pages the program wrote since the checkpoint before (all of them
  // with WroteAll): where a search for a write looks.
  std::vector<uint32_t> Wrote;
  bool WroteAll;
};

struct DebugHistory {
  std::vector<uint8_t> Oldest;  // the memory at the first checkpoint
  std::vector<uint8_t> Newest;  // the memory at the last one
  std::vector<Checkpoint> Checkpoints;
  uint64_t ChangeBytes;         // what the checkpoints' pages and cores take
  uint64_t CoreBytes;           // one core
};

// A checkpoint of the machine as it stands, with `outputSize` bytes of
// output; one at the same step as the last replaces it (an edit between
// steps, `edited`). False when no room was left (the history then ends here).
bool TakeCheckpoint(DebugHistory& history, Machine& machine, uint64_t outputSize, bool edited);
// Restores the latest checkpoint at or before step `target` and drops the
// later ones; its output size in *outputSize. False when there is none.
bool RestoreCheckpoint(DebugHistory& history, Machine& machine, uint64_t target, uint64_t* outputSize);
// Puts the machine as it was at checkpoint `index` (memory and core) and
// keeps every checkpoint: for a look through the history that returns.
// Restoring a checkpoint clears the machine's record of written pages,
// which then holds the writes since it.
bool LookAtCheckpoint(const DebugHistory& history, Machine& machine, size_t index);
// Whether the program wrote page `page` (a linear address >> 12) between
// checkpoint `index` - 1 and checkpoint `index` (after the last one: from
// it to now, by the machine's record).
bool WrotePage(const DebugHistory& history, const Machine& machine, size_t index, uint32_t page);
// The index of the latest checkpoint at or before `step`; -1 when none.
int64_t CheckpointAtOrBefore(const DebugHistory& history, uint64_t step);
// The first step the history can go back to.
uint64_t OldestStep(const DebugHistory& history);
// The memory the history takes now.
uint64_t HistoryBytes(const DebugHistory& history);
void FreeHistory(DebugHistory& history);
