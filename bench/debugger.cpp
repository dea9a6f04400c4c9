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

struct Loaded {
  std::unique_ptr<Machine> machine{new Machine{}};
  SourceMap source;
  Debugger debugger{};
  Loaded() {
    MachineProgram program{};
    program.Image = kLoop.data();
    program.Size = static_cast<uint32_t>(kLoop.size());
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

}  // namespace
