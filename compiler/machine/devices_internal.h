#pragma once
// What the devices that interrupt share: the timer chip, the interrupt
// controller, the keyboard controller, and the ports they answer.
#include "machine_internal.h"

// The timer chip's input ticks (1,193,182 a second) at this point of virtual
// time, and the machine's Steps at which a given tick falls.
uint64_t TimerTicks(const Machine& machine);
uint64_t StepsAtTimerTick(const Machine& machine, uint64_t tick);
void StartTimer(Machine& machine);
// Asks for IRQ 0 when counter 0's count has ended since the last time.
void TimerCatchUp(Machine& machine);

// The BIOS's tick count moved on by `ticks` that no interrupt counted.
void CountMissedTicks(Machine& machine, uint64_t ticks);

// The interrupt controller takes a request on line `irq` (0-7).
void RequestInterrupt(Machine& machine, uint32_t irq);

// The keyboard controller's byte for port 60h, when one is due.
void StartKeyboardController(Machine& machine);

// The ports (ports.cpp's table).
uint8_t TimerRead(Machine& machine, uint32_t port);
void TimerWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t SystemControlRead(Machine& machine, uint32_t port);
void SystemControlWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t PicRead(Machine& machine, uint32_t port);
void PicWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t KeyboardDataRead(Machine& machine, uint32_t port);
void KeyboardDataWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t KeyboardStatusRead(Machine& machine, uint32_t port);
void KeyboardCommandWrite(Machine& machine, uint32_t port, uint8_t value);
