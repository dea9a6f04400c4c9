#pragma once
// The handlers the ports table names, by the file that holds them, and the
// port access the run loop makes for IN and OUT.
#include "machine_internal.h"

// A byte from or to `port`, through the ports table.
uint8_t ReadPort(Machine& machine, uint32_t port);
void WritePort(Machine& machine, uint32_t port, uint8_t value);

// vga.cpp: the VGA's registers and its colour table.
uint8_t VgaAttributeRead(Machine& machine, uint32_t port);
void VgaAttributeWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaMiscRead(Machine& machine, uint32_t port);
void VgaMiscWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaSequencerRead(Machine& machine, uint32_t port);
void VgaSequencerWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaDacRead(Machine& machine, uint32_t port);
void VgaDacWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaGraphicsRead(Machine& machine, uint32_t port);
void VgaGraphicsWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaCrtcRead(Machine& machine, uint32_t port);
void VgaCrtcWrite(Machine& machine, uint32_t port, uint8_t value);
uint8_t VgaStatusRead(Machine& machine, uint32_t port);
void IgnoreWrite(Machine& machine, uint32_t port, uint8_t value);
