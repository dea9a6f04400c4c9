#pragma once
// An assembled program on the machine: loaded as its format says, and run
// one source line at a time. Shared by the command line and the workbench.
#include <cstdint>

#include "debugger/source_map.h"
#include "machine/machine.h"
#include "program/program.h"

// Loads the program into `machine` as its format says (an MZ program from
// the bytes of its file), with the limits, arguments, name and run folder
// of `run`, whose image and kind are the program's. FreeMachine is due
// afterwards.
void LoadProgram(Machine& machine, const Program& program, MachineProgram run);

// Runs the instructions of the line of `map` that holds the next
// instruction (with `whole`, of the source's own line with the lines it
// brought in), at most `budget` of them, until the next instruction lies
// outside its bytes. *line receives the line's bytes; its Line is 0 when
// the next instruction lies in no line, and then one instruction runs.
// Returns RunMachine's result.
int32_t RunSourceLine(Machine& machine, const SourceMap& map, uint64_t budget, bool whole, SourceLineBytes* line);
