// The interactive rectangle, the menu column, the waiting figure and the
// transfer of the back buffer to the window.
#include "platform/draw.h"
#include "shell/drawing.h"
#include "shell/workbench.h"
#include "text/text.h"

int32_t PointInRect(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t px,
                    uint32_t py) {
  return (left <= px && px < right && top <= py && py < bottom) ? 1 : 0;
}

int32_t DrawButton(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t px,
                   uint32_t py, HPEN pen, HBRUSH brush, int32_t id) {
  const int32_t right = x + width;
  const int32_t bottom = y + height;
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  int32_t result = 0;
  if (PointInRect(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(right),
                  static_cast<uint32_t>(bottom), px, py)) {
    // A hovered button is filled white; a plain cell (id 0) still reports nothing.
    SelectObject(dc, gDrawing.WhiteBrush);
    result = id;
  }
  Rectangle(dc, x, y, right, bottom);
  return result;
}

void DrawScrollButtons(const WorkbenchState& rec, int32_t x, int32_t firstId, uint32_t& position) {
  const int32_t down = firstId, up = firstId + 1;
  if (DrawButton(rec.mDC, x, 15, 10, 25, rec.MouX, rec.MouY, gDrawing.WhitePen, gDrawing.BlackBrush, down) ==
          down &&
      rec.MouButt == 1) {
    position += 1;
  }
  if (DrawButton(rec.mDC, x, 45, 10, 25, rec.MouX, rec.MouY, gDrawing.WhitePen, gDrawing.BlackBrush, up) == up &&
      rec.MouButt == 1) {
    position -= 1;
  }
}

void DrawMenu(WorkbenchState& record) {
  WorkbenchState rec = record;
  const HDC dc = rec.mDC;
  // Transparent yellow text stays set for everything drawn afterwards.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));

  // The bar left of the work area opens the field dump.
  if (DrawButton(dc, 120, 10, 25, 500, rec.MouX, rec.MouY, gDrawing.RedPen, gDrawing.BlackBrush, 1) &&
      rec.MouButt == 1) {
    rec.state = kScreenFields;
  }
  // Buttons 2 to 12 follow the captions; the first empty caption (item 12)
  // still gets its button, then the column ends.
  char caption[32];
  for (int32_t k = 2;; ++k) {
    ZeroBytes(caption, sizeof caption);
    const int32_t length = GetListItem(kMenuCaptions, caption, k);
    const int32_t y = 10 + 30 * (k - 2);
    if (DrawButton(dc, 10, y, 100, 25, rec.MouX, rec.MouY, gDrawing.RedPen, gDrawing.BlackBrush, k) &&
        rec.MouButt == 1) {
      rec.state = static_cast<uint32_t>(k);
    }
    if (length > 0) TextOutA(dc, 15, y, caption, length);
    if (length == 0) break;
  }
  record = rec;
}

void DrawFigure(HDC dc, int32_t x, int32_t y) {
  SelectObject(dc, gDrawing.YellowBrush);
  SelectObject(dc, gDrawing.YellowPen);
  Ellipse(dc, x - 70, y - 120, x, y);                       // head
  RoundRect(dc, x - 48, y, x - 18, y + 120, 15, 15);        // body
  RoundRect(dc, x - 18, y + 10, x + 42, y + 40, 15, 15);    // upper arm
  RoundRect(dc, x - 18, y + 45, x + 22, y + 75, 15, 15);    // lower arm
  RoundRect(dc, x - 88, y + 100, x + 32, y + 130, 15, 15);  // feet
  SelectObject(dc, gDrawing.WhiteBrush);
  SelectObject(dc, gDrawing.WhitePen);
  Ellipse(dc, x - 58, y - 95, x - 38, y - 55);              // eye
}

void PresentFrame(const WorkbenchState& record) {
  BitBlt(record.wHDC, static_cast<int32_t>(record.PosX), static_cast<int32_t>(record.PosY),
         static_cast<int32_t>(record.Lbr), static_cast<int32_t>(record.Tng), record.mDC, 0, 0,
         SRCCOPY);
}
