// CompileSource, the workbench's adapter around the assembler, on a headless
// record and a full arena, with real files in a temp folder. Lines whose bytes the line encoder makes itself (data,
// directives) carry the checks, so they hold whatever the instruction
// encoders do.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/workbench_state.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "shell/compile_driver.h"
#include "file_bytes.h"
#include "temp_dir.h"
#include "text/text.h"

namespace {

bool Exists(const std::string& name) { return std::ifstream(name).good(); }

// A headless workbench record with its own arena and path buffer.
struct Compiler {
  HGLOBAL arenaBlock = 0;
  HGLOBAL pathBlock = 0;
  WorkbenchState rec{};
  CompileReport report{};

  Compiler() {
    PlatformUseHeadless();
    arenaBlock = GlobalAlloc(GPTR, kArenaSize);
    pathBlock = GlobalAlloc(GPTR, kSourcePathSize);
    rec.gMemHnd = arenaBlock;
    rec.lpSourceCodeFileName = PointerToField(GlobalLock(pathBlock));
    UseArenaRegions(rec, PointerToField(GlobalLock(arenaBlock)));
  }
  ~Compiler() {
    GlobalFree(arenaBlock);
    GlobalFree(pathBlock);
  }
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;

  // Writes the source file, loads it as the workbench does and compiles it.
  void Compile(const std::string& path, const std::string& text) {
    WriteAll(path, text);
    CompileFile(path);
  }
  void CompileFile(const std::string& path) {
    char* name = static_cast<char*>(FieldToPointer(rec.lpSourceCodeFileName));
    std::memset(name, 0, kSourcePathSize);
    std::strncpy(name, path.c_str(), kSourcePathSize - 1);
    uint32_t got = 0;
    ReadFileBytes(FieldToPointer(rec.lpMemForSource), name, &got, kSourceReadMax);
    TakeSourceText(rec, got);
    rec.state2 = 1;
    CompileSource(rec, report);
  }
  LineOutput Output(uint32_t line) const {
    return static_cast<const LineOutput*>(FieldToPointer(rec.lpASCIIResult))[line - 1];
  }
};

TEST(CompileDriver, EmptySourceWritesAnEmptyFile) {
  TempDir dir;
  Compiler c;
  WriteAll(dir / "prog.com", "old bytes");
  c.Compile(dir / "prog.asm", "");
  EXPECT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(c.rec.LineCountsForFile, 2u);
  EXPECT_EQ(c.Output(1).count, 0u);
  EXPECT_EQ(c.Output(2).count, 0u);
  ASSERT_TRUE(Exists(dir / "prog.com"));
  EXPECT_EQ(ReadAll(dir / "prog.com"), "");
}

TEST(CompileDriver, BytesRecordsAndLowerCase) {
  TempDir dir;
  Compiler c;
  c.Compile(dir / "prog.asm",
            "; a comment\r\n"
            "\tdb \"abc\",0 ; lower case, quoted text too\r\n"
            "   \r\n"
            "dw 1234\r\n"
            "\r\n"
            "  dd #10\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "prog.com"), std::string("ABC\0\x34\x12\x0A\0\0\0", 10));
  // count and offset per line; empty and comment lines sit at the next byte.
  const uint32_t want[][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 4}, {0, 6}, {4, 6}, {0, 10}};
  ASSERT_EQ(c.rec.LineCountsForFile, 8u);
  for (uint32_t n = 1; n <= 7; ++n) {
    EXPECT_EQ(c.Output(n).count, want[n - 1][0]) << "line " << n;
    EXPECT_EQ(c.Output(n).address, want[n - 1][1]) << "line " << n;
  }
}

TEST(CompileDriver, OriginDuringThePassesAndOffsetsAfterwards) {
  TempDir dir;
  Compiler c;
  const std::string body = "[ORG 100]\r\nDB 1,2\r\nDB 3\r\n";
  // A failing compilation keeps the run-time addresses of its pass.
  c.Compile(dir / "fail.asm", body + "NOP\r\n[BITS 8]\r\n");
  ASSERT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 5u);
  EXPECT_EQ(c.Output(2).address, 0x100u);
  EXPECT_EQ(c.Output(3).address, 0x102u);
  EXPECT_EQ(c.Output(4).address, 0x103u);
  // A successful one leaves offsets in the file, the first line's included.
  c.Compile(dir / "good.asm", body + "DB 4\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "good.com"), "\x01\x02\x03\x04");
  const uint32_t offsets[] = {0, 0, 2, 3, 4};
  for (uint32_t n = 1; n <= 5; ++n) EXPECT_EQ(c.Output(n).address, offsets[n - 1]) << "line " << n;
  // Two origins: each record still holds its line's offset in the file.
  c.Compile(dir / "two.asm", "DB 1\r\n[ORG 100]\r\nDB 2,3\r\n[ORG 7000]\r\nDB 4\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  const uint32_t two[] = {0, 1, 1, 3, 3, 4};
  for (uint32_t n = 1; n <= 6; ++n) EXPECT_EQ(c.Output(n).address, two[n - 1]) << "line " << n;
}

TEST(CompileDriver, FailureLeavesTheOlderFileUntouched) {
  TempDir dir;
  Compiler c;
  WriteAll(dir / "prog.com", "OLD");
  std::string text;
  for (int n = 1; n <= 10; ++n) {
    text += n == 7 ? "DB \"" + std::string(201, 'X') + "\"\r\n" : "DB " + std::to_string(n) + "\r\n";
  }
  c.Compile(dir / "prog.asm", text);
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 7u);
  EXPECT_EQ(ReadAll(dir / "prog.com"), "OLD");
}

TEST(CompileDriver, LastLineWithoutLineEnd) {
  TempDir dir;
  Compiler c;
  c.Compile(dir / "a.asm", "DB 1\r\nDB 2");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "a.com"), "\x01\x02");
  // A source of one line without a line end is assembled like any other.
  c.Compile(dir / "b.asm", "DB 5");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "b.com"), "\x05");
}

