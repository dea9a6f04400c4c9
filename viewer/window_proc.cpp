// The program's skeleton: window class and window, the message loop, the
// window procedure and what window creation sets up.
#include <cstdio>

#include "framebuffer.h"
#include "gl_view.h"
#include "layers.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "viewer_state.h"

namespace {

constexpr char kClassName[] = "GTWN";
constexpr char kTitle[] = "Grafik Test";
constexpr HBRUSH kButtonFaceBrush = 16;  // the button-face system colour index plus one

}  // namespace

int32_t RunCreationSteps(HWND window) {
  // Graphics: pixel memory and images, layer table, trig tables, the kept
  // window context and OpenGL on it. Without a pixel format the quit message is
  // already posted; the rest still runs and the loop ends on it.
  if (InitFramebuffer(window) != 0) return -1;
  if (InitLayerTable() != 0) return -1;
  BuildTrigTables();
  Viewer.WindowDc = GetDC(window);
  GlInitContext(Viewer.WindowDc);

  SetTimer(window, kTickTimerId, kTickPeriodMs, TimerTick);
  Viewer.Window = window;

  Viewer.WordMapButton = CreateButton(window, 10, 32, 105, 30, 0x7F0000, "Word Map");
  Viewer.FileAnalyzeButton = CreateButton(window, 10, 64, 105, 30, 0x7F0000, "File Analyze");
  Viewer.ExitButton = CreateButton(window, 10, 96, 105, 30, 0x007F00, "Exit");
  if (Viewer.WordMapButton < 0 || Viewer.FileAnalyzeButton < 0 || Viewer.ExitButton < 0) return -1;

  const HFONT font = CreateViewerFont(-12);  // panel text
  SelectObject(Images.ScreenDc, font);
  SelectObject(Images.StagingDc, font);

  Viewer.TextPanel = CreateTextPanel(window, 150, 10, 400, 400, PackColor(96, 96, 0, 32));
  if (Viewer.TextPanel < 0) return -1;

  // The background is composed before the window is first shown.
  SendMessageA(window, WM_USER, 0, kRecomposeParam);
  return 0;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RouteInput(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_CREATE:
      if (RunCreationSteps(window) != 0) {
        // Half a desktop helps nobody: no ticks, and the loop ends with 1.
        KillTimer(window, kTickTimerId);
        std::fputs("viewer: the desktop's images could not be created\n", stderr);
        PostQuitMessage(1);
      }
      return 0;
    case WM_USER:
      if (lParam == kClickParam) OnClick(static_cast<int32_t>(wParam));
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int32_t ViewerMain(uint32_t instance, uint32_t /*previous*/, const char* /*commandLine*/, int32_t /*show*/) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(0, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
  windowClass.hbrBackground = kButtonFaceBrush;
  windowClass.lpszClassName = kClassName;
  windowClass.hIconSm = LoadIconA(0, IDI_APPLICATION);
  RegisterClassExA(&windowClass);

  const HWND window = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 600, 480, 0, 0, instance,
                                      nullptr);
  if (window == 0) {
    std::fputs("viewer: the window could not be created\n", stderr);
    return 1;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageA(&message, 0, 0, 0);
    if (got == 0) break;
    // The display connection is gone: nothing more will arrive.
    if (got < 0) return 1;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int32_t>(message.wParam);
}
