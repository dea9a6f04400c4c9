// The workbench spine: start-up, the state machine, the menu, the waiting
// figure, the editor lookup and the loading of both texts.
#include <sys/stat.h>

#include <cstddef>
#include <cstring>

#include "hostile_paths.h"
#include "shell/drawing.h"
#include "text/text.h"
#include "workbench_fixture.h"

namespace wb {
namespace {

// Pins the layout of both records, so a field added, dropped or resized breaks here before code
// that relies on the offsets does. For example, Code at 100 in a record of 104 leaves exactly four
// bytes after its start.
TEST(WorkbenchRecord, FieldsSitAtTheirOffsets) {
  EXPECT_EQ(sizeof(WorkbenchState), 116u);
  EXPECT_EQ(offsetof(WorkbenchState, MouButt), 40u);
  EXPECT_EQ(offsetof(WorkbenchState, Ukuran), 68u);
  EXPECT_EQ(offsetof(WorkbenchState, state3), 112u);
  EXPECT_EQ(sizeof(SimRegisters), 104u);
  EXPECT_EQ(offsetof(SimRegisters, ESI), 24u);
  EXPECT_EQ(offsetof(SimRegisters, Code), 100u);
}

TEST(PointInRectTest, EdgesAreExclusiveOnTheRightAndBottom) {
  struct Case { uint32_t px, py; int32_t inside; };
  // The right edge 110 and the bottom edge 35 lie outside, so the last point inside is (109, 34).
  // 0xFFFFFFFF is -1 held in an unsigned value, as a pointer left of the window would give, and
  // must not count as inside.
  const Case cases[] = {{10, 10, 1}, {109, 34, 1}, {110, 10, 0}, {10, 35, 0}, {9, 10, 0},
                        {10, 9, 0},  {0xFFFFFFFFu, 20, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PointInRect(10, 10, 110, 35, c.px, c.py), c.inside) << c.px << "," << c.py;
  }
}

TEST_F(WorkbenchTest, StartUpFillsTheRecordAndLoadsTheTable) {
  EXPECT_EQ(gWorkbench.hWnd, window_);
  EXPECT_NE(gWorkbench.wHDC, 0u);
  EXPECT_NE(gWorkbench.mDC, 0u);
  EXPECT_NE(gWorkbench.hBmp, 0u);
  EXPECT_EQ(gWorkbench.Lbr, 800u);
  EXPECT_EQ(gWorkbench.Tng, 600u);
  EXPECT_STREQ(static_cast<char*>(FieldToPointer(gWorkbench.lpSourceCodeFileName)),
               "Compiler\\TheFile.asm");
  EXPECT_STREQ(static_cast<char*>(FieldToPointer(gWorkbench.lpSourceForCompilerFileName)),
               "compiler\\OpCode.mvk");
  // The record holds addresses as field values, so the locked pointer is converted before it is
  // compared. The gaps between the offsets are the region sizes: 20,000 bytes for the table, 5,000
  // for its line index, then 2,000,000 each for the source, its index and the hex result, and
  // 1,900,000 for the ASCII result.
  const uint32_t arena = PointerToField(GlobalLock(gWorkbench.gMemHnd));
  EXPECT_EQ(gWorkbench.lpMemForCompiler, arena);
  EXPECT_EQ(gWorkbench.lpIndComp, arena + 20000);
  EXPECT_EQ(gWorkbench.lpMemForSource, arena + 25000);
  EXPECT_EQ(gWorkbench.IndSource, arena + 2025000);
  EXPECT_EQ(gWorkbench.lpMemHexResult, arena + 4025000);
  EXPECT_EQ(gWorkbench.lpASCIIResult, arena + 6025000);
  EXPECT_EQ(gWorkbench.AddrFunct, arena + 7925000);
  EXPECT_EQ(gWorkbench.Ukuran, TableText().size());
  EXPECT_EQ(gWorkbench.LineCountsForCompiler, 6u);  // four CRs plus 2
  EXPECT_EQ(gWorkbench.LineCountsForFile, 0u);      // no default source here
  EXPECT_EQ(gWorkbench.state, 0u);
}

TEST_F(WorkbenchTest, MenuHasRedOutlinesCaptionsAndTheBar) {
  Step();
  for (int k = 2; k <= 12; ++k) {
    // k is also the state the button sets when pressed. Buttons are 25 rows high and 30 apart: k =
    // 2 covers rows 10 to 34, k = 12 covers 310 to 334.
    const int y = 10 + 30 * (k - 2);
    EXPECT_EQ(Pixel(10, y), kRed) << k;
    EXPECT_EQ(Pixel(109, y + 24), kRed) << k;
    EXPECT_NE(Pixel(110, y + 12), kRed) << k;  // right edge exclusive
    EXPECT_NE(Pixel(50, y + 25), kRed) << k;   // bottom edge exclusive
  }
  EXPECT_TRUE(ShowsText(15, 10, "Load File"));
  EXPECT_TRUE(ShowsText(15, 40, "Compile"));
  EXPECT_TRUE(ShowsText(15, 70, "Debug"));
  EXPECT_TRUE(ShowsText(15, 100, "Exit"));
  EXPECT_TRUE(ShowsText(15, 130, "Command"));
  EXPECT_EQ(YellowIn(11, 161, 109, 334), 0);  // blank captions, button 12 has none
  EXPECT_EQ(Pixel(50, 340), kBlack);          // nothing below button 12
  EXPECT_EQ(Pixel(120, 10), kRed);            // the bar
  EXPECT_EQ(Pixel(144, 509), kRed);
  EXPECT_EQ(Pixel(150, 10), kRed);            // the work area
  EXPECT_EQ(Pixel(749, 509), kRed);
}

TEST_F(WorkbenchTest, HoverPaintsWhiteWithoutChangingState) {
  // Row 150 falls in the fifth button, rows 130 to 154. The probes at 152 and 122 stay clear of
  // the outlines, so they read the fill of this button and of the one above it.
  MoveTo(60, 150);  // "Command"
  Step();
  EXPECT_EQ(Pixel(100, 152), kWhite);
  EXPECT_EQ(Pixel(100, 122), kBlack);  // "Exit" is not hovered
  EXPECT_EQ(gWorkbench.state, 0u);
  MoveTo(130, 300);  // the bar
  Step();
  EXPECT_EQ(Pixel(130, 300), kWhite);
  EXPECT_EQ(gWorkbench.state, 0u);
}

TEST_F(WorkbenchTest, PressingAButtonSetsItsStateOnThatStep) {
  struct Case { int x, y; uint32_t state; };
  const Case cases[] = {{10, 10, 2},  {10, 40, 3},  {60, 64, 3},  {50, 70, 4}, {50, 130, 6},
                        {50, 160, 7}, {50, 280, 11}, {50, 310, 12}, {121, 11, 1}, {144, 509, 1}};
  for (const Case& c : cases) {
    // Without this reset a missed press could pass on the state left by the case before: (10, 40)
    // and (60, 64) both expect 3.
    gWorkbench.state = 6;
    Press(c.x, c.y);
    EXPECT_EQ(gWorkbench.state, c.state) << c.x << "," << c.y;
    Release();
  }
  // Each point is just past an edge: column 110 right of the buttons, row 35 in the gap before the
  // second one, row 336 under the last, which ends at 334, and column 145 right of the bar, which
  // ends at 144.
  const Case misses[] = {{110, 10, 6}, {10, 35, 6}, {50, 336, 6}, {145, 20, 6}};
  for (const Case& c : misses) {
    gWorkbench.state = 6;
    Press(c.x, c.y);
    EXPECT_EQ(gWorkbench.state, 6u) << c.x << "," << c.y;
    Release();
  }
}

TEST_F(WorkbenchTest, WaitingFigureIsDrawnInStateZeroOnly) {
  Step();
  EXPECT_EQ(Pixel(265, 95), kYellow);   // head
  EXPECT_EQ(Pixel(252, 125), kWhite);   // eye
  EXPECT_EQ(Pixel(267, 260), kYellow);  // body
  EXPECT_EQ(Pixel(330, 225), kYellow);  // upper arm
  EXPECT_EQ(Pixel(310, 260), kYellow);  // lower arm
  EXPECT_EQ(Pixel(220, 315), kYellow);  // feet
  // This point and the next lie just outside the arm and the head, so a figure drawn too large
  // fails as well as a missing one.
  EXPECT_EQ(Pixel(350, 225), kBlack);
  EXPECT_EQ(Pixel(265, 79), kBlack);
  Click(50, 170);  // the first button without a caption: an empty work area
  EXPECT_EQ(gWorkbench.state, 7u);
  Step();
  EXPECT_EQ(YellowIn(151, 11, 749, 509), 0);
}

TEST_F(WorkbenchTest, NotFoundTextOnlyAfterLoadFile) {
  // With no editor open, idle steps stay in state 0 and must not show the message; only the click
  // that sets state 2 leads to it.
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(gWorkbench.state, 0u);
  EXPECT_EQ(YellowIn(160, 30, 749, 48), 0);
  Click(50, 20);
  EXPECT_EQ(gWorkbench.state, 2u);
  Step();
  // The text runs on past the panel, where nothing clears it between steps;
  // the part inside the panel is drawn once.
  EXPECT_TRUE(ShowsText(160, 30, std::string(kEditorMissingText, 60)));
  // A missing editor is not a refused source: a refusal would leave 2 here.
  EXPECT_EQ(gWorkbench.state2, 0u);
}

TEST_F(WorkbenchTest, EditorFoundInStateZeroLoadsTheSource) {
  const std::string path = OpenInEditor("a.asm", "NOP\r\nNOP\r\n");
  Step();
  EXPECT_EQ(gWorkbench.state, 3u);
  EXPECT_STREQ(static_cast<char*>(FieldToPointer(gWorkbench.lpSourceCodeFileName)), path.c_str());
  EXPECT_EQ(gWorkbench.Ukuran, 10u);
  // The count is the number of line ends plus 2, so two lines give 4. No click was needed: state 0
  // looks for the editor by itself and moves on to 3 after a load.
  EXPECT_EQ(gWorkbench.LineCountsForFile, 4u);
}

TEST_F(WorkbenchTest, LoadFileWithoutTableFileTakesTheTitleOnly) {
  // The title is taken before the table is read, so the path is filled in although the load then
  // stops. The state stays at 2 instead of going on to 3, and the not-found message stays away
  // because the editor was found.
  std::filesystem::remove(folder_ / "compiler" / "OpCode.mvk");
  const std::string path = OpenInEditor("a.asm", "NOP\r\n");
  Click(50, 20);
  Step();
  EXPECT_EQ(gWorkbench.state, 2u);
  EXPECT_STREQ(static_cast<char*>(FieldToPointer(gWorkbench.lpSourceCodeFileName)), path.c_str());
  EXPECT_EQ(gWorkbench.LineCountsForFile, 0u);
  EXPECT_EQ(YellowIn(160, 30, 749, 48), 0);
}

TEST_F(WorkbenchTest, ReloadingAShorterSourceHidesTheLongerOne) {
  LoadSource("MOV AX,1\r\nMOV BX,2\r\nMOV CX,3\r\nMOV DX,4\r\n");
  EXPECT_EQ(gWorkbench.LineCountsForFile, 6u);
  // The NUL is added as a character because the expected text is nine long; inside a plain literal
  // it would end the string.
  EXPECT_TRUE(ShowsText(405, 105, std::string("MOV DX,4") + '\0'));
  OpenInEditor("prog.asm", "NOP\r\n");
  Click(50, 20);
  // Parks the pointer beyond the work area, whose last pixel is (749, 509), so that no control is
  // hovered or pressed during the step.
  MoveTo(780, 590);
  Step();
  EXPECT_EQ(gWorkbench.state, 3u);
  EXPECT_EQ(gWorkbench.Ukuran, 5u);
  EXPECT_EQ(gWorkbench.LineCountsForFile, 3u);
  char* text = static_cast<char*>(FieldToPointer(gWorkbench.lpMemForSource));
  // The terminator must follow the five new bytes directly, or the tail of the longer source would
  // still be read as text.
  EXPECT_EQ(text[5], '\0');
  EXPECT_EQ(YellowIn(401, 46, 549, 134), 0);  // rows 2 to 4 are empty now
}

TEST_F(WorkbenchTest, HeldLoadFileReloadsEveryStepAndEndsInStateThree) {
  OpenInEditor("a.asm", "NOP\r\n");
  Press(50, 20);
  for (int i = 0; i < 3; ++i) {
    // Clearing the count makes a reload visible: it can be 3 again only if this very step loaded
    // the file.
    gWorkbench.LineCountsForFile = 0;
    Step();
    EXPECT_EQ(gWorkbench.LineCountsForFile, 3u);  // reloaded on this step
    EXPECT_EQ(gWorkbench.state, 2u);              // and the held button again
  }
  Release();
  // A finished load moves to state 3, but the held button then sets 2 again in the same step. Once
  // it is up, the 3 remains.
  EXPECT_EQ(gWorkbench.state, 3u);
}

// Editor titles that name no source the workbench can take whole. Each drops
// the source loaded before it (nothing of it is shown, or compiled under the
// new name), says why, and Compile writes nothing. Each load runs under a
// deadline first, so a read that waits on a FIFO fails instead of hanging.
TEST_F(WorkbenchTest, TitlesNamingNoWholeRegularFileLoadNoSource) {
  // Both paths exist, so a title silently cut to 249 characters would load the wrong file rather
  // than fail to open.
  const CutPath longPath = MakeCutPath(folder_, 300, 249, "NOP\r\n");
  // Nothing ever opens the other end of this FIFO, so a plain blocking open for reading would wait
  // forever.
  ASSERT_EQ(mkfifo((folder_ / "pipe.asm").c_str(), 0600), 0);
  std::filesystem::create_directory(folder_ / "folder.asm");
  struct Case {
    const char* what;
    std::string title;
    const char* reason;
  };
  const Case cases[] = {
      {"a 300-character path", longPath.whole, "source path longer than 249 characters"},
      {"a missing file", (folder_ / "gone.asm").string(), "cannot read the source: No such file or directory"},
      {"a FIFO", (folder_ / "pipe.asm").string(), "the source is not a regular file"},
      {"a directory", (folder_ / "folder.asm").string(), "the source is a directory"},
      {"a device", "/dev/zero", "the source is not a regular file"},
  };
  for (const Case& c : cases) {
    // A good source goes in first, so that text, counts or a path left over from it can be told
    // from a proper refusal.
    LoadSource("MOV AX,1\r\nMOV BX,2\r\n");
    ShowInEditor(c.title);
    const auto load = [this] {
      Click(50, 20);  // "Load File"
      MoveTo(780, 590);
      Step();
    };
    // The trial run comes first because a load that blocks here would hang the whole test process.
    // When it does not return, the case is skipped in the parent too.
    if (!ReturnsInAChildWithin(load, 10)) {
      ADD_FAILURE() << c.what << ": the load did not return";
      continue;
    }
    // The child changed only its own copy of memory, so the load is run again here to give the
    // checks below something to see.
    load();
    EXPECT_EQ(gWorkbench.state, 3u) << c.what;
    // The path is the title whole, or nothing.
    const char* path = static_cast<const char*>(FieldToPointer(gWorkbench.lpSourceCodeFileName));
    // The comparison is strict because the buffer also needs room for the terminating NUL.
    EXPECT_EQ(path, c.title.size() < kSourcePathSize ? c.title : std::string()) << c.what;
    EXPECT_EQ(gWorkbench.LineCountsForFile, 0u) << c.what;
    EXPECT_EQ(gCompileReport.Refused, 1) << c.what;
    EXPECT_EQ(gWorkbench.state2, 2u) << c.what;
    EXPECT_EQ(YellowIn(400, 15, 550, 450), 0) << c.what;  // no line of either source
    char reason[128] = {};
    FormatFault(gCompileReport.Fault, reason, sizeof reason);
    EXPECT_STREQ(reason, c.reason) << c.what;
    EXPECT_TRUE(ShowsText(570, 80, "Error at Line 0")) << c.what;
    Click(650, 20);  // Compile
    EXPECT_EQ(gWorkbench.state2, 2u) << c.what;
  }
  // No output under any name: the title's, the cut title's or the earlier
  // source's.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    EXPECT_NE(entry.path().extension(), ".com") << entry.path();
  }
  // Output is named after the source and placed beside it, so for the device it would land outside
  // the folder searched above.
  EXPECT_FALSE(std::filesystem::exists("/dev/zero.com"));
  // A path of 249 characters fits: it loads whole.
  ShowInEditor(longPath.cut);
  Click(50, 20);
  EXPECT_STREQ(static_cast<const char*>(FieldToPointer(gWorkbench.lpSourceCodeFileName)), longPath.cut.c_str());
  EXPECT_EQ(gWorkbench.LineCountsForFile, 3u);
  // A successful load must also clear the refusal left by the last case.
  EXPECT_EQ(gCompileReport.Refused, 0);
}

struct BadText {
  const char* what;
  std::string bytes;
  // Line ends plus 2: a text without any gives 2, three CRs or three LFs give 5, and two CR LF
  // pairs give 4. A refused source gives 0.
  uint32_t lineCount;
  bool refused;  // more than the workbench can show: nothing of it is loaded
};

TEST_F(WorkbenchTest, BadSourcesLoadWithinTheirRegions) {
  // A text of 1,000,000 bytes still loads and one of 1,200,000 is refused. The binary text passes
  // its length of 9 because its first byte is NUL, which would otherwise end the string at once.
  const BadText cases[] = {
      {"one 1,000,000-byte line", std::string(1000000, 'A'), 2, false},
      {"longer than the read", std::string(1200000, 'B'), 0, true},
      {"CR-only line ends", std::string("NOP\rNOP\rNOP\r"), 5, false},
      {"LF-only line ends", std::string("NOP\nNOP\nNOP\n"), 5, false},
      {"binary", std::string("\x00\x01\xFF\r\n\x00\r\n\xFE", 9), 4, false},
      {"600,000 lines", [] { std::string s; for (int i = 0; i < 300000; ++i) s += "\r\n\r\n"; return s; }(),
       0, true},
  };
  for (const BadText& c : cases) {
    LoadSource(c.bytes);
    EXPECT_EQ(gWorkbench.LineCountsForFile, c.lineCount) << c.what;
    EXPECT_LE(gWorkbench.Ukuran, 1000000u) << c.what;
    EXPECT_EQ(gCompileReport.Refused, c.refused ? 1 : 0) << c.what;
    EXPECT_EQ(gWorkbench.state2, c.refused ? 2u : 0u) << c.what;
    // Adding 16 to this position wraps it to 0, so a bounds check made after an addition could be
    // fooled. Nothing is expected afterwards: getting through the clicks and the step without a
    // crash is the check.
    gWorkbench.PosSCL = 0xFFFFFFF0u;  // far past the end, and wrapping
    for (int i = 0; i < 20; ++i) Click(560, 20);
    Step();
  }
}

TEST_F(WorkbenchTest, OversizedTableIsCutToItsRegion) {
  WriteFile(folder_ / "compiler" / "OpCode.mvk", std::string(50000, 'X'));
  LoadSource("NOP\r\n");
  EXPECT_EQ(gWorkbench.LineCountsForCompiler, 2u);
  char* table = static_cast<char*>(FieldToPointer(gWorkbench.lpMemForCompiler));
  // Offset 19,999 is the last byte of the table's region, and the line index begins right after
  // it, so at most 19,999 characters are kept.
  EXPECT_EQ(table[19999], '\0');
  std::string lines;
  // These lines take 15,000 bytes and fit the table's region, so here the index is the limit:
  // 5,000 bytes hold 1,250 four-byte starts.
  for (int i = 0; i < 5000; ++i) lines += "A\r\n";
  WriteFile(folder_ / "compiler" / "OpCode.mvk", lines);
  Click(50, 20);
  Step();
  EXPECT_EQ(gWorkbench.LineCountsForCompiler, 1251u);  // 1,250 starts recorded
  // Only five recorded starts remain from here, so drawing a longer list must stop at the end of
  // the index.
  gWorkbench.PosSFC = 1245;
  Step();
}

// With the editor open, state 0 would normally load and move to 3. Without the folder it must stay
// at 0, however often it tries.
TEST_F(WorkbenchTest, MissingCompilerFolderLoadsNothing) {
  std::filesystem::remove_all(folder_ / "compiler");
  OpenInEditor("a.asm", "NOP\r\n");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(gWorkbench.state, 0u);
  EXPECT_EQ(gWorkbench.LineCountsForFile, 0u);
}

TEST_F(WorkbenchTest, ExitAndCloseBoxPostQuitWithCodeZero) {
  // Starts at -1 so that a 0 can only come from a quit message.
  int code = -1;
  Click(50, 110);  // "Exit"
  EXPECT_EQ(gWorkbench.state, 5u);
  Step();
  HeadlessPumpMessages(&code);
  EXPECT_EQ(code, 0);

  code = -1;
  // Leaves state 5, in which a step posts the quit message itself and would hide whether WM_CLOSE
  // does.
  gWorkbench.state = 6;
  HeadlessInjectMessage(window_, WM_CLOSE, 0, 0);
  HeadlessPumpMessages(&code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(IsWindow(window_));  // closing only ends the loop
}

TEST_F(WorkbenchTest, TimerTicksRunStepsAndPresent) {
  const int before = HeadlessPresentCount(window_);
  HeadlessAdvanceClock(10);
  HeadlessPumpMessages(nullptr);
  EXPECT_GT(HeadlessPresentCount(window_), before);
  int width = 0, height = 0;
  const uint32_t* shown = ContextPixels(gWorkbench.wHDC, &width, &height);
  ASSERT_NE(shown, nullptr);
  // Rows are stored one after another, so this is pixel (10, 10), the corner of the first button's
  // outline.
  EXPECT_EQ(shown[10 * width + 10], kRed);  // the frame reached the window
}

TEST_F(WorkbenchTest, DestroyFreesTheArenaAndLaterStepsDoNothing) {
  DestroyWindow(window_);
  EXPECT_EQ(gWorkbench.gMemHnd, 0u);
  EXPECT_EQ(gWorkbench.mDC, 0u);
  const WorkbenchState before = gWorkbench;
  Step(WM_LBUTTONDOWN, 1, 0);
  EXPECT_EQ(std::memcmp(&before, &gWorkbench, sizeof before), 0);
  // The window is already destroyed, so the fixture must not keep its handle.
  window_ = 0;
}

// Uses no fixture, so start-up does not run, and the record is zeroed because earlier tests in the
// process may have filled it. The mouse position packs y = 20 in the high word and x = 10 in the
// low word, a point on the first button.
TEST(WorkbenchBeforeStartUp, StepsChangeNothing) {
  gWorkbench = WorkbenchState{};
  WorkbenchStep(gWorkbench, WM_LBUTTONDOWN, 1, 0);
  WorkbenchStep(gWorkbench, WM_MOUSEMOVE, 0, (20 << 16) | 10);
  const WorkbenchState zero{};
  EXPECT_EQ(std::memcmp(&zero, &gWorkbench, sizeof zero), 0);
}

}  // namespace
}  // namespace wb
