// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "debug_terminal.h"
#include "runner.h"
#include "source_as_written.h"

namespace {

// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

struct AssembledSource {
  const CompiledProgram* Program;
  const SourceText* Text;
};

int32_t RunLine(Machine& machine, void* context, uint32_t* line) {
  return RunSourceLine(machine, *static_cast<AssembledSource*>(context)->Program, ~uint64_t{0}, line);
}

uint32_t LineOf(void* context, int32_t offset) {
  return LineOfOffset(*static_cast<AssembledSource*>(context)->Program, offset);
}

void DescribeLine(void* context, uint32_t line, uint32_t* offset, uint32_t* count, char* text, uint32_t room) {
  const AssembledSource& source = *static_cast<AssembledSource*>(context);
  const LineOutput& out = source.Program->Lines[line - 1];
  *offset = out.address;
  *count = out.count;
  const std::string written = TrimmedSourceLine(*source.Text, line);
  const size_t length = std::min<size_t>(written.size(), room - 1);
  std::memcpy(text, written.data(), length);
  text[length] = 0;
}

void Load(const CompiledProgram& program, const RunOptions& options, const char* arguments) {
  MachineProgram loaded = MachineProgramOf(program);
  loaded.StepLimit = StepLimitOf(options);
  loaded.Boot = options.boot;
  loaded.CommandTail = arguments;
  loaded.Folder = options.folder ? options.folder : ".";
  LoadMachine(gMachine, loaded);
}

}  // namespace

int RunProgram(const CompiledProgram& program, const SourceText& text, const RunOptions& options,
               const char* arguments) {
  Machine& machine = gMachine;
  Load(program, options, arguments);
  AssembledSource source{&program, &text};
  const RunSource lines{&source, RunLine, LineOf, DescribeLine};
  const int status = RunWithTerminal(machine, text.Name.c_str(), options, &lines);
  FreeMachine(machine);
  return status;
}

int DebugProgram(const CompiledProgram& program, const SourceMap& map, const RunOptions& options,
                 const char* arguments) {
  Load(program, options, arguments);
  const int status = DebugWithTerminal(gMachine, map);
  FreeMachine(gMachine);
  return status;
}
