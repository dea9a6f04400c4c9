// Snapshots of a machine's state for stepping back: the CPU context and the
// machine's own records, not its memory (the debugger keeps that).
#include <cstdlib>
#include <cstring>

#include "engine.h"

struct MachineCore {
  uc_context* Context;
  uint64_t Steps;
  MachineStop Stop;
  MachineConsole Console;
  MachineDos Dos;
  MachineVga Vga;
  MachineClock Clock;
  MachineTimer Timer;
  MachinePic Pic;
  MachineKeyboardController Keyboard;
  MachineMouse Mouse;
  uint32_t InputUsed;
  int32_t InputEnded;
  int32_t AfterEntry;
};

MachineCore* SaveMachineCore(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return nullptr;
  MachineCore* core = static_cast<MachineCore*>(std::calloc(1, sizeof(MachineCore)));
  if (core == nullptr) return nullptr;
  if (gUnicorn.AllocContext(machine.Engine->Uc, &core->Context) != UC_ERR_OK) {
    std::free(core);
    return nullptr;
  }
  gUnicorn.SaveContext(machine.Engine->Uc, core->Context);
  core->Steps = machine.Steps;
  core->Stop = machine.Stop;
  core->Console = machine.Console;
  core->Dos = machine.Dos;
  core->Vga = machine.Vga;
  core->Clock = machine.Clock;
  core->Timer = machine.Timer;
  core->Pic = machine.Pic;
  core->Keyboard = machine.Keyboard;
  core->Mouse = machine.Mouse;
  core->InputUsed = machine.InputUsed;
  core->InputEnded = machine.InputEnded;
  core->AfterEntry = machine.Engine->AfterEntry;
  return core;
}

bool RestoreMachineCore(Machine& machine, const MachineCore& core) {
  if (machine.Engine == nullptr) return false;
  // A fresh emulator: nothing translated from memory as it was before.
  if (!OpenEngine(machine, false)) return false;
  gUnicorn.RestoreContext(machine.Engine->Uc, core.Context);
  machine.Steps = core.Steps;
  machine.Stop = core.Stop;
  machine.Console = core.Console;
  machine.Vga = core.Vga;
  machine.Clock = core.Clock;
  machine.Timer = core.Timer;
  machine.Pic = core.Pic;
  machine.Keyboard = core.Keyboard;
  machine.Mouse = core.Mouse;
  const MachineDos now = machine.Dos;
  machine.Dos = core.Dos;
  machine.Dos.Folder = now.Folder;
  std::memcpy(machine.Dos.Handles, now.Handles, sizeof now.Handles);
  // The programs waiting for their children hold host files too: they stay
  // as they are now, and so a step back does not undo a start or an end.
  std::memcpy(machine.Dos.Parents, now.Parents, sizeof now.Parents);
  machine.Dos.ParentCount = now.ParentCount;
  machine.Dos.Written = now.Written;
  machine.Engine->AfterEntry = core.AfterEntry;
  machine.InputUsed = core.InputUsed < machine.InputSize ? core.InputUsed : machine.InputSize;
  machine.InputEnded = core.InputEnded;
  ScheduleDevices(machine);
  return true;
}

void FreeMachineCore(MachineCore* core) {
  if (core == nullptr) return;
  gUnicorn.FreeContext(core->Context);
  std::free(core);
}

uint64_t MachineCoreBytes(const Machine& machine) {
  if (machine.Engine == nullptr || machine.Engine->Uc == nullptr) return sizeof(MachineCore);
  return sizeof(MachineCore) + gUnicorn.ContextSize(machine.Engine->Uc);
}
