// State 4 and state 1: the listing with its header boxes, the Run button and
// register panel, the debug run that advances PosSCL, and the field dump.
#include <cstdio>
#include <cstring>

#include "shell/debug_step.h"
#include "shell/views.h"
#include "text/text.h"
#include "workbench_fixture.h"

namespace wb {
namespace {

// Drives the workbench with simulated clicks, pointer moves and steps, then reads back pixels,
// drawn text and state fields. Most tests load a source, enter the debug view and step, since the
// effect of a pointer move shows at the next step. PosSCL is shared by two jobs: it is the source
// line drawn in row 0 and the line a run takes next. Compiled output is not produced here but
// written straight into the workbench's memory where a test needs it, so with no program to run
// the run walks the source text through StepSourceLine.
class ListingTest : public WorkbenchTest {
 protected:
  // Rows are 30 pixels apart and the first starts at y 15, so row 2 starts at 75.
  static int RowTop(int r) { return 15 + 30 * r; }
  LineOutput* Outputs() { return static_cast<LineOutput*>(FieldToPointer(gWorkbench.lpASCIIResult)); }
  uint8_t* Image() { return static_cast<uint8_t*>(FieldToPointer(gWorkbench.lpMemHexResult)); }
  // Moves the pointer away from the Debug button and off Run before stepping, so the view opens
  // without starting a run. The assertion is fatal only inside this helper: on failure the calling
  // test still goes on.
  void EnterDebug() {
    Click(50, 80);  // "Debug"
    MoveTo(780, 590);
    Step();
    ASSERT_EQ(gWorkbench.state, 4u);
  }
};

TEST_F(ListingTest, RowsShowCountOffsetAndUpToTenBytes) {
  LoadSource("DB 1\r\nDB 2,3\r\nDATA12 ; twelve bytes\r\n12345678901234567890\r\n; comment\r\n");
  // What a compilation would have left: line 1 one byte, line 2 two, line 3 twelve.
  const LineOutput records[] = {{1, 0}, {2, 1}, {12, 3}, {0, 15}, {0, 15}};
  std::memcpy(Outputs(), records, sizeof records);
  // Every byte's value carries its own offset, A0 plus i, so a pair read from the wrong place
  // shows up as a wrong number. Fifteen bytes cover 1 + 2 + 12.
  for (int i = 0; i < 15; ++i) Image()[i] = static_cast<uint8_t>(0xA0 + i);
  EnterDebug();
  EXPECT_EQ(gWorkbench.state2, 0u);
  // Row 0 lies under the header boxes.
  EXPECT_EQ(Pixel(335, 15), kGreen);
  EXPECT_EQ(Pixel(540, 15), kGreen);
  EXPECT_TRUE(ShowsText(345, 20, "CS(Dec) - Offset(Hex)"));
  EXPECT_TRUE(ShowsText(550, 20, "OpCode(P)"));
  EXPECT_FALSE(ShowsText(550, RowTop(0), "A0"));
  EXPECT_TRUE(ShowsText(165, RowTop(0), "DB 1"));
  // Row 1: two bytes at offset 1.
  EXPECT_TRUE(ShowsText(165, RowTop(1), "DB 2,3"));
  EXPECT_TRUE(ShowsText(375, RowTop(1), "2"));
  EXPECT_TRUE(ShowsText(435, RowTop(1), "00000001"));
  EXPECT_TRUE(ShowsText(550, RowTop(1), "A1"));
  EXPECT_TRUE(ShowsText(570, RowTop(1), "A2"));
  // Pairs are 20 pixels wide from x 550, so two of them end at 590 and the rest of the row must be
  // blank.
  EXPECT_EQ(YellowIn(590, RowTop(1), 749, RowTop(1) + 25), 0);
  // Row 2: twelve bytes, the first ten shown; the comment is not.
  EXPECT_TRUE(ShowsText(165, RowTop(2), "DATA12"));
  EXPECT_TRUE(ShowsText(375, RowTop(2), "12"));
  EXPECT_TRUE(ShowsText(435, RowTop(2), "00000003"));
  for (int i = 0; i < 10; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", 0xA3 + i);
    EXPECT_TRUE(ShowsText(550 + 20 * i, RowTop(2), pair)) << i;
  }
  // An eleventh pair would start at 550 + 20 * 10 = 750.
  EXPECT_EQ(YellowIn(750, RowTop(2), 800, RowTop(2) + 25), 0);
  // Row 3: twenty characters show their first fourteen; no count.
  EXPECT_TRUE(ShowsText(165, RowTop(3), "12345678901234"));
  EXPECT_FALSE(ShowsText(165, RowTop(3), "123456789012345"));
  EXPECT_EQ(YellowIn(330, RowTop(3), 749, RowTop(3) + 25), 0);
  EXPECT_EQ(YellowIn(161, RowTop(4) + 1, 309, RowTop(4) + 24), 0);  // comment-only line
}

TEST_F(ListingTest, BeforeAnyCompilationOnlyTheSourceIsShown) {
  LoadSource("NOP\r\nNOP\r\nNOP\r\n");
  EnterDebug();
  EXPECT_TRUE(ShowsText(165, RowTop(1), "NOP"));
  // Starts at row 1 because the header text in row 0 is yellow too. The area spans the count,
  // offset and byte columns.
  EXPECT_EQ(YellowIn(330, RowTop(1), 749, 450), 0);
}

TEST_F(ListingTest, RunShowsRegistersAndStepsOneLinePerStep) {
  std::string source;
  for (int i = 0; i < 30; ++i) source += "NOP\r\n";
  LoadSource(source);
  // Set by hand before the run. The line walk leaves register values alone, so they must reach the
  // panel unchanged. 4294967295 is the largest 32-bit value and would print as -1 if it were
  // treated as signed.
  gSimRegisters.EAX = 7;
  gSimRegisters.EDI = 4294967295u;
  EnterDebug();
  // No step has been taken on Run yet, so the panel's red outline must be absent.
  EXPECT_EQ(Count(350, 100, 700, 450, kRed), 0);
  EXPECT_EQ(Pixel(160, 465), kRed);
  EXPECT_TRUE(ShowsText(170, 475, "Run"));
  const uint32_t first = gWorkbench.PosSCL;
  MoveTo(200, 480);  // rest on Run; the button does not matter
  EXPECT_EQ(gWorkbench.PosSCL, first);  // the pointer counts from the next step
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, first + 1);
  EXPECT_EQ(gWorkbench.state2, kSimuTag);
  // Opposite corners of the panel's outline: it covers x 350 to 699 and y 100 to 449.
  EXPECT_EQ(Pixel(350, 100), kRed);
  EXPECT_EQ(Pixel(699, 449), kRed);
  // The names' colons run into the values, so each is checked without.
  EXPECT_TRUE(ShowsText(355, 110, "EAX"));
  EXPECT_TRUE(ShowsText(405, 110, "7"));
  EXPECT_TRUE(ShowsText(355, 185, "EDI"));
  EXPECT_TRUE(ShowsText(405, 185, "4294967295"));
  for (int i = 0; i < 4; ++i) Step();
  // One step above and four here, each moving one line.
  EXPECT_EQ(gWorkbench.PosSCL, first + 5);
  EXPECT_EQ(gSimRegisters.Code, CodeSize::k16);  // a line reached the simulation
  // Leaving the button ends the run at the next step: state2 goes back to 0, and further steps
  // keep the line where it is.
  MoveTo(600, 480);
  Step();
  EXPECT_EQ(gWorkbench.state2, 0u);
  const uint32_t stopped = gWorkbench.PosSCL;
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, stopped);
  EXPECT_EQ(Count(351, 101, 699, 449, kRed), 0);
}

