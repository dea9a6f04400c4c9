#pragma once
// The program-wide state of the viewer and its window-side operations: the
// entry, the window procedure, input routing, the desktop tick and clicks.
#include <cstdint>

#include "platform/types.h"

struct TextDocument;

struct ViewerState {
  HWND Window;
  HDC WindowDc;       // fetched once at creation; presents the desktop, carries OpenGL
  int32_t ViewMode;   // 0 = desktop, 1 = OpenGL view
  uint32_t HeldKey;   // last key pressed; 0 after any key is released
  uint32_t MouseX;    // client coordinates of the last pointer move
  uint32_t MouseY;
  int32_t FocusIndex;  // layer last under the pointer; -1 until there was one
  int32_t WordMapButton;
  int32_t FileAnalyzeButton;
  int32_t ExitButton;
  int32_t TextPanel;
  TextDocument* OpMapDocument;   // "OpMap.txt", loaded on the first "Word Map"
  TextDocument* EditorDocument;  // the editor's file, loaded on the first "File Analyze"
};

extern ViewerState Viewer;

// Internal messages, sent to the own window: lParam 0 recomposes the desktop
// background, lParam 15 clicks the layer given in wParam.
constexpr int32_t kRecomposeParam = 0;
constexpr int32_t kClickParam = 15;
constexpr uintptr_t kTickTimerId = 4;
constexpr uint32_t kTickPeriodMs = 100;

// Back to the start-up values (tests start every case from them).
void ResetViewerState();

int32_t ViewerMain(uint32_t instance, uint32_t previous, const char* commandLine, int32_t show);
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What creation does, in order; 0 when the desktop stands, -1 when a part of it
// could not be made (the caller then ends the program).
int32_t RunCreationSteps(HWND window);
void RouteInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Recompose();
void TimerTick(HWND window, UINT message, uintptr_t id, DWORD time);
void OnClick(int32_t index);
