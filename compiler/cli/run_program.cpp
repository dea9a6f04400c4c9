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
  const SourceMap* Map;
  const std::vector<uint32_t>* Ids;  // the map's line of each of the program's lines
};

uint32_t MapLine(const AssembledSource& source, uint32_t line) { return (*source.Ids)[line - 1]; }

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
  const char* written = LineText(*source.Map, MapLine(source, line));
  const size_t length = std::min<size_t>(std::strlen(written), room - 1);
  std::memcpy(text, written, length);
  text[length] = 0;
}

std::string NameLine(void* context, uint32_t line) {
  const AssembledSource& source = *static_cast<AssembledSource*>(context);
  return LinePlace(*source.Map, MapLine(source, line));
}

void Load(const CompiledProgram& program, const RunOptions& options, const char* arguments) {
  MachineProgram loaded = MachineProgramOf(program);
  loaded.StepLimit = StepLimitOf(options);
  loaded.WriteLimit = WriteLimitOf(options);
  loaded.TimeLimitNs = TimeLimitNsOf(options);
  loaded.Boot = options.boot;
  loaded.CommandTail = arguments;
  loaded.Folder = options.folder ? options.folder : ".";
  LoadMachine(gMachine, loaded);
}

}  // namespace

int RunProgram(const CompiledProgram& program, const SourceMap& map, const std::vector<uint32_t>& ids,
               const char* name, const RunOptions& options, const char* arguments) {
  Machine& machine = gMachine;
  Load(program, options, arguments);
  AssembledSource source{&program, &map, &ids};
  const RunSource lines{&source, RunLine, LineOf, DescribeLine, NameLine};
  const int status = RunWithTerminal(machine, name, options, &lines);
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
