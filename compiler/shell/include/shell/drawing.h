#pragma once
// The one interactive primitive (a rectangle that reports whether the pointer
// is over it), the menu column, the waiting figure and the frame transfer.
// Input reaches them only through the record's MouX, MouY and MouButt.
#include <cstdint>

#include "shell/workbench_state.h"
#include "platform/types.h"

// 1 when left <= px < right and top <= py < bottom (unsigned), else 0.
int32_t PointInRect(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t px,
                    uint32_t py);
// Draws the rectangle with the pen and brush (the white brush when hovered);
// `id` when the pointer is inside, else 0.
int32_t DrawButton(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t px,
                   uint32_t py, HPEN pen, HBRUSH brush, int32_t id);
// A view's two scroll buttons at (x, 15) and (x, 45), ids firstId and
// firstId + 1: held down, the upper one moves `position` one line on, the
// lower one one line back.
void DrawScrollButtons(const WorkbenchState& rec, int32_t x, int32_t firstId, uint32_t& position);
// The menu column; a pressed button sets `state`.
void DrawMenu(WorkbenchState& record);
// The figure shown while waiting for the editor, anchored at (x, y).
void DrawFigure(HDC dc, int32_t x, int32_t y);
// Copies the back buffer onto the window.
void PresentFrame(const WorkbenchState& record);

// The menu captions: items 2 to 6 name the states, items 1 and 7 to 11 are blank.
constexpr const char* kMenuCaptions =
    " \r\nLoad File\r\nCompile\r\nDebug\r\nExit\r\nCommand\r\n \r\n \r\n \r\n \r\n \r\n";