TEST_F(ListingTest, DebugVisitResetsTheCompileStateAndRunWithoutSource) {
  // 3 is the state a successful compile leaves. Resting on Run must replace it with the run's tag
  // even though there is no source, and moving away must then give 0, not the old 3.
  gWorkbench.state2 = 3;
  Click(50, 80);
  MoveTo(200, 480);  // Run with no source loaded
  Step();
  EXPECT_EQ(gWorkbench.state, 4u);
  EXPECT_EQ(gWorkbench.state2, kSimuTag);
  MoveTo(780, 590);
  Step();
  EXPECT_EQ(gWorkbench.state2, 0u);
}

TEST_F(ListingTest, ScrollButtonsMoveTheListing) {
  LoadSource("A\r\nB\r\nC\r\n");
  EnterDebug();
  Click(320, 20);
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 2u);
  EXPECT_TRUE(ShowsText(165, RowTop(0), "B"));
  Click(320, 50);
  Click(320, 50);
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 1u);
}

// One call of StepSourceLine: the source, the line and code size before it, and the line and code
// size expected after it.
struct StepCase {
  const char* what;
  std::string source;
  uint32_t posBefore;
  CodeSize codeBefore;
  uint32_t posAfter;  // PosSCL after StepSourceLine, before the caller's increment
  CodeSize codeAfter;
};

