#pragma once
// A headless workbench in a temporary working folder: the real window,
// start-up and state machine, driven by synthetic messages, with the back
// buffer's pixels open to inspection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    if (editor_) HeadlessRemoveExternalWindow(editor_);
    editor_ = HeadlessAddExternalWindow(kEditorClass, path.c_str());
    return path.string();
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
  // True when every fully covered pixel of `text`, drawn alone in the
  // workbench's font at (x, y), is yellow in the back buffer too, and the text
  // has such pixels at all.
  bool ShowsText(int x, int y, const std::string& text) const {
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(0, 800, 600);
    SelectObject(dc, bitmap);
    SelectObject(dc, gDrawing.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    int width = 0, height = 0;
    const uint32_t* expected = ContextPixels(dc, &width, &height);
    int covered = 0;
    bool same = true;
    for (int i = 0; i < width * height; ++i) {
      if (expected[i] != kYellow) continue;
      ++covered;
      if (Pixel(i % width, i / width) != kYellow) same = false;
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
    return covered > 0 && same;
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
  HWND window_ = 0;
  HWND editor_ = 0;
};

}  // namespace wb
