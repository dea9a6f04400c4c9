// R: the registers shown, one asked for and set.
#include <strings.h>

#include <cstdio>

#include "console_parts.h"

namespace {

struct RegisterName {
  const char* Name;
  uint32_t MachineRegisters::*Field;
  uint32_t Mask;     // the bits the name stands for
  bool Segment;      // written only in real mode
};

const RegisterName kRegisters[] = {
    {"AX", &MachineRegisters::EAX, 0xFFFF, false},      {"BX", &MachineRegisters::EBX, 0xFFFF, false},
    {"CX", &MachineRegisters::ECX, 0xFFFF, false},      {"DX", &MachineRegisters::EDX, 0xFFFF, false},
    {"SP", &MachineRegisters::ESP, 0xFFFF, false},      {"BP", &MachineRegisters::EBP, 0xFFFF, false},
    {"SI", &MachineRegisters::ESI, 0xFFFF, false},      {"DI", &MachineRegisters::EDI, 0xFFFF, false},
    {"IP", &MachineRegisters::EIP, 0xFFFF, false},      {"FL", &MachineRegisters::EFLAGS, 0xFFFF, false},
    {"EAX", &MachineRegisters::EAX, ~0u, false},        {"EBX", &MachineRegisters::EBX, ~0u, false},
    {"ECX", &MachineRegisters::ECX, ~0u, false},        {"EDX", &MachineRegisters::EDX, ~0u, false},
    {"ESP", &MachineRegisters::ESP, ~0u, false},        {"EBP", &MachineRegisters::EBP, ~0u, false},
    {"ESI", &MachineRegisters::ESI, ~0u, false},        {"EDI", &MachineRegisters::EDI, ~0u, false},
    {"EIP", &MachineRegisters::EIP, ~0u, false},        {"EFL", &MachineRegisters::EFLAGS, ~0u, false},
    {"CS", &MachineRegisters::CS, 0xFFFF, true},        {"DS", &MachineRegisters::DS, 0xFFFF, true},
    {"ES", &MachineRegisters::ES, 0xFFFF, true},        {"SS", &MachineRegisters::SS, 0xFFFF, true},
};
constexpr int32_t kRegisterCount = static_cast<int32_t>(sizeof kRegisters / sizeof kRegisters[0]);

int32_t FindRegister(const std::string& name) {
  for (int32_t i = 0; i < kRegisterCount; ++i) {
    if (strcasecmp(kRegisters[i].Name, name.c_str()) == 0) return i;
  }
  return -1;
}

void SetRegister(DebugConsole& console, int32_t index, uint64_t value) {
  Machine& machine = *console.Debug->Target;
  MachineRegisters r = ReadMachineRegisters(machine);
  const RegisterName& name = kRegisters[index];
  uint32_t& field = r.*name.Field;
  field = (field & ~name.Mask) | (static_cast<uint32_t>(value) & name.Mask);
  WriteMachineRegisters(machine, r);
  NoteEdit(*console.Debug);
}

}  // namespace

void CommandRegisters(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Word word = NextWord(cursor);
  if (word.Text.empty()) return ShowRegisters(*console.Debug, out);
  if (strcasecmp(word.Text.c_str(), "XMM") == 0) return ShowXmm(*console.Debug, out);
  const size_t equals = word.Text.find('=');
  const int32_t index = FindRegister(word.Text.substr(0, equals));
  const Machine& machine = *console.Debug->Target;
  if (index < 0 || (kRegisters[index].Segment && machine.Bits == 32) || IsStopped(*console.Debug)) {
    return Error(out, word.At);
  }
  if (equals == std::string::npos) {
    const MachineRegisters r = ReadMachineRegisters(machine);
    const uint32_t value = r.*kRegisters[index].Field & kRegisters[index].Mask;
    char text[40];
    std::snprintf(text, sizeof text, kRegisters[index].Mask == 0xFFFF ? "%s %04X\n" : "%s %08X\n",
                  kRegisters[index].Name, value);
    out += text;
    console.PendingRegister = index;
    return;
  }
  uint64_t value = 0;
  if (!ReadHex(word.Text.substr(equals + 1), kRegisters[index].Mask, &value)) {
    return Error(out, word.At + equals + 1);
  }
  SetRegister(console, index, value);
}

bool RegisterValue(DebugConsole& console, const std::string& line, std::string& out) {
  const int32_t index = console.PendingRegister;
  console.PendingRegister = -1;
  ConsoleCursor cursor{line, 0};
  const Word word = NextWord(cursor);
  if (word.Text.empty()) return true;
  // A line that names a command is that command, so a script that goes on
  // after R REG is not taken for a value (write 0D to give D as one).
  if (FindConsoleCommand(word.Text) != nullptr) return false;
  uint64_t value = 0;
  if (!NextWord(cursor).Text.empty() || !ReadHex(word.Text, kRegisters[index].Mask, &value)) {
    Error(out, word.At);
    return true;
  }
  SetRegister(console, index, value);
  return true;
}
