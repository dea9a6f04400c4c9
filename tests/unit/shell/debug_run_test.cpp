// The debug view running the compiled program: one source line per step,
// jumps, calls, loops and returns followed, real registers and output in the
// panel, the stop shown, a fresh machine per compile, and the line walk when
// the source in memory has no compile.
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/command_view.h"
#include "shell/debug_run.h"
#include "debugger/program_run.h"
#include "workbench_fixture.h"

namespace wb {
namespace {

class DebugRunTest : public WorkbenchTest {
 protected:
  void Compile(const std::string& source) {
    LoadSource(source);
    Click(650, 20);
    ASSERT_EQ(gWorkbench.state2, 3u) << "failed at line " << gWorkbench.state3;
  }
  void EnterDebugAndRest() {
    Click(50, 80);  // "Debug"
    MoveTo(200, 480);  // rest on Run
  }
  struct Piece {
    int x;
    const char* text;
  };
  // Whether the panel's row at `y` (x from 351 to 698, the 15 pixel rows
  // below y, where its glyphs are and the next row's are not) is exactly the
  // pieces drawn in this order in the workbench's font, text yellow on the
  // panel's black: a label's last glyph touches its value.
  bool PanelRowIs(int y, std::initializer_list<Piece> pieces) const {
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(0, 800, 600);
    SelectObject(dc, bitmap);
    SelectObject(dc, gDrawing.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    for (const Piece& piece : pieces) TextOutA(dc, piece.x, y, piece.text, static_cast<int>(std::strlen(piece.text)));
    int width = 0, height = 0;
    const uint32_t* expected = ContextPixels(dc, &width, &height);
    bool same = true;
    for (int py = y + 1; py <= y + 15; ++py) {
      for (int px = 351; px < 699; ++px) same = same && Pixel(px, py) == expected[py * width + px];
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
    return same;
  }
  // Opens the Command view with an empty session.
  void OpenCommandView() {
    Click(50, 130);  // "Command"
    gCommandView = CommandView{};
  }
  // Types a command on the Command view's input line and runs it.
  void EnterCommand(const std::string& command) {
    for (char c : command) Step(WM_CHAR, static_cast<WPARAM>(c));
    Step(WM_CHAR, 0x0D);
  }
  // Steps until the run stops (at most `steps`), collecting PosSCL after each.
  std::vector<uint32_t> StepsUntilStopped(int steps) {
    std::vector<uint32_t> lines;
    for (int i = 0; i < steps && gDebugRun.Program.Stop.Kind == StopKind::kNone; ++i) {
      Step();
      lines.push_back(gWorkbench.PosSCL);
    }
    return lines;
  }
};

const char kCallLoop[] =
    "[ORG 100]\r\n"        // 1
    "        MOV CX,3\r\n"  // 2
    "        MOV AX,0\r\n"  // 3
    "AGAIN:\r\n"            // 4
    "        CALL BUMP\r\n"  // 5
    "        LOOP AGAIN\r\n"  // 6
    "        RET\r\n"          // 7
    "BUMP:\r\n"                // 8
    "        ADD AX,5\r\n"     // 9
    "        RET\r\n";         // 10

TEST_F(DebugRunTest, EachStepRunsOneLineAndFollowsCallsLoopsAndReturns) {
  Compile(kCallLoop);
  EnterDebugAndRest();
  const std::vector<uint32_t> lines = StepsUntilStopped(40);
  // Lines 2 and 3, then three rounds of CALL, ADD, RET, LOOP; the last LOOP
  // falls through to the RET, which leaves for the program segment prefix (no
  // line: the view stays), whose INT 20h ends the run.
  const std::vector<uint32_t> want = {3, 5, 9, 10, 6, 5, 9, 10, 6, 5, 9, 10, 6, 7, 7, 7};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(gSimRegisters.EAX, 15u);
  EXPECT_EQ(gSimRegisters.ECX, 0u);
  EXPECT_EQ(gSimRegisters.ESP, 0u);  // the RET took the zero word at FFFE
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kExit);
  // Stopped: later steps change nothing.
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 7u);
  EXPECT_EQ(gWorkbench.state2, kSimuTag);
}

// A macro call is one step of the view, which stays on the editor's lines;
// the Command view names the lines it made by their places, as morvek-asm's
// console does: both read one source map.
TEST_F(DebugRunTest, AMacroCallIsOneStepAndTheConsoleNamesItsLinesByTheirPlaces) {
  Compile(
      "[ORG 100]\r\n"         // 1
      "TWICE MACRO\r\n"       // 2
      " INC AX\r\n"           // 3
      " INC AX\r\n"           // 4
      "ENDM\r\n"              // 5
      "        TWICE\r\n"     // 6
      "        MOV AX,4C00\r\n"  // 7
      "        INT 21\r\n");     // 8
  EnterDebugAndRest();
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 7u);
  EXPECT_EQ(gSimRegisters.EAX, 2u);
  // The call's breakpoint is on the first line it made, and marks the call.
  ToggleLineBreakpoint(6);
  EXPECT_TRUE(HasLineBreakpoint(6));
  EXPECT_FALSE(HasLineBreakpoint(7));
  OpenCommandView();
  EnterCommand("U 100 L2");
  const std::deque<std::string>& rows = gCommandView.Lines;
  const std::vector<std::string> got(rows.begin(), rows.end());
  const std::vector<std::string> want = {"-U 100 L2", "; 3+: INC AX", "1000:0100 40             inc ax",
                                         "; 4+: INC AX", "1000:0101 40             inc ax"};
  EXPECT_EQ(got, want);
  EnterCommand("BL");
  EXPECT_EQ(rows.back(), "0  1000:0100  3+");
}

TEST_F(DebugRunTest, ThePanelShowsRealRegistersOutputAndWhyTheRunStopped) {
  Compile(
      "[ORG 100]\r\n"
      "        MOV DX,OFFSET MSG\r\n"
      "        MOV AH,9\r\n"
      "        INT 21\r\n"
      "        MOV BX,#1234\r\n"
      "        MOV AX,4C05\r\n"
      "        INT 21\r\n"
      "MSG DATA\r\n"
      "        DB \"HI THERE\",0D,0A,\"$\"\r\n");
  EnterDebugAndRest();
  StepsUntilStopped(10);
  Step();  // the panel is drawn before a step: once more to see the end
  // Label, decimal and hexadecimal; on the first four rows a segment register.
  EXPECT_TRUE(PanelRowIs(110, {{355, "EAX :"}, {405, "19461"}, {530, "00004C05"}, {620, "CS 1000"}}));
  EXPECT_TRUE(PanelRowIs(125, {{355, "EBX :"}, {405, "1234"}, {530, "000004D2"}, {620, "DS 1000"}}));
  EXPECT_TRUE(PanelRowIs(200, {{355, "EBP :"}, {405, "2332"}, {530, "0000091C"}}));  // as DOS starts a .com
  EXPECT_TRUE(PanelRowIs(215, {{355, "ESP :"}, {405, "65534"}, {530, "0000FFFE"}}));
  // At the INT that ended the run.
  EXPECT_TRUE(PanelRowIs(230, {{355, "EIP :"}, {405, "269"}, {530, "0000010D"}}));
  EXPECT_TRUE(PanelRowIs(245, {{355, "FLG :"}, {405, "00000202"}, {485, "IF"}}));
  EXPECT_FALSE(PanelRowIs(245, {{355, "FLG :"}, {405, "00000202"}}));
  // "HI THERE" and its line end: the text moved up one line.
  EXPECT_TRUE(ShowsText(355, 270 + 15 * kConsoleLines - 15, "HI THERE"));
  EXPECT_TRUE(ShowsText(355, 405, "Stopped: exit code 5"));
}

TEST_F(DebugRunTest, AStopIsShownAndTheViewStaysOnItsLine) {
  Compile("[ORG 100]\r\n        NOP\r\n        DB FF,FF\r\n        NOP\r\n");
  EnterDebugAndRest();
  Step();  // line 2
  EXPECT_EQ(gWorkbench.PosSCL, 3u);
  Step();
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kInvalidInstruction);
  EXPECT_STREQ(gDebugRun.Console.StopText, "Stopped: invalid instruction at 0101: FF FF");
  EXPECT_EQ(gWorkbench.PosSCL, 3u);
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 3u);
}

