// The BIOS's INT 10h: the modes (video_modes.cpp), the cursor and the pages
// in the BIOS data area where programs look for them, characters on the
// text screen (a character and an attribute per cell) and drawn with the
// VGA's font in the graphics modes, pixels, the palette and the colour
// table, and what the BIOS says about the display.
#include <cstring>

#include "services.h"
#include "vga_font.h"
#include "video.h"

namespace {

constexpr uint32_t kPages = 8;

// Where the BIOS keeps the 8x16 and 8x8 fonts, for AH=11h AL=30h.
constexpr uint32_t kFont16Offset = 0xA000;  // F000:A000
constexpr uint32_t kFont8Offset = 0xB000;

uint32_t ActivePage(const Machine& machine) { return *BiosData(machine, bda::kPage) % kPages; }

// The text screen's cells of a page.
uint8_t* Cell(const Machine& machine, const VideoMode& mode, uint32_t page, uint32_t row, uint32_t column) {
  const uint32_t pageStart = page * Read16(BiosData(machine, bda::kPageSize));
  return GuestBytes(machine, mode.Base + ((pageStart + (row * mode.Columns + column) * 2) & 0x7FFF), 2);
}

void Cursor(const Machine& machine, uint32_t page, uint32_t* row, uint32_t* column) {
  *column = *BiosData(machine, bda::kCursors + page * 2);
  *row = *BiosData(machine, bda::kCursors + page * 2 + 1);
}

// The CRT controller shows the active page's cursor.
void ShowCursor(Machine& machine, const VideoMode& mode) {
  uint32_t row = 0, column = 0;
  const uint32_t page = ActivePage(machine);
  Cursor(machine, page, &row, &column);
  const uint32_t place = Read16(BiosData(machine, bda::kPageStart)) / 2 + row * mode.Columns + column;
  machine.Vga.Crtc[0x0E] = static_cast<uint8_t>(place >> 8);
  machine.Vga.Crtc[0x0F] = static_cast<uint8_t>(place);
}

void SetCursor(Machine& machine, uint32_t page, uint32_t row, uint32_t column) {
  *BiosData(machine, bda::kCursors + page * 2) = static_cast<uint8_t>(column);
  *BiosData(machine, bda::kCursors + page * 2 + 1) = static_cast<uint8_t>(row);
  if (page == ActivePage(machine)) ShowCursor(machine, CurrentVideoMode(machine));
}

const uint8_t* Glyph(const VideoMode& mode, uint8_t character) {
  return mode.CharHeight == 16 ? kVgaFont8x16 + character * 16 : kVgaFont8x8 + character * 8;
}

// A character drawn in a graphics mode: the glyph's pixels in the colour,
// the others in 0 (in 256 colours, the background stays), or XORed in when
// the colour has bit 7.
void DrawCharacter(Machine& machine, const VideoMode& mode, uint32_t row, uint32_t column, uint8_t character,
                   uint8_t colour) {
  const uint8_t* glyph = Glyph(mode, character);
  const bool xor_ = (colour & 0x80) && mode.Layout != VideoLayout::kChain4;
  for (uint32_t y = 0; y < mode.CharHeight; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const bool on = (glyph[y] >> (7 - x)) & 1;
      const uint32_t px = column * 8 + x, py = row * mode.CharHeight + y;
      if (xor_) {
        if (on) WritePixel(machine, mode, px, py, colour);
      } else if (on || mode.Layout != VideoLayout::kChain4) {
        WritePixel(machine, mode, px, py, on ? static_cast<uint8_t>(colour & 0x7F) : 0);
      }
    }
  }
}

