// The debug view's run of the compiled program: the machine behind the Run
// button and the register panel.
#include "shell/debug_run.h"

#include <cstring>

#include <initializer_list>

#include "shell/program_run.h"

DebugRun gDebugRun;

namespace {

void ShowRegisters(const Machine& machine, SimRegisters& registers) {
  const MachineRegisters regs = ReadMachineRegisters(machine);
  registers.EAX = regs.EAX;
  registers.EBX = regs.EBX;
  registers.ECX = regs.ECX;
  registers.EDX = regs.EDX;
  registers.ESI = regs.ESI;
  registers.EDI = regs.EDI;
  registers.EBP = regs.EBP;
  registers.ESP = regs.ESP;
  registers.EIP = regs.EIP;
  registers.EFLAGS = regs.EFLAGS;
}

void DrainOutput(Machine& machine, RunConsole& console) {
  for (MachineOutput* out : {&machine.Output, &machine.ErrorOutput}) {
    PutConsoleText(console, out->Bytes, out->Count);
    out->Count = 0;
  }
}

void ShowStop(const Machine& machine, RunConsole& console) {
  std::memset(console.StopText, 0, sizeof console.StopText);
  if (machine.Stop.Kind == kStopNone) return;
  static const char kStopped[] = "Stopped: ";
  std::memcpy(console.StopText, kStopped, sizeof kStopped - 1);
  FormatMachineStop(machine.Stop, console.StopText + sizeof kStopped - 1,
                    kStopTextRoom - static_cast<int32_t>(sizeof kStopped - 1));
}

}  // namespace

void StartDebugRun(const WorkbenchState& record, const CompileReport& report, SimRegisters& registers) {
  EndDebugRun(registers);
  gDebugRun.Origin = report.Origin;
  gDebugRun.Code = report.Code;
  LoadCompiledProgram(gDebugRun.Program, WorkbenchProgram(record, report.Origin, report.Code), kDebugRunStepLimit);
  gDebugRun.Program.RunTimeLimitNs = kStepTimeLimitNs;
  // The view has no keyboard for the program: a read ends the run.
  EndMachineInput(gDebugRun.Program);
  gDebugRun.Ready = 1;
  ShowRegisters(gDebugRun.Program, registers);
  registers.Code = report.Code;
  ShowStop(gDebugRun.Program, gDebugRun.Console);
}

void EndDebugRun(SimRegisters& registers) {
  FreeMachine(gDebugRun.Program);
  gDebugRun.Ready = 0;
  std::memset(&gDebugRun.Console, 0, sizeof gDebugRun.Console);
  const CodeSize code = registers.Code;
  registers = SimRegisters{};
  registers.Code = code;
}

void StepDebugRun(WorkbenchState& record, SimRegisters& registers) {
  WorkbenchState rec = record;
  Machine& machine = gDebugRun.Program;
  if (machine.Stop.Kind != kStopNone) return;
  const CompiledProgram program = WorkbenchProgram(rec, gDebugRun.Origin, gDebugRun.Code);
  uint32_t line = 0;
  const int32_t result = RunSourceLine(machine, program, kStepBudget, &line);
  DrainOutput(machine, gDebugRun.Console);
  ShowRegisters(machine, registers);
  // The view follows the program: to the line of the next instruction, or
  // where the run stopped.
  const int32_t offset = result == kRunStopped ? StopOffset(machine) : NextInstructionOffset(machine);
  const uint32_t shown = LineOfOffset(program, offset);
  if (shown != 0) rec.PosSCL = shown;
  ShowStop(machine, gDebugRun.Console);
  record = rec;
}
