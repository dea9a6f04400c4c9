/*
 * Turns the state of a debugged machine into text: registers, vector and floating-point state, one
 * instruction, a memory dump, and the reason a run ended. Each view only appends to the caller's
 * string, so several can be joined into one output. Addresses travel as segment and offset for
 * display and become linear ones for reading memory and finding source lines. The register view
 * ends by passing the next instruction's place to the instruction view, which puts the source line
 * above the disassembly when that line is new.
 */
#include "debugger/views.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "machine/disassembly.h"

namespace {

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One call adds at most 255 characters and longer text is cut, so long output is built from
// several calls.
void Append(std::string& out, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  out += text;
}

// The place of the next instruction.
DebugPlace NextPlace(const Machine& machine) {
  const MachineRegisters r = ReadMachineRegisters(machine);
  return DebugPlace{machine.Bits == 32 ? 0 : r.CS, r.EIP};
}

}  // namespace

uint64_t LinearOf(const Machine& machine, DebugPlace place) {
  if (machine.Bits == 32) return place.Offset;
  // Both parts are cut to 16 bits, so an offset wraps inside its segment, but the sum may pass 1
  // MB: 1234:0010 gives 12350, FFFF:FFFF gives 10FFEF.
  return (uint64_t{place.Segment & 0xFFFF} << 4) + (place.Offset & 0xFFFF);
}

DebugPlace PlaceOfLinear(const Machine& machine, uint64_t linear, uint32_t segment) {
  if (machine.Bits == 32) return DebugPlace{0, static_cast<uint32_t>(linear)};
  const uint64_t base = uint64_t{segment} << 4;
  // The given segment is kept when it reaches the address: 12357 with segment 1234 becomes
  // 1234:0017. The comparison with the base must come first, since the subtraction is unsigned and
  // would wrap.
  if (linear >= base && linear - base <= 0xFFFF) return DebugPlace{segment, static_cast<uint32_t>(linear - base)};
  // Otherwise the segment is the highest that still covers the address, leaving an offset of 0 to
  // F: 12357 becomes 1235:0007.
  return DebugPlace{static_cast<uint32_t>(linear >> 4), static_cast<uint32_t>(linear & 0xF)};
}

std::string PlaceText(const Machine& machine, DebugPlace place) {
  char text[24];
  if (machine.Bits == 32) {
    std::snprintf(text, sizeof text, "%08X", place.Offset);
  } else {
    std::snprintf(text, sizeof text, "%04X:%04X", place.Segment & 0xFFFF, place.Offset & 0xFFFF);
  }
  return text;
}

void ShowRegisters(const Debugger& debugger, bool wide, std::string& out) {
  const Machine& machine = *debugger.Target;
  const MachineRegisters r = ReadMachineRegisters(machine);
  char flags[32];
  FormatMachineFlags(r.EFLAGS, flags, sizeof flags);
  // One set bit in any top half is enough to choose the wide form in 16-bit code; EAX=00010000
  // alone does it.
  const uint32_t tops = (r.EAX | r.EBX | r.ECX | r.EDX | r.ESP | r.EBP | r.ESI | r.EDI) & 0xFFFF0000u;
  if (machine.Bits == 16 && (wide || tops != 0)) {
    // 32-bit registers in 16-bit code: their top halves matter (DIV EBX).
    Append(out, "EAX=%08X  EBX=%08X  ECX=%08X  EDX=%08X  ESP=%08X  EBP=%08X  ESI=%08X  EDI=%08X\n", r.EAX, r.EBX,
           r.ECX, r.EDX, r.ESP, r.EBP, r.ESI, r.EDI);
    Append(out, "DS=%04X  ES=%04X  SS=%04X  CS=%04X  IP=%04X   %s\n", r.DS, r.ES, r.SS, r.CS, r.EIP & 0xFFFF, flags);
  } else if (machine.Bits == 32) {
    Append(out, "EAX=%08X  EBX=%08X  ECX=%08X  EDX=%08X  ESP=%08X  EBP=%08X  ESI=%08X  EDI=%08X\n", r.EAX, r.EBX,
           r.ECX, r.EDX, r.ESP, r.EBP, r.ESI, r.EDI);
    Append(out, "EIP=%08X  CS=%04X  DS=%04X  ES=%04X  SS=%04X   %s\n", r.EIP, r.CS, r.DS, r.ES, r.SS, flags);
  } else {
    Append(out, "AX=%04X  BX=%04X  CX=%04X  DX=%04X  SP=%04X  BP=%04X  SI=%04X  DI=%04X\n", r.EAX & 0xFFFF,
           r.EBX & 0xFFFF, r.ECX & 0xFFFF, r.EDX & 0xFFFF, r.ESP & 0xFFFF, r.EBP & 0xFFFF, r.ESI & 0xFFFF,
           r.EDI & 0xFFFF);
    Append(out, "DS=%04X  ES=%04X  SS=%04X  CS=%04X  IP=%04X   %s\n", r.DS, r.ES, r.SS, r.CS, r.EIP & 0xFFFF, flags);
  }
  // Zero stands for no line shown yet, so the source line is printed whenever the instruction has
  // one.
  uint32_t lastLine = 0;
  ShowInstruction(debugger, NextPlace(machine), &lastLine, out);
}

