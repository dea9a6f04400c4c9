// Which family a source is read in: the option, a [SYNTAX] line as the first
// directive, else the constructs only one family writes, in the source and
// the files it includes; a source with both MASM's and nasm's fails on its
// first line, and a lower-case Morvek source that writes decimal-looking
// numbers gets a note.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "encoder/assembler.h"
#include "file_bytes.h"
#include "temp_dir.h"

namespace {

struct Read {
  AssemblyResult result;
  std::string firstFault;  // "N: REASON" of the first fault, "" none
};

Read ReadSource(const std::string& text, std::optional<SyntaxFamily> syntax = std::nullopt,
                const std::string& folder = "") {
  SourceSet set;
  set.Files.push_back(MakeSourceText(folder + "prog.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssembleOptions options;
  options.Syntax = syntax;
  Read read;
  Assemble(set, options, read.result);
  if (!read.result.Faults.empty()) {
    const AssemblyFault& fault = read.result.Faults[0];
    read.firstFault = std::to_string(fault.Line) + ": " + FaultReason(fault);
  }
  return read;
}

const char* NameOf(SyntaxFamily family) { return RulesOf(family).Name; }

TEST(SyntaxFamily, MarkersChooseTheFamily) {
  const char* kNasmNotRead = "1: sources in nasm syntax are not read yet";
  const struct {
    const char* text;
    SyntaxFamily family;
    const char* chosenBy;
    std::string fault;
  } kCases[] = {
      // Nothing marks these: Morvek, as they always were.
      {"MOV AX,1\r\nDB 'WORD PTR [ES:DI]' ; .MODEL %define\r\n", SyntaxFamily::kMorvek, "", ""},
      {"MAIN PROC NEAR\r\nRET\r\nMAIN ENDP\r\n", SyntaxFamily::kMorvek, "", ""},
      {"MOV AX,ES:[DI]\r\nX LABEL BYTE\r\nJMP SHORT X\r\n", SyntaxFamily::kMorvek, "", ""},
      // MASM alone writes these.
      {"; hello\r\n.MODEL SMALL\r\n.CODE\r\n", SyntaxFamily::kMasm, "'.MODEL' at line 2", "3: END needs the entry point's label"},
      {"  .386\r\n", SyntaxFamily::kMasm, "'.386' at line 1", ""},
      {"CODE SEGMENT\r\nCODE ENDS\r\n", SyntaxFamily::kMasm, "'SEGMENT' at line 1", "2: END needs the entry point's label"},
      {"assume cs:code\r\n", SyntaxFamily::kMasm, "'assume' at line 1", "1: undefined label 'CODE'"},
      {"POINT STRUC\r\n", SyntaxFamily::kMasm, "'STRUC' at line 1", "1: STRUC is not supported"},
      {"NOP\r\nMOV AX,WORD PTR [BX]\r\n", SyntaxFamily::kMasm, "'PTR' at line 2", ""},
      {"MOV AX,@data\r\n", SyntaxFamily::kMasm, "'@data' at line 1", "1: undefined label '@DATA'"},
      {"TITLE first program\r\n", SyntaxFamily::kMasm, "'TITLE' at line 1", ""},
      {"%OUT assembling\r\n", SyntaxFamily::kMasm, "'%OUT' at line 1", ""},
      // A MASM .com program writes ORG too: MASM wins over it.
      {"ORG 100H\r\n.MODEL TINY\r\n", SyntaxFamily::kMasm, "'.MODEL' at line 2", ""},
      // nasm alone writes these; a bare org is either other family.
      {"%define X 1\r\n", SyntaxFamily::kNasm, "'%define' at line 1", kNasmNotRead},
      {"section .text\r\n", SyntaxFamily::kNasm, "'section' at line 1", kNasmNotRead},
      {"mov byte [bx],1\r\n", SyntaxFamily::kNasm, "'byte' at line 1", kNasmNotRead},
      {"mov ax,[es:di]\r\n", SyntaxFamily::kNasm, "'[es:' at line 1", kNasmNotRead},
      {"buf resb 4\r\n", SyntaxFamily::kNasm, "'resb' at line 1", kNasmNotRead},
      {"start:\r\n.next: dec cx\r\n", SyntaxFamily::kNasm, "'.next' at line 2", kNasmNotRead},
      {"mov ax,`a`\r\n", SyntaxFamily::kNasm, "'`' at line 1", kNasmNotRead},
      {"add ax,strict word 5\r\n", SyntaxFamily::kNasm, "'strict' at line 1", kNasmNotRead},
      {"org 100h\r\nmov ax,1\r\n", SyntaxFamily::kNasm, "'org' at line 1", kNasmNotRead},
      // Both: the source fails on its first line.
      {"NOP\r\n.MODEL SMALL\r\n%define X 1\r\n", SyntaxFamily::kMasm, "'.MODEL' at line 2",
       "1: this source mixes MASM ('.MODEL' at line 2) and nasm ('%define' at line 3): choose one with --syntax"},
      // The first directive line names the family: markers do not count.
      {"[SYNTAX MORVEK]\r\n.MODEL SMALL\r\n", SyntaxFamily::kMorvek, "[SYNTAX MORVEK] at line 1", "2: not an instruction"},
      {"; a comment first\r\n[syntax masm]\r\nMOV AX,10\r\n", SyntaxFamily::kMasm, "[SYNTAX MASM] at line 2", ""},
      {"[SYNTAX NASM]\r\n.MODEL SMALL\r\n", SyntaxFamily::kNasm, "[SYNTAX NASM] at line 1", kNasmNotRead},
      {"[ORG 100]\r\n[SYNTAX MASM]\r\n", SyntaxFamily::kMorvek, "",
       "2: [SYNTAX] must be the source's first directive line"},
      {"[SYNTAX MORVEK]\r\n[SYNTAX MORVEK]\r\n", SyntaxFamily::kMorvek, "[SYNTAX MORVEK] at line 1", ""},
      {"[SYNTAX PASCAL]\r\n", SyntaxFamily::kMorvek, "", "1: [SYNTAX] takes MORVEK, MASM or NASM"},
  };
  for (const auto& c : kCases) {
    const Read read = ReadSource(c.text);
    EXPECT_EQ(NameOf(read.result.Family), std::string(NameOf(c.family))) << c.text;
    EXPECT_EQ(read.result.FamilyChosenBy, c.chosenBy) << c.text;
    EXPECT_EQ(read.firstFault, c.fault) << c.text;
    EXPECT_TRUE(read.result.Notes.empty()) << c.text;
  }
}

// The option decides whatever the source shows; a [SYNTAX] line then has no
// say.
TEST(SyntaxFamily, TheOptionDecides) {
  const Read morvek = ReadSource(".MODEL SMALL\r\n%define X 1\r\n", SyntaxFamily::kMorvek);
  EXPECT_EQ(morvek.result.Family, SyntaxFamily::kMorvek);
  EXPECT_EQ(morvek.result.FamilyChosenBy, "--syntax");
  EXPECT_EQ(morvek.firstFault, "1: not an instruction");
  const Read line = ReadSource("[SYNTAX MASM]\r\nNOP\r\n", SyntaxFamily::kMorvek);
  EXPECT_EQ(line.result.Family, SyntaxFamily::kMorvek);
  EXPECT_EQ(line.firstFault, "");
  EXPECT_EQ(line.result.Image, std::vector<uint8_t>{0x90});
  EXPECT_EQ(ReadSource("NOP\r\n", SyntaxFamily::kNasm).firstFault, "1: sources in nasm syntax are not read yet");
}

// The files a source includes are looked at with it; their markers name
// their file.
TEST(SyntaxFamily, MarkersInIncludedFiles) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "inc");
  WriteAll(dir / "inc/DEFS.INC", "NOP\r\n.MODEL SMALL\r\n");
  const Read read = ReadSource("NOP\r\nINCLUDE \"inc/DEFS.INC\"\r\n", std::nullopt, dir.path.string() + "/");
  EXPECT_EQ(read.result.Family, SyntaxFamily::kMasm);
  EXPECT_EQ(read.result.FamilyChosenBy, "'.MODEL' at " + dir.path.string() + "/inc/DEFS.INC:2");
}

// A Morvek source nothing marks, written in lower case as nasm sources are,
// that writes a number nasm reads as decimal: one note, no fault.
TEST(SyntaxFamily, NoteForLowerCaseSources) {
  const Read noted = ReadSource("  mov ah,9\r\n  mov cx, 10\r\n  int 21\r\n");
  EXPECT_EQ(noted.firstFault, "");
  ASSERT_EQ(noted.result.Notes.size(), 1u);
  EXPECT_EQ(noted.result.Notes[0],
            "note: prog.asm is read in Morvek syntax, where numbers are hexadecimal ('10' at line 2 is 16); "
            "--syntax nasm reads it as nasm does");
  // A number too long to show in 64 bits is no evidence; the next one is.
  const Read long_number = ReadSource("  mov ax,12345678901234567890\r\n  mov cx, 10\r\n");
  ASSERT_EQ(long_number.result.Notes.size(), 1u);
  EXPECT_NE(long_number.result.Notes[0].find("('10' at line 2 is 16)"), std::string::npos);
  // An instruction in upper case, numbers marked or of one digit, or a
  // family named: no note.
  for (const char* text : {"mov cx,10\r\nMOV AX,1\r\n", "mov cx,#10\r\nmov ax,0x10\r\nmov al,'10'\r\n",
                           "mov cx,9\r\nmov ax,10h\r\n", "[SYNTAX MORVEK]\r\nmov cx,10\r\n"}) {
    EXPECT_TRUE(ReadSource(text).result.Notes.empty()) << text;
  }
}

}  // namespace
