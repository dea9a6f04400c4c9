// State 4: the source lines beside what the last compilation made of them
// (byte count, offset in the output file, up to ten bytes), and the Run
// button that shows the registers and asks for one debug step per step while
// the pointer rests on it. Below the six registers the panel shows EBP, ESP,
// EIP, the flags, the last lines of the program's output and why its run
// stopped; right of the first four, CS, DS, ES and SS. A narrow column left of the rows marks the current line and the
// lines with breakpoints.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/memory.h"
#include "shell/drawing.h"
#include "shell/views.h"
#include "shell/workbench.h"
#include "text/text.h"

struct RegisterRow {
  const char* label;
  int32_t y;
  uint32_t SimRegisters::*slot;
};

static const RegisterRow kRegisterRows[] = {
    {"EAX :", 110, &SimRegisters::EAX}, {"EBX :", 125, &SimRegisters::EBX},
    {"ECX :", 140, &SimRegisters::ECX}, {"EDX :", 155, &SimRegisters::EDX},
    {"ESI :", 170, &SimRegisters::ESI}, {"EDI :", 185, &SimRegisters::EDI},
    {"EBP :", 200, &SimRegisters::EBP}, {"ESP :", 215, &SimRegisters::ESP},
    {"EIP :", 230, &SimRegisters::EIP},
};

// The segment registers in the room right of the first rows' figures.
constexpr int32_t kSegmentX = 620;
static const RegisterRow kSegmentRows[] = {
    {"CS", 110, &SimRegisters::CS}, {"DS", 125, &SimRegisters::DS},
    {"ES", 140, &SimRegisters::ES}, {"SS", 155, &SimRegisters::SS},
};

struct FlagName {
  uint32_t bit;
  const char* name;
};

static const FlagName kFlagNames[] = {{0x800, "OF"}, {0x400, "DF"}, {0x200, "IF"}, {0x80, "SF"},
                                      {0x40, "ZF"},  {0x10, "AF"},  {0x04, "PF"},  {0x01, "CF"}};

constexpr int32_t kPanelTextX = 355;
// "EAX :" is five characters of 9 pixels in the pinned face: the values
// start a blank behind it.
constexpr int32_t kValueX = 405;
constexpr int32_t kHexX = 530;
constexpr int32_t kFlagsY = 245;
constexpr int32_t kOutputY = 270;
constexpr int32_t kStopY = 405;
constexpr int32_t kStopLines = 3;  // what the panel has room for below the output
constexpr int32_t kPanelRow = 15;

// The narrow column left of a listing row: a filled cell for the line of the
// next instruction, a red mark for a line with a breakpoint.
static void DrawLineMarks(HDC dc, int32_t y, uint32_t line, uint32_t current) {
  if (line == current) {
    SelectObject(dc, gDrawing.YellowPen);
    SelectObject(dc, gDrawing.YellowBrush);
    Rectangle(dc, 151, y, 159, y + 25);
  }
  if (HasLineBreakpoint(line)) {
    SelectObject(dc, gDrawing.RedPen);
    SelectObject(dc, gDrawing.RedBrush);
    Rectangle(dc, 152, y + 8, 158, y + 17);
  }
}

static void DrawHexByte(HDC dc, int32_t x, int32_t y, uint8_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char pair[2] = {kDigits[value >> 4], kDigits[value & 15]};
  TextOutA(dc, x, y, pair, 2);
}

// The flags as hexadecimal and the names of those set ("IF ZF PF").
static void DrawFlags(HDC dc, uint32_t flags) {
  char text[32] = {};
  TextOutA(dc, kPanelTextX, kFlagsY, "FLG :", 5);
  FormatHex8(flags, text);
  TextOutA(dc, kValueX, kFlagsY, text, 8);
  int32_t length = 0;
  for (const FlagName& flag : kFlagNames) {
    if ((flags & flag.bit) == 0) continue;
    if (length != 0) text[length++] = ' ';
    text[length++] = flag.name[0];
    text[length++] = flag.name[1];
  }
  TextOutA(dc, 485, kFlagsY, text, length);
}

