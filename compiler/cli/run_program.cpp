// morvek-asm --run and --trace: load, run, report.
#include "run_program.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "runner.h"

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
  // The line as written, its blanks at either end left out.
  const SourceText& written = *source.Text;
  uint32_t start = line <= written.LineStarts.size() ? written.LineStarts[line - 1] : written.Size;
  uint32_t end = start;
  while (end < written.Size && written.Text[end] != '\r' && written.Text[end] != '\n') ++end;
  while (start < end && (written.Text[start] == ' ' || written.Text[start] == '\t')) ++start;
  while (end > start && (written.Text[end - 1] == ' ' || written.Text[end - 1] == '\t')) --end;
  const uint32_t length = std::min(end - start, room - 1);
  std::memcpy(text, written.Text + start, length);
  text[length] = 0;
}

}  // namespace

int RunProgram(const CompiledProgram& program, const SourceText& text, const RunOptions& options,
               const char* arguments) {
  Machine& machine = gMachine;
  MachineProgram loaded = MachineProgramOf(program);
  loaded.StepLimit = StepLimitOf(options);
  loaded.Boot = options.boot;
  loaded.CommandTail = arguments;
  loaded.Folder = options.folder ? options.folder : ".";
  LoadMachine(machine, loaded);
  AssembledSource source{&program, &text};
  const RunSource lines{&source, RunLine, LineOf, DescribeLine};
  const int status = RunWithTerminal(machine, text.Name.c_str(), options, &lines);
  FreeMachine(machine);
  return status;
}