void ShowXmm(const Debugger& debugger, std::string& out) {
  uint8_t xmm[8][16] = {};
  ReadMachineXmm(*debugger.Target, xmm);
  for (int i = 0; i < 8; ++i) {
    Append(out, "XMM%d=", i);
    // The highest byte goes first, so the register reads as one 128-bit number, with a space
    // between its 64-bit halves.
    for (int byte = 15; byte >= 0; --byte) Append(out, byte == 7 ? " %02X" : "%02X", xmm[i][byte]);
    out += '\n';
  }
}

void ShowFpu(const Debugger& debugger, std::string& out) {
  MachineFpu fpu{};
  if (!ReadMachineFpu(*debugger.Target, &fpu)) return;
  const uint32_t top = (fpu.Status >> 11) & 7;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint8_t* st = fpu.St[i];
    // Tags are kept by physical register, while St counts from the top of the stack, hence the
    // rotation. With top 6, ST3 is physical register (6+3)&7 = 1, whose tag is in bits 2 and 3.
    const uint32_t tag = (fpu.Tag >> (((top + i) & 7) * 2)) & 3;
    uint64_t significand = 0;
    for (int byte = 7; byte >= 0; --byte) significand = significand << 8 | st[byte];
    const uint32_t exponent = uint32_t{st[9]} << 8 | st[8];
    // Tag 3 marks an empty register: its raw bits are still shown, but not as a number.
    if (tag == 3) {
      Append(out, "ST%u %-25s %04X %016llX\n", i, "empty", exponent, static_cast<unsigned long long>(significand));
      continue;
    }
    // The host's long double is the same 80-bit format.
    static_assert(LDBL_MANT_DIG == 64, "long double is the x87's 80-bit format");
    long double value = 0;
    // Only the 10 bytes of the format are copied; the rest of the wider long double stays zero.
    std::memcpy(&value, st, 10);
    Append(out, "ST%u=%-25.19Lg %04X %016llX\n", i, value, exponent, static_cast<unsigned long long>(significand));
  }
  Append(out, "FCW=%04X  FSW=%04X  FTW=%04X  TOP=%u\n", fpu.Control, fpu.Status, fpu.Tag, top);
}

// Returns the bytes the instruction takes, so a caller can step to the next one, or 0 with nothing
// appended when no code can be read there. The caller keeps lastLine between calls.
uint32_t ShowInstruction(const Debugger& debugger, DebugPlace place, uint32_t* lastLine, std::string& out) {
  const Machine& machine = *debugger.Target;
  const uint64_t linear = LinearOf(machine, place);
  uint8_t bytes[16] = {};
  const uint32_t count = ReadMachineCode(machine, linear, bytes);
  if (count == 0) return 0;
  const uint32_t line = LineAtAddress(debugger, linear);
  // Instructions made from one source line share a single heading. Code without a line resets the
  // memory to 0, so coming back to the same line prints it again.
  if (line != 0 && line != *lastLine) {
    Append(out, "; %s: %s\n", LineName(*debugger.Source, line).c_str(), LineText(*debugger.Source, line));
  }
  *lastLine = line;
  char text[128];
  const int32_t length = DisassembleInstruction(bytes, count, machine.Bits, place.Offset, text, sizeof text);
  // Bytes that don't decode count as one, so a listing still moves forward.
  const uint32_t size = length > 0 ? static_cast<uint32_t>(length) : 1;
  char hex[40] = {};
  // Each write ends with a terminator that the next pair of digits overwrites.
  for (uint32_t i = 0; i < size; ++i) std::snprintf(hex + i * 2, 3, "%02X", bytes[i]);
  Append(out, "%s %-14s %s\n", PlaceText(machine, place).c_str(), hex, text);
  return size;
}