// The console's lines, then the stop text in lines of the console's width.
static void DrawConsole(HDC dc, const RunConsole& console) {
  TextOutA(dc, kPanelTextX, kOutputY, "Output:", 7);
  for (int32_t i = 0; i < kConsoleLines; ++i) {
    const char* line = console.Lines[i];
    TextOutA(dc, kPanelTextX, kOutputY + kPanelRow * (i + 1), line,
             static_cast<int32_t>(strnlen(line, kConsoleColumns)));
  }
  const int32_t length = static_cast<int32_t>(strnlen(console.StopText, kStopTextRoom));
  for (int32_t at = 0, y = kStopY; at < length && y < kStopY + kStopLines * kPanelRow;
       at += kConsoleColumns, y += kPanelRow) {
    TextOutA(dc, kPanelTextX, y, console.StopText + at, std::min(kConsoleColumns, length - at));
  }
}

namespace {

// One row of the listing: an editor line, or a line it brought in (a line of
// an included file, or one a macro call, REPT or IRP on it made), listed
// under it.
struct ListingRow {
  uint32_t Line;               // the editor line
  const BroughtLine* Brought;  // nullptr: the editor line itself
};

std::vector<BroughtLine>::const_iterator FirstBrought(uint32_t line) {
  const std::vector<BroughtLine>& brought = gCompileReport.Brought;
  return std::lower_bound(brought.begin(), brought.end(), line,
                          [](const BroughtLine& b, uint32_t l) { return b.EditorLine < l; });
}

bool BringsLines(uint32_t line) {
  const auto at = FirstBrought(line);
  return at != gCompileReport.Brought.end() && at->EditorLine == line;
}

// The rows the view shows, from the editor line `first` on.
void ListingRows(uint32_t first, ListingRow (&rows)[kViewRows]) {
  auto next = FirstBrought(first);
  int32_t n = 0;
  for (uint32_t line = first; n < kViewRows; ++line) {
    rows[n++] = ListingRow{line, nullptr};
    for (; n < kViewRows && next != gCompileReport.Brought.end() && next->EditorLine == line; ++next) {
      rows[n++] = ListingRow{line, &*next};
    }
  }
}

// A row's count, offset and first ten bytes.
void DrawRowBytes(HDC dc, int32_t y, const LineOutput& out, const uint8_t* image) {
  if (out.count == 0) return;
  char number[16] = {};
  const int32_t digits = FormatDecimal(out.count, number);
  TextOutA(dc, 375, y, number, digits);
  FormatHex8(out.address, number);
  TextOutA(dc, 435, y, number, 8);
  const uint32_t shown = std::min<uint32_t>(out.count, 10);
  for (uint32_t i = 0; i < shown; ++i) {
    const uint32_t at = out.address + i;
    if (at < out.address || at >= kOutputSize) break;  // stale or foreign record
    DrawHexByte(dc, 550 + 20 * static_cast<int32_t>(i), y, image[at]);
  }
}

// A brought line's row: '+' and its text, as the command line's listing marks
// what a macro made.
void DrawBroughtRow(HDC dc, int32_t y, const BroughtLine& line, const uint8_t* image) {
  size_t start = 0;
  while (start < line.Text.size() && (line.Text[start] == ' ' || line.Text[start] == '\t')) ++start;
  std::string shown(1, '+');
  shown.append(line.Text, start, 13);
  for (char& c : shown) c = c == '\t' ? ' ' : c;
  TextOutA(dc, 165, y, shown.c_str(), static_cast<int32_t>(shown.size()));
  if (image != nullptr) DrawRowBytes(dc, y, LineOutput{line.Count, line.Offset}, image);
}

}  // namespace

uint32_t ListingLineAtRow(const WorkbenchState& record, int32_t row) {
  if (row < 0 || row >= kViewRows) return 0;
  ListingRow rows[kViewRows];
  ListingRows(record.PosSCL == 0 ? 1 : record.PosSCL, rows);
  return rows[row].Brought == nullptr ? rows[row].Line : 0;
}

