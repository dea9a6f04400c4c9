// R: the registers shown, one asked for and set.
#include <strings.h>

#include <cstdio>

#include "console_parts.h"

namespace {

// Shows the registers and changes them, with the value on the same line or on the next. A table
// leads from a name to a field of the machine's registers, and a mask lets AX and EAX share one
// field. A change reads the registers into a copy, alters it, writes it back and then notes the
// edit. When a register or F comes without a value, the present one is shown and Pending keeps the
// row's index or the mark for flags, so that the next line goes to PendingValue before it is tried
// as a command.
struct RegisterName {
  const char* Name;
  uint32_t MachineRegisters::*Field;
  uint32_t Mask;     // the bits the name stands for
  bool Segment;      // written only in real mode
};

// A row's index is also what Pending holds between two lines, so kPendingNone and kPendingFlags
// have to lie outside the range of indexes.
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
  // Bits outside the mask keep their value: with EAX at 12345678, setting AX to ABCD gives
  // 1234ABCD.
  field = (field & ~name.Mask) | (static_cast<uint32_t>(value) & name.Mask);
  WriteMachineRegisters(machine, r);
  NoteEdit(*console.Debug);
}

// A register's value from `word`; an error under it when it is none.
void ReadRegisterValue(DebugConsole& console, int32_t index, const Word& word, std::string& out) {
  uint64_t value = 0;
  // The mask is also the limit for the number, so 10000 for AX is an error and is not cut down to
  // 0.
  if (!ReadHex(word.Text, kRegisters[index].Mask, &value)) return Error(out, word.At);
  SetRegister(console, index, value);
}

// Flags by DEBUG's names ("NZ CY"), each setting or clearing its flag;
// all or nothing: a name that is none is an error under it.
void SetFlags(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Machine& machine = *console.Debug->Target;
  MachineRegisters r = ReadMachineRegisters(machine);
  for (Word word = NextWord(cursor); !word.Text.empty(); word = NextWord(cursor)) {
    const MachineFlagName* named = nullptr;
    bool set = false;
    for (const MachineFlagName& flag : kMachineFlags) {
      if (strcasecmp(flag.Set, word.Text.c_str()) == 0 || strcasecmp(flag.Clear, word.Text.c_str()) == 0) {
        named = &flag;
        // A word may match either of a flag's two names; which one it was decides between setting
        // and clearing.
        set = strcasecmp(flag.Set, word.Text.c_str()) == 0;
      }
    }
    // The flags read so far changed just the copy in r, so leaving here drops them and the machine
    // keeps its own.
    if (named == nullptr) return Error(out, word.At);
    // Each name works on the result of those before it, so of two that name the same flag the
    // later one counts.
    r.EFLAGS = set ? r.EFLAGS | named->Bit : r.EFLAGS & ~named->Bit;
  }
  WriteMachineRegisters(machine, r);
  NoteEdit(*console.Debug);
}

void ShowFlags(const Machine& machine, std::string& out) {
  char flags[32];
  FormatMachineFlags(ReadMachineRegisters(machine).EFLAGS, flags, sizeof flags);
  out += std::string(flags) + "\n";
}

// A line that names a command is that command, so a script that goes on
// after R REG or R F is not taken for a value (write 0D to give D as one).
bool NamesCommand(const std::string& line) {
  ConsoleCursor cursor{line, 0};
  return FindConsoleCommand(NextWord(cursor).Text) != nullptr;
}

}  // namespace

void CommandRegisters(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Word word = NextWord(cursor);
  const Machine& machine = *console.Debug->Target;
  const auto is = [&](const char* name) { return strcasecmp(word.Text.c_str(), name) == 0; };
  if (word.Text.empty()) return ShowRegisters(*console.Debug, false, out);
  if (is("XMM")) return ShowXmm(*console.Debug, out);
  if (is("FPU")) return ShowFpu(*console.Debug, out);
  // The displays above also work once the program is over; what follows can change registers and
  // is refused then.
  if (IsStopped(*console.Debug)) return Error(out, word.At);
  if (is("F")) {
    // The look ahead uses a copy, since SetFlags has to start at the first flag name and would
    // miss it if the cursor had moved on.
    ConsoleCursor values = cursor;
    if (!NextWord(values).Text.empty()) return SetFlags(console, cursor, out);
    ShowFlags(machine, out);
    console.Pending = kPendingFlags;
    return;
  }
  // Without an equals sign the position is npos, and substr then takes the whole word as the name.
  const size_t equals = word.Text.find('=');
  const int32_t index = FindRegister(word.Text.substr(0, equals));
  // In 32-bit code the segment registers are refused here, for showing as well as for setting.
  if (index < 0 || (kRegisters[index].Segment && machine.Bits == 32)) return Error(out, word.At);
  if (equals != std::string::npos) {
    // The value's own position goes along for the error mark: in "R AX=XYZ" the word starts at 2
    // and the sign is at 2 within it, so the value is at 5.
    return ReadRegisterValue(console, index, Word{word.Text.substr(equals + 1), word.At + equals + 1}, out);
  }
  // The value may also stand behind a blank, as in "R AX 12".
  const Word value = NextWord(cursor);
  if (!value.Text.empty()) return ReadRegisterValue(console, index, value, out);
  const MachineRegisters r = ReadMachineRegisters(machine);
  char text[40];
  // The mask sets the width: four digits for 16 bits, eight for 32. The name comes from the table,
  // so "r ax" answers with AX.
  std::snprintf(text, sizeof text, kRegisters[index].Mask == 0xFFFF ? "%s %04X\n" : "%s %08X\n",
                kRegisters[index].Name, r.*kRegisters[index].Field & kRegisters[index].Mask);
  out += text;
  console.Pending = index;
}

void CommandWideRegisters(DebugConsole& console, ConsoleCursor&, std::string& out) {
  ShowRegisters(*console.Debug, true, out);
}

bool PendingValue(DebugConsole& console, const std::string& line, std::string& out) {
  const int32_t pending = console.Pending;
  // Cleared before the line is looked at, so the console asks only once: a wrong value gets its
  // error and the next line is a command again.
  console.Pending = kPendingNone;
  if (NamesCommand(line)) return false;
  ConsoleCursor cursor{line, 0};
  ConsoleCursor look = cursor;
  const Word word = NextWord(look);
  // A blank line leaves the register or the flags as they are.
  if (word.Text.empty()) return true;
  if (pending == kPendingFlags) {
    // The word was read through the copy, so the cursor still stands before the first flag name.
    SetFlags(console, cursor, out);
    return true;
  }
  // A register takes one word; the cursor skips it to see whether a second follows, which is an
  // error marked under the first.
  cursor.At = look.At;
  if (!NextWord(cursor).Text.empty()) {
    Error(out, word.At);
    return true;
  }
  ReadRegisterValue(console, pending, word, out);
  return true;
}