TEST_F(DebugRunTest, AProgramThatWritesOverAnEntryPointStopsAtTheWrite) {
  // JMP $ (EB FE) over INT 21h's IRET at F000:1021, then a far jump there:
  // the write stops the run, so no step can spin at the entry point.
  Compile(
      "[ORG 100]\r\n"
      "        MOV AX,F000\r\n"
      "        MOV ES,AX\r\n"
      "        MOV DI,1021\r\n"
      "        MOV AX,FEEB\r\n"
      "        STOSW\r\n"
      "        DB EA,21,10,00,F0\r\n");
  EnterDebugAndRest();
  const std::vector<uint32_t> lines = StepsUntilStopped(20);
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kOwnCode);
  EXPECT_STREQ(gDebugRun.Console.StopText, "Stopped: write to the machine's own code at F000:1021");
  EXPECT_EQ(gWorkbench.PosSCL, 6u);  // the STOSW's line
}

TEST_F(DebugRunTest, ALongLineRunsOverSeveralStepsWithinTheBudget) {
  // REP STOSB repeats 65,535 times, in a segment of its own: more than one
  // step's budget.
  Compile(
      "[ORG 100]\r\n"
      "        MOV AX,2000\r\n"
      "        MOV ES,AX\r\n"
      "        MOV CX,FFFF\r\n"
      "        MOV DI,0\r\n"
      "        REP STOSB\r\n"
      "        NOP\r\n");
  EnterDebugAndRest();
  for (int line = 2; line <= 5; ++line) Step();
  ASSERT_EQ(gWorkbench.PosSCL, 6u);
  int steps = 0;
  uint64_t before = gDebugRun.Program.Steps;
  while (gWorkbench.PosSCL == 6u && steps < 1000) {
    Step();
    EXPECT_LE(gDebugRun.Program.Steps - before, kStepBudget);
    before = gDebugRun.Program.Steps;
    ++steps;
  }
  // At least as many steps as the budget needs; more when a step's time ran out.
  EXPECT_GE(steps, static_cast<int>((0xFFFF + kStepBudget - 1) / kStepBudget));
  EXPECT_EQ(gWorkbench.PosSCL, 7u);
  EXPECT_EQ(gSimRegisters.ECX, 0u);
}

