// Presenting an 800 x 600 window on the X server (MIT-SHM when the server
// offers it), against a memcpy of the same 1,920,000 bytes. Needs DISPLAY
// (run under Xvfb); without one the presenting benchmark is skipped.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "platform/draw.h"
#include "platform/window.h"

namespace {

// Both benchmarks count a frame as kWidth * kHeight * 4 bytes, so a change here moves the two
// alike and their rates stay comparable.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

LRESULT BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Makes the window on the first call and hands the same one back afterwards, because the library
// may call a benchmark function several times while it settles the iteration count. A failed
// creation leaves 0, so the next call tries again.
HWND BenchWindow() {
  static HWND window = 0;
  if (window != 0) return window;
  WNDCLASSEXA windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = BenchProc;
  windowClass.lpszClassName = "MorvekPresentBench";
  RegisterClassExA(&windowClass);
  window = CreateWindowExA(0, "MorvekPresentBench", "present", WS_OVERLAPPEDWINDOW, 0, 0, kWidth,
                           kHeight, 0, 0, 0, nullptr);
  if (window != 0) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

void BM_PresentWindow(benchmark::State& state) {
  if (getenv("DISPLAY") == nullptr || !PlatformHasDisplay()) {
    state.SkipWithError("no X display");
    return;
  }
  HWND window = BenchWindow();
  RECT client;
  // A client area of another size would not match the byte count reported below, so the benchmark
  // is skipped.
  if (window == 0 || !GetClientRect(window, &client) || client.right != kWidth ||
      client.bottom != kHeight) {
    state.SkipWithError("no 800 x 600 window");
    return;
  }
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(RGB(20, 40, 60));
  RECT dot = {0, 0, 1, 1};
  for (auto _ : state) {
    FillRect(dc, &dot, brush);  // one pixel, so the image counts as changed
    PresentWindow(window);
  }
  DeleteObject(brush);
  ReleaseDC(window, dc);
  // The whole frame is counted although the loop changes one pixel. The cast comes first because
  // 1,119 rounds of 1,920,000 bytes already pass the range of a 32-bit int.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PresentWindow)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x203040u);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * 4);
    // These two keep the compiler from dropping a copy whose result is not read.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
