// The workbench's per-step costs, against a memcpy of the 800 x 600 x 4-byte
// back buffer (the reference: one step may cost at most three of them), and
// one debug step against the 10 ms tick (at most a quarter of it).
//
// Run: build/bench_workbench (configure with -DMORVEK_BENCH=ON, a Release or
// RelWithDebInfo build without sanitizers).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/debug_step.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "shell/compile_driver.h"
#include "shell/workbench.h"

namespace {

constexpr size_t kBackBufferBytes = 800 * 600 * 4;

void BM_MemcpyBackBuffer(benchmark::State& state) {
  std::vector<uint8_t> from(kBackBufferBytes, 1), to(kBackBufferBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBackBufferBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyBackBuffer);

// About 1,000,000 bytes of ordinary source lines: instructions, comments,
// a label every ten lines and a jump to it.
std::string TypicalSource() {
  std::string text;
  char line[96];
  for (int i = 0; text.size() < 999900; ++i) {
    switch (i % 10) {
      case 0: std::snprintf(line, sizeof line, "L%d:\r\n", i); break;
      case 1: std::snprintf(line, sizeof line, "        MOV AX,%X      ; load\r\n", i & 0xFFFF); break;
      case 2: std::snprintf(line, sizeof line, "        ADD AX,BX\r\n"); break;
      case 3: std::snprintf(line, sizeof line, "        MOV [SI+4],AX\r\n"); break;
      case 4: std::snprintf(line, sizeof line, "; a comment line\r\n"); break;
      case 5: std::snprintf(line, sizeof line, "        DB 1,2,3,4\r\n"); break;
      case 6: std::snprintf(line, sizeof line, "        INC CX\r\n"); break;
      case 7: std::snprintf(line, sizeof line, "        CMP CX,10\r\n"); break;
      case 8: std::snprintf(line, sizeof line, "        JNZ L%d\r\n", i - 8); break;
      default: std::snprintf(line, sizeof line, "        NOP\r\n"); break;
    }
    text += line;
  }
  return text;
}

// A headless workbench in a temporary folder with the real opcode table and,
// optionally, a loaded source.
struct Bench {
  std::filesystem::path folder;
  HWND window = 0;
};

Bench Open(const std::string& source) {
  PlatformUseHeadless();
  HeadlessReset();
  Bench b;
  char pattern[] = "/tmp/morvek-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  b.folder = pattern;
  std::filesystem::create_directory(b.folder / "compiler");
  const std::filesystem::path data =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "compiler" / "OpCode.mvk";
  std::filesystem::copy_file(data, b.folder / "compiler" / "OpCode.mvk");
  std::filesystem::current_path(b.folder);
  gWorkbench = WorkbenchState{};
  gSimRegisters = SimRegisters{};
  b.window = CreateWorkbenchWindow();
  if (!source.empty()) {
    std::ofstream(b.folder / "prog.asm", std::ios::binary) << source;
    const std::string path = (b.folder / "prog.asm").string();
    HeadlessAddExternalWindow(kEditorClass, path.c_str());
    WorkbenchStep(gWorkbench, WM_TIMER, kTimerId, 0);  // state 0 finds the editor and loads
  }
  WorkbenchStep(gWorkbench, WM_MOUSEMOVE, 0, (590 << 16) | 790);  // the pointer rests on nothing
  return b;
}

void Close(Bench& b) {
  DestroyWindow(b.window);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(b.folder);
}

// One step without presenting: the window's drawing context is taken away,
// so the transfer to the window does nothing.
void RunSteps(benchmark::State& state, Bench& b, bool present) {
  const uint32_t windowDc = gWorkbench.wHDC;
  if (!present) gWorkbench.wHDC = 0;
  const WorkbenchState start = gWorkbench;
  for (auto _ : state) {
    WorkbenchStep(gWorkbench, WM_TIMER, kTimerId, 0);
    gWorkbench.PosSCL = start.PosSCL;
  }
  gWorkbench.wHDC = windowDc;
  Close(b);
}

void BM_StepState0(benchmark::State& state) {
  Bench b = Open("");
  gWorkbench.state = 0;
  RunSteps(state, b, state.range(0) != 0);
}
BENCHMARK(BM_StepState0)->Arg(0)->Arg(1)->ArgName("present");

void BM_StepState6(benchmark::State& state) {
  Bench b = Open("");
  gWorkbench.state = 6;
  RunSteps(state, b, state.range(0) != 0);
}
BENCHMARK(BM_StepState6)->Arg(0)->Arg(1)->ArgName("present");

void BM_StepState3(benchmark::State& state) {
  Bench b = Open(state.range(0) ? std::string(1000000, 'A') : TypicalSource());
  gWorkbench.state = 3;
  gWorkbench.PosSCL = state.range(0) ? 1 : gWorkbench.LineCountsForFile / 2;
  RunSteps(state, b, false);
}
BENCHMARK(BM_StepState3)->Arg(0)->Arg(1)->ArgName("one_line");

void BM_StepState4(benchmark::State& state) {
  Bench b = Open(TypicalSource());
  gWorkbench.state = 3;
  gWorkbench.state2 = 1;
  WorkbenchStep(gWorkbench, WM_TIMER, kTimerId, 0);  // compiles
  if (gWorkbench.state2 != 3) state.SkipWithError("the source did not compile");
  gWorkbench.state = 4;
  gWorkbench.PosSCL = gWorkbench.LineCountsForFile / 2;
  RunSteps(state, b, false);
}
BENCHMARK(BM_StepState4);

void BM_StepSourceLine(benchmark::State& state) {
  Bench b = Open(TypicalSource());
  const uint32_t line = gWorkbench.LineCountsForFile / 2 + 2;  // an instruction line
  for (auto _ : state) {
    gWorkbench.PosSCL = line;
    StepSourceLine(gWorkbench, gSimRegisters);
  }
  state.counters["lines"] = gWorkbench.LineCountsForFile;
  Close(b);
}
BENCHMARK(BM_StepSourceLine)->Unit(benchmark::kMicrosecond);

}  // namespace
