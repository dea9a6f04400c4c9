// Reading a command line: words, hexadecimal and decimal numbers, places
// and lengths, and the answers that say a word was wrong.
#include <strings.h>

#include <cctype>
#include <cstdio>

#include "console_parts.h"

namespace {

// A comma parts words just as a blank does, so "D 100,L20" reads as D, 100 and L20, and a carriage
// return left at the end of the line does not stick to the last word.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

void SkipSeparators(ConsoleCursor& cursor) {
  while (cursor.At < cursor.Line.size() && IsSeparator(cursor.Line[cursor.At])) ++cursor.At;
}

// Names match in either case. The flag is needed because 0 is also a possible register value, so
// the return value alone can't tell an unknown name from a segment of 0.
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

}  // namespace

// At the end of the line the word comes back empty, with its position at the line's length. A
// quoted word keeps its quotes and the separators inside them: in "E 100 'a b'" the third call
// starts at 6, finds the closing quote at 10 and leaves the cursor at 11.
Word NextWord(ConsoleCursor& cursor) {
  SkipSeparators(cursor);
  const size_t start = cursor.At;
  const char quote = start < cursor.Line.size() ? cursor.Line[start] : 0;
  if (quote == '\'' || quote == '"') {
    size_t end = cursor.Line.find(quote, start + 1);
    // Without a closing quote the word runs to the end of the line.
    end = end == std::string::npos ? cursor.Line.size() : end + 1;
    cursor.At = end;
    return Word{cursor.Line.substr(start, end - start), start};
  }
  while (cursor.At < cursor.Line.size() && !IsSeparator(cursor.Line[cursor.At])) ++cursor.At;
  return Word{cursor.Line.substr(start, cursor.At - start), start};
}

Word RestOfLine(ConsoleCursor& cursor) {
  SkipSeparators(cursor);
  const size_t start = cursor.At;
  size_t end = cursor.Line.size();
  // Trailing commas stay, unlike leading ones, which SkipSeparators has already passed.
  while (end > start && (cursor.Line[end - 1] == ' ' || cursor.Line[end - 1] == '\t' || cursor.Line[end - 1] == '\r')) {
    --end;
  }
  cursor.At = cursor.Line.size();
  return Word{cursor.Line.substr(start, end - start), start};
}

bool ReadHex(const std::string& text, uint64_t limit, uint64_t* value) {
  // Sixteen digits fill 64 bits exactly, so the sum below can't overflow; leading zeros count
  // towards the sixteen.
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
  // Nine digits reach at most 999999999, which fits 32 bits; ten might not.
  if (text.empty() || text.size() > 9) return false;
  uint32_t result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    result = result * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = result;
  return true;
}

// The forms are tried in order: ":line", a label, "segment:offset" on a 16-bit machine, then a
// bare hexadecimal offset in the given segment. A label therefore wins over a number spelled the
// same way, such as ADD. The place has meaning only when the result is true.
bool ReadPlace(const Debugger& debugger, const std::string& word, uint32_t segment, DebugPlace* place) {
  const Machine& machine = *debugger.Target;
  const uint64_t offsetLimit = machine.Bits == 32 ? 0xFFFFFFFFu : 0xFFFF;
  if (word.size() > 1 && word[0] == ':') {
    uint32_t line = 0, codeLine = 0;
    if (!ReadDecimal(word.substr(1), &line)) return false;
    const uint64_t linear = AddressOfLine(debugger, line, &codeLine);
    // No code was found for that line, so there is no address to give.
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
  // On a 32-bit machine a word with a colon falls through to ReadHex, which refuses the colon.
  // With DS at 1234h, "ds:100" gives 1234:0100 here.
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

// Both "L20" and "20" give 32. A lone L leaves no digits and fails, as does zero. The result is
// cut to 32 bits, so the limit passed in must fit them.
bool ReadLength(const std::string& word, uint64_t most, uint32_t* length) {
  uint64_t value = 0;
  const std::string digits = !word.empty() && (word[0] == 'L' || word[0] == 'l') ? word.substr(1) : word;
  if (!ReadHex(digits, most, &value) || value == 0) return false;
  *length = static_cast<uint32_t>(value);
  return true;
}

// A missing word means 1. A given one is hexadecimal, so "10" means 16, and zero is refused.
bool ReadCount(const Word& word, uint64_t* count) {
  *count = 1;
  return word.Text.empty() || (ReadHex(word.Text, ~uint64_t{0}, count) && *count > 0);
}

void Error(std::string& out, size_t at) { out += std::string(at + 1, ' ') + "^ Error\n"; }

void SayOutsideMemory(const Machine& machine, DebugPlace place, const char* consequence, std::string& out) {
  out += PlaceText(machine, place) + "  lies outside memory" + consequence + "\n";
}

void SayHistoryEnds(uint64_t undone, std::string& out) {
  char text[96];
  std::snprintf(text, sizeof text, "Back %llX instructions: the history reaches no further\n",
                static_cast<unsigned long long>(undone));
  out += text;
}

uint32_t CodeSegment(const Machine& machine) { return ReadMachineRegisters(machine).CS; }
uint32_t DataSegment(const Machine& machine) { return ReadMachineRegisters(machine).DS; }
bool IsStopped(const Debugger& debugger) { return debugger.Target->Stop.Kind != StopKind::kNone; }
