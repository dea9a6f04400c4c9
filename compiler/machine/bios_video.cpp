// The BIOS's INT 10h on the 80 x 25 text screen, which is the memory at
// B800:0000 (a character and an attribute per cell), with the cursor and
// the mode in the BIOS data area where programs look for them.
#include <cstring>

#include "machine_internal.h"
#include "services.h"

namespace {

constexpr uint32_t kModeByte = 0x49;      // 0040:0049
constexpr uint32_t kColumnsWord = 0x4A;
constexpr uint32_t kCursorColumn = 0x50;  // page 0's cursor: column, then row
constexpr uint32_t kCursorRow = 0x51;
constexpr uint8_t kBlankAttribute = 0x07;

uint8_t* Cell(const Machine& machine, uint32_t row, uint32_t column) {
  return GuestBytes(machine, kScreenAddress + (row * kScreenColumns + column) * 2, 2);
}

void Fill(const Machine& machine, uint32_t row, uint32_t left, uint32_t right, uint8_t attribute) {
  for (uint32_t column = left; column <= right; ++column) {
    uint8_t* cell = Cell(machine, row, column);
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

// Moves the rows top..bottom of columns left..right by `lines` up (or down)
// and blanks the rows that come free; 0 lines blanks the whole window.
void Scroll(const Machine& machine, uint32_t top, uint32_t left, uint32_t bottom, uint32_t right, uint32_t lines,
            uint8_t attribute, bool up) {
  if (bottom >= kScreenRows) bottom = kScreenRows - 1;
  if (right >= kScreenColumns) right = kScreenColumns - 1;
  if (top > bottom || left > right) return;
  const uint32_t height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  const uint32_t width = (right - left + 1) * 2;
  for (uint32_t i = 0; i + lines < height; ++i) {
    const uint32_t to = up ? top + i : bottom - i;
    const uint32_t from = up ? to + lines : to - lines;
    std::memmove(Cell(machine, to, left), Cell(machine, from, left), width);
  }
  for (uint32_t i = 0; i < lines; ++i) Fill(machine, up ? bottom - i : top + i, left, right, attribute);
}

void Cursor(const Machine& machine, uint32_t* row, uint32_t* column) {
  *column = *BiosData(machine, kCursorColumn);
  *row = *BiosData(machine, kCursorRow);
}

void SetCursor(const Machine& machine, uint32_t row, uint32_t column) {
  *BiosData(machine, kCursorColumn) = static_cast<uint8_t>(column);
  *BiosData(machine, kCursorRow) = static_cast<uint8_t>(row);
}

// Writes `count` copies of the character (and the attribute, when given)
// from the cursor on, without moving it, up to the screen's end.
void Repeat(Machine& machine, uint8_t character, const uint8_t* attribute, uint32_t count) {
  uint32_t row = 0, column = 0;
  Cursor(machine, &row, &column);
  for (uint32_t cell = row * kScreenColumns + column; count > 0 && cell < kScreenColumns * kScreenRows; --count, ++cell) {
    uint8_t* at = Cell(machine, cell / kScreenColumns, cell % kScreenColumns);
    at[0] = character;
    if (attribute) at[1] = *attribute;
  }
  machine.Console.Drawn = 1;
}

}  // namespace

// AH = 13: CX characters at ES:BP from row DH, column DL; AL bit 1: the
// string holds an attribute after each character, else BL is the
// attribute; AL bit 0: the cursor moves along.
int32_t VideoWriteString(Machine& machine, ServiceRegisters& regs) {
  const uint8_t mode = Low(regs.EAX);
  const bool withAttributes = mode & 2;
  const uint32_t count = Word(regs.ECX);
  const uint64_t at = Linear(machine, regs.ES, regs.EBP);
  const uint8_t* text = GuestBytes(machine, at, count * (withAttributes ? 2 : 1) + 1);
  if (text == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
  uint32_t savedRow = 0, savedColumn = 0;
  Cursor(machine, &savedRow, &savedColumn);
  SetCursor(machine, High(regs.EDX), Low(regs.EDX));
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t character = withAttributes ? text[i * 2] : text[i];
    const uint8_t attribute = withAttributes ? text[i * 2 + 1] : Low(regs.EBX);
    uint32_t row = 0, column = 0;
    Cursor(machine, &row, &column);
    TeletypeToScreen(machine, character);
    if (character >= 0x20 && row < kScreenRows && column < kScreenColumns) Cell(machine, row, column)[1] = attribute;
  }
  if (!(mode & 1)) SetCursor(machine, savedRow, savedColumn);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

int32_t VideoSetMode(Machine& machine, ServiceRegisters& regs) {
  const uint8_t mode = Low(regs.EAX) & 0x7F;
  // The text modes; the 40-column ones keep the 80-column screen.
  if (mode > 3 && mode != 7) return Stopped(machine, StopKind::kVideoMode, mode, 0);
  *BiosData(machine, kModeByte) = mode;
  if (!(Low(regs.EAX) & 0x80)) ClearScreen(machine);
  SetCursor(machine, 0, 0);
  return kServiceDone;
}

void ClearScreen(Machine& machine) {
  if (machine.Bits != 16) return;
  for (uint32_t row = 0; row < kScreenRows; ++row) Fill(machine, row, 0, kScreenColumns - 1, kBlankAttribute);
}

void TeletypeToScreen(Machine& machine, uint8_t character) {
  if (machine.Bits != 16) return;
  uint32_t row = 0, column = 0;
  Cursor(machine, &row, &column);
  if (row >= kScreenRows) row = kScreenRows - 1;
  if (column >= kScreenColumns) column = kScreenColumns - 1;
  switch (character) {
    case 0x07:  // the bell rings nowhere
      return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      column = 0;
      break;
    default:
      Cell(machine, row, column)[0] = character;
      if (++column == kScreenColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row == kScreenRows) {
    // The new line's attribute is the one under the cursor, as the BIOS does.
    Scroll(machine, 0, 0, kScreenRows - 1, kScreenColumns - 1, 1, Cell(machine, kScreenRows - 1, column)[1], true);
    row = kScreenRows - 1;
  }
  SetCursor(machine, row, column);
}

int32_t VideoSetCursor(Machine& machine, ServiceRegisters& regs) {
  SetCursor(machine, High(regs.EDX), Low(regs.EDX));
  return kServiceDone;
}

int32_t VideoCursor(Machine& machine, ServiceRegisters& regs) {
  uint32_t row = 0, column = 0;
  Cursor(machine, &row, &column);
  SetHigh(regs.EDX, static_cast<uint8_t>(row));
  SetLow(regs.EDX, static_cast<uint8_t>(column));
  SetWord(regs.ECX, 0x0607);
  return kServiceDone;
}

int32_t VideoScroll(Machine& machine, ServiceRegisters& regs) {
  Scroll(machine, High(regs.ECX), Low(regs.ECX), High(regs.EDX), Low(regs.EDX), Low(regs.EAX), High(regs.EBX),
         High(regs.EAX) == 0x06);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

int32_t VideoReadCell(Machine& machine, ServiceRegisters& regs) {
  uint32_t row = 0, column = 0;
  Cursor(machine, &row, &column);
  if (row < kScreenRows && column < kScreenColumns) {
    const uint8_t* cell = Cell(machine, row, column);
    SetLow(regs.EAX, cell[0]);
    SetHigh(regs.EAX, cell[1]);
  }
  return kServiceDone;
}

int32_t VideoWriteCells(Machine& machine, ServiceRegisters& regs) {
  const uint8_t attribute = Low(regs.EBX);
  Repeat(machine, Low(regs.EAX), &attribute, Word(regs.ECX));
  return kServiceDone;
}

int32_t VideoWriteCharacters(Machine& machine, ServiceRegisters& regs) {
  Repeat(machine, Low(regs.EAX), nullptr, Word(regs.ECX));
  return kServiceDone;
}

int32_t VideoTeletype(Machine& machine, ServiceRegisters& regs) { return StreamCharacter(machine, Low(regs.EAX)); }

int32_t VideoMode(Machine& machine, ServiceRegisters& regs) {
  SetLow(regs.EAX, *BiosData(machine, kModeByte));
  SetHigh(regs.EAX, kScreenColumns);
  SetHigh(regs.EBX, 0);
  return kServiceDone;
}

bool ReadMachineScreen(const Machine& machine, uint8_t characters[kScreenRows][kScreenColumns]) {
  if (machine.Bits != 16 || machine.RegionCount == 0) return false;
  for (uint32_t row = 0; row < kScreenRows; ++row) {
    for (uint32_t column = 0; column < kScreenColumns; ++column) characters[row][column] = Cell(machine, row, column)[0];
  }
  return true;
}

// The BIOS data area's words that describe the screen.
void StartScreen(Machine& machine) {
  *BiosData(machine, kModeByte) = 0x03;
  const uint16_t columns = kScreenColumns;
  std::memcpy(BiosData(machine, kColumnsWord), &columns, 2);
  *BiosData(machine, 0x84) = kScreenRows - 1;
  ClearScreen(machine);
}