void DrawListing(WorkbenchState& record, const SimRegisters& registers, const RunConsole& console) {
  WorkbenchState rec = record;
  const SimRegisters sim = registers;
  const HDC dc = rec.mDC;
  char* text = static_cast<char*>(FieldToPointer(rec.lpMemForSource));
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(rec.IndSource));
  const LineOutput* outputs = static_cast<const LineOutput*>(FieldToPointer(rec.lpASCIIResult));
  const uint8_t* image = static_cast<const uint8_t*>(FieldToPointer(rec.lpMemHexResult));
  if (rec.PosSCL == 0) rec.PosSCL = 1;
  const uint32_t current = CurrentLine();
  char row[kSourceRowRoom] = {};
  char number[16] = {};
  ListingRow rows[kViewRows];
  ListingRows(rec.PosSCL, rows);
  for (int32_t r = 0; r < kViewRows; ++r) {
    const int32_t y = 15 + 30 * r;
    const uint32_t line = rows[r].Line;
    DrawButton(dc, 160, y, 150, 25, rec.MouX, rec.MouY, gDrawing.GreenPen, gDrawing.BlackBrush, 0);
    if (rows[r].Brought != nullptr) {
      DrawBroughtRow(dc, y, *rows[r].Brought, image);
      continue;
    }
    int32_t len = -1;
    if (text && table) {
      len = FetchRow(static_cast<int32_t>(line), text, table, row, kSourceRowRoom,
                     static_cast<int32_t>(rec.Ukuran) + 1, static_cast<int32_t>(rec.LineCountsForFile));
    }
    DrawLineMarks(dc, y, line, current);
    const int32_t n = len == -1 ? 0 : NormalizeLine(row, len);
    if (n != 0) {
      TextOutA(dc, 165, y, row, std::min(n, 15) - 1);
      ZeroBytes(row, kSourceRowRoom);
    }
    // Only lines the record table can hold have a record; a line that
    // brought lines in shows its bytes on their rows.
    if (n != 0 && outputs && image && line - 1 < kLineOutputRecords && !BringsLines(line)) {
      DrawRowBytes(dc, y, outputs[line - 1], image);
    }
    ZeroBytes(row, kSourceRowRoom);
  }
  // Drawn after the rows, so they cover the first row's figures.
  DrawButton(dc, 335, 15, 200, 25, rec.MouX, rec.MouY, gDrawing.GreenPen, gDrawing.BlackBrush, 0);
  DrawButton(dc, 540, 15, 200, 25, rec.MouX, rec.MouY, gDrawing.GreenPen, gDrawing.BlackBrush, 0);
  TextOutA(dc, 345, 20, "CS(Dec) - Offset(Hex)", 21);
  TextOutA(dc, 550, 20, "OpCode(P)", 9);
  DrawScrollButtons(rec, 315, 101, rec.PosSCL);
  rec.state2 = kCompileIdle;
  // Resting on Run (pressed or not) shows the registers and asks for a step.
  if (DrawButton(dc, 160, 465, 150, 35, rec.MouX, rec.MouY, gDrawing.RedPen, gDrawing.BlackBrush, 103) ==
      103) {
    DrawButton(dc, 350, 100, 350, 350, rec.MouX, rec.MouY, gDrawing.RedPen, gDrawing.BlackBrush, 103);
    for (const RegisterRow& reg : kRegisterRows) {
      TextOutA(dc, kPanelTextX, reg.y, reg.label, 5);
      const int32_t digits = FormatDecimal(sim.*reg.slot, number);
      TextOutA(dc, kValueX, reg.y, number, digits);
      FormatHex8(sim.*reg.slot, number);
      TextOutA(dc, kHexX, reg.y, number, 8);
    }
    for (const RegisterRow& reg : kSegmentRows) {
      char text[8] = {reg.label[0], reg.label[1], ' '};
      FormatHex8(sim.*reg.slot, number);
      std::memcpy(text + 3, number + 4, 4);
      TextOutA(dc, kSegmentX, reg.y, text, 7);
    }
    DrawFlags(dc, sim.EFLAGS);
    DrawConsole(dc, console);
    rec.state2 = kSimuTag;
  }
  TextOutA(dc, 170, 475, "Run", 3);
  record = rec;
}
