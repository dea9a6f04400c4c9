// The mouse driver's INT 33h (AX = 00-0C) over the mouse a window gives;
// without a window there is none, and reset (AX = 00) says so. The driver
// keeps its counts for the program to ask; it draws no cursor of its own,
// and an event handler (AX = 0C) is kept but not called.
#include <algorithm>

#include "machine/keyboard.h"
#include "services.h"

namespace {

void Reset(MachineMouse& mouse) {
  const int32_t present = mouse.Present;
  const int32_t x = mouse.X, y = mouse.Y;
  const uint32_t buttons = mouse.Buttons;
  mouse = MachineMouse{};
  mouse.Present = present;
  mouse.X = x;
  mouse.Y = y;
  mouse.Buttons = buttons;
  mouse.Shown = -1;
  mouse.MaxX = 639;
  mouse.MaxY = 199;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(high, value)); }

}  // namespace

void GiveMachineMouse(Machine& machine, int32_t x, int32_t y, uint32_t buttons) {
  MachineMouse& mouse = machine.Mouse;
  if (!mouse.Present) {
    mouse.Present = 1;
    Reset(mouse);
  }
  x = Clamp(x, mouse.MinX, mouse.MaxX);
  y = Clamp(y, mouse.MinY, mouse.MaxY);
  mouse.MotionX += (x - mouse.X) * 8;
  mouse.MotionY += (y - mouse.Y) * 16;
  mouse.X = x;
  mouse.Y = y;
  for (uint32_t b = 0; b < 3; ++b) {
    const bool was = mouse.Buttons & (1u << b), is = buttons & (1u << b);
    if (is && !was) {
      ++mouse.Presses[b];
      mouse.PressX[b] = x;
      mouse.PressY[b] = y;
    } else if (was && !is) {
      ++mouse.Releases[b];
      mouse.ReleaseX[b] = x;
      mouse.ReleaseY[b] = y;
    }
  }
  mouse.Buttons = buttons & 7;
}

int32_t MouseServe(Machine& machine, ServiceRegisters& regs) {
  MachineMouse& mouse = machine.Mouse;
  const uint32_t function = Word(regs.EAX);
  if (function > 0x0C) return Stopped(machine, StopKind::kMissingService, 0x33, High(regs.EAX));
  if (!mouse.Present) {
    if (function == 0x00) {
      SetWord(regs.EAX, 0);
      SetWord(regs.EBX, 0);
    }
    return kServiceDone;
  }
  const uint32_t button = std::min<uint32_t>(Word(regs.EBX), 2);
  switch (function) {
    case 0x00:  // reset: there is one, with three buttons
      Reset(mouse);
      SetWord(regs.EAX, 0xFFFF);
      SetWord(regs.EBX, 3);
      break;
    case 0x01:
      if (mouse.Shown < 0) ++mouse.Shown;
      break;
    case 0x02:
      --mouse.Shown;
      break;
    case 0x03:
      SetWord(regs.EBX, mouse.Buttons);
      SetWord(regs.ECX, static_cast<uint32_t>(mouse.X));
      SetWord(regs.EDX, static_cast<uint32_t>(mouse.Y));
      break;
    case 0x04:
      mouse.X = Clamp(static_cast<int16_t>(Word(regs.ECX)), mouse.MinX, mouse.MaxX);
      mouse.Y = Clamp(static_cast<int16_t>(Word(regs.EDX)), mouse.MinY, mouse.MaxY);
      break;
    case 0x05:
    case 0x06: {  // the presses (releases) of button BX since the last call, and where the last was
      const bool press = function == 0x05;
      uint32_t& count = press ? mouse.Presses[button] : mouse.Releases[button];
      SetWord(regs.EAX, mouse.Buttons);
      SetWord(regs.EBX, count);
      SetWord(regs.ECX, static_cast<uint32_t>(press ? mouse.PressX[button] : mouse.ReleaseX[button]));
      SetWord(regs.EDX, static_cast<uint32_t>(press ? mouse.PressY[button] : mouse.ReleaseY[button]));
      count = 0;
      break;
    }
    case 0x07:
    case 0x08: {  // the range CX..DX across (07) or down (08)
      const int32_t low = static_cast<int16_t>(Word(regs.ECX)), high = static_cast<int16_t>(Word(regs.EDX));
      (function == 0x07 ? mouse.MinX : mouse.MinY) = std::min(low, high);
      (function == 0x07 ? mouse.MaxX : mouse.MaxY) = std::max(low, high);
      mouse.X = Clamp(mouse.X, mouse.MinX, mouse.MaxX);
      mouse.Y = Clamp(mouse.Y, mouse.MinY, mouse.MaxY);
      break;
    }
    case 0x0B:
      SetWord(regs.ECX, static_cast<uint32_t>(mouse.MotionX));
      SetWord(regs.EDX, static_cast<uint32_t>(mouse.MotionY));
      mouse.MotionX = mouse.MotionY = 0;
      break;
    default:  // 09, 0A the cursor's shape, 0C the event handler: taken
      break;
  }
  return kServiceDone;
}
