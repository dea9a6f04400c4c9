#pragma once
// Keys and the mouse from a window. Keys as a PC's keyboard sends them: scan codes of set 1 (a key's code when
// it goes down, with bit 7 when it comes up, E0h before the extended keys'),
// into the keyboard controller, which asks for IRQ 1 for each.
#include <cstdint>

#include "machine/machine.h"

// False when the controller's queue is full (the key is lost, as the
// keyboard's own buffer would lose it).
bool GiveMachineScanCode(Machine& machine, uint8_t code);

// The window's pointer, in the driver's coordinates, and its buttons (bit 0
// left, 1 right, 2 middle): from the first call on, the machine has a mouse.
void GiveMachineMouse(Machine& machine, int32_t x, int32_t y, uint32_t buttons);
