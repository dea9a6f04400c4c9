#pragma once
// What the emulator, the services and the memory helpers share inside the
// machine library.
#include <cstdint>

#include "machine/machine.h"

// The registers a service reads and writes, and where DS starts.
struct ServiceRegisters {
  uint32_t EAX, EBX, ECX, EDX, EFLAGS;
  uint32_t DataBase;  // linear address of DS:0
};

// What a service call leaves to the emulator.
constexpr int32_t kServiceDone = 0;        // registers changed; the program goes on
constexpr int32_t kServiceStopped = 1;     // machine.Stop has the kind, value and detail
constexpr int32_t kServiceOutputFull = 2;  // repeat the call after the output is drained
constexpr int32_t kServiceNeedsInput = 3;  // repeat the call when input came or ended

// Answers INT `interrupt` with the DOS and BIOS services the machine provides.
int32_t ServeInterrupt(Machine& machine, ServiceRegisters& registers, uint32_t interrupt);

// The host bytes behind guest memory [linear, linear + size) when the range
// lies in one region, else nullptr.
uint8_t* GuestBytes(const Machine& machine, uint64_t linear, uint32_t size);

// Sets the kind, value and detail of a stop; the emulator adds where.
void SetStop(Machine& machine, int32_t kind, uint32_t value, uint32_t detail);
