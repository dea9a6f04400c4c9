#pragma once
// A headless workbench in a temporary working folder: the real window,
// start-up and state machine, driven by synthetic messages, with the back
// buffer's pixels open to inspection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/headless.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/workbench.h"

namespace wb {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00AF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kBlack = 0x000000;

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class WorkbenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformUseHeadless();
    HeadlessReset();
    char pattern[] = "/tmp/morvek-wb-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directory(folder_ / "compiler");
    WriteFile(folder_ / "compiler" / "OpCode.mvk", TableText());
    std::filesystem::current_path(folder_);
    gWorkbench = WorkbenchState{};
    gSimRegisters = SimRegisters{};
    window_ = CreateWorkbenchWindow();
    ASSERT_NE(window_, 0u);
    ASSERT_NE(gWorkbench.gMemHnd, 0u);
  }

  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  virtual std::string TableText() { return "MOV|88 /r|\r\nNOP|90\r\nNOP\r\nADD|00 /r|\r\n"; }

  // One step for a timer tick or a message.
  void Step(UINT message = WM_TIMER, WPARAM wParam = kTimerId, LPARAM lParam = 0) {
    WorkbenchStep(gWorkbench, message, wParam, lParam);
  }
  void MoveTo(int x, int y) { Step(WM_MOUSEMOVE, 0, static_cast<LPARAM>((y << 16) | x)); }
  void Press(int x, int y) {
    MoveTo(x, y);
    Step(WM_LBUTTONDOWN, 1, static_cast<LPARAM>((y << 16) | x));
  }
  void Release() { Step(WM_LBUTTONUP, 0, 0); }
  void Click(int x, int y) {
    Press(x, y);
    Release();
  }

  // A source file in the working folder, opened in a registered editor window.
  std::string OpenInEditor(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    WriteFile(path, text);
    ShowInEditor(path.string());
    return path.string();
  }
  // The registered editor window, now with this title.
  void ShowInEditor(const std::string& title) {
    if (editor_) HeadlessRemoveExternalWindow(editor_);
    editor_ = HeadlessAddExternalWindow(kEditorClass, title.c_str());
  }
  // Loads `text` as the source through "Load File" and leaves the pointer away.
  void LoadSource(const std::string& text) {
    OpenInEditor("prog.asm", text);
    Click(50, 20);  // "Load File"
    MoveTo(780, 590);
    Step();
    ASSERT_EQ(gWorkbench.state, 3u);
  }

  uint32_t Pixel(int x, int y) const {
    int width = 0, height = 0;
    const uint32_t* pixels = ContextPixels(gWorkbench.mDC, &width, &height);
    return pixels[y * width + x];
  }
  // Pixels of the given colour inside [left, right) x [top, bottom).
  int Count(int left, int top, int right, int bottom, uint32_t colour) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += Pixel(x, y) == colour;
    return n;
  }
  int YellowIn(int left, int top, int right, int bottom) const {
    return Count(left, top, right, bottom, kYellow);
  }
  // True when the back buffer shows `text` at (x, y) as the workbench draws
  // it: every pixel the text touches is that text, drawn alone in the
  // workbench's font and text yellow, over one of the colours around it (a
  // box's outline may run under a descender). Edge pixels count as much as
  // strokes: no face needs pixels that its strokes cover fully.
  bool ShowsText(int x, int y, const std::string& text) const {
    const std::vector<uint32_t> alone = DrawnAlone(x, y, text, kBlack);
    // The backgrounds: the commonest colours of the untouched pixels right
    // beside the touched ones.
    std::map<uint32_t, int> seen;
    for (int i = 0; i < kBufferWidth * kBufferHeight; ++i) {
      if (alone[i] == kBlack) continue;
      const int px = i % kBufferWidth, py = i / kBufferWidth;
      for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, kBufferHeight - 1); ++ny) {
        for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, kBufferWidth - 1); ++nx) {
          if (alone[ny * kBufferWidth + nx] == kBlack) ++seen[Pixel(nx, ny)];
        }
      }
    }
    std::vector<std::pair<int, uint32_t>> byCount;
    for (const auto& [colour, count] : seen) byCount.push_back({count, colour});
    std::sort(byCount.rbegin(), byCount.rend());
    if (byCount.size() > 3) byCount.resize(3);
    std::vector<std::vector<uint32_t>> expected;
    for (const auto& candidate : byCount) expected.push_back(DrawnAlone(x, y, text, candidate.second));
    for (int i = 0; i < kBufferWidth * kBufferHeight; ++i) {
      if (alone[i] == kBlack) continue;
      const uint32_t got = Pixel(i % kBufferWidth, i / kBufferWidth);
      bool any = false;
      for (const std::vector<uint32_t>& e : expected) any = any || got == e[i];
      if (!any) return false;
    }
    return !expected.empty();
  }

  // `text` drawn at (x, y) in the workbench's font and text yellow over a
  // buffer-sized image of one colour.
  static std::vector<uint32_t> DrawnAlone(int x, int y, const std::string& text, uint32_t fill) {
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(0, kBufferWidth, kBufferHeight);
    SelectObject(dc, bitmap);
    int width = 0, height = 0;
    uint32_t* pixels = ContextPixels(dc, &width, &height);
    std::fill_n(pixels, width * height, fill);
    SelectObject(dc, gDrawing.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    std::vector<uint32_t> drawn(pixels, pixels + width * height);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return drawn;
  }
  static constexpr int kBufferWidth = 800;
  static constexpr int kBufferHeight = 600;

  std::filesystem::path folder_;
  std::filesystem::path previous_;
  HWND window_ = 0;
  HWND editor_ = 0;
};

}  // namespace wb
