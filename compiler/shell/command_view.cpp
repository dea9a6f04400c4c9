#include "shell/command_view.h"

#include <cstring>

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

void KeepRow(CommandView& view, std::string row) {
  view.Lines.push_back(std::move(row));
  if (view.Lines.size() > kCommandLinesKept) view.Lines.pop_front();
}

// The full rows of a line that goes on over the next rows, broken after a
// blank where it has one (the register line breaks between two registers);
// returns where the rest, shorter than a row, begins.
size_t KeepFullRows(CommandView& view, const std::string& line) {
  size_t at = 0;
  while (line.size() - at > kColumns) {
    const size_t blank = line.rfind(' ', at + kColumns);
    const size_t end = blank != std::string::npos && blank > at ? blank + 1 : at + kColumns;
    KeepRow(view, line.substr(at, end - at));
    at = end;
  }
  return at;
}

void AddLine(CommandView& view, const std::string& line) {
  const size_t rest = KeepFullRows(view, line);
  KeepRow(view, line.substr(rest));
}

// A piece of the console's answer: its ended lines become rows at once, so
// a long answer never collects whole.
bool PutAnswer(void* to, const char* text, size_t size) {
  CommandView& view = *static_cast<CommandView*>(to);
  for (size_t start = 0; start < size;) {
    const char* newline = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
    const size_t end = newline != nullptr ? static_cast<size_t>(newline - text) : size;
    view.Open.append(text + start, end - start);
    if (newline == nullptr) {
      view.Open.erase(0, KeepFullRows(view, view.Open));
      break;
    }
    AddLine(view, view.Open);
    view.Open.clear();
    start = end + 1;
  }
  return true;
}

void RunEntered(CommandView& view, WorkbenchState& record, SimRegisters& registers) {
  const std::string prompt = gDebugRun.Ready ? ConsolePrompt(gDebugRun.Commands) : "-";
  AddLine(view, prompt + view.Input);
  if (!view.Input.empty()) view.Entered.push_back(view.Input);
  view.Recalled = view.Entered.size();
  if (!gDebugRun.Ready) {
    AddLine(view, "No program: compile one first");
  } else {
    RunConsoleLine(gDebugRun.Commands, view.Input, ConsoleSink{PutAnswer, &view});
    if (!view.Open.empty()) AddLine(view, view.Open);
    view.Open.clear();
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
