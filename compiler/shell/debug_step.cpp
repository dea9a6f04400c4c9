// The debug walk: one source line against the simulated registers. Only a
// BITS directive (code size) and 'JMP name' (step position) have an effect.
#include "shell/debug_step.h"

#include <algorithm>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "platform/memory.h"
#include "text/chars.h"
#include "text/text.h"

namespace {

constexpr int32_t kStepLineRoom = 1024;

// The line that declares `name` in the loaded source, 0 when none does.
uint32_t DeclaringLine(const WorkbenchState& rec, const char* name, size_t length) {
  const char* text = static_cast<const char*>(FieldToPointer(rec.lpMemForSource));
  SourceSet set;
  set.Files.push_back(MakeSourceText("", text, rec.Ukuran));
  std::vector<SymbolEntry> names;
  ScanNames(set, AssembleOptions{}, names);
  for (const SymbolEntry& entry : names) {
    if (entry.Name.size() == length && entry.Name.compare(0, length, name, length) == 0) {
      return static_cast<uint32_t>(entry.Line);
    }
  }
  return 0;
}

// One upper-case, normalised line against the registers and the record.
void SimulateLine(WorkbenchState& record, SimRegisters& registers, char* line) {
  WorkbenchState rec = record;
  SimRegisters sim = registers;
  if (sim.Code == CodeSize::kUnset) sim.Code = CodeSize::k16;  // until a BITS line says otherwise

  if (line[0] == '[') {
    char* p = SkipChar(line + 1, ' ');
    if (p[0] == 'B' && p[1] == 'I' && p[2] == 'T' && p[3] == 'S') {
      // The number after the keyword, hexadecimal unless marked, ends at "]".
      const int32_t blank = FindChar(p + 4, ' ');
      char* number = blank == -1 ? p + 4 + FindChar(p + 4, '\0') - 1 : SkipChar(p + 4 + blank, ' ');
      const int32_t bracket = FindChar(line, ']');
      if (bracket != -1) line[bracket - 1] = ' ';
      int32_t length = 0;
      while (number[length] != '\0' && number[length] != ' ' && number[length] != ']') ++length;
      sim.Code = CodeSizeOfBits(number, length);
    }
  } else if (line[0] == 'J' && line[1] == 'M' && line[2] != '\0' && line[3] != 'S') {
    // A jump moves the step to the label's line; the caller's increment then
    // executes the line after the label. The name is the second word.
    const int32_t blank = FindChar(line, ' ');
    if (blank != -1) {
      const char* name = SkipBlanks(line + blank);
      size_t length = 0;
      while (name[length] != '\0' && name[length] != ' ' && name[length] != '\r') ++length;
      const uint32_t declared = length == 0 ? 0 : DeclaringLine(rec, name, length);
      if (declared != 0) rec.PosSCL = declared;
    }
  }
  registers = sim;
  record = rec;
}

}  // namespace

void StepSourceLine(WorkbenchState& record, SimRegisters& registers) {
  WorkbenchState rec = record;
  SimRegisters sim = registers;
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.IndSource));
  if (!text || !table) return;

  // The line must end within the buffer; the limit counts the NUL behind the
  // text, as the views' fetch does.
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
