// The debug step: one source line against the simulated registers. Only a
// BITS directive (code size) and 'JMP name' (step position) have an effect.
#include "operands/debug_step.h"

#include <algorithm>

#include "operands/labels.h"
#include "platform/memory.h"
#include "text/text.h"

constexpr int32_t kStepLineRoom = 1024;

void SimulateLine(WorkbenchState& record, SimRegisters& registers, char* line) {
  WorkbenchState rec = record;
  SimRegisters sim = registers;
  if (sim.CodeSize == 0) sim.CodeSize = 1;  // 16-bit until a BITS line says otherwise

  if (line[0] == '[') {
    char* p = SkipChar(line + 1, ' ');
    if (p[0] == 'B' && p[1] == 'I' && p[2] == 'T' && p[3] == 'S') {
      // The number after the keyword, hexadecimal unless marked, ends at "]".
      const int32_t blank = FindChar(p + 4, ' ');
      char* number = blank == -1 ? p + 4 + FindChar(p + 4, '\0') - 1 : SkipChar(p + 4 + blank, ' ');
      const int32_t bracket = FindChar(line, ']');
      if (bracket != -1) line[bracket - 1] = ' ';
      const int32_t value = ParseNumber(number);
      sim.CodeSize = value == 0x10 ? 1 : value == 0x20 ? 2 : -1;
    }
  } else if (line[0] == 'J' && line[1] == 'M' && line[2] != '\0' && line[3] != 'S') {
    // A jump moves the step to the label's line; the caller's increment then
    // executes the line after the label.
    int32_t labelLine = 0;
    if (LookupLabel(rec, line, &labelLine) != -1) rec.PosSCL = static_cast<uint32_t>(labelLine);
  }
  registers = sim;
  record = rec;
}

void StepSourceLine(WorkbenchState& record, SimRegisters& registers) {
  WorkbenchState rec = record;
  SimRegisters sim = registers;
  uint32_t* labels = static_cast<uint32_t*>(FieldToPointer(rec.AddrFunct));
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.IndSource));
  if (!labels || !text || !table) return;
  ScanLabelLines(rec, labels);

  // The line must end within the buffer; the limit counts the NUL behind the
  // text, as the compiler's fetch does.
  char line[kStepLineRoom] = {};
  const int32_t max = static_cast<int32_t>(std::min<uint32_t>(rec.Ukuran + 1, kStepLineRoom));
  const int32_t len = GetLine(static_cast<int32_t>(rec.PosSCL), text, table, line, max,
                              static_cast<int32_t>(rec.LineCountsForFile));
  if (len == -1) return;
  CharUpperA(line);
  if (NormalizeLine(line, len) == 0) return;
  SimulateLine(rec, sim, line);
  registers = sim;
  record = rec;
}
