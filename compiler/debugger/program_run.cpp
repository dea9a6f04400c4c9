#include "debugger/program_run.h"

#include <algorithm>

MachineProgram MachineProgramOf(const Program& program) {
  MachineProgram loaded{};
  loaded.Image = program.Image.data();
  loaded.Size = static_cast<uint32_t>(program.Image.size());
  loaded.Origin = program.Origin;
  loaded.Kind = program.Format == ProgramFormat::kBoot ? ProgramKind::kBoot
                : CodeBits(program.Code) == 32           ? ProgramKind::kFlat32
                                                         : ProgramKind::kCom;
  return loaded;
}

int32_t RunSourceLine(Machine& machine, const SourceMap& map, uint64_t budget, bool whole, SourceLineBytes* line) {
  const int32_t offset = NextInstructionOffset(machine);
  if (offset < 0 || !LineBytesAt(map, static_cast<uint32_t>(offset), whole, line)) {
    *line = SourceLineBytes{0, 0, 0};
    return RunMachine(machine, std::min<uint64_t>(budget, 1), 0, 0);
  }
  return RunMachine(machine, budget, line->Offset, line->Offset + line->Count);
}