TEST(CompileDriver, OddLinesAssembleToTheirDefinedBytes) {
  TempDir dir;
  Compiler c;
  // "[" alone is a directive that does nothing; a CR alone ends a line as CR
  // LF and LF do.
  c.Compile(dir / "odd.asm", "DB 1\r\n[\r\n[MODE\r\nDB 2\rDB 9\nDB 3\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "odd.com"), "\x01\x02\x09\x03");
  EXPECT_EQ(c.rec.LineCountsForFile, 8u);
  // A NUL inside a line fails it, with its reason: nothing after it vanishes.
  const char nul[] = "DB 1\r\nDB 1\0,2,3\r\nDB 4\r\n";
  c.Compile(dir / "nul.asm", std::string(nul, sizeof(nul) - 1));
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 2u);
  EXPECT_EQ(c.report.Fault.Code, kFaultNulInLine);
  EXPECT_FALSE(Exists(dir / "nul.com"));
}

TEST(CompileDriver, LinesOfOnlyAnAtSignOrAQuoteAreNoInstruction) {
  for (const char* line : {"@", "@X", "\"", "'"}) {
    TempDir dir;
    Compiler c;
    c.Compile(dir / "p.asm", std::string("DB 1\r\n") + line + "\r\n");
    EXPECT_EQ(c.rec.state2, 2u) << line;
    EXPECT_EQ(c.rec.state3, 2u) << line;
  }
}

TEST(CompileDriver, InvalidCodeSizeFailsItsOwnLine) {
  TempDir dir;
  Compiler c;
  c.Compile(dir / "p.asm", "START:\r\nDB 1\r\n[BITS 8]\r\nCPUID\r\nMOV AX,1\r\n");
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 3u);
  EXPECT_EQ(c.Output(2).count, 1u);
}

