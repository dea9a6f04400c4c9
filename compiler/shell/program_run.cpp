// The compiled program as the machine runs it: image, origin and code size,
// and the map from image offsets back to source lines.
#include "shell/program_run.h"

#include <algorithm>

#include "platform/memory.h"

CompiledProgram WorkbenchProgram(const WorkbenchState& record, uint32_t origin, CodeSize code) {
  CompiledProgram program{nullptr, 0, nullptr, 0, origin, code};
  program.Lines = static_cast<const LineOutput*>(FieldToPointer(record.lpASCIIResult));
  program.Image = static_cast<const uint8_t*>(FieldToPointer(record.lpMemHexResult));
  if (program.Lines == nullptr || program.Image == nullptr) return CompiledProgram{nullptr, 0, nullptr, 0, origin, code};
  // Lines that have a record.
  program.LineCount = std::min(record.LineCountsForFile, kLineOutputRecords);
  uint64_t size = 0;
  for (uint32_t n = 0; n < program.LineCount; ++n) size += program.Lines[n].count;
  program.Size = static_cast<uint32_t>(std::min<uint64_t>(size, kOutputSize));
  return program;
}

MachineProgram MachineProgramOf(const CompiledProgram& compiled) {
  MachineProgram program{};
  program.Image = compiled.Image;
  program.Size = compiled.Image ? compiled.Size : 0;
  program.Origin = compiled.Origin;
  program.Bits = CodeBits(compiled.Code);
  return program;
}

void LoadCompiledProgram(Machine& machine, const CompiledProgram& compiled, uint64_t stepLimit) {
  MachineProgram program = MachineProgramOf(compiled);
  program.StepLimit = stepLimit;
  LoadMachine(machine, program);
}

uint32_t LineOfOffset(const CompiledProgram& program, int32_t offset) {
  if (program.Lines == nullptr || offset < 0) return 0;
  const uint32_t at = static_cast<uint32_t>(offset);
  // Offsets grow with the line number, and a line without bytes has the
  // offset of the next byte, so the last line that starts at or before the
  // offset is the one that can hold it.
  uint32_t low = 1, high = program.LineCount, found = 0;
  while (low <= high) {
    const uint32_t middle = low + (high - low) / 2;
    if (program.Lines[middle - 1].address <= at) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (found == 0) return 0;
  const LineOutput& out = program.Lines[found - 1];
  return at - out.address < out.count ? found : 0;
}

int32_t RunSourceLine(Machine& machine, const CompiledProgram& program, uint64_t budget, uint32_t* line) {
  const uint32_t current = LineOfOffset(program, NextInstructionOffset(machine));
  *line = current;
  if (current == 0) return RunMachine(machine, std::min<uint64_t>(budget, 1), 0, 0);
  const LineOutput& out = program.Lines[current - 1];
  return RunMachine(machine, budget, out.address, out.address + out.count);
}
