// The debug view's run of the compiled program: the machine behind the Run
// button and the register panel.
#include "shell/debug_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "debugger/program_run.h"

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
  registers.CS = regs.CS;
  registers.DS = regs.DS;
  registers.ES = regs.ES;
  registers.SS = regs.SS;
}

// The program's output the panel's console has not shown; after a step
// back the console is written afresh from the start of the output kept.
void ShowOutput(RunConsole& console) {
  const Debugger& debugger = gDebugRun.Debug;
  const uint64_t written = OutputWritten(debugger);
  if (gDebugRun.ShownOutput > written) {
    std::memset(console.Lines, 0, sizeof console.Lines);
    console.Column = 0;
    gDebugRun.ShownOutput = 0;
  }
  // The panel shows the last lines: what is no longer kept is far above them.
  const uint64_t from = std::max(gDebugRun.ShownOutput, debugger.OutputDropped) - debugger.OutputDropped;
  PutConsoleText(console, reinterpret_cast<const uint8_t*>(debugger.Output.data()) + from,
                 static_cast<uint32_t>(debugger.Output.size() - from));
  gDebugRun.ShownOutput = written;
}

void ShowStop(const Machine& machine, RunConsole& console) {
  std::memset(console.StopText, 0, sizeof console.StopText);
  if (gDebugRun.AtBreakpoint) {
    std::snprintf(console.StopText, sizeof console.StopText, "Stopped: breakpoint at line %u", CurrentLine());
    return;
  }
  if (gDebugRun.Waiting) {
    std::snprintf(console.StopText, sizeof console.StopText, "Waiting for input at line %u", CurrentLine());
    return;
  }
  if (machine.Stop.Kind == StopKind::kNone) return;
  static const char kStopped[] = "Stopped: ";
  std::memcpy(console.StopText, kStopped, sizeof kStopped - 1);
  FormatMachineStop(machine.Stop, console.StopText + sizeof kStopped - 1,
                    kStopTextRoom - static_cast<int32_t>(sizeof kStopped - 1));
}

// The run waits at the breakpoint of the next instruction, which it passes
// once it goes on.
void Hold() {
  gDebugRun.AtBreakpoint = 1;
  gDebugRun.SeenOnRun = 0;
  gDebugRun.PassAt = NextInstructionAddress(gDebugRun.Program);
}

void Follow(WorkbenchState& record, SimRegisters& registers) {
  Machine& machine = gDebugRun.Program;
  ShowOutput(gDebugRun.Console);
  ShowRegisters(machine, registers);
  // The view follows the program: to the editor's line of the next
  // instruction, or where the run stopped (the line that brought in an
  // included or expanded one).
  const int32_t offset = machine.Stop.Kind != StopKind::kNone ? StopOffset(machine) : NextInstructionOffset(machine);
  const SourceMap& map = gDebugRun.Source;
  const uint32_t shown = offset >= 0 ? OwnLine(map, LineAtOffset(map, static_cast<uint32_t>(offset))) : 0;
  if (shown != 0) record.PosSCL = shown;
  ShowStop(machine, gDebugRun.Console);
}

// The kept breakpoints, each where its line still makes bytes.
void SetKeptBreakpoints() {
  const MachineRegisters regs = ReadMachineRegisters(gDebugRun.Program);
  const uint32_t segment = gDebugRun.Program.Bits == 32 ? 0 : regs.CS;
  for (const KeptBreakpoint& kept : gDebugRun.Kept) {
    uint32_t codeLine = 0;
    const uint64_t linear = AddressOfLine(gDebugRun.Debug, kept.Line, &codeLine);
    if (codeLine != kept.Line) continue;
    AddBreakpoint(gDebugRun.Debug, Breakpoint{linear, segment, static_cast<uint32_t>(linear - (uint64_t{segment} << 4)),
                                              codeLine, kept.Condition});
  }
}

}  // namespace

void StartDebugRun(const CompileReport& report, SimRegisters& registers) {
  EndDebugRun(registers);
  MachineProgram run{};
  run.StepLimit = kDebugRunStepLimit;
  LoadProgram(gDebugRun.Program, report.Compiled, run);
  gDebugRun.Program.RunTimeLimitNs = kStepTimeLimitNs;
  gDebugRun.Program.TimeLimitNs = kCommandTimeLimitNs;
  gDebugRun.Source = SourceMapOf(report.Compiled);
  StartDebugger(gDebugRun.Debug, gDebugRun.Program, gDebugRun.Source);
  const std::string source = report.Sources.Files.empty() ? std::string() : report.Sources.Files[0].Name;
  if (source == gDebugRun.KeptSource) SetKeptBreakpoints();
  gDebugRun.Kept.clear();
  gDebugRun.KeptSource = source;
  gDebugRun.Waiting = 0;
  StartConsole(gDebugRun.Commands, gDebugRun.Debug);
  gDebugRun.ShownOutput = 0;
  gDebugRun.AtBreakpoint = 0;
  gDebugRun.PassAt = ~uint64_t{0};
  gDebugRun.Ready = 1;
  ShowRegisters(gDebugRun.Program, registers);
  registers.Code = report.Compiled.Code;
  ShowStop(gDebugRun.Program, gDebugRun.Console);
}

