#pragma once
// Running what a successful compilation left in the arena: the output image
// and the LineOutput records, which tell which bytes each source line made.
// Shared by the debug view and the command line.
#include <cstdint>

#include "machine/machine.h"
#include "operands/workbench_state.h"

// Where the compiled program starts and how large it is.
struct ProgramStart {
  uint32_t Origin;     // the ORG in force at the program's first byte
  int32_t Bits;        // 16, or 32 after [BITS 20] above the first byte
  uint32_t Size;       // bytes in the image
  uint32_t FirstLine;  // the first line that produced bytes; 0 when none did
};

// Reads the start from the records and from the directives above the first
// line that produced bytes, which the line encoder reads again (the label
// table at AddrFunct is rebuilt on the way).
ProgramStart FindProgramStart(const WorkbenchState& record);

// Loads the compiled image into `machine` (FreeMachine is due afterwards).
void LoadCompiledProgram(Machine& machine, const WorkbenchState& record, const ProgramStart& start,
                         uint64_t stepLimit);

// The source line whose bytes hold image offset `offset`; 0 when none does.
uint32_t LineOfOffset(const WorkbenchState& record, int32_t offset);

// Runs the instructions of the source line that holds the next instruction,
// at most `budget` of them, until the next instruction lies outside that
// line's bytes. *line receives the line; 0 when the next instruction lies in
// no line, and then one instruction runs. Returns RunMachine's result.
int32_t RunSourceLine(Machine& machine, const WorkbenchState& record, uint64_t budget, uint32_t* line);