// The character a graphics mode shows at a cell: the glyph whose pixels are
// the ones set there, 0 when none.
uint8_t CharacterDrawn(const Machine& machine, const VideoMode& mode, uint32_t row, uint32_t column) {
  uint8_t rows[16] = {};
  for (uint32_t y = 0; y < mode.CharHeight; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      if (ReadPixel(machine, mode, column * 8 + x, row * mode.CharHeight + y) != 0) rows[y] |= 0x80 >> x;
    }
  }
  for (uint32_t c = 0; c < 256; ++c) {
    if (std::memcmp(Glyph(mode, static_cast<uint8_t>(c)), rows, mode.CharHeight) == 0) return static_cast<uint8_t>(c);
  }
  return 0;
}

void PutCell(Machine& machine, const VideoMode& mode, uint32_t page, uint32_t row, uint32_t column,
             uint8_t character, const uint8_t* attribute) {
  if (row >= mode.Rows || column >= mode.Columns) return;
  if (mode.Layout != VideoLayout::kText) {
    DrawCharacter(machine, mode, row, column, character, attribute ? *attribute : 0x0F);
    return;
  }
  uint8_t* cell = Cell(machine, mode, page, row, column);
  cell[0] = character;
  if (attribute) cell[1] = *attribute;
}

// Moves the rows top..bottom of columns left..right by `lines` up (or down)
// and blanks the rows that come free; 0 lines blanks the whole window. In
// a graphics mode the blank is the attribute's colour.
void Scroll(Machine& machine, uint32_t top, uint32_t left, uint32_t bottom, uint32_t right, uint32_t lines,
            uint8_t attribute, bool up) {
  const VideoMode& mode = CurrentVideoMode(machine);
  if (bottom >= mode.Rows) bottom = mode.Rows - 1u;
  if (right >= mode.Columns) right = mode.Columns - 1u;
  if (top > bottom || left > right) return;
  const uint32_t height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  const bool text = mode.Layout == VideoLayout::kText;
  const uint32_t unit = text ? 1 : mode.CharHeight;  // rows of cells, or of pixels
  const uint32_t page = ActivePage(machine);
  for (uint32_t i = 0; i < (height - lines) * unit; ++i) {
    const uint32_t to = up ? top * unit + i : (bottom + 1) * unit - 1 - i;
    const uint32_t from = up ? to + lines * unit : to - lines * unit;
    if (text) {
      std::memmove(Cell(machine, mode, page, to, left), Cell(machine, mode, page, from, left), (right - left + 1) * 2);
      continue;
    }
    for (uint32_t x = left * 8; x < (right + 1) * 8; ++x) WritePixel(machine, mode, x, to, ReadPixel(machine, mode, x, from));
  }
  for (uint32_t i = 0; i < lines * unit; ++i) {
    const uint32_t at = up ? (bottom + 1) * unit - 1 - i : top * unit + i;
    for (uint32_t column = left; column <= right; ++column) {
      if (text) {
        uint8_t* cell = Cell(machine, mode, page, at, column);
        cell[0] = ' ';
        cell[1] = attribute;
        continue;
      }
      for (uint32_t x = column * 8; x < column * 8 + 8; ++x) WritePixel(machine, mode, x, at, attribute);
    }
  }
}

// Writes `count` copies of the character (and the attribute, when given)
// from the cursor on, without moving it, up to the screen's end.
void Repeat(Machine& machine, uint32_t page, uint8_t character, const uint8_t* attribute, uint32_t count) {
  const VideoMode& mode = CurrentVideoMode(machine);
  uint32_t row = 0, column = 0;
  Cursor(machine, page, &row, &column);
  for (uint32_t cell = row * mode.Columns + column; count > 0 && cell < uint32_t{mode.Columns} * mode.Rows;
       --count, ++cell) {
    PutCell(machine, mode, page, cell / mode.Columns, cell % mode.Columns, character, attribute);
  }
  machine.Console.Drawn = 1;
}