void EndDebugRun(SimRegisters& registers) {
  if (gDebugRun.Ready) {
    gDebugRun.Kept.clear();
    for (const Breakpoint& breakpoint : gDebugRun.Debug.Breakpoints) {
      gDebugRun.Kept.push_back(KeptBreakpoint{OwnLine(gDebugRun.Source, breakpoint.Line), breakpoint.Condition});
    }
    EndDebugger(gDebugRun.Debug);
  }
  FreeMachine(gDebugRun.Program);
  gDebugRun.AtBreakpoint = 0;
  gDebugRun.Ready = 0;
  std::memset(&gDebugRun.Console, 0, sizeof gDebugRun.Console);
  const CodeSize code = registers.Code;
  registers = SimRegisters{};
  registers.Code = code;
}

void StepDebugRun(WorkbenchState& record, SimRegisters& registers) {
  WorkbenchState rec = record;
  Machine& machine = gDebugRun.Program;
  if (gDebugRun.AtBreakpoint) gDebugRun.SeenOnRun = 1;
  if (machine.Stop.Kind != StopKind::kNone || gDebugRun.AtBreakpoint) return;
  // A step that begins at a breakpoint stops there first (a run pauses at
  // one only after an instruction, and a step ends where its line does).
  const uint64_t at = NextInstructionAddress(machine);
  if (BreakpointHere(gDebugRun.Debug) >= 0 && at != gDebugRun.PassAt) {
    Hold();
    Follow(record, registers);
    return;
  }
  gDebugRun.PassAt = ~uint64_t{0};
  SourceLineBytes line{};
  ArmBreakpoints(gDebugRun.Debug);
  // A step has its own few milliseconds; the machine's time limit is the
  // Command view's, for each command.
  machine.TimeUsedNs = 0;
  ShowInputAtStep(gDebugRun.Debug);
  const int32_t result = RunSourceLine(machine, gDebugRun.Source, kStepBudget, true, &line);
  CatchUp(gDebugRun.Debug);
  if ((result == kRunAtBreakpoint || result == kRunWatched) && PauseCounts(gDebugRun.Debug, result)) Hold();
  // A look whether a key waits answers no; a read waits for a key.
  if (result == kRunNeedsInput && machine.Console.OnlyLooking) NoMachineInputNow(machine);
  gDebugRun.Waiting = result == kRunNeedsInput && !machine.Console.OnlyLooking;
  record = rec;
  Follow(record, registers);
}

void LeaveRun() {
  if (gDebugRun.SeenOnRun) gDebugRun.AtBreakpoint = 0;
}

void FollowConsole(WorkbenchState& record, SimRegisters& registers) {
  gDebugRun.AtBreakpoint = 0;
  if (gDebugRun.Program.Stop.Kind == StopKind::kNone && BreakpointHere(gDebugRun.Debug) >= 0) Hold();
  Follow(record, registers);
}

uint32_t CurrentLine() {
  if (!gDebugRun.Ready) return 0;
  return OwnLine(gDebugRun.Source, LineAtAddress(gDebugRun.Debug, NextInstructionAddress(gDebugRun.Program)));
}

bool HasLineBreakpoint(uint32_t line) {
  if (!gDebugRun.Ready || line == 0) return false;
  for (const Breakpoint& breakpoint : gDebugRun.Debug.Breakpoints) {
    if (OwnLine(gDebugRun.Source, breakpoint.Line) == line) return true;
  }
  return false;
}

void GiveRunKey(uint8_t key) {
  if (!gDebugRun.Ready) return;
  GiveInput(gDebugRun.Debug, &key, 1);
  gDebugRun.Waiting = 0;
}

void ToggleLineBreakpoint(uint32_t line) {
  if (!gDebugRun.Ready) return;
  uint32_t codeLine = 0;
  const uint64_t linear = AddressOfLine(gDebugRun.Debug, line, &codeLine);
  if (codeLine == 0) return;
  const MachineRegisters regs = ReadMachineRegisters(gDebugRun.Program);
  const uint32_t segment = gDebugRun.Program.Bits == 32 ? 0 : regs.CS;
  ToggleBreakpoint(gDebugRun.Debug, Breakpoint{linear, segment, static_cast<uint32_t>(linear - (uint64_t{segment} << 4)),
                                               codeLine});
}
