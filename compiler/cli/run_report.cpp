/*
 * Turns a machine's state into text for the trace, the report of a stop and the final screen. The
 * functions only read the machine and write to the stream or buffer the caller gives.
 * PrintTraceLine ends its line through PrintRegisters, so a trace and a stop report show registers
 * in one format, and machine.Bits picks the 16-bit or 32-bit form. PrintScreen works on a copy of
 * the text screen and sends each byte through the code page tables.
 */
#include "run_report.h"

#include <cstring>

namespace {

// Code page 437's characters 80-FF and its pictures for 01-1F, as UTF-8.
const char* const kHighCharacters[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
// Entry 0 is a blank, so a zero cell inside a row still takes up its column.
const char* const kLowCharacters[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

// Control codes come out as pictures, so a 0A byte on the screen prints ◙ and cannot break the
// row.
void PutCharacter(FILE* out, uint8_t character) {
  if (character >= 0x80) {
    std::fputs(kHighCharacters[character - 0x80], out);
  } else if (character < 0x20) {
    std::fputs(kLowCharacters[character], out);
  } else if (character == 0x7F) {
    std::fputs("⌂", out);
  } else {
    std::fputc(character, out);
  }
}

}  // namespace

void FormatPlace(const Machine& machine, uint32_t segment, uint32_t offset, char* dst, uint32_t room) {
  if (machine.Bits == 32) {
    std::snprintf(dst, room, "%08X", offset);
  } else {
    // Both halves are cut to 16 bits, which keeps the text at nine characters whatever the upper
    // bits hold.
    std::snprintf(dst, room, "%04X:%04X", segment & 0xFFFF, offset & 0xFFFF);
  }
}

void PrintRegisters(FILE* out, const Machine& machine) {
  const MachineRegisters r = ReadMachineRegisters(machine);
  if (machine.Bits == 32) {
    std::fprintf(out, "EAX=%08X EBX=%08X ECX=%08X EDX=%08X ESI=%08X EDI=%08X EBP=%08X ESP=%08X", r.EAX, r.EBX, r.ECX,
                 r.EDX, r.ESI, r.EDI, r.EBP, r.ESP);
  } else {
    std::fprintf(out, "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X SP=%04X", r.EAX & 0xFFFF,
                 r.EBX & 0xFFFF, r.ECX & 0xFFFF, r.EDX & 0xFFFF, r.ESI & 0xFFFF, r.EDI & 0xFFFF, r.EBP & 0xFFFF,
                 r.ESP & 0xFFFF);
  }
  char flags[32] = {};
  FormatMachineFlags(r.EFLAGS, flags, sizeof flags);
  std::fprintf(out, " DS=%04X ES=%04X SS=%04X  %s", r.DS, r.ES, r.SS, flags);
}

void PrintTraceLine(FILE* out, const Machine& machine, const char* place, const uint8_t* bytes, uint32_t count,
                    const char* text) {
  char hex[24] = {};
  // Eight bytes make 16 digits and the plus sign the 17th character, the width of the column
  // below. A count of 10 prints eight bytes and the plus.
  uint32_t shown = count < 8 ? count : 8;
  for (uint32_t i = 0; i < shown; ++i) std::snprintf(hex + i * 2, 3, "%02X", bytes[i]);
  if (count > shown) std::strcat(hex, "+");
  std::fprintf(out, "%s  %-17s %-28s ", place, hex, text);
  PrintRegisters(out, machine);
  std::fputc('\n', out);
}

void PrintScreen(FILE* out, const Machine& machine) {
  uint8_t screen[kScreenRows][kScreenColumns];
  if (!ReadMachineScreen(machine, screen)) return;
  uint32_t rows = kScreenRows;
  // Gives the cells up to the last one that is neither blank nor zero: a row of "OK" and blanks
  // gives 2, an empty row 0.
  const auto width = [&](uint32_t row) {
    uint32_t used = kScreenColumns;
    while (used > 0 && (screen[row][used - 1] == ' ' || screen[row][used - 1] == 0)) --used;
    return used;
  };
  while (rows > 0 && width(rows - 1) == 0) --rows;
  // Blank rows above the last used one still print as empty lines, so the text keeps its height.
  for (uint32_t row = 0; row < rows; ++row) {
    const uint32_t used = width(row);
    for (uint32_t column = 0; column < used; ++column) PutCharacter(out, screen[row][column]);
    std::fputc('\n', out);
  }
}
