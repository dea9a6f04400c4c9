#include "debugger/console.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr uint32_t kDumpBytes = 0x80;        // D without a length
constexpr uint32_t kUnassembleBytes = 0x20;  // U without a length
constexpr uint32_t kAtNextInstruction = ~0u;
constexpr size_t kAnswerPiece = 16384;  // what an answer collects before the sink takes it

// A word of the command line and where it starts.
struct Word {
  std::string Text;
  size_t At;
};

struct Cursor {
  const std::string& Line;
  size_t At;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// The next word; a quoted text is one word with its quotes. Empty at the end.
Word NextWord(Cursor& cursor) {
  while (cursor.At < cursor.Line.size() && IsSeparator(cursor.Line[cursor.At])) ++cursor.At;
  const size_t start = cursor.At;
  const char quote = start < cursor.Line.size() ? cursor.Line[start] : 0;
  if (quote == '\'' || quote == '"') {
    size_t end = cursor.Line.find(quote, start + 1);
    end = end == std::string::npos ? cursor.Line.size() : end + 1;
    cursor.At = end;
    return Word{cursor.Line.substr(start, end - start), start};
  }
  while (cursor.At < cursor.Line.size() && !IsSeparator(cursor.Line[cursor.At])) ++cursor.At;
  return Word{cursor.Line.substr(start, cursor.At - start), start};
}

bool ReadHex(const std::string& text, uint64_t limit, uint64_t* value) {
  if (text.empty() || text.size() > 16) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    result = result * 16 + static_cast<uint64_t>(digit);
  }
  if (result > limit) return false;
  *value = result;
  return true;
}

bool ReadDecimal(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    result = result * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = result;
  return true;
}

// "^ Error" under the place in the line (behind the one-character prompt).
void Error(std::string& out, size_t at) { out += std::string(at + 1, ' ') + "^ Error\n"; }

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

uint32_t SegmentRegister(const Machine& machine, const std::string& name, bool* found) {
  const MachineRegisters r = ReadMachineRegisters(machine);
  const struct {
    const char* Name;
    uint32_t Value;
  } segments[] = {{"CS", r.CS}, {"DS", r.DS}, {"ES", r.ES}, {"SS", r.SS}};
  for (const auto& segment : segments) {
    if (strcasecmp(segment.Name, name.c_str()) == 0) {
      *found = true;
      return segment.Value;
    }
  }
  *found = false;
  return 0;
}

// The place a linear address of the program has, seen from `segment`.
DebugPlace PlaceOfLinear(const Machine& machine, uint64_t linear, uint32_t segment) {
  if (machine.Bits == 32) return DebugPlace{0, static_cast<uint32_t>(linear)};
  const uint64_t base = uint64_t{segment} << 4;
  if (linear >= base && linear - base <= 0xFFFF) return DebugPlace{segment, static_cast<uint32_t>(linear - base)};
  return DebugPlace{static_cast<uint32_t>(linear >> 4), static_cast<uint32_t>(linear & 0xF)};
}

// An address: :N, SEG:OFF, a label, or OFF in `segment`. False when the
// word is none.
bool ReadPlace(const Debugger& debugger, const std::string& word, uint32_t segment, DebugPlace* place) {
  const Machine& machine = *debugger.Target;
  const uint64_t offsetLimit = machine.Bits == 32 ? 0xFFFFFFFFu : 0xFFFF;
  if (word.size() > 1 && word[0] == ':') {
    uint32_t line = 0, codeLine = 0;
    if (!ReadDecimal(word.substr(1), &line)) return false;
    const uint64_t linear = AddressOfLine(debugger, line, &codeLine);
    if (codeLine == 0) return false;
    *place = PlaceOfLinear(machine, linear, segment);
    return true;
  }
  uint32_t address = 0;
  if (LabelAddress(*debugger.Source, word, &address)) {
    *place = DebugPlace{segment, address};
    return address <= offsetLimit;
  }
  const size_t colon = word.find(':');
  uint64_t offset = 0;
  if (colon != std::string::npos && machine.Bits == 16) {
    bool named = false;
    uint64_t seg = SegmentRegister(machine, word.substr(0, colon), &named);
    if (!named && !ReadHex(word.substr(0, colon), 0xFFFF, &seg)) return false;
    if (!ReadHex(word.substr(colon + 1), 0xFFFF, &offset)) return false;
    *place = DebugPlace{static_cast<uint32_t>(seg), static_cast<uint32_t>(offset)};
    return true;
  }
  if (!ReadHex(word, offsetLimit, &offset)) return false;
  *place = DebugPlace{segment, static_cast<uint32_t>(offset)};
  return true;
}