TEST_F(DebugRunTest, ANewCompileStartsAfresh) {
  Compile(kCallLoop);
  EnterDebugAndRest();
  StepsUntilStopped(6);
  ASSERT_NE(gSimRegisters.EAX, 0u);
  Click(50, 50);  // back to the views
  Click(650, 20);
  ASSERT_EQ(gWorkbench.state2, 3u);
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kNone);
  EXPECT_EQ(gDebugRun.Program.Steps, 0u);
  EXPECT_EQ(gSimRegisters.EAX, 0u);
  EXPECT_EQ(gSimRegisters.ESP, 0xFFFEu);
  EXPECT_EQ(gSimRegisters.EIP, 0x100u);
  EXPECT_EQ(gSimRegisters.Code, CodeSize::k16);
}

TEST_F(DebugRunTest, WithoutACompileOfTheSourceInMemoryStepsWalkTheLines) {
  Compile(kCallLoop);
  EnterDebugAndRest();
  Step();
  ASSERT_NE(gSimRegisters.ESP, 0u);
  // "Load File" again: the compiled program no longer matches the source.
  Click(50, 20);
  MoveTo(780, 590);
  Step();
  EXPECT_EQ(gDebugRun.Ready, 0);
  EXPECT_EQ(gSimRegisters.EAX, 0u);
  EXPECT_EQ(gSimRegisters.ESP, 0u);
  EnterDebugAndRest();
  const uint32_t first = gWorkbench.PosSCL;
  Step();
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, first + 2);  // one line on per step, the CALL not followed
}

