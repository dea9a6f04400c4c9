/*
 * Each test built on WindowTest starts from a reset headless platform, an empty log and a freshly
 * registered TestClass, then creates its windows with Make. Their messages reach TestProc, which
 * records them in Log and then takes the result from the function in Behaviour, or from
 * DefWindowProcA when none is set. Log and Behaviour are static and shared by the tests of the
 * program, so SetUp must reset both.
 */
#pragma once
// A headless window of a test class whose procedure logs what it receives.
#include <gtest/gtest.h>
#include <vector>
#include "platform/draw.h"
#include "platform/headless.h"
#include "platform/window.h"

struct Logged {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// What the test procedure does besides logging; set per test.
inline LRESULT (*&Behaviour())(HWND, UINT, WPARAM, LPARAM) {
  static LRESULT (*behaviour)(HWND, UINT, WPARAM, LPARAM) = nullptr;
  return behaviour;
}

inline LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before the behaviour runs, so a nested send's entry comes after that of its sender.
  Log().push_back(Logged{window, message, wParam, lParam});
  if (Behaviour() != nullptr) return Behaviour()(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

inline int Count(UINT message) {
  int n = 0;
  for (const Logged& l : Log()) n += l.message == message;
  return n;
}

struct WindowTest : ::testing::Test {
  void SetUp() override {
    PlatformUseHeadless();
    HeadlessReset();
    Log().clear();
    Behaviour() = nullptr;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TestProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNSHADOW + 1);
    wc.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
  }
  void TearDown() override { HeadlessReset(); }
  HWND Make(const char* title = "Test Window", int width = 200, int height = 100) {
    return CreateWindowExA(0, "TestClass", title, WS_OVERLAPPEDWINDOW, 10, 20, width, height, 0,
                           0, 0, nullptr);
  }
};
