/*
 * Turns nasm source into an image, loads it into a machine and runs it until it stops, gathering
 * everything a test compares into one record. Loading has to come before running, and the holder
 * has to outlive the run because the output is read from the machine itself.
 */
#pragma once
// Running programs assembled by nasm on the machine, for the machine's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/machine.h"
#include "reference.h"

struct Outcome {
  std::string stop;  // FormatMachineStop's text
  StopKind kind;
  std::string out;
  std::string err;
  MachineRegisters regs;
  uint64_t steps;
};

// A machine on the heap (its record holds the output buffers), freed at the end.
struct MachineHolder {
  std::unique_ptr<Machine> machine{new Machine{}};
  // The body runs before the members are destroyed, so the record is still there when FreeMachine
  // gets it.
  ~MachineHolder() { FreeMachine(*machine); }
  Machine& operator*() { return *machine; }
};

inline ByteList Assemble(const std::string& source, int bits) {
  std::string error;
  ByteList image = ReferenceAssembleProgram(source, bits, &error);
  // Does not end the test: after a failure the caller goes on with an empty image.
  EXPECT_FALSE(image.empty()) << error;
  return image;
}

inline void Load(Machine& machine, const ByteList& image, uint32_t origin, int bits, uint64_t limit = 0,
                 uint32_t mhz = 0) {
  MachineProgram program{};
  program.Image = image.data();
  program.Size = static_cast<uint32_t>(image.size());
  program.Origin = origin;
  // Any value of bits other than 32 loads as kCom.
  program.Kind = bits == 32 ? ProgramKind::kFlat32 : ProgramKind::kCom;
  program.StepLimit = limit;
  program.Mhz = mhz;
  LoadMachine(machine, program);
}

inline std::string Text(const MachineOutput& out) {
  // Built from the count, so zero bytes in the output are kept.
  return std::string(reinterpret_cast<const char*>(out.Bytes), out.Count);
}

// Runs to the end, with all of `input` given at once and then ended.
inline Outcome RunToEnd(Machine& machine, const std::string& input = "") {
  GiveMachineInput(machine, reinterpret_cast<const uint8_t*>(input.data()), static_cast<uint32_t>(input.size()));
  EndMachineInput(machine);
  Outcome outcome{};
  while (RunMachine(machine, ~uint64_t{0}, 0, 0) != kRunStopped) {
    outcome.out += Text(machine.Output);
    outcome.err += Text(machine.ErrorOutput);
    // Emptied after copying, or the next round would append the same bytes again and a full buffer
    // would never get room.
    machine.Output.Count = machine.ErrorOutput.Count = 0;
  }
  // The run that returns kRunStopped skips the loop body, so what it wrote is collected here.
  outcome.out += Text(machine.Output);
  outcome.err += Text(machine.ErrorOutput);
  char text[128] = {};
  FormatMachineStop(machine.Stop, text, sizeof text);
  outcome.stop = text;
  outcome.kind = machine.Stop.Kind;
  outcome.regs = ReadMachineRegisters(machine);
  outcome.steps = machine.Steps;
  return outcome;
}

inline Outcome RunCom(const std::string& source, const std::string& input = "", uint64_t limit = 0) {
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\n" + source, 16), 0x100, 16, limit);
  return RunToEnd(*holder, input);
}

