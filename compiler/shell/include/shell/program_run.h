#pragma once
// Running what a successful compilation made: the image, where it starts, and
// the record of each source line, which tells which bytes each line made.
// Shared by the debug view and the command line.
#include <cstdint>

#include "encoder/code_size.h"
#include "machine/machine.h"
#include "shell/workbench_state.h"

// A compiled program as the machine runs it.
struct CompiledProgram {
  const uint8_t* Image;
  uint32_t Size;
  const LineOutput* Lines;  // line N at index N - 1: byte count and offset in the image
  uint32_t LineCount;
  uint32_t Origin;          // the ORG in force at the program's first byte
  CodeSize Code;            // 16- or 32-bit code at its first byte
};

// The program the last compilation left in the workbench's arena, which
// started at `origin` in code of size `code`.
CompiledProgram WorkbenchProgram(const WorkbenchState& record, uint32_t origin, CodeSize code);

// The program as the machine loads it; the caller may add the step limit,
// the arguments and the run folder.
MachineProgram MachineProgramOf(const CompiledProgram& program);

// Loads the program into `machine` (FreeMachine is due afterwards).
void LoadCompiledProgram(Machine& machine, const CompiledProgram& program, uint64_t stepLimit);

// The source line whose bytes hold image offset `offset`; 0 when none does.
uint32_t LineOfOffset(const CompiledProgram& program, int32_t offset);

// Runs the instructions of the source line that holds the next instruction,
// at most `budget` of them, until the next instruction lies outside that
// line's bytes. *line receives the line; 0 when the next instruction lies in
// no line, and then one instruction runs. Returns RunMachine's result.
int32_t RunSourceLine(Machine& machine, const CompiledProgram& program, uint64_t budget, uint32_t* line);
