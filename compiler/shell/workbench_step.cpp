// One step of the workbench's state machine, run for every timer tick and
// every window message.
//
//   state                what each step does                       left by
//   0 kScreenWaiting     waiting figure; looks for the editor      editor + table file -> 3; menu
//   1 kScreenFields      field dump                                menu
//   2 kScreenFindEditor  looks for the editor, else the message    editor + table file -> 3; menu
//   3 kScreenViews       table and source views, compile, error    menu
//   4 kScreenDebug       listing, registers, Run (debug steps)     menu
//   5 kScreenExit        posts the quit message                    program end
//   6 kScreenCommand     the debugger's console                    menu
//   7-12                 nothing (empty work area)                 menu
//
// A menu click sets `state` to the button's number whatever the state; a held
// button acts on every step.
#include "platform/draw.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/command_view.h"
#include "shell/compile_driver.h"
#include "shell/debug_run.h"
#include "shell/drawing.h"
#include "shell/views.h"
#include "shell/workbench.h"
#include "text/text.h"

// Copies the editor's title into the path buffer and loads when the table
// file is there; 1 when the editor was found. A title the buffer cannot hold
// whole is never cut, since the cut path would name another file: the buffer
// is left empty and the source refused.
static int32_t TakeEditorFile(WorkbenchState& rec) {
  const HWND editor = FindWindowA(kEditorClass, nullptr);
  if (editor == 0) return 0;
  // One byte more than the buffer holds tells a title that does not fit.
  char title[kSourcePathSize + 1];
  const int32_t length = GetWindowTextA(editor, title, static_cast<int>(sizeof title));
  const bool fits = length < static_cast<int32_t>(kSourcePathSize);
  char* path = static_cast<char*>(FieldToPointer(rec.lpSourceCodeFileName));
  CopyBytes(path, fits ? title : "", fits ? length + 1 : 1);
  if (FileExists(static_cast<const char*>(FieldToPointer(rec.lpSourceForCompilerFileName)))) {
    LoadFiles(rec);
    if (!fits) {
      LineFault fault{};
      SetRoomFault(fault, kFaultWorkbenchPath, static_cast<uint32_t>(length), kSourcePathSize - 1);
      RefuseSource(rec, fault);
    }
    rec.state = kScreenViews;
  }
  return 1;
}

// A click on a row of the listing sets or clears the row's breakpoint.
static void ClickListing(const WorkbenchState& rec, uint32_t x, uint32_t y) {
  for (int32_t r = 0; r < kViewRows; ++r) {
    const uint32_t top = static_cast<uint32_t>(15 + 30 * r);
    if (!PointInRect(160, top, 310, top + 25, x, y)) continue;
    const uint32_t line = ListingLineAtRow(rec, r);
    if (line != 0) ToggleLineBreakpoint(line);
    return;
  }
}

// What the current screen does in this step.
static void StepScreen(WorkbenchState& rec, HDC dc, UINT message, WPARAM wParam) {
  switch (rec.state) {
    case kScreenWaiting:
      DrawFigure(dc, 300, 200);
      TakeEditorFile(rec);
      break;
    case kScreenFields:
      DrawFieldDump(rec);
      break;
    case kScreenFindEditor:
      if (!TakeEditorFile(rec)) {
        rec.state2 = kCompileIdle;
        TextOutA(dc, 160, 30, kEditorMissingText, kEditorMissingLength);
      }
      break;
    case kScreenViews:
      if (rec.state2 != kCompileRequested) {
        DrawTableView(rec);
        DrawSourceView(rec);
      }
      if (rec.state2 == kCompileRequested) {
        CompileSource(rec, gCompileReport);
        // Each compile starts the debug run afresh, or ends it.
        if (rec.state2 == kCompileDone) {
          StartDebugRun(gCompileReport, gSimRegisters);
        } else {
          EndDebugRun(gSimRegisters);
          // The failing line into the source view when it lies outside.
          if (rec.state3 != 0 && (rec.state3 < rec.PosSCL || rec.state3 >= rec.PosSCL + kViewRows)) {
            rec.PosSCL = rec.state3;
          }
        }
      } else if (rec.state2 == kCompileFailed) {
        DrawErrorPanel(rec, gCompileReport);
      }
      break;
    case kScreenDebug:
      DrawListing(rec, gSimRegisters, gDebugRun.Console);
      if (rec.state2 != kSimuTag) LeaveRun();
      // Keys typed while the pointer rests on Run are the program's.
      if (rec.state2 == kSimuTag && message == WM_CHAR) GiveRunKey(static_cast<uint8_t>(wParam));
      if (rec.state2 == kSimuTag) {
        if (gDebugRun.Ready) {
          StepDebugRun(rec, gSimRegisters);
        } else {
          // No compile of the source in memory: walk the lines.
          StepSourceLine(rec, gSimRegisters);
          rec.PosSCL += 1;
        }
      }
      break;
    case kScreenExit:
      PostQuitMessage(0);
      break;
    case kScreenCommand:
      if (message == WM_CHAR || message == WM_KEYDOWN) CommandViewKey(rec, gSimRegisters, message, wParam);
      DrawCommandView(rec);
      break;
    default:
      break;
  }
}

// The pointer and its button as the message reports them.
static void TakeMouse(WorkbenchState& rec, UINT message, LPARAM lParam) {
  const uint32_t packed = static_cast<uint32_t>(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      rec.MouButt = 1;
      if (rec.state == kScreenDebug) ClickListing(rec, (packed & 0xFFFF) - rec.PosX, (packed >> 16) - rec.PosY);
      break;
    case WM_LBUTTONUP:
      rec.MouButt = 0;
      break;
    case WM_MOUSEMOVE:
      rec.MouX = (packed & 0xFFFF) - rec.PosX;
      rec.MouY = (packed >> 16) - rec.PosY;
      break;
    default:
      break;
  }
}

void WorkbenchStep(WorkbenchState& record, UINT message, WPARAM wParam, LPARAM lParam) {
  WorkbenchState rec = record;
  // Steps before start-up has finished find nothing to draw into or load.
  if (rec.mDC == 0 || rec.gMemHnd == 0 || rec.lpSourceCodeFileName == 0) return;
  const HDC dc = rec.mDC;

  // The work area.
  SelectObject(dc, gDrawing.BlackBrush);
  SelectObject(dc, gDrawing.RedPen);
  Rectangle(dc, 150, 10, 750, 510);

  StepScreen(rec, dc, message, wParam);

  TakeMouse(rec, message, lParam);
  DrawMenu(rec);
  PresentFrame(rec);
  record = rec;
}
