// The program's input in a session: one growing record of every byte given
// and the step at which each part came, so that a replay from a checkpoint
// hands the program the same bytes at the same steps.
#include <algorithm>

#include "debugger/debugger.h"

bool GiveInput(Debugger& debugger, const uint8_t* bytes, size_t size) {
  const uint64_t now = debugger.Target->Steps;
  std::vector<InputGrant>& grants = debugger.InputGrants;
  // After a way back, what was given later than now is another future's.
  while (!grants.empty() && grants.back().Step > now) grants.pop_back();
  debugger.Input.resize(grants.empty() ? 0 : grants.back().Size);
  if (debugger.Input.size() + size > kInputBytes) return false;
  debugger.Input.insert(debugger.Input.end(), bytes, bytes + size);
  const uint32_t total = static_cast<uint32_t>(debugger.Input.size());
  if (!grants.empty() && grants.back().Step == now) {
    grants.back().Size = total;
  } else {
    grants.push_back(InputGrant{now, total});
  }
  ShowInputAtStep(debugger);
  return true;
}

uint64_t ShowInputAtStep(Debugger& debugger) {
  Machine& machine = *debugger.Target;
  const std::vector<InputGrant>& grants = debugger.InputGrants;
  const auto next = std::upper_bound(grants.begin(), grants.end(), machine.Steps,
                                     [](uint64_t step, const InputGrant& grant) { return step < grant.Step; });
  const uint32_t size = next == grants.begin() ? 0 : (next - 1)->Size;
  MoreMachineInput(machine, debugger.Input.data(), size);
  return next == grants.end() ? ~uint64_t{0} : next->Step;
}

std::string InputWaiting(const Debugger& debugger) {
  const Machine& machine = *debugger.Target;
  const uint8_t* data = debugger.Input.data();
  return std::string(reinterpret_cast<const char*>(data) + machine.InputUsed,
                     reinterpret_cast<const char*>(data) + machine.InputSize);
}
