/*
 * Runs a text console over the debug run: typed characters gather in an input line, Enter hands
 * that line to the debugger's console, and the reply is cut into rows that the draw pass shows
 * above the input. Key handling and drawing meet only in gCommandView, so a key changes the state
 * and the next draw shows it. Without a ready run, Enter still echoes the line but answers with a
 * notice.
 */
#include "shell/command_view.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/window.h"
#include "shell/debug_run.h"
#include "shell/workbench.h"

CommandView gCommandView;

namespace {

// The pinned face at 15 pixels is 9 wide a character.
constexpr int32_t kCharacterWidth = 9;
constexpr int32_t kTextX = 160;
constexpr int32_t kFirstRowY = 15;
constexpr int32_t kRowHeight = 15;
// The last row starts at 15 + 29 * 15 = 450 and ends at 465, clear of the input box, whose top is
// at 478.
constexpr int32_t kRows = 30;
constexpr int32_t kInputY = 482;
constexpr size_t kColumns = 64;
constexpr size_t kCommandLinesKept = 1000;
constexpr size_t kInputRoom = 60;

void AddLine(CommandView& view, const std::string& line) {
  // A long line goes on over the next rows, broken after a blank where it
  // has one (the register line breaks between two registers).
  size_t at = 0;
  while (line.size() - at > kColumns) {
    // The search may hit the blank just past column 64, so a row can hold 64 characters and that
    // blank. A blank at or before `at` is refused, since breaking there would make no headway.
    const size_t blank = line.rfind(' ', at + kColumns);
    const size_t end = blank != std::string::npos && blank > at ? blank + 1 : at + kColumns;
    view.Lines.push_back(line.substr(at, end - at));
    at = end;
  }
  view.Lines.push_back(line.substr(at));
  if (view.Lines.size() > kCommandLinesKept) {
    view.Lines.erase(view.Lines.begin(), view.Lines.end() - static_cast<std::ptrdiff_t>(kCommandLinesKept));
  }
}

void AddText(CommandView& view, const std::string& text) {
  size_t start = 0;
  // A final newline adds no empty row, but two in a row do: "a\n\nb" gives three.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    AddLine(view, text.substr(start, end - start));
    start = end + 1;
  }
}

void RunEntered(CommandView& view, WorkbenchState& record, SimRegisters& registers) {
  const std::string prompt = gDebugRun.Ready ? ConsolePrompt(gDebugRun.Commands) : "-";
  AddLine(view, prompt + view.Input);
  if (!view.Input.empty()) view.Entered.push_back(view.Input);
  // One past the newest entry, so the next Up recalls the line just entered.
  view.Recalled = view.Entered.size();
  if (!gDebugRun.Ready) {
    AddLine(view, "No program: compile one first");
  } else {
    std::string out;
    RunConsoleLine(gDebugRun.Commands, view.Input, out);
    AddText(view, out);
    // Q leaves the console open: there is nothing to quit but the view.
    gDebugRun.Commands.Quit = false;
    FollowConsole(record, registers);
  }
  view.Input.clear();
}

}  // namespace

void DrawCommandView(const WorkbenchState& record) {
  const HDC dc = record.mDC;
  const CommandView& view = gCommandView;
  const size_t first = view.Lines.size() > kRows ? view.Lines.size() - kRows : 0;
  for (size_t i = first; i < view.Lines.size(); ++i) {
    const int32_t y = kFirstRowY + kRowHeight * static_cast<int32_t>(i - first);
    TextOutA(dc, kTextX, y, view.Lines[i].data(), static_cast<int32_t>(view.Lines[i].size()));
  }
  SelectObject(dc, gDrawing.RedPen);
  SelectObject(dc, gDrawing.BlackBrush);
  // Rectangle also fills its inside, so the input text has to be drawn after it.
  Rectangle(dc, kTextX - 5, kInputY - 4, 745, kInputY + 20);
  const std::string line = std::string(gDebugRun.Ready ? ConsolePrompt(gDebugRun.Commands) : "-") + view.Input;
  TextOutA(dc, kTextX, kInputY, line.data(), static_cast<int32_t>(line.size()));
  // The caret: a bar behind the last character.
  const int32_t caretX = kTextX + kCharacterWidth * static_cast<int32_t>(line.size());
  SelectObject(dc, gDrawing.YellowPen);
  SelectObject(dc, gDrawing.YellowBrush);
  Rectangle(dc, caretX, kInputY, caretX + 2, kInputY + 16);
}

void CommandViewKey(WorkbenchState& record, SimRegisters& registers, UINT message, WPARAM key) {
  CommandView& view = gCommandView;
  if (message == WM_KEYDOWN && key == VK_UP) {
    // At the oldest entry Up leaves the input as it is.
    if (view.Recalled > 0) view.Input = view.Entered[--view.Recalled];
    return;
  }
  if (message != WM_CHAR) return;
  if (key == 0x08) {
    if (!view.Input.empty()) view.Input.pop_back();
  } else if (key == 0x0D) {
    RunEntered(view, record, registers);
  } else if (key >= 0x20 && key < 0x7F && view.Input.size() < kInputRoom) {
    view.Input += static_cast<char>(key);
  }
}
