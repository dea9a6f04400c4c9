// BACK G and WHO: the history run again from its checkpoints, armed to
// find the last pause at a breakpoint or watchpoint (or the last write of a
// byte) before now; then the machine goes there (BACK G) or back to now
// (WHO). A search for writes (WHO, BACK G with write watchpoints alone)
// looks only at the stretches between checkpoints that wrote the pages
// concerned, the latest first, so it costs about what a BACK as far does;
// any other looks at the stretch from the latest checkpoint first, then at
// the history from its start.
#include <algorithm>

#include "run_parts.h"

namespace {

struct Hit {
  bool Found;
  uint64_t Step;
  int32_t Result;  // kRunAtBreakpoint or kRunWatched
  MachineWatchHit Watch;
};

// Runs the history again from checkpoint `from` to step `until`, armed with
// the debugger's breakpoints and watchpoints, keeping the last pause that
// counts at or before `until`. An edited
// checkpoint on the way is taken up: a run from before does not arrive at
// its state. Neither output nor checkpoints are kept.
Hit Scan(Debugger& debugger, size_t from, uint64_t until) {
  Machine& machine = *debugger.Target;
  const std::vector<Checkpoint>& checkpoints = debugger.History.Checkpoints;
  Hit hit{};
  if (!LookAtCheckpoint(debugger.History, machine, from)) return hit;
  Arm(debugger, true, 0, true);
  machine.WatchHit = MachineWatchHit{-1, 0, 0, 0};
  // The last hit a noting watch saw, when it is the latest hit so far.
  const auto takeNoted = [&]() {
    const MachineWatchHit& noted = machine.WatchHit;
    if (noted.Watch < 0 || !machine.Watches[noted.Watch].OnlyNote || (hit.Found && noted.Steps <= hit.Step)) return;
    if (noted.Steps <= until) hit = Hit{true, noted.Steps, kRunWatched, noted};
  };
  size_t next = from + 1;
  for (;;) {
    while (next < checkpoints.size() && !checkpoints[next].Edited) ++next;
    const uint64_t limit = next < checkpoints.size() ? std::min(until, checkpoints[next].Steps) : until;
    if (machine.Steps >= until) break;
    if (machine.Steps >= limit) {
      if (!LookAtCheckpoint(debugger.History, machine, next++)) break;
      continue;
    }
    const int32_t result = RunDebugged(debugger, limit - machine.Steps, false);
    takeNoted();
    if (result == kRunAtBreakpoint || result == kRunWatched) {
      hit = Hit{true, machine.Steps, result, machine.WatchHit};
      continue;
    }
    if (result == kRunStopped || result == kRunNeedsInput) break;
  }
  return hit;
}

// The last hit at or before step `until`: the stretch from the latest
// checkpoint, then the history before it. The machine is left wherever the
// search ended.
Hit LastHit(Debugger& debugger, uint64_t until) {
  const int64_t last = CheckpointAtOrBefore(debugger.History, until);
  if (last < 0) return Hit{};
  const size_t latest = static_cast<size_t>(last);
  const uint64_t latestStep = debugger.History.Checkpoints[latest].Steps;
  const Hit near = Scan(debugger, latest, until);
  if (near.Found || latest == 0) return near;
  return Scan(debugger, 0, latestStep);
}

// The pages the watchpoints cover, when every one watches writes and no
// breakpoint is set: a hit then lies in a stretch that wrote one of them.
// False otherwise.
bool WrittenPagesOfHits(const Debugger& debugger, std::vector<uint32_t>* pages) {
  if (!debugger.Breakpoints.empty() || debugger.Watchpoints.empty()) return false;
  for (const Watchpoint& watch : debugger.Watchpoints) {
    if (watch.Access != kAccessWrite) return false;
    for (uint64_t page = watch.Linear >> 12; page <= (watch.Linear + watch.Size - 1) >> 12; ++page) {
      pages->push_back(static_cast<uint32_t>(page));
    }
  }
  return true;
}

// The last hit at or before step `until`, looking only at the stretches
// between checkpoints that wrote one of `pages`, the latest first: stretch
// k runs from checkpoint k - 1 to checkpoint k, the last one to now.
Hit LastHitInPages(Debugger& debugger, uint64_t until, const std::vector<uint32_t>& pages) {
  const DebugHistory& history = debugger.History;
  const Machine& machine = *debugger.Target;
  const uint64_t now = machine.Steps;
  const size_t count = history.Checkpoints.size();
  // Taken before a look changes the machine's record of the last stretch.
  std::vector<bool> wrote(count + 1, false);
  for (size_t k = 1; k <= count; ++k) {
    for (uint32_t page : pages) wrote[k] = wrote[k] || WrotePage(history, machine, k, page);
  }
  for (size_t k = count; k >= 1; --k) {
    if (!wrote[k] || history.Checkpoints[k - 1].Steps > until) continue;
    const uint64_t end = k < count ? history.Checkpoints[k].Steps : now;
    const Hit hit = Scan(debugger, k - 1, std::min(end, until));
    if (hit.Found) return hit;
  }
  return Hit{};
}

}  // namespace

DebugEnd BackToHit(Debugger& debugger, uint64_t* undone) {
  Machine& machine = *debugger.Target;
  const uint64_t now = machine.Steps;
  std::vector<uint32_t> pages;
  const bool byPages = WrittenPagesOfHits(debugger, &pages);
  const Hit hit = now == 0 ? Hit{} : byPages ? LastHitInPages(debugger, now - 1, pages) : LastHit(debugger, now - 1);
  GoToStep(debugger, hit.Found ? hit.Step : now);
  *undone = now - machine.Steps;
  if (!hit.Found) return DebugEnd::kDone;
  machine.WatchHit = hit.Watch;
  return hit.Result == kRunWatched ? DebugEnd::kWatchpoint : DebugEnd::kBreakpoint;
}

bool LastWriter(Debugger& debugger, uint64_t linear, uint64_t* step, uint64_t* instruction) {
  Machine& machine = *debugger.Target;
  const uint64_t now = machine.Steps;
  // Armed with the one watch alone.
  std::vector<Breakpoint> breakpoints;
  std::vector<Watchpoint> watchpoints{Watchpoint{linear, 0, 0, 1, kAccessWrite, "", {}}};
  breakpoints.swap(debugger.Breakpoints);
  watchpoints.swap(debugger.Watchpoints);
  const Hit hit = LastHitInPages(debugger, now, {static_cast<uint32_t>(linear >> 12)});
  breakpoints.swap(debugger.Breakpoints);
  watchpoints.swap(debugger.Watchpoints);
  GoToStep(debugger, now);
  *step = hit.Step;
  *instruction = hit.Watch.Instruction;
  return hit.Found;
}
