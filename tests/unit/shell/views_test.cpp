// State 3: the opcode-table view, the source view with its Compile button,
// the red outline of the failing line and the error display.
#include <iterator>

#include "shell/views.h"
#include "text/text.h"
#include "workbench_fixture.h"

namespace wb {
namespace {

// SetUp, inherited from the fixture, has already built the window and the temporary folder when a
// test body starts. The tests then drive the state machine with synthetic clicks and ticks, or set
// gWorkbench fields by hand to reach a state directly, and read the back buffer. A further Step()
// after such a change draws it before the pixels are checked.
class ViewsTest : public WorkbenchTest {
 protected:
  // SetUp calls this through the virtual and writes the result to compiler/OpCode.mvk before the
  // window exists. The rows cover the parser's cases: two closed fields, a second field with no
  // closing bar, no bar, and a row far too wide for its cells.
  std::string TableText() override {
    std::string text = "MOV|88 /r|\r\nNOP|90\r\nNOP\r\nADD|00 /r|\r\n";
    text += std::string(20, 'L') + "|" + std::string(280, 'R') + "|\r\n";  // line 5: 302 characters
    return text;
  }
  // Rows are 30 pixels apart and a box's bottom edge lies 24 below its top, so row 0 covers 15 to
  // 39 and the last one, row 14, 435 to 459.
  static int RowTop(int r) { return 15 + 30 * r; }
};

TEST_F(ViewsTest, TableRowsShowTheirFieldsInTwoColumns) {
  LoadSource("NOP\r\n");
  EXPECT_EQ(gWorkbench.PosSFC, 1u);  // 0 is taken as 1 and stored back
  EXPECT_TRUE(ShowsText(165, RowTop(0) + 5, "MOV"));
  EXPECT_TRUE(ShowsText(275, RowTop(0) + 5, "88 /r"));
  EXPECT_TRUE(ShowsText(165, RowTop(1) + 5, "NOP"));
  EXPECT_EQ(YellowIn(271, RowTop(1) + 1, 369, RowTop(1) + 24), 0);  // 'NOP|90' has no second field
  EXPECT_EQ(YellowIn(161, RowTop(2) + 1, 369, RowTop(2) + 24), 0);  // 'NOP' alone shows nothing
  EXPECT_TRUE(ShowsText(165, RowTop(4) + 5, std::string(20, 'L')));
  EXPECT_GT(YellowIn(271, RowTop(4) + 1, 369, RowTop(4) + 24), 0);  // cut to its row, still shown
  for (int r = 0; r < 15; ++r) {
    EXPECT_EQ(Pixel(160, RowTop(r)), kWhite) << r;
    EXPECT_EQ(Pixel(270, RowTop(r)), kWhite) << r;
    EXPECT_EQ(Pixel(400, RowTop(r)), kGreen) << r;
  }
  EXPECT_NE(Pixel(160, RowTop(15)), kWhite);  // 15 rows only
  // The table has five lines, so row 6, at y = 195, and those below it have nothing to draw.
  EXPECT_EQ(YellowIn(161, RowTop(6), 369, 450), 0);  // past the table's end: empty cells
}

TEST_F(ViewsTest, ScrollButtonsMoveOneLinePerStepAndStopAtLineOne) {
  LoadSource("A\r\nB\r\nC\r\n");
  Click(380, 20);  // table down
  EXPECT_EQ(gWorkbench.PosSFC, 2u);
  Step();
  EXPECT_TRUE(ShowsText(165, RowTop(0) + 5, "NOP"));
  Click(380, 50);
  Click(380, 50);
  Step();
  EXPECT_EQ(gWorkbench.PosSFC, 1u);
  Press(560, 20);  // source down, held for three more steps
  for (int i = 0; i < 3; ++i) Step();
  Release();
  EXPECT_EQ(gWorkbench.PosSCL, 5u);
  // The source has three lines, so position 5 shows none of them: scrolling down does not stop at
  // the last line.
  EXPECT_EQ(YellowIn(401, RowTop(0) + 1, 549, 449), 0);  // scrolled past the end
  // Four clicks bring 5 back to 1; the other two test the stop at the top.
  for (int i = 0; i < 6; ++i) Click(560, 50);
  Step();
  EXPECT_EQ(gWorkbench.PosSCL, 1u);
  // The NUL is part of the expected text: the string's length goes to TextOutA, so whatever that
  // character draws must be on the screen too.
  EXPECT_TRUE(ShowsText(405, RowTop(0), std::string("A") + '\0'));
}

TEST_F(ViewsTest, SourceRowsShowTheLineAsTheCompilerSeesIt) {
  LoadSource("    MOV AX,1 ; load\r\n\tADD AX,BX\r\n; only a comment\r\n12345678901234567890\r\nLAST");
  // Leading blanks are dropped and the text ends at the semicolon, but the space before the
  // comment stays.
  EXPECT_TRUE(ShowsText(405, RowTop(0), "MOV AX,1 "));
  EXPECT_TRUE(ShowsText(405, RowTop(1), std::string("ADD AX,BX") + '\0'));
  EXPECT_EQ(YellowIn(401, RowTop(2) + 1, 549, RowTop(2) + 24), 0);
  EXPECT_TRUE(ShowsText(405, RowTop(3), "123456789012345"));
  // ShowsText looks only at pixels its own text touches, so the match on 15 characters alone would
  // not notice a sixteenth.
  EXPECT_FALSE(ShowsText(405, RowTop(3), "1234567890123456"));
  EXPECT_TRUE(ShowsText(405, RowTop(4), std::string("LAST") + '\0'));  // no line end: shown as compiled
}

TEST_F(ViewsTest, OverlongSourceLineIsCutToItsRow) {
  LoadSource(std::string(3000, 'Q') + "\r\nNOP\r\n");
  EXPECT_TRUE(ShowsText(405, RowTop(0), std::string(15, 'Q')));
  // The next line lands in row 1, so the 3000 characters still count as a single line.
  EXPECT_TRUE(ShowsText(405, RowTop(1), std::string("NOP") + '\0'));
}

TEST_F(ViewsTest, CompileButtonSetsTheRequestAndHidesAfterSuccess) {
  LoadSource("NOP\r\n");
  EXPECT_EQ(Pixel(590, 15), kWhite);
  EXPECT_TRUE(ShowsText(620, 16, "Compile"));
  // Set by hand to the value a successful compile leaves, so nothing is assembled here.
  gWorkbench.state2 = 3;  // compiled
  Step();
  EXPECT_NE(Pixel(590, 15), kWhite);
  EXPECT_EQ(YellowIn(591, 16, 720, 40), 0);
  Click(50, 20);  // "Load File" brings it back
  Step();
  EXPECT_EQ(gWorkbench.state2, 0u);
  EXPECT_EQ(Pixel(590, 15), kWhite);
}

TEST_F(ViewsTest, FailingLineIsOutlinedInRedAtItsRow) {
  std::string source;
  for (int i = 1; i <= 40; ++i) source += "NOP\r\n";
  LoadSource(source);
  gWorkbench.state2 = 2;
  gWorkbench.state3 = 20;
  gWorkbench.PosSCL = 10;
  Step();
  for (int r = 0; r < 15; ++r) {
    // The row is the failing line less the top line: 20 - 10 = 10.
    EXPECT_EQ(Pixel(400, RowTop(r)), r == 10 ? kRed : kGreen) << r;
    EXPECT_EQ(Pixel(549, RowTop(r) + 24), r == 10 ? kRed : kGreen) << r;
  }
  gWorkbench.PosSCL = 30;
  Step();
  EXPECT_EQ(Count(400, 15, 550, 450, kRed), 0);
}

TEST_F(ViewsTest, ErrorPanelNamesTheLineAndShowsItsText) {
  LoadSource("NOP\r\nNOP\r\n\tBAD  LINE ; why\r\n");
  gWorkbench.state2 = 2;
  gWorkbench.state3 = 3;
  gCompileReport.FaultCount = 3;
  Step();
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 3"));
  EXPECT_TRUE(ShowsText(570, 100, "(1 of 3)"));
  // Unlike the source view, the panel keeps the comment and the inner spaces; the tab appears as
  // one space.
  EXPECT_TRUE(ShowsText(570, 120, std::string(" BAD  LINE ; why") + '\0'));
  // Only state2 changes: the line number and fault count are still set, yet the panel must go.
  gWorkbench.state2 = 3;
  Step();
  EXPECT_EQ(YellowIn(570, 80, 749, 140), 0);
}

TEST_F(ViewsTest, ErrorOnTheLastLineWithoutLineEndAndOverlongLines) {
  LoadSource("NOP\r\n" + std::string(600, 'Z'));
  gWorkbench.state2 = 2;
  gWorkbench.state3 = 2;
  Step();
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 2"));
  EXPECT_GT(YellowIn(570, 120, 749, 140), 0);  // cut to 255 characters
}

TEST_F(ViewsTest, WriteFailureShowsLineZeroAndTheOutputName) {
  const std::string path = OpenInEditor("my.prog.asm", "NOP\r\n");
  Click(50, 20);
  MoveTo(780, 590);
  gWorkbench.state2 = 2;
  gWorkbench.state3 = 0;
  Step();
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 0"));
  EXPECT_EQ(YellowIn(570, 100, 749, 118), 0);  // no count: no line failed
  const std::string shown = path.substr(0, path.size() - 4) + ".com";
  EXPECT_TRUE(ShowsText(570, 120, shown.substr(0, 20)));
}

TEST_F(ViewsTest, EmptyTableAndATitleThatIsNoFileShowEmptyCells) {
  // Replacing the table after SetUp still works because "Load File" reads it.
  WriteFile(folder_ / "compiler" / "OpCode.mvk", "");
  const std::string missing = (folder_ / "no such file.asm").string();
  HeadlessAddExternalWindow(kEditorClass, missing.c_str());
  Click(50, 20);  // loads the empty table; the source does not exist
  MoveTo(780, 590);
  Step();
  EXPECT_EQ(gWorkbench.state, 3u);
  EXPECT_EQ(gWorkbench.LineCountsForCompiler, 2u);
  EXPECT_EQ(gWorkbench.LineCountsForFile, 0u);
  EXPECT_EQ(YellowIn(151, 11, 560, 509), 0);
  Click(650, 20);  // Compile with no source loaded: nothing to write
  Step();
  EXPECT_EQ(gWorkbench.state2, 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no such file.com"));
}

TEST_F(ViewsTest, CompileWritesTheComFileAndTheListingShowsIt) {
  LoadSource("mov ax,1234\r\nNOP ; one byte\r\n\r\nINT 21\r\n");
  Click(650, 20);
  EXPECT_EQ(gWorkbench.state2, 3u);
  std::ifstream in(folder_ / "prog.com", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Numbers are hexadecimal and words are stored low byte first: B8 34 12, then 90, then CD 21.
  // The comment and the empty line add nothing.
  EXPECT_EQ(bytes, std::string("\xB8\x34\x12\x90\xCD\x21", 6));
  Step();
  EXPECT_NE(Pixel(590, 15), kWhite);  // the Compile button is gone
  Click(50, 80);                      // "Debug"
  MoveTo(780, 590);
  Step();
  EXPECT_TRUE(ShowsText(165, RowTop(1), "NOP"));
  EXPECT_TRUE(ShowsText(375, RowTop(1), "1"));
  // The MOV takes three bytes, so NOP is at 3 and INT at 4; the empty line between them does not
  // advance the address.
  EXPECT_TRUE(ShowsText(435, RowTop(1), "00000003"));
  EXPECT_TRUE(ShowsText(550, RowTop(1), "90"));
  EXPECT_EQ(YellowIn(330, RowTop(2), 749, RowTop(2) + 25), 0);  // the empty line
  EXPECT_TRUE(ShowsText(435, RowTop(3), "00000004"));
  EXPECT_TRUE(ShowsText(550, RowTop(3), "CD"));
  EXPECT_TRUE(ShowsText(570, RowTop(3), "21"));
  Click(50, 50);  // back to the views: the visit to Debug brought the button back
  Step();
  EXPECT_EQ(Pixel(590, 15), kWhite);
}

TEST_F(ViewsTest, FailingSourceShowsTheErrorPanelAndTheRedLine) {
  LoadSource("NOP\r\nNOP\r\nMOV FOO,1\r\nNOP\r\n");
  Click(650, 20);
  EXPECT_EQ(gWorkbench.state2, 2u);
  EXPECT_EQ(gWorkbench.state3, 3u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "prog.com"));
  Step();
  EXPECT_EQ(Pixel(400, RowTop(2)), kRed);
  EXPECT_EQ(Pixel(400, RowTop(1)), kGreen);
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 3"));
  EXPECT_TRUE(ShowsText(570, 100, "(1 of 1)"));
  EXPECT_TRUE(ShowsText(570, 120, std::string("MOV FOO,1") + '\0'));
  EXPECT_EQ(Pixel(590, 15), kWhite);  // still offered
}

// Every failing line is found in one compile: the panel shows the first and
// counts them all.
TEST_F(ViewsTest, ThreeMistakesAreCountedAndTheFirstIsShown) {
  LoadSource("NOP\r\nMOV AX,BL\r\nNOP\r\nJMP NOWHERE\r\nFOO\r\n");
  Click(650, 20);
  EXPECT_EQ(gWorkbench.state2, 2u);
  EXPECT_EQ(gWorkbench.state3, 2u);
  EXPECT_EQ(gCompileReport.FaultCount, 3u);
  Step();
  EXPECT_EQ(Pixel(400, RowTop(1)), kRed);
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 2"));
  EXPECT_TRUE(ShowsText(570, 100, "(1 of 3)"));
  // The reason wraps between words onto rows 20 pixels apart.
  EXPECT_TRUE(ShowsText(570, 150, "mismatch in"));
  EXPECT_TRUE(ShowsText(570, 170, "operand sizes"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "prog.com"));
}

// A source larger than the arena shows is refused whole, never cut, and says
// why; Compile then fails the same way and writes nothing.
TEST_F(ViewsTest, ASourceTooLargeForTheWorkbenchIsRefusedWithItsReason) {
  // An earlier output file, which the refused compile must leave untouched.
  WriteFile(folder_ / "prog.com", "OLD");
  LoadSource(std::string(1200000, ';'));
  // Loading alone already reports the failure, before Compile is clicked.
  EXPECT_EQ(gWorkbench.state2, 2u);
  EXPECT_EQ(gWorkbench.state3, 0u);
  EXPECT_EQ(gWorkbench.LineCountsForFile, 0u);
  Step();
  EXPECT_TRUE(ShowsText(570, 80, "Error at Line 0"));
  EXPECT_TRUE(ShowsText(570, 150, "source too large"));
  EXPECT_EQ(YellowIn(400, 15, 550, 450), 0);  // nothing of it is shown
  Click(650, 20);
  EXPECT_EQ(gWorkbench.state2, 2u);
  char reason[128] = {};
  FormatFault(gCompileReport.Fault, reason, sizeof reason);
  EXPECT_STREQ(reason, "source too large for the workbench: 1,200,000 bytes, room for 1,000,000");
  std::ifstream old(folder_ / "prog.com", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "OLD");
}

TEST_F(ViewsTest, TheSampleSourceAssemblesCleanly) {
  std::ifstream sample(std::string(MORVEK_SOURCE_DIR) + "/data/compiler/TheFile.asm", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  // Loads a copy from the temporary folder, so prog.com is written there and not beside the
  // sample.
  LoadSource(text);
  Click(650, 20);
  EXPECT_EQ(gWorkbench.state2, 3u) << "failed at line " << gWorkbench.state3;
  const LineOutput* outputs = static_cast<const LineOutput*>(FieldToPointer(gWorkbench.lpASCIIResult));
  uint64_t total = 0;
  for (uint32_t i = 0; i < gWorkbench.LineCountsForFile; ++i) total += outputs[i].count;
  EXPECT_GT(total, 64u);
  // The file holds exactly the bytes counted for the lines, with no header or padding.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "prog.com"), total);
}

}  // namespace
}  // namespace wb