// An optional length: "80" or "L80".
bool ReadLength(const std::string& word, uint32_t* length) {
  uint64_t value = 0;
  const std::string digits = !word.empty() && (word[0] == 'L' || word[0] == 'l') ? word.substr(1) : word;
  if (!ReadHex(digits, 0x10000, &value) || value == 0) return false;
  *length = static_cast<uint32_t>(value);
  return true;
}

// Hands the answer made so far to the sink: all of it with `all`, else once
// a piece of kAnswerPiece has collected. A sink that failed takes no more.
void Hand(DebugConsole& console, bool all) {
  std::string& answer = console.Answer;
  if (answer.empty() || (!all && answer.size() < kAnswerPiece)) return;
  if (!console.SinkFailed && !console.Sink.Put(console.Sink.To, answer.data(), answer.size())) {
    console.SinkFailed = true;
    console.Quit = true;
  }
  answer.clear();
}

// The part of the program's output `bytes` (written from `from` on) that
// the console has not shown.
void ShowOutputPiece(DebugConsole& console, uint64_t from, const char* bytes, size_t size) {
  const uint64_t end = from + size;
  if (end <= console.ShownOutput) return;
  const uint64_t shown = console.ShownOutput > from ? console.ShownOutput - from : 0;
  console.Answer.append(bytes + shown, size - shown);
  console.OutputOpen = bytes[size - 1] != '\n';
  console.ShownOutput = end;
  Hand(console, false);
}

// The program's output that the console has not shown, as far as it is kept
// (the workbench's steps may have made more than that since the last command).
void ShowNewOutput(DebugConsole& console) {
  const Debugger& debugger = *console.Debug;
  if (console.ShownOutput < debugger.OutputDropped) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(%llX bytes of the program's output are no longer kept)\n",
                  console.OutputOpen ? "\n" : "",
                  static_cast<unsigned long long>(debugger.OutputDropped - console.ShownOutput));
    console.Answer += text;
    console.OutputOpen = false;
    console.ShownOutput = debugger.OutputDropped;
  }
  if (!debugger.Output.empty()) {
    ShowOutputPiece(console, debugger.OutputDropped, debugger.Output.data(), debugger.Output.size());
  }
}

// The listener while a command runs: the output is shown as it comes.
void OnOutput(void* to, uint64_t from, const char* bytes, size_t size) {
  DebugConsole& console = *static_cast<DebugConsole*>(to);
  ShowNewOutput(console);
  ShowOutputPiece(console, from, bytes, size);
}

// After T, P, G: the output on lines of its own, then how it ended, then the
// registers unless the program is over.
void ShowStep(DebugConsole& console, DebugEnd end, std::string& out) {
  ShowNewOutput(console);
  if (console.OutputOpen) out += '\n';
  console.OutputOpen = false;
  ShowEnd(*console.Debug, end, out);
  if (end != DebugEnd::kStopped) ShowRegisters(*console.Debug, out);
  Hand(console, false);
}

bool IsStopped(const Debugger& debugger) { return debugger.Target->Stop.Kind != kStopNone; }

