// D, E and U: memory as bytes, bytes written, memory as instructions.
#include "console_parts.h"

namespace {

// Shows memory as bytes or as instructions, and writes bytes typed on the line. Each of the two
// showing commands leaves the place where it ended in the console, so that the same command
// without an address goes on from there. Arguments are read to the end before memory is shown or
// changed, and the debugger is told of an edit once the bytes are in.
constexpr uint32_t kDumpBytes = 0x80;        // D without a length
constexpr uint32_t kUnassembleBytes = 0x20;  // U without a length
constexpr uint64_t kMostLength = 0x10000;

}  // namespace

void CommandDump(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  DebugPlace place = console.NextDump;
  uint32_t length = kDumpBytes;
  const Word at = NextWord(cursor);
  if (!at.Text.empty() && !ReadPlace(*console.Debug, at.Text, DataSegment(machine), &place)) return Error(out, at.At);
  const Word count = NextWord(cursor);
  if (!count.Text.empty() && !ReadLength(count.Text, kMostLength, &length)) return Error(out, count.At);
  ShowMemory(*console.Debug, place, length, out);
  // After "D 100" without a length the next D starts at 180, as kDumpBytes is 80 in hexadecimal;
  // the segment stays.
  console.NextDump = DebugPlace{place.Segment, place.Offset + length};
}

void CommandEnter(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  Machine& machine = *console.Debug->Target;
  DebugPlace place{};
  const Word at = NextWord(cursor);
  if (at.Text.empty() || !ReadPlace(*console.Debug, at.Text, DataSegment(machine), &place)) return Error(out, at.At);
  std::string bytes;
  for (Word word = NextWord(cursor); !word.Text.empty(); word = NextWord(cursor)) {
    // Quoted text and single hexadecimal bytes may be mixed: 'AB' 0D collects 41 42 0D. The size
    // check keeps a lone quote from serving as both the opening and the closing one.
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
  // An address with nothing after it, or with just empty quotes, is an error, marked where reading
  // ended.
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
  // Reached only when the bytes were written, so a refused E notes no edit.
  NoteEdit(*console.Debug);
}

void CommandUnassemble(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Machine& machine = *console.Debug->Target;
  DebugPlace place = console.NextUnassemble;
  // While the segment holds this marker, U starts at the instruction the registers point to now,
  // not where they pointed when the console started.
  if (place.Segment == kAtNextInstruction) {
    const MachineRegisters r = ReadMachineRegisters(machine);
    place = DebugPlace{machine.Bits == 32 ? 0 : r.CS, r.EIP};
  }
  uint32_t length = kUnassembleBytes;
  const Word at = NextWord(cursor);
  if (!at.Text.empty() && !ReadPlace(*console.Debug, at.Text, CodeSegment(machine), &place)) return Error(out, at.At);
  const Word count = NextWord(cursor);
  if (!count.Text.empty() && !ReadLength(count.Text, kMostLength, &length)) return Error(out, count.At);
  uint32_t lastLine = 0;
  uint32_t shown = 0;
  // The length counts bytes, but instructions are shown whole, so the last may reach past it: with
  // a length of 20 and 1F shown, one of 3 bytes still appears and the next U starts 22 after this
  // one.
  while (shown < length) {
    const DebugPlace at{place.Segment, place.Offset + shown};
    const uint32_t size = ShowInstruction(*console.Debug, at, &lastLine, out);
    // A size of 0 must end the loop, since shown would no longer grow.
    if (size == 0) {
      SayOutsideMemory(machine, at, "", out);
      break;
    }
    shown += size;
    Hand(console, false);
  }
  console.NextUnassemble = DebugPlace{place.Segment, place.Offset + shown};
}