// The cursor at row, column: past the row's end on the next row, and past
// the last row with the screen scrolled up by one. The new line's attribute
// is the one under the cursor, as the BIOS does; in graphics, black.
void SettleCursor(Machine& machine, const VideoMode& mode, uint32_t page, uint32_t row, uint32_t column) {
  if (column >= mode.Columns) {
    column = 0;
    ++row;
  }
  if (row >= mode.Rows) {
    row = mode.Rows - 1u;
    const uint8_t attribute = mode.Layout == VideoLayout::kText ? Cell(machine, mode, page, row, column)[1] : 0;
    Scroll(machine, 0, 0, mode.Rows - 1u, mode.Columns - 1u, 1, attribute, true);
  }
  SetCursor(machine, page, row, column);
}

uint32_t PageOf(const Machine& machine, const ServiceRegisters& regs) {
  return CurrentVideoMode(machine).Layout == VideoLayout::kText ? High(regs.EBX) % kPages : 0;
}

}  // namespace

// AH = 13: CX characters at ES:BP from row DH, column DL; AL bit 1: the
// string holds an attribute after each character, else BL is the
// attribute; AL bit 0: the cursor moves along.
int32_t VideoWriteString(Machine& machine, ServiceRegisters& regs) {
  const uint8_t how = Low(regs.EAX);
  const bool withAttributes = how & 2;
  const uint32_t count = Word(regs.ECX);
  const uint64_t at = Linear(machine, regs.ES, regs.EBP);
  const uint8_t* text = GuestBytes(machine, at, count * (withAttributes ? 2 : 1) + 1);
  if (text == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
  const VideoMode& mode = CurrentVideoMode(machine);
  const uint32_t page = ActivePage(machine);
  uint32_t savedRow = 0, savedColumn = 0;
  Cursor(machine, page, &savedRow, &savedColumn);
  SetCursor(machine, page, High(regs.EDX), Low(regs.EDX));
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t character = withAttributes ? text[i * 2] : text[i];
    const uint8_t attribute = withAttributes ? text[i * 2 + 1] : Low(regs.EBX);
    uint32_t row = 0, column = 0;
    Cursor(machine, page, &row, &column);
    if (character < 0x20) {
      TeletypeToScreen(machine, character);
      continue;
    }
    PutCell(machine, mode, page, row, column, character, &attribute);
    SettleCursor(machine, mode, page, row, column + 1);
  }
  if (!(how & 1)) SetCursor(machine, page, savedRow, savedColumn);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

int32_t VideoSetMode(Machine& machine, ServiceRegisters& regs) {
  const VideoMode* mode = FindVideoMode(Low(regs.EAX) & 0x7F);
  if (mode == nullptr) return Stopped(machine, StopKind::kVideoMode, Low(regs.EAX) & 0x7F, 0);
  EnterVideoMode(machine, *mode, Low(regs.EAX) & 0x80);
  SetCursor(machine, 0, 0, 0);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

// AH = 01: the cursor's first and last row (CH, CL); CH bit 5 hides it.
int32_t VideoCursorShape(Machine& machine, ServiceRegisters& regs) {
  machine.Vga.Crtc[0x0A] = High(regs.ECX) & 0x3F;
  machine.Vga.Crtc[0x0B] = Low(regs.ECX) & 0x1F;
  Write16(BiosData(machine, bda::kCursorShape), Word(regs.ECX));
  return kServiceDone;
}

int32_t VideoSetCursor(Machine& machine, ServiceRegisters& regs) {
  SetCursor(machine, PageOf(machine, regs), High(regs.EDX), Low(regs.EDX));
  return kServiceDone;
}

int32_t VideoCursor(Machine& machine, ServiceRegisters& regs) {
  uint32_t row = 0, column = 0;
  Cursor(machine, PageOf(machine, regs), &row, &column);
  SetHigh(regs.EDX, static_cast<uint8_t>(row));
  SetLow(regs.EDX, static_cast<uint8_t>(column));
  SetWord(regs.ECX, Read16(BiosData(machine, bda::kCursorShape)));
  return kServiceDone;
}

// AH = 05: the page shown (text modes).
int32_t VideoSetPage(Machine& machine, ServiceRegisters& regs) {
  const VideoMode& mode = CurrentVideoMode(machine);
  if (mode.Layout != VideoLayout::kText) return kServiceDone;
  const uint32_t page = Low(regs.EAX) % kPages;
  *BiosData(machine, bda::kPage) = static_cast<uint8_t>(page);
  const uint32_t start = page * Read16(BiosData(machine, bda::kPageSize));
  Write16(BiosData(machine, bda::kPageStart), start);
  machine.Vga.Crtc[0x0C] = static_cast<uint8_t>(start / 2 >> 8);
  machine.Vga.Crtc[0x0D] = static_cast<uint8_t>(start / 2);
  ShowCursor(machine, mode);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

int32_t VideoScroll(Machine& machine, ServiceRegisters& regs) {
  Scroll(machine, High(regs.ECX), Low(regs.ECX), High(regs.EDX), Low(regs.EDX), Low(regs.EAX), High(regs.EBX),
         High(regs.EAX) == 0x06);
  machine.Console.Drawn = 1;
  return kServiceDone;
}

int32_t VideoReadCell(Machine& machine, ServiceRegisters& regs) {
  const VideoMode& mode = CurrentVideoMode(machine);
  const uint32_t page = PageOf(machine, regs);
  uint32_t row = 0, column = 0;
  Cursor(machine, page, &row, &column);
  if (row >= mode.Rows || column >= mode.Columns) return kServiceDone;
  if (mode.Layout != VideoLayout::kText) {
    SetWord(regs.EAX, CharacterDrawn(machine, mode, row, column));
    return kServiceDone;
  }
  const uint8_t* cell = Cell(machine, mode, page, row, column);
  SetLow(regs.EAX, cell[0]);
  SetHigh(regs.EAX, cell[1]);
  return kServiceDone;
}

int32_t VideoWriteCells(Machine& machine, ServiceRegisters& regs) {
  const uint8_t attribute = Low(regs.EBX);
  Repeat(machine, PageOf(machine, regs), Low(regs.EAX), &attribute, Word(regs.ECX));
  return kServiceDone;
}

// AH = 0A: in a graphics mode the characters take BL's colour all the same.
int32_t VideoWriteCharacters(Machine& machine, ServiceRegisters& regs) {
  const uint8_t colour = Low(regs.EBX);
  const bool text = CurrentVideoMode(machine).Layout == VideoLayout::kText;
  Repeat(machine, PageOf(machine, regs), Low(regs.EAX), text ? nullptr : &colour, Word(regs.ECX));
  return kServiceDone;
}

// AH = 0B: the CGA's palette. BH = 0: BL the background (and in text the
// border), bit 4 the bright colours; BH = 1: BL the palette, 0 green, red,
// brown or 1 cyan, magenta, white.
int32_t VideoCgaPalette(Machine& machine, ServiceRegisters& regs) {
  MachineVga& vga = machine.Vga;
  const uint8_t bl = Low(regs.EBX);
  if (High(regs.EBX) == 0) {
    const uint8_t background = static_cast<uint8_t>((bl & 0x07) | ((bl & 0x10) ? 0x10 : 0));
    vga.Attribute[0x11] = background;
    if (CurrentVideoMode(machine).Layout != VideoLayout::kText) vga.Attribute[0] = background;
    const uint8_t bright = (bl & 0x10) ? 0x10 : 0;
    for (uint32_t i = 1; i < 4; ++i) vga.Attribute[i] = static_cast<uint8_t>((vga.Attribute[i] & 0x07) | bright);
  } else {
    const uint8_t bright = vga.Attribute[1] & 0x10;
    for (uint32_t i = 1; i < 4; ++i) vga.Attribute[i] = static_cast<uint8_t>((i * 2 + (bl & 1)) | bright);
  }
  return kServiceDone;
}

// AH = 0C: the pixel at CX, DX in AL's colour; AH = 0D reads it.
int32_t VideoWritePixel(Machine& machine, ServiceRegisters& regs) {
  WritePixel(machine, CurrentVideoMode(machine), Word(regs.ECX), Word(regs.EDX), Low(regs.EAX));
  return kServiceDone;
}

int32_t VideoReadPixel(Machine& machine, ServiceRegisters& regs) {
  SetLow(regs.EAX, ReadPixel(machine, CurrentVideoMode(machine), Word(regs.ECX), Word(regs.EDX)));
  return kServiceDone;
}

int32_t VideoTeletype(Machine& machine, ServiceRegisters& regs) {
  machine.Vga.TeletypeColour = Low(regs.EBX);
  const int32_t done = StreamCharacter(machine, Low(regs.EAX));
  machine.Vga.TeletypeColour = 0x0F;
  return done;
}

int32_t VideoModeNow(Machine& machine, ServiceRegisters& regs) {
  const VideoMode& mode = CurrentVideoMode(machine);
  SetLow(regs.EAX, mode.Number);
  SetHigh(regs.EAX, mode.Columns);
  SetHigh(regs.EBX, static_cast<uint8_t>(ActivePage(machine)));
  return kServiceDone;
}

// AH = 10: the attribute controller's palette and the colour table.
int32_t VideoPalette(Machine& machine, ServiceRegisters& regs) {
  MachineVga& vga = machine.Vga;
  const uint8_t al = Low(regs.EAX);
  const uint32_t first = Word(regs.EBX);
  const uint32_t count = Word(regs.ECX);
  const uint64_t table = Linear(machine, regs.ES, regs.EDX);
  switch (al) {
    case 0x00:  // BL the register, BH its colour
      if (Low(regs.EBX) < 16) vga.Attribute[Low(regs.EBX)] = High(regs.EBX) & 0x3F;
      return kServiceDone;
    case 0x02: {  // ES:DX the 16 registers and the border
      const uint8_t* bytes = GuestBytes(machine, table, 17);
      if (bytes == nullptr) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(table), kAccessRead);
      for (uint32_t i = 0; i < 16; ++i) vga.Attribute[i] = bytes[i] & 0x3F;
      vga.Attribute[0x11] = bytes[16];
      return kServiceDone;
    }
    case 0x03:  // BL 0 bright backgrounds, 1 blinking
      vga.Attribute[0x10] = static_cast<uint8_t>((vga.Attribute[0x10] & ~0x08) | ((Low(regs.EBX) & 1) << 3));
      return kServiceDone;
    case 0x07:
      SetHigh(regs.EBX, Low(regs.EBX) < 16 ? vga.Attribute[Low(regs.EBX)] : 0);
      return kServiceDone;
    case 0x10:  // BX the entry, DH CH CL red green blue
      vga.Dac[first & 0xFF][0] = High(regs.EDX) & 0x3F;
      vga.Dac[first & 0xFF][1] = High(regs.ECX) & 0x3F;
      vga.Dac[first & 0xFF][2] = Low(regs.ECX) & 0x3F;
      return kServiceDone;
    case 0x12:
    case 0x17: {  // BX the first entry, CX how many, ES:DX three bytes each
      if (count == 0) return kServiceDone;
      uint8_t* bytes = al == 0x12 ? GuestBytes(machine, table, count * 3) : WritableGuestBytes(machine, table, count * 3);
      if (bytes == nullptr) {
        return al == 0x12 ? Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(table), kAccessRead)
                          : WriteRefused(machine, table, count * 3);
      }
      for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t c = 0; c < 3; ++c) {
          uint8_t& entry = vga.Dac[(first + i) & 0xFF][c];
          if (al == 0x12) {
            entry = bytes[i * 3 + c] & 0x3F;
          } else {
            bytes[i * 3 + c] = entry;
          }
        }
      }
      return kServiceDone;
    }
    case 0x15:
      SetHigh(regs.EDX, vga.Dac[first & 0xFF][0]);
      SetHigh(regs.ECX, vga.Dac[first & 0xFF][1]);
      SetLow(regs.ECX, vga.Dac[first & 0xFF][2]);
      return kServiceDone;
    default:
      return Stopped(machine, StopKind::kMissingService, 0x10, 0x10);
  }
}

