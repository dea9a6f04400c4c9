// State 3: the opcode table and the source side by side, the Compile button,
// and the error display of a failed compilation.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/draw.h"
#include "platform/memory.h"
#include "shell/compile_driver.h"
#include "shell/drawing.h"
#include "shell/views.h"
#include "shell/workbench.h"
#include "text/text.h"

static int32_t RowTop(int32_t row) { return 15 + 30 * row; }

void DrawTableView(WorkbenchState& record) {
  WorkbenchState rec = record;
  const HDC dc = rec.mDC;
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForCompiler));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.lpIndComp));
  if (rec.PosSFC == 0) rec.PosSFC = 1;
  uint32_t line = rec.PosSFC;
  char row[kTableRowRoom] = {};
  for (int32_t r = 0; r < kViewRows; ++r, ++line) {
    const int32_t y = RowTop(r);
    int32_t len = -1;
    if (text && table) {
      len = FetchRow(static_cast<int32_t>(line), text, table, row, kTableRowRoom,
                     static_cast<int32_t>(kTableTextSize), static_cast<int32_t>(rec.LineCountsForCompiler));
    }
    // The cells light up under the pointer like any button; their result is unused.
    const int32_t id = static_cast<int32_t>(line);
    DrawButton(dc, 160, y, 100, 25, rec.MouX, rec.MouY, gDrawing.WhitePen, gDrawing.BlackBrush, id);
    DrawButton(dc, 270, y, 100, 25, rec.MouX, rec.MouY, gDrawing.WhitePen, gDrawing.BlackBrush, id);
    if (len != -1) {
      // Two '|'-terminated fields: the mnemonic left, the form right.
      const int32_t k1 = FindChar(row, '|');
      if (k1 != -1) {
        TextOutA(dc, 165, y + 5, row, k1 - 1);
        const int32_t k2 = FindChar(row + k1, '|');
        if (k2 != -1) TextOutA(dc, 275, y + 5, row + k1, k2 - 1);
      }
    }
    ZeroBytes(row, kTableRowRoom);
  }
  DrawScrollButtons(rec, 375, 100, rec.PosSFC);
  record = rec;
}

// The source is fetched up to and including the NUL that loading puts behind
// it, as the compiler fetches it, so a last line without a line end is shown.
static int32_t SourceLimit(const WorkbenchState& rec) { return static_cast<int32_t>(rec.Ukuran) + 1; }

void DrawSourceView(WorkbenchState& record) {
  WorkbenchState rec = record;
  const HDC dc = rec.mDC;
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.IndSource));
  if (rec.PosSCL == 0) rec.PosSCL = 1;
  uint32_t line = rec.PosSCL;
  char row[kSourceRowRoom] = {};
  for (int32_t r = 0; r < kViewRows; ++r, ++line) {
    const int32_t y = RowTop(r);
    int32_t len = -1;
    if (text && table) {
      len = FetchRow(static_cast<int32_t>(line), text, table, row, kSourceRowRoom, SourceLimit(rec),
                     static_cast<int32_t>(rec.LineCountsForFile));
    }
    DrawButton(dc, 400, y, 150, 25, rec.MouX, rec.MouY, gDrawing.GreenPen, gDrawing.BlackBrush, 0);
    if (rec.state == kScreenViews && rec.state2 == kCompileFailed && line == rec.state3) {
      // The line that failed to compile.
      DrawButton(dc, 400, y, 150, 25, rec.MouX, rec.MouY, gDrawing.RedPen, gDrawing.BlackBrush, 0);
    }
    if (len != -1) {
      // Shown as the compiler sees it: no leading blanks, no comment. A short
      // line without a comment is drawn together with its NUL.
      const int32_t n = NormalizeLine(row, len);
      if (n != 0) TextOutA(dc, 405, y, row, std::min(n, 15));
    }
    ZeroBytes(row, kSourceRowRoom);
  }
  DrawScrollButtons(rec, 555, 101, rec.PosSCL);
  // Hidden while a compilation is requested or has succeeded.
  if (rec.state2 != kCompileDone && rec.state2 != kCompileRequested) {
    const int32_t pressed =
        DrawButton(dc, 590, 15, 130, 25, rec.MouX, rec.MouY, gDrawing.WhitePen, gDrawing.BlackBrush, 103);
    TextOutA(dc, 620, 16, "Compile", 7);
    if (pressed == 103 && rec.MouButt == 1) rec.state2 = kCompileRequested;
  }
  record = rec;
}

namespace {

// The reason, in rows that fit the panel's width, broken at blanks.
void DrawErrorReason(HDC dc, int32_t x, int32_t y, const LineFault& fault) {
  constexpr int32_t kRowCharacters = 18;
  char reason[kErrorRowRoom] = {};
  int32_t length = fault.Code != kFaultNone ? FormatFault(fault, reason, kErrorRowRoom) : 0;
  const char* p = reason;
  while (length > 0) {
    int32_t take = std::min(length, kRowCharacters);
    if (take < length) {
      int32_t blank = take;
      while (blank > 0 && p[blank] != ' ') --blank;
      if (blank > 0) take = blank;
    }
    TextOutA(dc, x, y, p, take);
    y += 20;
    while (take < length && p[take] == ' ') ++take;
    p += take;
    length -= take;
  }
}

}  // namespace

void DrawErrorPanel(const WorkbenchState& record, const CompileReport& report) {
  const WorkbenchState rec = record;
  const HDC dc = rec.mDC;
  const int32_t x = static_cast<int32_t>(rec.Lbr - 230 + rec.PosX);
  // "Error at Line 12", then "(1 of 3)": the first of the failing lines.
  char row[kErrorRowRoom] = "Error at Line ";
  int32_t length = 14 + FormatDecimal(rec.state3, row + 14);
  TextOutA(dc, x, 80, row, length);
  if (report.FaultCount != 0) {
    length = std::snprintf(row, sizeof row, "(1 of %u)", report.FaultCount);
    TextOutA(dc, x, 100, row, length);
  }
  DrawErrorReason(dc, x, 150, report.Fault);
  if (rec.state3 == 0) {
    // Line 0 names no line. Without a reason the output file could not be
    // written: its name is shown.
    const char* path = static_cast<const char*>(FieldToPointer(rec.lpSourceCodeFileName));
    length = report.Fault.Code == kFaultNone && path ? FormOutputName(path, report.Compiled.Format, row, kErrorRowRoom) : -1;
    if (length > 0) TextOutA(dc, x, 120, row, length);
    return;
  }
  if (report.FaultPlace[0] != '\0') {
    // The failing line is in an included file: its name and line stand
    // where the editor's line would.
    TextOutA(dc, x, 120, report.FaultPlace, static_cast<int32_t>(strnlen(report.FaultPlace, sizeof report.FaultPlace)));
    return;
  }
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.IndSource));
  if (!text || !table) return;
  const int32_t k = FetchRow(static_cast<int32_t>(rec.state3), text, table, row, kErrorRowRoom, SourceLimit(rec),
                             static_cast<int32_t>(rec.LineCountsForFile));
  if (k != -1) TextOutA(dc, x, 120, row, k);
}