void ShowMemory(const Debugger& debugger, DebugPlace place, uint32_t count, std::string& out) {
  const Machine& machine = *debugger.Target;
  for (uint32_t row = 0; row < count; row += 16) {
    const DebugPlace at{place.Segment, place.Offset + row};
    std::string text;
    out += PlaceText(machine, at) + " ";
    for (uint32_t i = 0; i < 16; ++i) {
      const char gap = i == 8 ? '-' : ' ';
      // Past the count, three blanks replace a byte to keep the text column aligned. A count of 20
      // gives two rows, the second with 4 bytes and 12 blanks.
      if (row + i >= count) {
        out += "   ";
        continue;
      }
      // Bytes are looked up one at a time, so a 16-bit offset wraps within its segment and a row
      // partly outside memory still shows what can be read.
      const uint8_t* byte = MachineMemory(machine, LinearOf(machine, DebugPlace{at.Segment, at.Offset + i}), 1);
      if (byte == nullptr) {
        Append(out, "%c??", gap);
        text += ' ';
      } else {
        Append(out, "%c%02X", gap, *byte);
        text += *byte >= 0x20 && *byte < 0x7F ? static_cast<char>(*byte) : '.';
      }
    }
    out += "  " + text + "\n";
  }
}

void ShowEnd(const Debugger& debugger, DebugEnd end, std::string& out) {
  const Machine& machine = *debugger.Target;
  if (end == DebugEnd::kBreakpoint || end == DebugEnd::kWaitingForInput) {
    const char* why = end == DebugEnd::kBreakpoint ? "breakpoint" : "waiting for input";
    const uint64_t at = NextInstructionAddress(machine);
    const uint32_t line = LineAtAddress(debugger, at);
    if (line != 0) {
      Append(out, "Stopped: %s at %s\n", why, LinePlace(*debugger.Source, line).c_str());
    } else {
      Append(out, "Stopped: %s at %s\n", why, PlaceText(machine, NextPlace(machine)).c_str());
    }
    return;
  }
  if (end == DebugEnd::kWatchpoint) {
    const MachineWatchHit& hit = machine.WatchHit;
    // The hit's number is an index into the debugger's watchpoints, so the list must not have
    // changed since the hit.
    const Watchpoint& watch = debugger.Watchpoints[static_cast<size_t>(hit.Watch)];
    const std::string name =
        !watch.Name.empty() ? watch.Name : PlaceText(machine, DebugPlace{watch.Segment, watch.Offset});
    const uint32_t line = LineAtAddress(debugger, hit.Instruction);
    // The hit holds the linear address of the accessing instruction, which is turned back into a
    // place under the current CS where that segment reaches it.
    const DebugPlace writer = PlaceOfLinear(machine, hit.Instruction, ReadMachineRegisters(machine).CS);
    Append(out, "Stopped: watchpoint %d (%s) %s at %s\n", hit.Watch, name.c_str(),
           watch.Access == kAccessRead ? "read" : "written",
           line != 0 ? LinePlace(*debugger.Source, line).c_str() : PlaceText(machine, writer).c_str());
    return;
  }
  if (end != DebugEnd::kStopped) return;
  if (machine.Stop.Kind == StopKind::kExit) {
    Append(out, "Program ended with exit code %u\n", machine.Stop.Value);
    return;
  }
  char reason[160];
  FormatMachineStop(machine.Stop, reason, sizeof reason);
  // A negative offset means the stop has no place in the source, and the reason is then printed
  // alone.
  const int32_t offset = StopOffset(machine);
  const uint32_t line = offset >= 0 ? LineAtOffset(*debugger.Source, static_cast<uint32_t>(offset)) : 0;
  if (line != 0) {
    Append(out, "Stopped: %s at %s\n", reason, LinePlace(*debugger.Source, line).c_str());
  } else {
    Append(out, "Stopped: %s\n", reason);
  }
}