TEST(CompileDriver, DotInAFolderNameStaysInTheFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.path / "my.dir");
  WriteAll(dir / "my.com", "unrelated");
  Compiler c;
  c.Compile(dir / "my.dir/prog.asm", "DB 1\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "my.dir/prog.com"), "\x01");
  EXPECT_EQ(ReadAll(dir / "my.com"), "unrelated");
}

TEST(CompileDriver, UnwritableOutputIsAFailure) {
  TempDir dir;
  // A folder in the output's place can be neither deleted nor written.
  std::filesystem::create_directory(dir.path / "prog.com");
  Compiler c;
  c.Compile(dir / "prog.asm", "DB 1\r\n");
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 0u);
}

TEST(CompileDriver, LineLengthLimit) {
  TempDir dir;
  Compiler c;
  const std::string fits = "DB 1" + std::string(65531, ' ');  // 65,535 characters
  c.Compile(dir / "a.asm", "DB 0\r\n" + fits + "\r\nDB 2\r\n");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "a.com"), std::string("\0\x01\x02", 3));
  c.Compile(dir / "b.asm", "DB 0\r\n" + fits + " \r\nDB 2\r\n");
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 2u);
  EXPECT_EQ(c.report.Fault.Code, kFaultLineTooLong);
  // A line of 1,000,000 bytes without any line end.
  c.Compile(dir / "c.asm", std::string(1000000, 'D'));
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 1u);
}

TEST(CompileDriver, LineCountLimit) {
  TempDir dir;
  Compiler c;
  // CountLines gives CR bytes + 2 lines: 237,498 line ends make 237,500 lines.
  std::string text;
  for (int i = 0; i < 237498; ++i) text += "\r\n";
  c.Compile(dir / "a.asm", text + "DB 9");
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "a.com"), "\x09");
  c.Compile(dir / "b.asm", text + "\r\nDB 9");
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 237501u);
  char reason[128] = {};
  FormatFault(c.report.Fault, reason, sizeof reason);
  EXPECT_STREQ(reason, "source too large for the workbench: 237,501 lines, room for 237,500");
  // 500,000 empty lines.
  std::string many;
  for (int i = 0; i < 500000; ++i) many += "\r\n";
  c.Compile(dir / "c.asm", many);
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 237501u);
}

TEST(CompileDriver, OutputSizeLimit) {
  Compiler c;
  // 2,040 bytes per line; the source is placed in the arena directly, as the
  // 1,000,000 bytes a file read gives cannot make 2,000,000 bytes of output.
  std::string line = "DD";
  while (line.size() + 2 <= 1023) line += " 0";
  line += "\r\n";
  std::string text;
  for (int n = 0; n < 985; ++n) text += line;
  ASSERT_LT(text.size(), kSourceTextSize);
  char* source = static_cast<char*>(FieldToPointer(c.rec.lpMemForSource));
  std::memcpy(source, text.data(), text.size());
  source[text.size()] = '\0';
  c.rec.Ukuran = static_cast<uint32_t>(text.size());
  c.rec.LineCountsForFile = static_cast<uint32_t>(CountLines(source, static_cast<int32_t>(text.size())));
  BuildLineTable(source, static_cast<uint32_t*>(FieldToPointer(c.rec.IndSource)),
                 static_cast<int32_t>(text.size()), static_cast<int32_t>(kSourceLineStarts));
  c.rec.state2 = 1;
  CompileSource(c.rec, c.report);
  // 980 lines make 1,999,200 bytes; line 981 would pass 2,000,000. The
  // assembler itself has room for them all; the workbench's arena has not.
  EXPECT_EQ(c.rec.state2, 2u);
  EXPECT_EQ(c.rec.state3, 981u);
  EXPECT_EQ(c.Output(980).count, 2040u);
  char reason[128] = {};
  FormatFault(c.report.Fault, reason, sizeof reason);
  EXPECT_STREQ(reason, "output too large for the workbench: 2,009,400 bytes, room for 2,000,000");
}

