#pragma once
// One headless viewer window per test program, created through the real window
// procedure. Every test starts from the start-up state of the desktop: the
// fixture puts back what tests change (focus, keys, mode, documents, scroll
// position, button frames) and rebuilds the desktop when a test altered its
// layer table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framebuffer.h"
#include "gl_view.h"
#include "layers.h"
#include "platform/draw.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "text_document.h"
#include "viewer_state.h"

// The scene as the program starts with it, before any test changed it.
inline const GlScene& SceneAtStart() {
  static const GlScene start = Scene;
  return start;
}

inline HWND ViewerTestWindow() {
  SceneAtStart();
  static HWND window = [] {
    PlatformUseHeadless();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "GTWN";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "GTWN", "Grafik Test", WS_OVERLAPPEDWINDOW, 0, 0, 600, 480, 0, 0, 0, nullptr);
  }();
  return window;
}

// Pixels of a context's or a bitmap's image, read in place.
struct ImageView {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels in [x0, x1) × [y0, y1) whose three channels are all at least `floor`.
  int bright(int x0, int y0, int x1, int y1, uint32_t floor) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = at(x, y);
        n += ((p >> 16) & 0xFF) >= floor && ((p >> 8) & 0xFF) >= floor && (p & 0xFF) >= floor ? 1 : 0;
      }
    return n;
  }
};

inline ImageView ViewOfDc(HDC dc) {
  ImageView view;
  view.pixels = ContextPixels(dc, &view.width, &view.height);
  return view;
}

inline ImageView ViewOfBitmap(HBITMAP bitmap) {
  ImageView view;
  view.pixels = BitmapPixels(bitmap, &view.width, &view.height);
  return view;
}

class ViewerDesktop : public testing::Test {
 protected:
  HWND window = 0;

  void SetUp() override {
    window = ViewerTestWindow();
    ASSERT_NE(window, 0u);
    if (LayerCount() != 4) {
      ASSERT_EQ(RunCreationSteps(window), 0);
    }
    int exitCode = -1;
    HeadlessPumpMessages(&exitCode);  // drops what creation and earlier tests left queued
    Viewer.ViewMode = 0;
    Viewer.HeldKey = 0;
    Viewer.MouseX = 0;
    Viewer.MouseY = 0;
    Viewer.FocusIndex = -1;
    Viewer.OpMapDocument = nullptr;
    Viewer.EditorDocument = nullptr;
    for (int32_t i = 0; i < LayerCount(); ++i) GetLayer(i)->Frame = 0;
    Layer* panel = GetLayer(Viewer.TextPanel);
    panel->Document = nullptr;
    panel->TopLine = 0;
    panel->KeyRepeat = 0;
    panel->ScrollX = 0;
    BitBlt(panel->ImageDc, 0, 0, panel->Width, panel->Height, panel->BackgroundDc, 0, 0, SRCCOPY);
    ResetGlScene();
  }

  Layer* Panel() { return GetLayer(Viewer.TextPanel); }
};

// Runs the test inside a fresh temporary folder (relative names resolve there).
struct InFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
  ~InFolder() { std::filesystem::current_path(previous); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