// The count after T, P or BACK (1 when none); false when the word is none.
bool ReadCount(const Word& word, uint64_t* count) {
  *count = 1;
  return word.Text.empty() || (ReadHex(word.Text, ~uint64_t{0}, count) && *count > 0);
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

void CommandRegisters(DebugConsole& console, Cursor& cursor, std::string& out) {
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

// The value line after "R REG": empty keeps the register as it is.
void RegisterValue(DebugConsole& console, const std::string& line, std::string& out) {
  const int32_t index = console.PendingRegister;
  console.PendingRegister = -1;
  Cursor cursor{line, 0};
  const Word word = NextWord(cursor);
  if (word.Text.empty()) return;
  uint64_t value = 0;
  if (!ReadHex(word.Text, kRegisters[index].Mask, &value)) return Error(out, word.At);
  SetRegister(console, index, value);
}

// "FFFF:FFFF  lies outside memory", and why nothing more is done.
void SayOutsideMemory(const Machine& machine, DebugPlace place, const char* consequence, std::string& out) {
  out += PlaceText(machine, place) + "  lies outside memory" + consequence + "\n";
}

uint32_t CodeSegment(const Machine& machine) { return ReadMachineRegisters(machine).CS; }
uint32_t DataSegment(const Machine& machine) { return ReadMachineRegisters(machine).DS; }

void CommandDump(DebugConsole& console, Cursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  DebugPlace place = console.NextDump;
  uint32_t length = kDumpBytes;
  const Word at = NextWord(cursor);
  if (!at.Text.empty() && !ReadPlace(*console.Debug, at.Text, DataSegment(machine), &place)) return Error(out, at.At);
  const Word count = NextWord(cursor);
  if (!count.Text.empty() && !ReadLength(count.Text, &length)) return Error(out, count.At);
  ShowMemory(*console.Debug, place, length, out);
  console.NextDump = DebugPlace{place.Segment, place.Offset + length};
}

void CommandEnter(DebugConsole& console, Cursor& cursor, std::string& out) {
  Machine& machine = *console.Debug->Target;
  DebugPlace place{};
  const Word at = NextWord(cursor);
  if (at.Text.empty() || !ReadPlace(*console.Debug, at.Text, DataSegment(machine), &place)) return Error(out, at.At);
  std::string bytes;
  for (Word word = NextWord(cursor); !word.Text.empty(); word = NextWord(cursor)) {
    const char quote = word.Text[0];
    uint64_t value = 0;
    if ((quote == '\'' || quote == '"') && word.Text.size() >= 2 && word.Text.back() == quote) {
      bytes += word.Text.substr(1, word.Text.size() - 2);
    } else if (ReadHex(word.Text, 0xFF, &value)) {
      bytes += static_cast<char>(value);
    } else {
      return Error(out, word.At);
    }
  }
  if (bytes.empty()) return Error(out, cursor.At);
  // All or nothing: a write that stopped halfway would leave memory changed
  // behind the history's back.
  const auto placeOf = [&](size_t i) { return DebugPlace{place.Segment, place.Offset + static_cast<uint32_t>(i)}; };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (MachineMemory(machine, LinearOf(machine, placeOf(i)), 1) == nullptr) {
      return SayOutsideMemory(machine, placeOf(i), ": nothing written", out);
    }
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    WriteMachineMemory(machine, LinearOf(machine, placeOf(i)), &byte, 1);
  }
  NoteEdit(*console.Debug);
}

void CommandUnassemble(DebugConsole& console, Cursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  DebugPlace place = console.NextUnassemble;
  if (place.Segment == kAtNextInstruction) {
    const MachineRegisters r = ReadMachineRegisters(machine);
    place = DebugPlace{machine.Bits == 32 ? 0 : r.CS, r.EIP};
  }
  uint32_t length = kUnassembleBytes;
  const Word at = NextWord(cursor);
  if (!at.Text.empty() && !ReadPlace(*console.Debug, at.Text, CodeSegment(machine), &place)) return Error(out, at.At);
  const Word count = NextWord(cursor);
  if (!count.Text.empty() && !ReadLength(count.Text, &length)) return Error(out, count.At);
  uint32_t lastLine = 0;
  uint32_t shown = 0;
  while (shown < length) {
    const DebugPlace at{place.Segment, place.Offset + shown};
    const uint32_t size = ShowInstruction(*console.Debug, at, &lastLine, out);
    if (size == 0) {
      SayOutsideMemory(machine, at, "", out);
      break;
    }
    shown += size;
    Hand(console, false);
  }
  console.NextUnassemble = DebugPlace{place.Segment, place.Offset + shown};
}

void CommandStep(DebugConsole& console, Cursor& cursor, bool over, std::string& out) {
  const Word word = NextWord(cursor);
  uint64_t count = 1;
  if (!ReadCount(word, &count)) return Error(out, word.At);
  for (uint64_t i = 0; i < count; ++i) {
    const DebugEnd end = IsStopped(*console.Debug) ? DebugEnd::kStopped
                         : over                    ? StepOver(*console.Debug)
                                                   : StepInto(*console.Debug, 1);
    ShowStep(console, end, out);
    if (end != DebugEnd::kDone || console.SinkFailed) return;
  }
}

void CommandGo(DebugConsole& console, Cursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (!word.Text.empty() && !ReadPlace(*console.Debug, word.Text, CodeSegment(machine), &place)) {
    return Error(out, word.At);
  }
  const DebugEnd end = IsStopped(*console.Debug)
                           ? DebugEnd::kStopped
                           : Go(*console.Debug, !word.Text.empty(), LinearOf(machine, place));
  ShowStep(console, end, out);
}

void CommandBack(DebugConsole& console, Cursor& cursor, std::string& out) {
  const Word word = NextWord(cursor);
  uint64_t count = 1;
  if (!ReadCount(word, &count)) return Error(out, word.At);
  // The way back writes again only output from before: BACK shows none.
  console.Debug->Listener = OutputListener{};
  const uint64_t undone = StepBack(*console.Debug, count);
  // The output from there on is to come again.
  console.ShownOutput = std::min(console.ShownOutput, OutputWritten(*console.Debug));
  if (undone < count) {
    char text[96];
    std::snprintf(text, sizeof text, "Back %llX instructions: the history reaches no further\n",
                  static_cast<unsigned long long>(undone));
    out += text;
  }
  ShowRegisters(*console.Debug, out);
}

std::string BreakpointText(const Debugger& debugger, size_t index) {
  const Breakpoint& breakpoint = debugger.Breakpoints[index];
  char text[64];
  std::snprintf(text, sizeof text, "%zX  %s", index,
                PlaceText(*debugger.Target, DebugPlace{breakpoint.Segment, breakpoint.Offset}).c_str());
  std::string line = text;
  if (breakpoint.Line != 0) line += "  " + LinePlace(*debugger.Source, breakpoint.Line);
  return line + "\n";
}

void CommandBreakpoint(DebugConsole& console, Cursor& cursor, std::string& out) {
  Debugger& debugger = *console.Debug;
  const Machine& machine = *debugger.Target;
  const Word word = NextWord(cursor);
  DebugPlace place{};
  if (word.Text.empty() || !ReadPlace(debugger, word.Text, CodeSegment(machine), &place)) return Error(out, word.At);
  const uint64_t linear = LinearOf(machine, place);
  const int32_t index =
      AddBreakpoint(debugger, Breakpoint{linear, place.Segment, place.Offset, LineAtAddress(debugger, linear)});
  if (index < 0) return Error(out, word.At);
  out += BreakpointText(debugger, static_cast<size_t>(index));
}

void CommandListBreakpoints(DebugConsole& console, std::string& out) {
  for (size_t i = 0; i < console.Debug->Breakpoints.size(); ++i) out += BreakpointText(*console.Debug, i);
}

void CommandClearBreakpoints(DebugConsole& console, Cursor& cursor, std::string& out) {
  std::vector<Breakpoint>& breakpoints = console.Debug->Breakpoints;
  const Word word = NextWord(cursor);
  uint64_t index = 0;
  if (word.Text == "*") {
    breakpoints.clear();
  } else if (ReadHex(word.Text, 0xFF, &index) && index < breakpoints.size()) {
    breakpoints.erase(breakpoints.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    Error(out, word.At);
  }
}

}  // namespace

const char kConsoleCommands[] =
    "R [reg[=value]]    registers and the next instruction; R reg sets one; R XMM\n"
    "T [n]              trace n instructions, into calls and interrupts\n"
    "P [n]              proceed: a CALL, INT, LOOP or REP string instruction whole\n"
    "G [addr]           go to addr, a breakpoint or the end\n"
    "BACK [n]           step back n instructions\n"
    "B addr             set a breakpoint\n"
    "BL                 list the breakpoints\n"
    "BC n|*             clear breakpoint n, or all\n"
    "D [addr [len]]     dump memory (DS by default)\n"
    "E addr bytes       enter bytes or 'text' at addr\n"
    "U [addr [len]]     unassemble (CS by default), with the source lines\n"
    "?                  this list\n"
    "Q                  quit\n"
    "Numbers are hexadecimal. addr is SEG:OFF, OFF, a label, or :N for source line N.\n";

void StartConsole(DebugConsole& console, Debugger& debugger) {
  console.Debug = &debugger;
  console.Sink = ConsoleSink{};
  console.Answer.clear();
  console.SinkFailed = false;
  console.ShownOutput = OutputWritten(debugger);
  console.OutputOpen = false;
  const MachineRegisters r = ReadMachineRegisters(*debugger.Target);
  console.NextDump = DebugPlace{r.DS, debugger.Target->Bits == 32 ? r.EIP : 0x100};
  console.NextUnassemble = DebugPlace{kAtNextInstruction, 0};
  console.PendingRegister = -1;
  console.Quit = false;
}

const char* ConsolePrompt(const DebugConsole& console) { return console.PendingRegister >= 0 ? ":" : "-"; }

namespace {

void RunCommand(DebugConsole& console, const std::string& line, std::string& out) {
  if (console.PendingRegister >= 0) return RegisterValue(console, line, out);
  Cursor cursor{line, 0};
  const Word command = NextWord(cursor);
  const char* name = command.Text.c_str();
  const auto is = [&](const char* word) { return strcasecmp(name, word) == 0; };
  if (command.Text.empty()) return;
  if (is("R")) return CommandRegisters(console, cursor, out);
  if (is("T")) return CommandStep(console, cursor, false, out);
  if (is("P")) return CommandStep(console, cursor, true, out);
  if (is("G")) return CommandGo(console, cursor, out);
  if (is("BACK")) return CommandBack(console, cursor, out);
  if (is("B")) return CommandBreakpoint(console, cursor, out);
  if (is("BL")) return CommandListBreakpoints(console, out);
  if (is("BC")) return CommandClearBreakpoints(console, cursor, out);
  if (is("D")) return CommandDump(console, cursor, out);
  if (is("E")) return CommandEnter(console, cursor, out);
  if (is("U")) return CommandUnassemble(console, cursor, out);
  if (is("?")) {
    out += kConsoleCommands;
    return;
  }
  if (is("Q")) {
    console.Quit = true;
    return;
  }
  Error(out, command.At);
}

}  // namespace

void RunConsoleLine(DebugConsole& console, const std::string& line, const ConsoleSink& sink) {
  if (console.SinkFailed) return;
  console.Sink = sink;
  // Each command has the machine's time limit to itself: T n and P n as a
  // whole, not each of their steps.
  console.Debug->Target->TimeUsedNs = 0;
  console.Debug->Listener = OutputListener{OnOutput, &console};
  // The commands' `out` is the answer that Hand passes on as it grows.
  RunCommand(console, line, console.Answer);
  console.Debug->Listener = OutputListener{};
  Hand(console, true);
  console.Sink = ConsoleSink{};
}
