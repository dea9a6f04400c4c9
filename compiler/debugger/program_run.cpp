/*
 * Gives an assembled program to the machine in the form its format calls for, then runs it by
 * source line, turning the next instruction's image offset into a byte range for RunMachine.
 */
#include "debugger/program_run.h"

#include <algorithm>

#include "program/formats.h"

void LoadProgram(Machine& machine, const Program& program, MachineProgram run) {
  // Declared outside the switch because run.Image may point into it until LoadMachine returns.
  std::vector<uint8_t> file;
  run.Image = program.Image.data();
  run.Size = static_cast<uint32_t>(program.Image.size());
  run.Origin = program.Origin;
  switch (program.Format) {
    case ProgramFormat::kBoot: run.Kind = ProgramKind::kBoot; break;
    case ProgramFormat::kCom: run.Kind = CodeBits(program.Code) == 32 ? ProgramKind::kFlat32 : ProgramKind::kCom; break;
    case ProgramFormat::kMz:
      // A program its format cannot hold loads as an empty file, which the
      // loader refuses with its reason.
      run.Kind = ProgramKind::kExe;
      if (ProgramFileBytes(program, file) != 0) file.clear();
      run.Image = file.data();
      run.Size = static_cast<uint32_t>(file.size());
      break;
  }
  LoadMachine(machine, run);
}

int32_t RunSourceLine(Machine& machine, const SourceMap& map, uint64_t budget, bool whole, SourceLineBytes* line) {
  const int32_t offset = NextInstructionOffset(machine);
  if (offset < 0 || !LineBytesAt(map, static_cast<uint32_t>(offset), whole, line)) {
    *line = SourceLineBytes{0, 0, 0};
    // The minimum keeps a budget of 0 at 0, so no instruction runs then.
    return RunMachine(machine, std::min<uint64_t>(budget, 1), 0, 0);
  }
  // The end is exclusive: a line of 3 bytes at offset 16 gives 16 and 19.
  return RunMachine(machine, budget, line->Offset, line->Offset + line->Count);
}
