#pragma once
// The machine's two tables: which service answers an interrupt (and its
// function in AH), and which device answers an I/O port. Everything that
// lists the services or the ports (the dispatch, the README's tables, their
// test) reads them from here.
#include <cstdint>
#include <span>

struct Machine;
struct ServiceRegisters;

// Which programs a service is there for.
enum class ServiceScope : uint8_t {
  kDos,   // programs DOS runs, 16- and 32-bit
  kBoot,  // boot images
  kBoth,  // every program
  kReal,  // real-mode code (16-bit programs and boot images): what needs the PC's low memory
};

// A row's Function for an interrupt that takes none in AH.
constexpr int16_t kAnyFunction = -1;

struct MachineService {
  uint8_t Interrupt;
  int16_t Function;  // AH, or kAnyFunction
  ServiceScope Scope;
  const char* Name;  // what it does, as the README says it
  // kServiceDone, kServiceStopped, ... (machine_internal.h).
  int32_t (*Handler)(Machine& machine, ServiceRegisters& registers);
};

// A byte read from or written to one of the ports First..Last. A word or
// double word access is that many byte accesses at consecutive ports.
struct MachinePort {
  uint16_t First, Last;
  const char* Name;
  uint8_t (*Read)(Machine& machine, uint32_t port);
  void (*Write)(Machine& machine, uint32_t port, uint8_t value);
};

// In the README's order: by interrupt, then by function.
std::span<const MachineService> MachineServices();
// By port, without overlaps. A port no row covers reads FFh and takes every
// write, as a PC's bus does where no device answers.
std::span<const MachinePort> MachinePorts();
