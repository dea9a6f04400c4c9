// The compiled program as the machine runs it: image, origin and code size,
// and the map from image offsets back to source lines.
#include "shell/program_run.h"

#include <algorithm>
#include <cstring>

#include "encoder/line_encoder.h"
#include "operands/asm_line_context.h"
#include "operands/labels.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

const LineOutput* Outputs(const WorkbenchState& record) {
  return static_cast<const LineOutput*>(FieldToPointer(record.lpASCIIResult));
}

// Lines that have a record.
uint32_t RecordedLines(const WorkbenchState& record) {
  return std::min(record.LineCountsForFile, kLineOutputRecords);
}

}  // namespace

ProgramStart FindProgramStart(const WorkbenchState& record) {
  ProgramStart start{0, 16, 0, 0};
  const LineOutput* outputs = Outputs(record);
  if (outputs == nullptr) return start;
  const uint32_t lines = RecordedLines(record);
  for (uint32_t n = 1; n <= lines; ++n) {
    start.Size += outputs[n - 1].count;
    if (start.FirstLine == 0 && outputs[n - 1].count != 0) start.FirstLine = n;
  }
  char* text = static_cast<char*>(FieldToPointer(record.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(record.IndSource));
  uint32_t* labelLines = static_cast<uint32_t*>(FieldToPointer(record.AddrFunct));
  if (text == nullptr || table == nullptr || labelLines == nullptr) return start;
  // The directives above the first byte, read by the line encoder as the
  // compilation read them: ORG may be an expression of constants.
  LabelIndex* labels = NewLabelIndex();
  ScanLabelLines(record, labelLines, nullptr, labels);
  AsmLineContext ctx{};
  ctx.Mode = 1;
  ctx.Pass = 1;
  ctx.LabelTableAddr = record.AddrFunct;
  ctx.Labels = labels;
  // The fetch writes only into the line buffer, which must start zeroed and
  // is cleared behind each line.
  char line[kLineBufferSize] = {};
  for (uint32_t n = 1; n < start.FirstLine; ++n) {
    int32_t fetched = -1;
    const int32_t kept = GetNormalizedLine(static_cast<int32_t>(n), text, table, line, kLineBufferSize,
                                           static_cast<int32_t>(record.LineCountsForFile), &fetched);
    if (kept > 0 && line[0] == '[') {
      ctx.Line = static_cast<int32_t>(n);  // names declared above are known in pass 1
      EncodeLine(record, ctx, line);
      ctx.ByteCount = 0;
      ctx.Error = 0;
    }
    std::memset(line, 0, sizeof line);
  }
  FreeLabelIndex(labels);
  start.Origin = ctx.Origin;
  start.Bits = ctx.Mode == 2 ? 32 : 16;
  return start;
}

void LoadCompiledProgram(Machine& machine, const WorkbenchState& record, const ProgramStart& start,
                         uint64_t stepLimit) {
  MachineProgram program{};
  program.Image = static_cast<const uint8_t*>(FieldToPointer(record.lpMemHexResult));
  program.Size = program.Image ? std::min(start.Size, kOutputSize) : 0;
  program.Origin = start.Origin;
  program.Bits = start.Bits;
  program.StepLimit = stepLimit;
  LoadMachine(machine, program);
}

uint32_t LineOfOffset(const WorkbenchState& record, int32_t offset) {
  const LineOutput* outputs = Outputs(record);
  if (outputs == nullptr || offset < 0) return 0;
  const uint32_t at = static_cast<uint32_t>(offset);
  // Offsets grow with the line number, and a line without bytes has the
  // offset of the next byte, so the last line that starts at or before the
  // offset is the one that can hold it.
  uint32_t low = 1, high = RecordedLines(record), found = 0;
  while (low <= high) {
    const uint32_t middle = low + (high - low) / 2;
    if (outputs[middle - 1].address <= at) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (found == 0) return 0;
  const LineOutput& out = outputs[found - 1];
  return at - out.address < out.count ? found : 0;
}

int32_t RunSourceLine(Machine& machine, const WorkbenchState& record, uint64_t budget, uint32_t* line) {
  const uint32_t current = LineOfOffset(record, NextInstructionOffset(machine));
  *line = current;
  if (current == 0) return RunMachine(machine, std::min<uint64_t>(budget, 1), 0, 0);
  const LineOutput& out = Outputs(record)[current - 1];
  return RunMachine(machine, budget, out.address, out.address + out.count);
}