// AH = 11, AL = 30: where a font is (ES:BP), the character height (CX) and
// the rows less one (DL). BH: 2 the 8x14 (the 8x16 here), 3 and 4 the 8x8,
// 6 the 8x16.
int32_t VideoFontInformation(Machine& machine, ServiceRegisters& regs) {
  if (Low(regs.EAX) != 0x30) return Stopped(machine, StopKind::kMissingService, 0x10, 0x11);
  const uint8_t which = High(regs.EBX);
  const bool eight = which == 3 || which == 4;
  regs.ES = kBiosSegment;
  SetWord(regs.EBP, eight ? kFont8Offset + (which == 4 ? 128 * 8 : 0) : kFont16Offset);
  const VideoMode& mode = CurrentVideoMode(machine);
  SetWord(regs.ECX, mode.CharHeight);
  SetLow(regs.EDX, static_cast<uint8_t>(mode.Rows - 1));
  return kServiceDone;
}

// AH = 12, BL = 10: an EGA or better with colour and 256 KiB.
int32_t VideoConfiguration(Machine& machine, ServiceRegisters& regs) {
  if (Low(regs.EBX) != 0x10) return Stopped(machine, StopKind::kMissingService, 0x10, 0x12);
  SetWord(regs.EBX, 0x0003);
  SetWord(regs.ECX, 0x0009);
  return kServiceDone;
}

