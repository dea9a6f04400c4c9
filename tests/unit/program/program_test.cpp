// The program layer: a program made from the assembler's result, the
// formats it is written in (the MZ header field by field), the output name
// beside the source, and the one source map every debugger reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debugger/program_run.h"
#include "debugger/source_map.h"
#include "file_bytes.h"
#include "platform/files.h"
#include "program/formats.h"
#include "program/program.h"
#include "temp_dir.h"

namespace {

uint32_t WordAt(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// A program of two segments as a segmented assembly leaves it. The code
// starts at 3 (the HLTs before it stop a start at 0), loads the data
// segment's frame (a relocated word at 4), prints "hi" from there and calls
// far through a pointer in the data (its segment word at 22h relocated) a
// routine that exits with 42; the stack is the data segment's uninitialised
// tail.
AssemblyResult TwoSegments() {
  AssemblyResult result{};
  result.Image = {0xF4, 0xF4, 0xF4,        // HLT HLT HLT
                  0xB8, 0x02, 0x00,        // MOV AX,DATA (its frame: 2 paragraphs in)
                  0x8E, 0xD8,              // MOV DS,AX
                  0xBA, 0x04, 0x00,        // MOV DX,4
                  0xB4, 0x09, 0xCD, 0x21,  // MOV AH,9 / INT 21
                  0xFF, 0x1E, 0x00, 0x00,  // CALL FAR [0]
                  0xF4,                    // HLT
                  0xB8, 0x2A, 0x4C,        // 14: MOV AX,4C2A
                  0xCD, 0x21};             // INT 21
  result.Image.resize(0x20, 0x90);
  result.Image.insert(result.Image.end(), {0x14, 0x00, 0x00, 0x00, 'h', 'i', '$'});
  result.Origin = 0;
  result.Code = CodeSize::k16;
  result.Segments = {{"CODE", 0x00, 0x19, 0x19}, {"DATA", 0x20, 0x07, 0x100}};
  result.Relocations = {0x04, 0x22};
  result.Entry = SegmentAddress{0, 3};
  result.Stack = SegmentAddress{1, 0x100};
  return result;
}

TEST(Program, MadeFromTheResultOfASegmentedAssembly) {
  const SourceSet set;
  const Program program = MakeProgram(set, TwoSegments());
  EXPECT_EQ(program.Format, ProgramFormat::kMz);
  ASSERT_EQ(program.Segments.size(), 2u);
  EXPECT_EQ(program.Segments[1].Offset, 0x20u);
  EXPECT_EQ(program.Extent, 0x120u);
  EXPECT_EQ(program.Entry.Segment, 0u);
  EXPECT_EQ(program.Entry.Offset, 3u);
  EXPECT_EQ(program.Stack.Segment, 2u);  // the data segment's frame
  EXPECT_EQ(program.Stack.Offset, 0x100u);
  EXPECT_EQ(program.Relocations, (std::vector<uint32_t>{0x04, 0x22}));
}

TEST(Program, AFlatAssemblyIsAComProgramThatStartsAtItsOrigin) {
  const std::string text = "[ORG 100]\nMOV AX,1\nRET\n";
  SourceSet set;
  set.Files.push_back(MakeSourceText("prog.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssemblyResult result;
  Assemble(set, AssembleOptions{}, result);
  ASSERT_TRUE(result.Faults.empty());
  const Program program = MakeProgram(set, std::move(result));
  EXPECT_EQ(program.Format, ProgramFormat::kCom);
  EXPECT_EQ(program.Image, (std::vector<uint8_t>{0xB8, 0x01, 0x00, 0xC3}));
  EXPECT_EQ(program.Entry.Offset, 0x100u);
  EXPECT_TRUE(program.Relocations.empty());
  ASSERT_EQ(program.Spans.size(), 4u);
  EXPECT_EQ(SpanText(program, program.Spans[1]), "MOV AX,1");
  EXPECT_EQ(program.Spans[2].Offset, 3u);
}

TEST(ProgramFormats, TheMzHeaderAsLinkersWriteIt) {
  TempDir dir;
  const SourceSet set;
  const Program program = MakeProgram(set, TwoSegments());
  ASSERT_EQ(WriteProgramFile(program, (dir / "prog.exe").c_str()), 0);
  const std::string file = ReadAll(dir / "prog.exe");
  // 1Ch bytes of fields, two relocations, padded to 30h; then 27h of image.
  ASSERT_EQ(file.size(), 0x57u);
  EXPECT_EQ(file.substr(0, 2), "MZ");
  const struct {
    size_t at;
    uint32_t value;
    const char* field;
  } fields[] = {
      {0x02, 0x57, "bytes in the last page"}, {0x04, 1, "pages"},
      {0x06, 2, "relocations"},               {0x08, 3, "header paragraphs"},
      {0x0A, 0x10, "minimum allocation"},     {0x0C, 0xFFFF, "maximum allocation"},
      {0x0E, 2, "SS"},                        {0x10, 0x100, "SP"},
      {0x12, 0, "checksum"},                  {0x14, 3, "IP"},
      {0x16, 0, "CS"},                        {0x18, 0x1C, "relocation table"},
      {0x1A, 0, "overlay"},                   {0x1C, 0x04, "first relocation's offset"},
      {0x1E, 0, "its segment"},               {0x20, 0x02, "second relocation's offset in its segment"},
      {0x22, 2, "its segment, the data's"},
  };
  for (const auto& f : fields) EXPECT_EQ(WordAt(file, f.at), f.value) << f.field;
  EXPECT_EQ(file.substr(0x24, 0x0C), std::string(0x0C, '\0'));
  EXPECT_EQ(file.substr(0x30), std::string(program.Image.begin(), program.Image.end()));
}

// The program written as MZ runs as DOS loads it: from CS:IP with its
// relocated words, its stack where SS:SP says; and the source map's offsets
// are the load module's.
TEST(ProgramFormats, AnMzProgramRunsFromItsFile) {
  const SourceSet set;
  const Program program = MakeProgram(set, TwoSegments());
  const std::unique_ptr<Machine> machine(new Machine{});
  MachineProgram run{};
  run.StepLimit = 1000;
  LoadProgram(*machine, program, run);
  ASSERT_EQ(machine->Kind, ProgramKind::kExe);
  const MachineRegisters start = ReadMachineRegisters(*machine);
  EXPECT_EQ(start.EIP, 3u);
  EXPECT_EQ(start.SS, start.CS + 2);
  EXPECT_EQ(start.ESP & 0xFFFF, 0x100u);
  EXPECT_EQ(NextInstructionOffset(*machine), 3);
  while (RunMachine(*machine, ~uint64_t{0}, 0, 0) != kRunStopped) {
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(machine->Output.Bytes), machine->Output.Count), "hi");
  EXPECT_EQ(machine->Stop.Kind, StopKind::kExit);
  EXPECT_EQ(machine->Stop.Value, 42u);
  FreeMachine(*machine);
}

// A file that ends on a page's end has 0 bytes in its last page; a
// program that needs no room past its image asks for none.
TEST(ProgramFormats, TheMzPagesOfAFileThatFillsItsLastPage) {
  TempDir dir;
  Program program;
  program.Format = ProgramFormat::kMz;
  program.Image.assign(512 * 2 - 0x20, 0xC3);
  program.Extent = static_cast<uint32_t>(program.Image.size());
  ASSERT_EQ(WriteProgramFile(program, (dir / "full.exe").c_str()), 0);
  const std::string file = ReadAll(dir / "full.exe");
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(WordAt(file, 0x02), 0u);
  EXPECT_EQ(WordAt(file, 0x04), 2u);
  EXPECT_EQ(WordAt(file, 0x08), 2u);
  EXPECT_EQ(WordAt(file, 0x0A), 0u);
}

// What an MZ header cannot say fails with its reason and writes nothing:
// an older file keeps its bytes.
TEST(ProgramFormats, WhatAnMzHeaderCannotHoldFails) {
  TempDir dir;
  const std::string name = dir / "prog.exe";
  WriteAll(name, "old");
  const SourceSet set;
  const struct {
    const char* what;
    void (*change)(Program&);
    int32_t fault;
  } cases[] = {
      {"a relocated word past the image", [](Program& p) { p.Relocations.push_back(0x26); }, kProgramRelocationOutside},
      {"65536 relocations", [](Program& p) { p.Relocations.assign(0x10000, 1); }, kProgramTooManyRelocations},
      {"more paragraphs than a header counts", [](Program& p) { p.Extent = 0x100000 + 0x20; }, kProgramTooLarge},
      {"more pages than a header counts", [](Program& p) { p.Image.resize(0x2000000); }, kProgramTooLarge},
      {"an entry past 64 KiB", [](Program& p) { p.Entry.Offset = 0x10000; }, kProgramFarOutside},
      {"a stack past 64 KiB", [](Program& p) { p.Stack.Offset = 0x10000; }, kProgramFarOutside},
  };
  for (const auto& c : cases) {
    Program program = MakeProgram(set, TwoSegments());
    c.change(program);
    EXPECT_EQ(WriteProgramFile(program, name.c_str()), c.fault) << c.what;
    EXPECT_STRNE(ProgramFileFaultText(c.fault), FileFaultText(c.fault)) << c.what;
    EXPECT_EQ(ReadAll(name), "old") << c.what;
  }
}

TEST(ProgramFormats, OutputNames) {
  struct Case {
    const char* path;
    ProgramFormat format;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\work\\prog.asm", ProgramFormat::kCom, "C:\\work\\prog.com"},
      {"C:\\my.dir\\prog.asm", ProgramFormat::kCom, "C:\\my.dir\\prog.com"},
      {"C:\\my.dir\\prog", ProgramFormat::kCom, "C:\\my.dir\\prog.com"},
      {"/tmp/a.b/c.tar.asm", ProgramFormat::kCom, "/tmp/a.b/c.tar.com"},
      {"prog", ProgramFormat::kCom, "prog.com"},
      {"prog.", ProgramFormat::kCom, "prog.com"},
      {"dir/.asm", ProgramFormat::kCom, "dir/.com"},
      {"", ProgramFormat::kCom, ".com"},
      {"dir/prog.asm", ProgramFormat::kMz, "dir/prog.exe"},
      {"boot.asm", ProgramFormat::kBoot, "boot.bin"},
  };
  for (const Case& c : cases) {
    char out[300] = {};
    EXPECT_EQ(FormOutputName(c.path, c.format, out, sizeof(out)), static_cast<int32_t>(std::strlen(c.name)))
        << c.path;
    EXPECT_STREQ(out, c.name);
  }
  char small[8] = {};
  EXPECT_EQ(FormOutputName("prog.asm", ProgramFormat::kCom, small, 8), -1);
  EXPECT_EQ(FormOutputName("pro.asm", ProgramFormat::kCom, small, 8), 7);
  // At most 249 characters of the path are read.
  const std::string longPath(400, 'a');
  char out[300] = {};
  EXPECT_EQ(FormOutputName(longPath.c_str(), ProgramFormat::kCom, out, sizeof(out)), 249 + 4);
}

// Included and expanded lines are lines after the source's own, named by
// their places, each standing for the source line that brought it in; a
// source line's bytes taken whole hold what it brought in.
TEST(ProgramSourceMap, IncludedAndExpandedLinesByTheirPlaces) {
  TempDir dir;
  WriteAll(dir / "ONE.INC", "NOP\n  CLC  \n");
  const std::string text = "[ORG 100]\nTWICE MACRO\n INC AX\nENDM\nTWICE\nINCLUDE ONE.INC\nSTART: INT 20\n";
  SourceSet set;
  set.Files.push_back(MakeSourceText(dir / "prog.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssemblyResult result;
  Assemble(set, AssembleOptions{}, result);
  ASSERT_TRUE(result.Faults.empty());
  const Program program = MakeProgram(set, std::move(result));
  const SourceMap map = SourceMapOf(program);
  const std::string inc = dir / "ONE.INC";
  ASSERT_EQ(map.Texts.size(), 8u + 3u);  // 7 lines and the empty one after the last line end, then 3 brought in
  const struct {
    uint32_t offset, line, own;
    const char* text;
    std::string place;
  } lines[] = {
      {0, 9, 5, "INC AX", "3+"},
      {1, 10, 6, "NOP", inc + ":1"},
      {2, 11, 6, "CLC", inc + ":2"},
      {4, 7, 7, "START: INT 20", "line 7"},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(LineAtOffset(map, l.offset), l.line) << l.offset;
    EXPECT_EQ(OwnLine(map, l.line), l.own) << l.offset;
    EXPECT_STREQ(LineText(map, l.line), l.text) << l.offset;
    EXPECT_EQ(LinePlace(map, l.line), l.place) << l.offset;
  }
  SourceLineBytes bytes{};
  ASSERT_TRUE(LineBytesAt(map, 2, false, &bytes));
  EXPECT_EQ(bytes.Line, 11u);
  EXPECT_EQ(bytes.Offset, 2u);
  EXPECT_EQ(bytes.Count, 1u);
  ASSERT_TRUE(LineBytesAt(map, 2, true, &bytes));
  EXPECT_EQ(bytes.Line, 6u);
  EXPECT_EQ(bytes.Offset, 1u);
  EXPECT_EQ(bytes.Count, 2u);
  EXPECT_FALSE(LineBytesAt(map, 5, true, &bytes));
  // A line that made no bytes itself stands for the first it brought in.
  uint32_t offset = 0;
  EXPECT_EQ(CodeLineFrom(map, 5, &offset), 9u);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(CodeLineFrom(map, 6, &offset), 10u);
  EXPECT_EQ(offset, 1u);
  uint32_t address = 0;
  ASSERT_TRUE(LabelAddress(map, "start", &address));
  EXPECT_EQ(address, 0x103u);
}

}  // namespace
