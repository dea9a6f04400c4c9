// Going back in the debugger against running forward: in a loop of
// 1,000,000 instructions that writes memory every round, the debugger stands
// at instruction 700,000; BM_StepBack100000 goes back 100,000 instructions
// (and forward again, untimed), BM_StepForward100000 runs the same 100,000
// forward through the debugger (and back, untimed). Going back must cost at
// most going forward plus 1 s.
//
// Measured on the 2-core development machine (Release): back 1.22 ms,
// forward 26.7 ms (going back costs 0.05 times going forward: it restores
// the nearest checkpoint and runs at most 4,096 instructions); the history
// took 2.3 MiB.
//
// Run: build/bench_debugger (configure with -DMORVEK_BENCH=ON, a Release or
// RelWithDebInfo build without sanitizers).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "debugger/debugger.h"

namespace {

// mov ecx,250000 / again: add [total],cx / inc bx / dec ecx / jnz again /
// int 20h / total: dw 0 -- 1,000,001 instructions.
const std::vector<uint8_t> kLoop = {0x66, 0xB9, 0x90, 0xD0, 0x03, 0x00, 0x01, 0x0E, 0x11, 0x01,
                                    0x43, 0x66, 0x49, 0x75, 0xF7, 0xCD, 0x20, 0x00, 0x00};

// `image` in the debugger, at instruction 700,000.
struct Loaded {
  std::unique_ptr<Machine> machine{new Machine{}};
  SourceMap source;
  Debugger debugger{};
  explicit Loaded(const std::vector<uint8_t>& image = kLoop) {
    MachineProgram program{};
    program.Image = image.data();
    program.Size = static_cast<uint32_t>(image.size());
    program.Origin = 0x100;
    program.Kind = ProgramKind::kCom;
    LoadMachine(*machine, program);
    StartDebugger(debugger, *machine, source);
    StepInto(debugger, 700000);
  }
  ~Loaded() {
    EndDebugger(debugger);
    FreeMachine(*machine);
  }
};

void BM_StepBack100000(benchmark::State& state) {
  Loaded loaded;
  for (auto _ : state) {
    if (StepBack(loaded.debugger, 100000) != 100000) state.SkipWithError("the history did not reach back");
    state.PauseTiming();
    StepInto(loaded.debugger, 100000);
    state.ResumeTiming();
  }
  state.counters["history_MiB"] = static_cast<double>(HistoryBytes(loaded.debugger.History)) / (1 << 20);
}
BENCHMARK(BM_StepBack100000)->Unit(benchmark::kMillisecond);

void BM_StepForward100000(benchmark::State& state) {
  Loaded loaded;
  for (auto _ : state) {
    StepInto(loaded.debugger, 100000);
    state.PauseTiming();
    StepBack(loaded.debugger, 100000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepForward100000)->Unit(benchmark::kMillisecond);

// BACK G and WHO against BACK of the same distance: a first loop writes
// `mark` every round (600,001 instructions), a second leaves it alone
// (400,001); at instruction 700,000 the last write lies 100,002 back.
// BM_WhoWrote100000 asks for it (the machine stays), BM_BackToWatch100000
// goes back to it with a watchpoint on `mark` (and forward again, untimed),
// BM_StepBackSame100000 goes back as far by count. The target: BACK G and
// WHO cost at most BACK's time plus 20%.
//
// Measured (Release, the 2-core machine): BACK 0.57 ms, WHO 0.80 ms (1.41
// times), BACK G 1.16 ms (2.05 times): not yet within the target. BACK
// restores one checkpoint and runs at most 4,096 instructions; WHO and BACK
// G with write watchpoints run only the stretch between checkpoints that
// wrote the page (with the hook before every instruction), then restore
// again to go where they end (now, or the hit). Before that index they took
// 3.36 ms and 3.80 ms, running the whole history.
//
// mov ecx,150000 / a: mov [mark],cl / inc bx / dec ecx / jnz a /
// mov ecx,100000 / b: inc bx / inc dx / dec ecx / jnz b / int 20h / mark: db 0
const std::vector<uint8_t> kTwoLoops = {0x66, 0xB9, 0xF0, 0x49, 0x02, 0x00, 0x88, 0x0E, 0x1D, 0x01, 0x43, 0x66,
                                        0x49, 0x75, 0xF7, 0x66, 0xB9, 0xA0, 0x86, 0x01, 0x00, 0x43, 0x42, 0x66,
                                        0x49, 0x75, 0xFA, 0xCD, 0x20, 0x00};
constexpr uint64_t kMark = 0x10000 + 0x11D;
constexpr uint64_t kLastWrite = 599998;  // the step after the last MOV [mark],CL

void BM_StepBackSame100000(benchmark::State& state) {
  Loaded loaded(kTwoLoops);
  for (auto _ : state) {
    StepBack(loaded.debugger, 700000 - kLastWrite);
    state.PauseTiming();
    StepInto(loaded.debugger, 700000 - kLastWrite);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepBackSame100000)->Unit(benchmark::kMillisecond);

void BM_WhoWrote100000(benchmark::State& state) {
  Loaded loaded(kTwoLoops);
  for (auto _ : state) {
    uint64_t step = 0, instruction = 0;
    if (!LastWriter(loaded.debugger, kMark, &step, &instruction) || step != kLastWrite) {
      state.SkipWithError("WHO found another writer");
    }
  }
}
BENCHMARK(BM_WhoWrote100000)->Unit(benchmark::kMillisecond);

void BM_BackToWatch100000(benchmark::State& state) {
  Loaded loaded(kTwoLoops);
  loaded.debugger.Watchpoints.push_back(Watchpoint{kMark, 0x1000, 0x11D, 1, kAccessWrite, "", {}});
  for (auto _ : state) {
    uint64_t undone = 0;
    if (BackToHit(loaded.debugger, &undone) != DebugEnd::kWatchpoint || loaded.machine->Steps != kLastWrite) {
      state.SkipWithError("BACK G landed elsewhere");
    }
    state.PauseTiming();
    StepInto(loaded.debugger, 700000 - kLastWrite);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackToWatch100000)->Unit(benchmark::kMillisecond);

}  // namespace
