#pragma once
// The screen as a picture: what a PC's monitor shows for the mode, the
// memory and the colours as they stand, at the size the window shows it
// when it scales by 1: 640 x 400 (text, and the 200-line modes doubled),
// or 640 x 480 (mode 12h).
#include <cstdint>

#include "machine/machine.h"

constexpr uint32_t kScreenImageWidth = 640;
constexpr uint32_t kScreenImageMaxHeight = 480;

struct MachineScreenImage {
  uint32_t Width, Height;
  uint32_t Pixels[kScreenImageWidth * kScreenImageMaxHeight];  // 0x00RRGGBB, rows top-down
};

// False when the machine has no PC screen (32-bit programs). The cursor and
// blinking characters show as at the instruction count (virtual time), so
// the same run gives the same picture.
bool DrawMachineScreen(const Machine& machine, MachineScreenImage& image);
