// The workbench window: class, procedure, start-up, destroy handling, the
// 1 ms timer and the program entry. The record, the simulated registers and
// the drawing objects are single global instances.
#include "platform/draw.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/debug_run.h"
#include "shell/drawing.h"
#include "shell/workbench.h"
#include "text/text.h"

// StartUp stores into this record only at its end; until then WorkbenchStep finds nothing to draw
// into and returns.
WorkbenchState gWorkbench;
SimRegisters gSimRegisters;
CompileReport gCompileReport;
DrawingObjects gDrawing;

static void CreateDrawingObjects() {
  gDrawing.BlackBrush = CreateSolidBrush(RGB(0, 0, 0));
  gDrawing.WhiteBrush = CreateSolidBrush(RGB(255, 255, 255));
  gDrawing.YellowBrush = CreateSolidBrush(RGB(255, 255, 0));
  gDrawing.RedBrush = CreateSolidBrush(RGB(255, 0, 0));
  gDrawing.GreenPen = CreatePen(PS_SOLID, 1, RGB(0, 175, 0));
  gDrawing.RedPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  gDrawing.WhitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  gDrawing.YellowPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
}

static void DeleteDrawingObjects() {
  const HGDIOBJ objects[] = {gDrawing.BlackBrush, gDrawing.WhiteBrush, gDrawing.YellowBrush,
                             gDrawing.GreenPen,   gDrawing.RedPen,     gDrawing.WhitePen,
                             gDrawing.YellowPen,  gDrawing.RedBrush,   gDrawing.Font};
  // Handles still 0 are skipped, as when StartUp returned before creating them.
  for (HGDIOBJ object : objects) {
    if (object) DeleteObject(object);
  }
  // Cleared so that no later code selects or deletes a dead handle.
  gDrawing = DrawingObjects{};
}

// Works on a copy and stores it back only at the end, so the early return for a missing path block
// leaves the global record as it was and later steps go on returning at once.
static void StartUp(WorkbenchState& record, HWND window) {
  WorkbenchState rec = record;
  rec.hWnd = window;
  rec.wHDC = GetDC(window);

  // TakeEditorFile later writes the editor's title into this same block, limited to
  // kSourcePathSize, so allocation and limit must agree.
  const HGLOBAL pathBlock = GlobalAlloc(GPTR, kSourcePathSize);
  char* path = static_cast<char*>(GlobalLock(pathBlock));
  if (!path) return;
  CopyBytes(path, kDefaultSource, 21);
  rec.Lbr = 800;
  rec.Tng = 600;
  rec.lpSourceForCompilerFileName = LowMemoryString(kOpcodeTableName);
  rec.lpSourceCodeFileName = PointerToField(path);

  // The back buffer: an 800 x 600 bitmap, black, in its own context.
  rec.mDC = CreateCompatibleDC(rec.wHDC);
  rec.hBmp = CreateCompatibleBitmap(rec.wHDC, static_cast<int>(rec.Lbr), static_cast<int>(rec.Tng));
  // A fresh memory context holds only a 1 x 1 monochrome bitmap; drawing needs this one selected.
  SelectObject(rec.mDC, rec.hBmp);
  rec.gMemHnd = GlobalAlloc(GPTR, kArenaSize);
  gDrawing.Font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                              "Lucida Console");
  SelectObject(rec.mDC, gDrawing.Font);
  // Must precede DrawMenu below, which selects RedPen and BlackBrush.
  CreateDrawingObjects();

  // Without an arena the steps draw and load nothing.
  if (rec.gMemHnd != 0) {
    // LoadFiles reads gMemHnd and both file name fields, so it runs only after all three are set.
    LoadFiles(rec);
    DrawMenu(rec);
  }
  SetTimer(window, kTimerId, 1, WorkbenchTimer);
  record = rec;
}

static void ShutDown(WorkbenchState& record) {
  WorkbenchState rec = record;
  if (rec.gMemHnd) GlobalFree(rec.gMemHnd);
  KillTimer(rec.hWnd, kTimerId);
  // The context goes first: GDI does not delete a bitmap that is still selected into one.
  if (rec.mDC) DeleteDC(rec.mDC);
  if (rec.hBmp) DeleteObject(rec.hBmp);
  if (rec.wHDC) ReleaseDC(rec.hWnd, rec.wHDC);
  DeleteDrawingObjects();
  EndDebugRun(gSimRegisters);
  // Later messages of the dying window must not reach the freed arena.
  rec.gMemHnd = 0;
  rec.mDC = 0;
  rec.hBmp = 0;
  rec.wHDC = 0;
  rec.lpASCIIResult = rec.lpMemHexResult = rec.lpMemForSource = rec.lpMemForCompiler = 0;
  rec.IndSource = rec.lpIndComp = rec.AddrFunct = 0;
  record = rec;
}

// With a callback given to SetTimer, DispatchMessageA calls this instead of the window procedure,
// so a tick makes one step, not two.
void WorkbenchTimer(HWND /*window*/, UINT /*message*/, uintptr_t id, DWORD time) {
  WorkbenchStep(gWorkbench, WM_TIMER, static_cast<WPARAM>(id), static_cast<LPARAM>(time));
}

LRESULT WorkbenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs before the switch: on WM_CREATE it returns at once because StartUp has not run, and on
  // WM_DESTROY it still has the arena that ShutDown then frees.
  WorkbenchStep(gWorkbench, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      StartUp(gWorkbench, window);
      return 0;
    case WM_CLOSE:
      // Ends the message loop; the window itself is not destroyed here.
      PostQuitMessage(0);
      return 0;
    case WM_DESTROY:
      ShutDown(gWorkbench);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_COMMAND:
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND CreateWorkbenchWindow() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WorkbenchWindowProc;
  windowClass.hIcon = LoadIconA(0, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNSHADOW);
  windowClass.lpszClassName = kWorkbenchClass;
  windowClass.hIconSm = LoadIconA(0, IDI_APPLICATION);
  RegisterClassExA(&windowClass);
  // WM_CREATE arrives inside this call, so StartUp has already run when it returns; the class must
  // be registered before it.
  const HWND window = CreateWindowExA(0, kWorkbenchClass, kWorkbenchTitle, WS_OVERLAPPEDWINDOW, 0, 0,
                                      kWindowWidth, kWindowHeight, 0, 0, 0, nullptr);
  if (window == 0) return 0;
  ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

int32_t RunWorkbench() {
  const HWND window = CreateWorkbenchWindow();
  if (window == 0) return 1;
  MSG message = {};
  BOOL got = 0;
  // GetMessageA gives 0 for WM_QUIT and -1 on error; both must end the loop, so the test is > 0
  // rather than nonzero.
  while ((got = GetMessageA(&message, 0, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The quit message leaves the window up; its destroy handling returns the
  // arena and the drawing objects before the process ends.
  if (IsWindow(window)) DestroyWindow(window);
  if (got == -1) return 1;
  // The value carried by WM_QUIT is the argument of PostQuitMessage, 0 when WM_CLOSE or the exit
  // screen posted it.
  return static_cast<int32_t>(message.wParam);
}