TEST_F(ListingTest, DebugStepHandlesBitsAndJumps) {
  constexpr CodeSize kUnset = CodeSize::kUnset, k16 = CodeSize::k16, k32 = CodeSize::k32,
                     kBad = CodeSize::kInvalid;
  const StepCase cases[] = {
      {"BITS 20 is 32-bit", "[BITS 20]\r\n", 1, kUnset, 1, k32},
      {"BITS #16 is 16-bit", "[BITS #16]\r\n", 1, k32, 1, k16},
      {"BITS 16 as written is 16-bit", "[ BITS 16]\r\n", 1, k32, 1, k16},
      {"BITS 32 as written is 32-bit", "[BITS 32]\r\n", 1, kUnset, 1, k32},
      {"BITS 8", "[BITS 8]\r\n", 1, k32, 1, kBad},
      {"another directive", "[ORG 100]\r\n", 1, k32, 1, k32},
      {"plain line keeps the size", "MOV AX,5\r\n", 1, kBad, 1, kBad},
      {"first line sets 16-bit", "MOV AX,5\r\n", 1, kUnset, 1, k16},
      {"jump to a label", "jmp loop1\r\nNOP\r\nLoop1:\r\nNOP\r\n", 1, k16, 3, k16},
      {"jump to a PROC label", "NOP\r\nJMP MAIN\r\nMAIN PROC\r\n", 2, k16, 3, k16},
      {"jump to nowhere", "JMP NOWHERE\r\nNOP\r\n", 1, k16, 1, k16},
      {"JMPS is no jump", "JMPS LOOP1\r\nLOOP1:\r\n", 1, k16, 1, k16},
      {"comment only", "; JMP X\r\nX:\r\n", 1, kUnset, 1, kUnset},
      {"past the end", "JMP X\r\nX:\r\n", 9, kUnset, 9, kUnset},
      {"line zero", "JMP X\r\nX:\r\n", 0, kUnset, 0, kUnset},
      {"line without line end", "NOP\r\n[BITS 20]", 2, kUnset, 2, k32},
  };
  for (const StepCase& c : cases) {
    LoadSource(c.source);
    gWorkbench.PosSCL = c.posBefore;
    // Clears what the case before left behind; otherwise its code size or registers could carry
    // over.
    gSimRegisters = SimRegisters{};
    gSimRegisters.Code = c.codeBefore;
    // A marker value: interpreting a line may change the position and the code size but not the
    // registers.
    gSimRegisters.EAX = 99;
    // Called directly and not through a step, so the caller's increment is not part of the
    // expected position.
    StepSourceLine(gWorkbench, gSimRegisters);
    EXPECT_EQ(gWorkbench.PosSCL, c.posAfter) << c.what;
    EXPECT_EQ(gSimRegisters.Code, c.codeAfter) << c.what;
    EXPECT_EQ(gSimRegisters.EAX, 99u) << c.what;
  }
}

TEST_F(ListingTest, RunFollowsAJumpBackToTheLabel) {
  LoadSource("NOP\r\nAGAIN:\r\nNOP\r\nJMP AGAIN\r\n");
  EnterDebug();
  gWorkbench.PosSCL = 4;
  MoveTo(200, 480);
  Step();  // line 4: the jump sets 2, then the increment
  EXPECT_EQ(gWorkbench.PosSCL, 3u);
  Step();  // line 3
  Step();  // line 4 again
  EXPECT_EQ(gWorkbench.PosSCL, 3u);
}

TEST_F(ListingTest, FieldDumpShowsEveryFieldByName) {
  LoadSource("NOP\r\n");
  Click(130, 300);  // the bar
  MoveTo(780, 590);
  Step();
  ASSERT_EQ(gWorkbench.state, 1u);
  // The order matters: the k-th name is checked against the k-th 32-bit word of the workbench, so
  // a field added or moved there needs the same change here.
  const char* names[] = {"hWnd:", "wHDC:", "mDC:", "hBmp:", "PosX:", "PosY:", "Lbr:", "Tng:", "MouX:",
                         "MouY:", "MouButt:", "PosSFC:", "PosSCL:", "lpSourceCodeFileName:",
                         "lpSourceForCompilerFileName:", "LineCountsForFile:", "LineCountsForCompiler:",
                         "Ukuran:", "gMemHnd:", "lpASCIIResult:", "lpMemHexResult:", "lpMemForSource:",
                         "lpMemForCompiler:", "IndSource:", "lpIndComp:", "AddrFunct", "state:",
                         "state2:", "state3:"};
  uint32_t fields[29];
  // Copies the first 29 words of the struct as plain numbers, which relies on those fields being
  // 32 bits wide with no padding between them.
  std::memcpy(fields, &gWorkbench, sizeof fields);
  for (int k = 1; k <= 29; ++k) {
    EXPECT_TRUE(ShowsText(160, 15 * k, names[k - 1])) << k;
    EXPECT_TRUE(ShowsText(450, 15 * k, std::to_string(fields[k - 1]))) << k;
  }
  // Fixed values keep the check from resting on the copy alone: the seventh field holds 800, and
  // the 27th is the state, 1 in this view.
  EXPECT_TRUE(ShowsText(450, 15 * 7, "800"));
  EXPECT_TRUE(ShowsText(450, 15 * 27, "1"));
  // A thirtieth row would start at y 450, so nothing may be drawn from just below that.
  EXPECT_EQ(YellowIn(160, 15 * 30 + 3, 749, 509), 0);
}

}  // namespace
}  // namespace wb