// AH = 1A, AL = 00: a VGA with a colour screen, and no second display.
int32_t VideoDisplayCombination(Machine& machine, ServiceRegisters& regs) {
  if (Low(regs.EAX) != 0x00) return Stopped(machine, StopKind::kMissingService, 0x10, 0x1A);
  SetLow(regs.EAX, 0x1A);
  SetWord(regs.EBX, 0x0008);
  return kServiceDone;
}

void TeletypeToScreen(Machine& machine, uint8_t character) {
  if (machine.Bits != 16) return;
  const VideoMode& mode = CurrentVideoMode(machine);
  const uint32_t page = ActivePage(machine);
  uint32_t row = 0, column = 0;
  Cursor(machine, page, &row, &column);
  if (row >= mode.Rows) row = mode.Rows - 1u;
  if (column >= mode.Columns) column = mode.Columns - 1u;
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
    default: {
      const uint8_t colour = machine.Vga.TeletypeColour;
      PutCell(machine, mode, page, row, column, character, mode.Layout == VideoLayout::kText ? nullptr : &colour);
      ++column;
      break;
    }
  }
  SettleCursor(machine, mode, page, row, column);
}

bool ReadMachineScreen(const Machine& machine, uint8_t characters[kScreenRows][kScreenColumns]) {
  if (machine.Bits != 16 || machine.RegionCount == 0) return false;
  const VideoMode& mode = CurrentVideoMode(machine);
  if (mode.Layout != VideoLayout::kText) return false;
  for (uint32_t row = 0; row < kScreenRows; ++row) {
    for (uint32_t column = 0; column < kScreenColumns; ++column) {
      characters[row][column] =
          column < mode.Columns ? Cell(machine, mode, ActivePage(machine), row, column)[0] : static_cast<uint8_t>(' ');
    }
  }
  return true;
}

// The screen as the BIOS leaves it at the start: 80 x 25 text, blank, and
// the fonts where AH=11h says they are.
void StartScreen(Machine& machine) {
  std::memcpy(GuestBytes(machine, (kBiosSegment << 4) + kFont16Offset, sizeof kVgaFont8x16), kVgaFont8x16,
              sizeof kVgaFont8x16);
  std::memcpy(GuestBytes(machine, (kBiosSegment << 4) + kFont8Offset, sizeof kVgaFont8x8), kVgaFont8x8,
              sizeof kVgaFont8x8);
  machine.Vga.TeletypeColour = 0x0F;
  EnterVideoMode(machine, *FindVideoMode(0x03), false);
}
