// The viewer's costs against a memcpy of one 1024 x 768 x 4-byte half (its
// unit of work): building the four layers of the desktop, one desktop tick
// and one OpenGL frame; and LoadTextDocument of a 1,000,000-byte file against
// open + read + close of the same file into a buffer (reused, and newly
// obtained). Compare the pairs.
// With DISPLAY set the window is a real one (the OpenGL frame needs it);
// without, the headless backend serves and the OpenGL frame is skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framebuffer.h"
#include "gl_view.h"
#include "layers.h"
#include "platform/window.h"
#include "text_document.h"
#include "viewer_state.h"

namespace {

HWND ViewerWindow() {
  static HWND window = [] {
    if (std::getenv("DISPLAY") == nullptr) PlatformUseHeadless();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "GTWN";
    RegisterClassExA(&windowClass);
    HWND made = CreateWindowExA(0, "GTWN", "Grafik Test", WS_OVERLAPPEDWINDOW, 0, 0, 600, 480, 0, 0, 0, nullptr);
    ShowWindow(made, SW_SHOWNORMAL);
    return made;
  }();
  return window;
}

void MemcpyHalf(benchmark::State& state) {
  std::vector<uint32_t> from(kHalfBytes / 4, 0x123456);
  std::vector<uint32_t> to(kHalfBytes / 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kHalfBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kHalfBytes);
}
BENCHMARK(MemcpyHalf);

// The start-up work after the images exist: three buttons, the text font, the
// panel and the recomposed background. Every round keeps its surfaces (the
// viewer frees nothing), so the rounds are few.
void BuildFourLayers(benchmark::State& state) {
  const HWND window = ViewerWindow();
  for (auto _ : state) {
    InitLayerTable();
    Viewer.WordMapButton = CreateButton(window, 10, 32, 105, 30, 0x7F0000, "Word Map");
    Viewer.FileAnalyzeButton = CreateButton(window, 10, 64, 105, 30, 0x7F0000, "File Analyze");
    Viewer.ExitButton = CreateButton(window, 10, 96, 105, 30, 0x007F00, "Exit");
    Viewer.TextPanel = CreateTextPanel(window, 150, 10, 400, 400, PackColor(96, 96, 0, 32));
    Recompose();
    if (Viewer.TextPanel != 3) state.SkipWithError("a layer could not be made");
  }
}
BENCHMARK(BuildFourLayers)->Iterations(20)->Unit(benchmark::kMillisecond);

void DesktopTick(benchmark::State& state) {
  const HWND window = ViewerWindow();
  Viewer.ViewMode = 0;
  Viewer.MouseX = 40;  // over "Word Map": it blinks, as when a user points at it
  Viewer.MouseY = 45;
  for (auto _ : state) TimerTick(window, WM_TIMER, kTickTimerId, 0);
}
BENCHMARK(DesktopTick);

// One frame as the timer renders it in view mode 1, finished by the renderer
// (Mesa's software renderer under Xvfb, which draws on threads of its own, so
// the CPU time is the whole process's).
void GlFrame(benchmark::State& state) {
  const HWND window = ViewerWindow();
  if (!PlatformHasDisplay()) {
    state.SkipWithError("no display: OpenGL needs the x11 backend");
    return;
  }
  Viewer.ViewMode = 1;
  Scene.Spin1[0] = 1.0f;
  for (auto _ : state) {
    TimerTick(window, WM_TIMER, kTickTimerId, 0);
    glFinish();
  }
  Viewer.ViewMode = 0;
}
BENCHMARK(GlFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

std::string MegabyteFile() {
  static std::string path = [] {
    std::string name = "/tmp/morvek-bench-doc-XXXXXX";
    const int fd = mkstemp(name.data());
    std::string text;
    while (text.size() < 1000000) text += "MOV EAX,[EBX+ESI*4+0100] ; a typical source line\r\n";
    text.resize(1000000);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    close(fd);
    return name;
  }();
  return path;
}

void ReadMegabyte(benchmark::State& state) {
  const std::string path = MegabyteFile();
  std::vector<char> buffer(1000000);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    ssize_t got = read(fd, buffer.data(), buffer.size());
    close(fd);
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(ReadMegabyte)->Unit(benchmark::kMicrosecond);

// The same read into memory obtained for it, as a loader must: the pages are
// new, so the kernel maps and zeroes them on the way.
void ReadMegabyteIntoNewMemory(benchmark::State& state) {
  const std::string path = MegabyteFile();
  for (auto _ : state) {
    void* buffer = mmap(nullptr, 1000000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const int fd = open(path.c_str(), O_RDONLY);
    ssize_t got = read(fd, buffer, 1000000);
    close(fd);
    benchmark::DoNotOptimize(got);
    munmap(buffer, 1000000);
  }
}
BENCHMARK(ReadMegabyteIntoNewMemory)->Unit(benchmark::kMicrosecond);

// Each document keeps its 1,000,000-byte buffer and line table for good, as
// in the program, so the rounds are few.
void LoadMegabyteDocument(benchmark::State& state) {
  const std::string path = MegabyteFile();
  for (auto _ : state) {
    const TextDocument* document = LoadTextDocument(path.c_str());
    if (document == nullptr || document->Size != 1000000) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(LoadMegabyteDocument)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
