// The machine's speed: instructions per second on a loop of 10,000,000
// instructions run to its end, against the floor of 50 million a second a
// run must keep (the first reference was 5 million a second); and one debug
// step of kStepBudget instructions against the 10 ms timer tick (it must stay
// well inside it): tick_share is the step's CPU time over 10 ms, shown by the
// library in seconds.
//
// Measured on the 2-core development machine: 70.1 million a second before
// the machine had real interrupt vectors, DOS files and the screen, 82.1
// million after (1.64 times the floor). The loop through its interrupt
// vectors costs a program nothing until it runs an INT.
//
// Run: build/bench_machine (configure with -DMORVEK_BENCH=ON, a Release or
// RelWithDebInfo build without sanitizers).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "shell/debug_run.h"

namespace {

MachineProgram Program(const std::vector<uint8_t>& image, uint64_t stepLimit) {
  MachineProgram program{};
  program.Image = image.data();
  program.Size = static_cast<uint32_t>(image.size());
  program.Origin = 0x100;
  program.Kind = ProgramKind::kCom;
  program.StepLimit = stepLimit;
  return program;
}

// mov ecx,N / again: dec ecx / jnz again / int 20h: 2 N + 2 instructions.
std::vector<uint8_t> CountingLoop(uint32_t n) {
  return {0x66, 0xB9, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24),
          0x66, 0x49, 0x75, 0xFC, 0xCD, 0x20};
}

void BM_RunLoopToItsEnd(benchmark::State& state) {
  const std::vector<uint8_t> image = CountingLoop(5000000);
  std::unique_ptr<Machine> machine(new Machine{});
  uint64_t instructions = 0;
  for (auto _ : state) {
    LoadMachine(*machine, Program(image, 20000000));
    while (RunMachine(*machine, ~uint64_t{0}, 0, 0) != kRunStopped) {
    }
    if (machine->Stop.Kind != StopKind::kExit) state.SkipWithError("the loop did not end by INT 20h");
    instructions += machine->Steps;
    FreeMachine(*machine);
  }
  state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunLoopToItsEnd)->Unit(benchmark::kMillisecond);

// One debug step on a line that jumps to itself: the whole budget every time.
void BM_DebugStepOfAnEndlessLine(benchmark::State& state) {
  const std::vector<uint8_t> image = {0xEB, 0xFE};
  std::unique_ptr<Machine> machine(new Machine{});
  LoadMachine(*machine, Program(image, kNoStepLimit));
  for (auto _ : state) {
    if (RunMachine(*machine, kStepBudget, 0, 2) != kRunBudgetUsed) state.SkipWithError("the step did not use its budget");
  }
  // Seconds per step over the 10 ms tick.
  state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.010,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  FreeMachine(*machine);
}
BENCHMARK(BM_DebugStepOfAnEndlessLine)->Unit(benchmark::kMicrosecond);

// What a step costs apart from its instructions: entering and leaving the
// emulator for one instruction.
void BM_OneInstructionStep(benchmark::State& state) {
  const std::vector<uint8_t> image = {0xEB, 0xFE};
  std::unique_ptr<Machine> machine(new Machine{});
  LoadMachine(*machine, Program(image, kNoStepLimit));
  for (auto _ : state) RunMachine(*machine, 1, 0, 0);
  if (machine->Steps != static_cast<uint64_t>(state.iterations())) state.SkipWithError("not one instruction a run");
  FreeMachine(*machine);
}
BENCHMARK(BM_OneInstructionStep)->Unit(benchmark::kMicrosecond);

}  // namespace