TEST_F(DebugRunTest, A32BitProgramRunsFlat) {
  Compile(
      "[BITS 20]\r\n"
      "[ORG 400000]\r\n"
      "        MOV EAX,#7\r\n"
      "        MOV EBX,EAX\r\n"
      "        RET\r\n");
  EXPECT_EQ(gSimRegisters.Code, CodeSize::k32);
  EXPECT_EQ(gSimRegisters.EIP, 0x400000u);
  EnterDebugAndRest();
  StepsUntilStopped(10);
  EXPECT_EQ(gSimRegisters.EBX, 7u);
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kExit);
}

// The Command view takes the console's answer piece by piece: a line of
// output longer than a piece comes out whole, in rows of the view's width,
// and the view keeps its last 1000 rows of a longer answer.
TEST_F(DebugRunTest, TheCommandViewKeepsTheLastRowsOfAnAnswerAsItComes) {
  Compile(
      "[ORG 100]\r\n"
      "        MOV CX,#20000\r\n"
      "        MOV AH,2\r\n"
      "        MOV DL,78\r\n"
      "AGAIN:  INT 21\r\n"
      "        NOP\r\n"
      "        LOOP AGAIN\r\n"
      "        MOV DL,0A\r\n"
      "        INT 21\r\n"
      "        MOV AX,4C00\r\n"
      "        INT 21\r\n");
  OpenCommandView();
  EnterCommand("G");
  const std::deque<std::string>& rows = gCommandView.Lines;
  ASSERT_EQ(rows.size(), 1 + 312 + 1 + 1u);
  EXPECT_EQ(rows.front(), "-G");
  for (size_t i = 1; i <= 312; ++i) ASSERT_EQ(rows[i], std::string(64, 'x')) << i;
  EXPECT_EQ(rows[313], std::string(32, 'x'));
  EXPECT_EQ(rows.back(), "Program ended with exit code 0");
  // The whole segment: 32,768 rows and more.
  EnterCommand("U 0 L10000");
  EXPECT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows.front().substr(0, 5), "1000:");
  EXPECT_EQ(rows.back().substr(0, 7), "1000:FF");
}

TEST_F(DebugRunTest, ACommandViewCommandEndsAtItsTimeLimitAndRunGoesOnAfterBack) {
  // T steps one instruction at a time, far slower than a run: without a time
  // limit the window would wait for it for minutes.
  Compile(
      "[ORG 100]\r\n"
      "AGAIN:  INC AX\r\n"
      "        JMP AGAIN\r\n");
  OpenCommandView();
  EnterCommand("T 7FFFFFFF");
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kTimeLimit);
  const std::deque<std::string>& rows = gCommandView.Lines;
  const auto said = [&](const std::string& text) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(said("time limit of 2 seconds reached"));
  // The limit is each command's: after BACK the next command has it afresh,
  // and the debug view's steps go on.
  EnterCommand("BACK");
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kNone);
  EnterCommand("T 3");
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kNone);
  EnterDebugAndRest();
  const uint64_t before = gDebugRun.Program.Steps;
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(gDebugRun.Program.Stop.Kind, StopKind::kNone);
  EXPECT_GT(gDebugRun.Program.Steps, before);
}

TEST(RunConsole, KeepsTheLastLinesAsATerminalWould) {
  RunConsole console{};
  const std::string text = "one\r\ntwo\rTW\tx\nthree\b3\x01\xFF";
  PutConsoleText(console, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  EXPECT_STREQ(console.Lines[kConsoleLines - 3], "one");
  EXPECT_STREQ(console.Lines[kConsoleLines - 2], "TWo     x");
  EXPECT_STREQ(console.Lines[kConsoleLines - 1], "thre3..");
  // A line longer than the console wraps; old lines scroll away.
  const std::string longLine(kConsoleColumns + 4, 'w');
  for (int i = 0; i < kConsoleLines; ++i) {
    PutConsoleText(console, reinterpret_cast<const uint8_t*>("\n"), 1);
  }
  PutConsoleText(console, reinterpret_cast<const uint8_t*>(longLine.data()), static_cast<uint32_t>(longLine.size()));
  EXPECT_EQ(std::string(console.Lines[kConsoleLines - 2]), std::string(kConsoleColumns, 'w'));
  EXPECT_STREQ(console.Lines[kConsoleLines - 1], "wwww");
  EXPECT_STREQ(console.Lines[0], "");
}

}  // namespace
}  // namespace wb