// The assembler's labels grow as needed: more than the arena's label table
// holds assemble, and the table keeps the lines it has room for.
TEST(CompileDriver, MoreLabelsThanTheArenasLabelTableHold) {
  TempDir dir;
  Compiler c;
  std::string text = "DB 1\r\n";
  // Piece by piece: GCC 12 at -O3 takes "L" + a temporary string for an
  // overlapping copy (a false -Wrestrict).
  for (uint32_t i = 0; i <= kLabelTableEntries; ++i) {
    text += 'L';
    text += std::to_string(i);
    text += ":\r\n";
  }
  c.Compile(dir / "a.asm", text);
  ASSERT_EQ(c.rec.state2, 3u);
  EXPECT_EQ(ReadAll(dir / "a.com"), "\x01");
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(c.rec.AddrFunct));
  EXPECT_EQ(table[0], 2u);
  EXPECT_EQ(table[kLabelTableEntries - 2], kLabelTableEntries);
  EXPECT_EQ(table[kLabelTableEntries - 1], 0u);
}

}  // namespace

// The editor's file includes another and calls a macro: the line that brought
// lines in holds their bytes, the lines after it keep their own; a fault in
// the included file fails the INCLUDE line, and the panel names the file.
TEST(CompileDriver, IncludedAndExpandedLinesBelongToTheLineThatBroughtThemIn) {
  TempDir dir;
  Compiler c;
  WriteAll(dir / "TWO.INC", "DB 1\nDB 2,3\n");
  c.Compile(dir / "prog.asm", "DB 9\nINCLUDE TWO.INC\nPAIR MACRO\nDB 4\nDB 5\nENDM\nPAIR\nDB 6\n");
  ASSERT_EQ(c.rec.state2, 3u);
  const uint32_t counts[] = {1, 3, 0, 0, 0, 0, 2, 1};
  const uint32_t offsets[] = {0, 1, 4, 4, 4, 4, 4, 6};
  for (uint32_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(c.Output(n).count, counts[n - 1]) << "line " << n;
    EXPECT_EQ(c.Output(n).address, offsets[n - 1]) << "line " << n;
  }
  EXPECT_EQ(ReadAll(dir / "prog.com"), std::string("\x09\x01\x02\x03\x04\x05\x06", 7));
  EXPECT_STREQ(c.report.FaultPlace, "");
  // The debug view lists each brought line under its editor line, with its
  // own text and bytes; the empty line after the included file's last line
  // end is no row.
  const BroughtLine brought[] = {{2, "DB 1", 1, 1}, {2, "DB 2,3", 2, 2}, {7, "DB 4", 4, 1}, {7, "DB 5", 5, 1}};
  ASSERT_EQ(c.report.Brought.size(), std::size(brought));
  for (size_t k = 0; k < std::size(brought); ++k) {
    EXPECT_EQ(c.report.Brought[k].EditorLine, brought[k].EditorLine) << k;
    EXPECT_EQ(c.report.Brought[k].Text, brought[k].Text) << k;
    EXPECT_EQ(c.report.Brought[k].Offset, brought[k].Offset) << k;
    EXPECT_EQ(c.report.Brought[k].Count, brought[k].Count) << k;
  }

  WriteAll(dir / "BAD.INC", "NOP\nMOV AX,BL\n");
  c.Compile(dir / "prog.asm", "NOP\nNOP\nINCLUDE \"BAD.INC\"\n");
  EXPECT_EQ(c.rec.state2, kCompileFailed);
  EXPECT_EQ(c.rec.state3, 3u);
  EXPECT_EQ(c.report.Fault.Code, kFaultSizeMismatch);
  EXPECT_STREQ(c.report.FaultPlace, "BAD.INC:2");
}
