// Programs of several files, macros, conditional assembly and repeat blocks,
// each against its twin in nasm's own words (%include, %macro, %if, %rep),
// byte for byte; and the faults, with the file, the line and where it came
// from.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "operands/source_lines.h"
#include "file_bytes.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

// Small programs are written to a temporary folder, assembled from their first file, and judged
// either by their image or by their faults printed as text. Working programs are compared with
// what nasm makes of an equivalent source; failing ones with the exact report, including the chain
// of includes and macros that led to the fault. Both tables run with and without line records,
// which must not change the outcome. Two further tests cover the length limits on a line and on
// all expansions.
struct File {
  const char* name;  // under the program's folder
  const char* text;
};

// The files of `files` written under `dir`, and the first assembled (with
// its -I folders, relative to dir, and -D defines).
struct Assembled {
  // The set, the main text and the result stay together because a fault holds only a file number,
  // and turning that into a name takes both the set and the result.
  SourceSet set;
  std::string main;
  AssemblyResult result;
};

// Names may contain subfolders, such as lib/CONSTS.INC, so the parent folder is made before the
// file is written. Making a folder that already exists does no harm, and several files can share
// one.
void WriteFiles(const TempDir& dir, const std::vector<File>& files) {
  for (const File& file : files) {
    const std::filesystem::path path = dir.path / file.name;
    std::filesystem::create_directories(path.parent_path());
    WriteAll(path.string(), file.text);
  }
}

void AssembleFiles(const TempDir& dir, const std::vector<File>& files, const std::vector<std::string>& folders,
                   const std::vector<std::string>& defines, Assembled& out, bool lineRecords = true,
                   uint32_t textLimit = AssembleOptions{}.TextLimit) {
  WriteFiles(dir, files);
  out.main = ReadAll(dir / files[0].name);
  out.set.Files.push_back(MakeSourceText(dir / files[0].name, out.main.data(), static_cast<uint32_t>(out.main.size())));
  AssembleOptions options;
  options.TextLimit = textLimit;
  for (const std::string& folder : folders) options.IncludeFolders.push_back(dir / folder);
  options.Defines = defines;
  options.LineRecords = lineRecords;
  Assemble(out.set, options, out.result);
}

// The faults as the command line reports them, the folder left out of the
// names: "INC/A.INC:2: REASON", then "  included from MAIN.ASM:1" and
// "  in macro M from MAIN.ASM:4" lines.
std::string Faults(const TempDir& dir, const Assembled& a) {
  auto shown = [&](int32_t file) { return SourceFileOf(a.set, a.result, file).Name; };
  std::string text;
  for (const AssemblyFault& fault : a.result.Faults) {
    text += shown(fault.File) + ":" + std::to_string(fault.Line) + ": " + FaultReason(fault) + "\n";
    // A fault points at its innermost context and each context at its parent, with a negative
    // number ending the chain. The lines therefore run from the nearest include or macro out to
    // the main file.
    for (int32_t c = fault.Context; c >= 0; c = a.result.Contexts[static_cast<size_t>(c)].Parent) {
      const SourceContext& context = a.result.Contexts[static_cast<size_t>(c)];
      // Contexts that are neither an include nor a macro print their own name, which gives lines
      // such as "in REPT from MAIN.ASM:10".
      const std::string how = context.Kind == kContextInclude ? "included"
                              : context.Kind == kContextMacro ? "in macro " + context.Name
                                                              : "in " + context.Name;
      text += "  " + how + " from " + shown(context.File) + ":" + std::to_string(context.Line) + "\n";
    }
  }
  // The folder the files were written to is left out wherever it stands.
  const std::string prefix = dir.path.string() + "/";
  // The search goes on from the same position because the erase has pulled the following text into
  // it. The folder can also stand inside a reason: "looked in DIR/, DIR/lib/" becomes "looked in ,
  // lib/", which is why the expected text has an empty first entry.
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
  return text;
}

std::string Bytes(const std::vector<uint8_t>& image) { return HexBytes(ByteList(image.begin(), image.end())); }

// Both versions are written to the same folder, so their file names have to stay apart. The nasm
// side keeps its included files under n, the one include folder it is given.
struct Twin {
  const char* what;
  std::vector<File> ours;
  std::vector<File> nasm;
  // These folders reach only our assembler, while the defines below go to both.
  std::vector<std::string> folders;  // -I, relative to the program's folder
  std::vector<std::string> defines;
};

// Two rows share this text. With LEVEL=3, LEVEL & 2 is 2 and the MOV is taken; with LEVEL=1 it is
// 0, so ELSEIF decides and gives INC AX. DEBUG chooses between NOP and HLT.
const char kConditions[] =
    "IF LEVEL & 2\n MOV AX,LEVEL\nELSEIF LEVEL\n INC AX\nELSE\n DEC AX\nENDIF\n"
    "IFDEF DEBUG\n NOP\nENDIF\nIFNDEF DEBUG\n HLT\nENDIF\n";
const char kNasmConditions[] =
    "bits 16\n%if LEVEL & 2\n mov ax,LEVEL\n%elif LEVEL\n inc ax\n%else\n dec ax\n%endif\n"
    "%ifdef DEBUG\n nop\n%endif\n%ifndef DEBUG\n hlt\n%endif\n";

// Jumps in the nasm texts are written near, because a short form would give other bytes. Our plain
// numbers are hex, so ORG 100 pairs with 0x100 and #42 with 42. A missing argument expands to
// nothing: ITEMS 5 is DB 5, and ITEMS 5,+1 is DB 5 +1, one byte 06. The REPT table sees offsets 0,
// 2, 4 and 6 and so holds the words 0, 3, 6 and 9, and the IRP item <1,2> arrives whole as DB 1,2.
const Twin kTwins[] = {
    {"nested includes from a subfolder, then an -I folder",
     {{"MAIN.ASM", "[ORG 100]\nINCLUDE \"lib\\CONSTS.INC\"\nMOV AX,ANSWER\nHERE: INCLUDE SHARED.INC\nJMP HERE\nRET\n"},
      {"lib/CONSTS.INC", "ANSWER EQU #42\nINCLUDE 'more.inc'\nMOV BX,MORE\n"},
      {"lib/more.inc", "MORE EQU ANSWER+1\nNOP\n"},
      {"common/SHARED.INC", "DB 'SHARED'\n"}},
     {{"main.nasm", "bits 16\norg 0x100\n%include \"CONSTS.INC\"\nmov ax,ANSWER\nhere:\n%include \"SHARED.INC\"\n"
                    "jmp near here\nret\n"},
      {"n/CONSTS.INC", "ANSWER equ 42\n%include \"more.inc\"\nmov bx,MORE\n"},
      {"n/more.inc", "MORE equ ANSWER+1\nnop\n"},
      {"n/SHARED.INC", "db 'SHARED'\n"}},
     {"common"},
     {}},
    {"a macro with LOCAL labels expanded three times",
     {{"MAIN.ASM", "WAIT_KEY MACRO PORT\n  LOCAL AGAIN,DONE\nAGAIN: IN AL,PORT\n  TEST AL,1\n  JZ AGAIN\n"
                   "  JMP DONE\nDONE:\nENDM\nWAIT_KEY 60\nWAIT_KEY 64\nWAIT_KEY 61\n"}},
     {{"main.nasm", "bits 16\n%macro wait_key 1\n%%again: in al,%1\n test al,1\n jz near %%again\n"
                    " jmp near %%done\n%%done:\n%endmacro\nwait_key 0x60\nwait_key 0x64\nwait_key 0x61\n"}},
     {},
     {}},
    {"macros calling macros, missing arguments empty, EXITM, a label before a call",
     {{"MAIN.ASM", "SETREG MACRO R,V\n MOV R,V\nENDM\nTWO MACRO A,B,C\n SETREG A,1\n SETREG B,2\n"
                   " IFNDEF NOTHING\n EXITM\n ENDIF\n SETREG C,3\nENDM\nITEMS MACRO X,Y\n DB X Y\nENDM\n"
                   "START: TWO AX,BX\n TWO CX,DX,SI\n ITEMS 5\n ITEMS 5,+1\nJMP START\n"}},
     {{"main.nasm", "bits 16\nstart: mov ax,1\nmov bx,2\nmov cx,1\nmov dx,2\ndb 5\ndb 6\njmp near start\n"}},
     {},
     {}},
    {"IF, ELSEIF, ELSE, IFDEF and IFNDEF on -D constants",
     {{"MAIN.ASM", kConditions}},
     {{"main.nasm", kNasmConditions}},
     {},
     {"LEVEL=3", "DEBUG"}},
    {"the same without DEBUG and LEVEL 1: the other branches",
     {{"MAIN.ASM", kConditions}},
     {{"main.nasm", kNasmConditions}},
     {},
     {"LEVEL=1"}},
    {"REPT building a table and IRP once per item, inside an IF",
     {{"MAIN.ASM", "IF 1\nTABLE:\nREPT 4\n DW ($-TABLE)/2*3\nENDM\nIRP R,<AX,BX,CX>\n PUSH R\nENDM\n"
                   "IRP V,<<1,2>,3>\n DB V\nENDM\nENDIF\n"}},
     {{"main.nasm", "bits 16\ntable:\n%rep 4\n dw ($-table)/2*3\n%endrep\npush ax\npush bx\npush cx\n"
                    "db 1,2\ndb 3\n"}},
     {},
     {}},
};

struct Failing {
  const char* what;
  std::vector<File> files;
  std::vector<std::string> folders;
  // Null stands for the deep-nesting report, which the test builds itself.
  const char* faults;
};

const Failing kFailing[] = {
    {"a file that includes itself through another",
     {{"MAIN.ASM", "NOP\nINCLUDE A.INC\n"}, {"A.INC", "INCLUDE \"B.INC\"\n"}, {"B.INC", "NOP\nINCLUDE A.INC\n"}},
     {},
     "B.INC:2: 'A.INC' includes itself (A.INC \u2192 B.INC \u2192 A.INC)\n  included from A.INC:1\n"
     "  included from MAIN.ASM:2\n"},
    {"a missing file, with the folders looked in",
     {{"MAIN.ASM", "INCLUDE \"NONE.INC\"\nINCLUDE\n"}},
     {"lib"},
     "MAIN.ASM:1: cannot open 'NONE.INC' (looked in , lib/)\nMAIN.ASM:2: file name expected\n"},
    {"a fault two files down",
     {{"MAIN.ASM", "NOP\nINCLUDE INC/A.INC\n"}, {"INC/A.INC", "INCLUDE B.INC\n"}, {"INC/B.INC", "NOP\nMOV AX,BL\n"}},
     {},
     "INC/B.INC:2: mismatch in operand sizes\n  included from INC/A.INC:1\n  included from MAIN.ASM:2\n"},
    {"a fault inside a macro called by a macro",
     {{"MAIN.ASM", "PRINT MACRO M\n MOV DX,M\n MOV AL,M\nENDM\nTWICE MACRO V\n PRINT V\nENDM\nNOP\nTWICE 1234\n"}},
     {},
     "MAIN.ASM:3: value 1234h does not fit in 8 bits\n  in macro PRINT from MAIN.ASM:6\n"
     "  in macro TWICE from MAIN.ASM:9\n"},
    {"blocks that do not close, each pointing at its opening line",
     {{"MAIN.ASM", "IF 1\nNOP\nINCLUDE OPEN.INC\nINCLUDE MAC.INC\n"},
      {"OPEN.INC", "IFNDEF X\nNOP\n"},
      {"MAC.INC", "M MACRO\nENDIF\n"}},
     {},
     "MAIN.ASM:1: IF without ENDIF\nOPEN.INC:1: IFNDEF without ENDIF\n  included from MAIN.ASM:3\n"
     "MAC.INC:1: MACRO without ENDM\n  included from MAIN.ASM:4\n"},
    {"ends without their start, and what only a macro may hold",
     {{"MAIN.ASM", "ENDIF\nELSE\nENDM\nEXITM\nLOCAL X\nIF 1\nELSE\nELSE\nENDIF\nREPT 2\nENDIF\nENDM\n"}},
     {},
     "MAIN.ASM:1: ENDIF without IF\nMAIN.ASM:2: ELSE without IF\nMAIN.ASM:3: ENDM without MACRO\n"
     "MAIN.ASM:4: EXITM outside a macro\nMAIN.ASM:5: LOCAL outside a macro\nMAIN.ASM:8: ELSE after ELSE\n"
     "MAIN.ASM:11: ENDIF without IF\n  in REPT from MAIN.ASM:10\nMAIN.ASM:11: ENDIF without IF\n"
     "  in REPT from MAIN.ASM:10\n"},
    {"conditions and counts pass 1 cannot know, and names a macro cannot have",
     {{"MAIN.ASM", "HERE: NOP\nIF HERE\nENDIF\nIF LATER\nENDIF\nREPT -1\nENDM\nIRP X\nENDM\n"
                   "LATER EQU 1\nMOV MACRO\nENDM\nAX MACRO\nENDM\nREPT MACRO\nENDM\n"}},
     {},
     "MAIN.ASM:2: value must be known in pass 1\nMAIN.ASM:4: value must be known in pass 1\n"
     "MAIN.ASM:6: negative repeat count\nMAIN.ASM:8: IRP takes a name and <items>\n"
     "MAIN.ASM:11: 'MOV' is an instruction, not a macro name\nMAIN.ASM:13: 'AX' is a register, not a macro name\n"
     "MAIN.ASM:15: 'REPT' is a keyword, not a macro name\n"},
    {"expansions of more lines than all may have, found before they are made",
     {{"MAIN.ASM", "REPT #900000\nNOP\nNOP\nNOP\nNOP\nNOP\nNOP\nNOP\nNOP\nNOP\nENDM\n"
                   "OUTER MACRO\n REPT #8000001\n NOP\n ENDM\nENDM\nNOP\n OUTER\n"}},
     {},
     "MAIN.ASM:1: expansions longer than 8,000,000 lines\n"
     "MAIN.ASM:13: expansions longer than 8,000,000 lines\n  in macro OUTER from MAIN.ASM:18\n"},
    {"macros nested more than 64 deep, with the chain",
     {{"MAIN.ASM", "DEEP MACRO\n DEEP\nENDM\nDEEP\n"}},
     {},
     nullptr},
};

}  // namespace

// Without line records (the command line writing a program out) the faults
// name the same lines.
TEST(IncludesAndMacros, FaultsNameTheirFileLineAndWhereTheyCameFrom) {
  std::string chain = "MAIN.ASM:2: macros nested more than 64 deep (";
  for (int k = 0; k < 64; ++k) chain += "DEEP \u2192 ";
  chain += "DEEP)\n";
  for (int k = 64; k >= 2; --k) chain += "  in macro DEEP from MAIN.ASM:2\n";
  chain += "  in macro DEEP from MAIN.ASM:4\n";
  for (const Failing& row : kFailing) {
    for (const bool records : {true, false}) {
      // A new folder for each run keeps files of another row from satisfying an include that
      // should fail.
      TempDir dir;
      Assembled a;
      AssembleFiles(dir, row.files, row.folders, {}, a, records);
      // This shows that the option took effect; otherwise both runs could be testing the same
      // mode.
      EXPECT_EQ(a.result.Lines.empty(), !records) << row.what;
      EXPECT_EQ(Faults(dir, a), row.faults != nullptr ? row.faults : chain) << row.what << ", records " << records;
    }
  }
}

// An argument long enough that the expanded line passes the longest a line
// may be: the line fails as too long, and no more of it is made.
TEST(IncludesAndMacros, ExpandedLineLongerThanALineFails) {
  TempDir dir;
  Assembled a;
  // Eight copies of 9,000 digits make 72,000 characters, past the limit of 65,535, while the
  // calling line itself stays far below it. The angle brackets pass the digits as one argument.
  const std::string argument = "<" + std::string(9000, '1') + ">";
  const std::string source = "WIDE MACRO P\n DB P,P,P,P,P,P,P,P\nENDM\nWIDE " + argument + "\n";
  AssembleFiles(dir, {{"MAIN.ASM", source.c_str()}}, {}, {}, a);
  EXPECT_EQ(Faults(dir, a), "MAIN.ASM:2: line longer than 65,535 characters\n  in macro WIDE from MAIN.ASM:4\n");
  ASSERT_EQ(a.result.Expanded.size(), 1u);
  // The text stops one character past the limit, enough to mark the line as too long without
  // building all 72,000 characters.
  EXPECT_EQ(a.result.Expanded[0].size(), kLongestLine + 1);
}

// A caller may hold expansions to fewer lines: a REPT reaching the limit
// exactly is made, one line past it fails with the limit in its reason.
TEST(IncludesAndMacros, ExpandedLineLimitIsTheCallersToSet) {
  for (const int32_t count : {1000, 1001}) {
    // The # makes the count decimal; without it 1000 would be read as hex, 4096 turns.
    const std::string source = "REPT #" + std::to_string(count) + "\nNOP\nENDM\n";
    SourceSet set;
    set.Files.push_back(MakeSourceText("MAIN.ASM", source.data(), static_cast<uint32_t>(source.size())));
    AssembleOptions options;
    options.ExpandedLineLimit = 1000;
    AssemblyResult result;
    Assemble(set, options, result);
    if (count == 1000) {
      EXPECT_TRUE(result.Faults.empty());
      // Each turn adds one line and one byte 90, so the image size also proves that no turn was
      // lost at the limit.
      EXPECT_EQ(result.Image, std::vector<uint8_t>(1000, 0x90));
    } else {
      ASSERT_EQ(result.Faults.size(), 1u);
      EXPECT_EQ(FaultReason(result.Faults[0]), "expansions longer than 1,000 lines");
      // A fault leaves no image at all, not the part that was assembled before it.
      EXPECT_TRUE(result.Image.empty());
    }
  }
}

namespace {

// One file `source` assembled as MAIN.ASM with these options.
AssemblyResult AssembleText(const std::string& source, const AssembleOptions& options = {}) {
  SourceSet set;
  set.Files.push_back(MakeSourceText("MAIN.ASM", source.data(), static_cast<uint32_t>(source.size())));
  AssemblyResult result;
  Assemble(set, options, result);
  return result;
}

// "N: REASON" a line, the faults of the set's one file.
std::string FaultLines(const AssemblyResult& result) {
  std::string text;
  for (const AssemblyFault& fault : result.Faults) {
    text += std::to_string(fault.Line) + ": " + FaultReason(fault) + "\n";
  }
  return text;
}

// The value of the symbol named `name`, or -1 when none is.
int64_t SymbolValue(const AssemblyResult& result, const std::string& name) {
  for (const SymbolEntry& symbol : result.Symbols) {
    if (symbol.Name == name) return symbol.Value;
  }
  return -1;
}

}  // namespace

// A line that declares a name and fails while the lines are gathered (a
// labelled call or INCLUDE) still declares it: the names after it keep their
// places in the table, so T is the constant its line defines and nothing but
// the one line fails.
TEST(IncludesAndMacros, AGatheringFaultOnADeclaringLineKeepsTheNamesAfterIt) {
  struct Row {
    const char* what;
    const char* source;
    uint32_t lineLimit;
    std::string faults;
  };
  std::string chain;
  for (int k = 0; k < 64; ++k) chain += "R \u2192 ";
  const Row rows[] = {
      {"a labelled call nested too deep", "R MACRO\nLOCAL L\nL: R\nENDM\nR\nT EQU 1\nMOV AX,T\n", 8000000,
       "3: macros nested more than 64 deep (" + chain + "R)\n"},
      {"a labelled INCLUDE of a missing file", "HERE: INCLUDE NONE.INC\nT EQU 1\nMOV AX,T\n", 8000000,
       "1: cannot open 'NONE.INC' (looked in ./)\n"},
      {"a labelled call past the line limit", "M MACRO\nNOP\nNOP\nNOP\nENDM\nL: M\nT EQU 1\nMOV AX,T\n", 2,
       "6: expansions longer than 2 lines\n"},
  };
  for (const Row& row : rows) {
    AssembleOptions options;
    options.ExpandedLineLimit = row.lineLimit;
    const AssemblyResult result = AssembleText(row.source, options);
    EXPECT_EQ(FaultLines(result), row.faults) << row.what;
    EXPECT_EQ(SymbolValue(result, "T"), 1) << row.what;
  }
}

// LOCAL names are never made twice: the 65,537th is L??10000, not L??0000
// again.
TEST(IncludesAndMacros, LocalNamesDoNotRepeat) {
  const AssemblyResult result = AssembleText("M MACRO\nLOCAL L\nL: NOP\nENDM\nREPT #65537\nM\nENDM\n");
  EXPECT_EQ(FaultLines(result), "");
  EXPECT_EQ(result.Image, std::vector<uint8_t>(65537, 0x90));
  EXPECT_EQ(SymbolValue(result, "L??0000"), 0);
  EXPECT_EQ(SymbolValue(result, "L??FFFF"), 0xFFFF);
  EXPECT_EQ(SymbolValue(result, "L??10000"), 0x10000);
}

// Each word of a body is looked up among the parameters and LOCAL names in
// any case: a name that starts another is not it, a LOCAL name that is a
// parameter's stays the parameter, inside quotes only &NAME& is replaced,
// and a macro of a thousand parameters finds its first and last.
TEST(IncludesAndMacros, BodyWordsAreParametersAndLocalNames) {
  std::string many = "WIDE MACRO P0";
  std::string arguments = " WIDE 0";
  for (int k = 1; k < 1000; ++k) {
    many += ",P" + std::to_string(k);
    arguments += "," + std::to_string(k);
  }
  struct Row {
    std::string source;
    std::vector<std::string> expanded;
  };
  const Row rows[] = {
      {"M MACRO A,b,a10\n LOCAL X,A\n DB A,B,A10,X,A1\n DB 'A &B& &a10&'\n X: DB b&A\nENDM\nM 1,2,3\n",
       {"", " DB 1,2,3,X??0000,A1", " DB 'A 2 3'", " X??0000: DB 21"}},
      {many + "\n DB p999,P0,P500,P1000\nENDM\n" + arguments + "\n", {" DB 999,0,500,P1000"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AssembleText(row.source).Expanded, row.expanded) << row.source.substr(0, 40);
  }
}

// The lines included files and expansions keep may take at most the text
// limit, each line counted as it is kept (its text and its records) or
// made: a REPT without parameters kept again and again, an INCLUDE inside a
// REPT, one file included again and again, a file of empty lines that count
// by their records, a macro call whose lines are counted as they are made (no
// more of them is made), and REPTs that would take the kept text past 32-bit
// offsets. The first line past the limit fails, and nothing more is included
// or expanded. A limit of 1 MiB holds sixteen lines of 65,000 characters, not
// seventeen.
TEST(IncludesAndMacros, TextLimitCountsEveryLineAsItIsKept) {
  const std::string wide = " DB 11" + [] {
    std::string items;
    while (items.size() < 65000 - 6) items += ",1";
    return items;
  }() + "\n";
  ASSERT_EQ(wide.size(), 65001u);
  std::string widely, longMacro = "M MACRO\n", includes, moves;
  for (int k = 0; k < 40; ++k) longMacro += wide;
  for (int k = 0; k < 20; ++k) includes += "INCLUDE TWO.INC\n";
  for (int k = 0; k < 1000; ++k) moves += "MOV AX,1\n";
  for (int k = 0; k < 2; ++k) moves += "REPT #33000\n" + wide + "ENDM\n";
  moves += "MOV BX,2\n";
  const std::string repeated = "REPT #5000\n" + wide + "ENDM\nNOP\n";
  const std::string sixteen = "REPT #16\n" + wide + "ENDM\n";
  const std::string repeatedInclude = "REPT #4\n" + wide + "ENDM\n";
  const std::string twice = wide + wide;
  const std::string calls = longMacro + "ENDM\nM\nM\n";
  const std::string empty(10000, '\n');
  struct Row {
    const char* what;
    std::vector<File> files;
    const char* faults;
    size_t expanded;  // texts of expanded lines made
  };
  const Row rows[] = {
      {"a REPT without parameters",
       {{"MAIN.ASM", repeated.c_str()}},
       "MAIN.ASM:2: included and expanded lines take more than 1 MiB\n  in REPT from MAIN.ASM:1\n",
       1},
      {"sixteen lines: within the limit", {{"MAIN.ASM", sixteen.c_str()}}, "", 1},
      {"an INCLUDE inside a REPT",
       {{"MAIN.ASM", "REPT #40\nINCLUDE LONG.INC\nENDM\n"}, {"LONG.INC", repeatedInclude.c_str()}},
       "LONG.INC:2: included and expanded lines take more than 1 MiB\n  in REPT from LONG.INC:1\n"
       "  included from MAIN.ASM:2\n  in REPT from MAIN.ASM:1\n",
       6},
      {"one file included again and again",
       {{"MAIN.ASM", includes.c_str()}, {"TWO.INC", twice.c_str()}},
       "TWO.INC:1: included and expanded lines take more than 1 MiB\n  included from MAIN.ASM:9\n",
       0},
      {"a file of empty lines included in a REPT",
       {{"MAIN.ASM", "REPT #20\nINCLUDE E.INC\nENDM\n"}, {"E.INC", empty.c_str()}},
       "E.INC:578: included and expanded lines take more than 1 MiB\n  included from MAIN.ASM:2\n"
       "  in REPT from MAIN.ASM:1\n",
       1},
      {"calls of a macro of 40 long lines",
       {{"MAIN.ASM", calls.c_str()}},
       "MAIN.ASM:43: included and expanded lines take more than 1 MiB\n",
       16},
      {"1,000 lines, then REPTs past 4 GiB",
       {{"MAIN.ASM", moves.c_str()}},
       "MAIN.ASM:1002: included and expanded lines take more than 1 MiB\n  in REPT from MAIN.ASM:1001\n",
       1},
  };
  for (const Row& row : rows) {
    TempDir dir;
    Assembled a;
    AssembleFiles(dir, row.files, {}, {}, a, true, uint32_t{1} << 20);
    EXPECT_EQ(Faults(dir, a), row.faults) << row.what;
    EXPECT_EQ(a.result.Expanded.size(), row.expanded) << row.what;
    if (*row.faults == '\0') {
      EXPECT_EQ(a.result.Image.size(), 16u * 32498u) << row.what;
    }
  }
}

// INCLUDE reads regular files only, each to its end: what is not one is
// refused with its own reason, and so is a name that cannot be looked for; a
// name from the root is looked for nowhere else.
TEST(IncludesAndMacros, IncludeRefusesWhatIsNoRegularFile) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty()) << "no temp folder";
  std::filesystem::create_directory(dir.path / "SUB");
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0600), 0);
  WriteAll(dir / "BIG.INC", std::string((size_t{1} << 20) + 1, '\n'));
  const std::string tooLong(5000, 'N');
  struct Row {
    std::string include;
    std::string fault;
  };
  const Row rows[] = {
      {"SUB", "MAIN.ASM:1: 'SUB' is a directory\n"},
      {"PIPE", "MAIN.ASM:1: 'PIPE' is not a regular file\n"},
      {"/dev/null", "MAIN.ASM:1: '/dev/null' is not a regular file\n"},
      {"BIG.INC", "MAIN.ASM:1: 'BIG.INC' is larger than 1 MiB\n"},
      {"/nonexistent/NONE.INC", "MAIN.ASM:1: cannot open '/nonexistent/NONE.INC' (no such file)\n"},
      {tooLong, "MAIN.ASM:1: cannot read '" + tooLong + "' (file name too long)\n"},
  };
  for (const Row& row : rows) {
    Assembled a;
    const std::string source = "INCLUDE " + row.include + "\n";
    AssembleFiles(dir, {{"MAIN.ASM", source.c_str()}}, {}, {}, a, true, uint32_t{1} << 20);
    EXPECT_EQ(Faults(dir, a), row.fault) << row.include.substr(0, 40);
  }
}

// A file that gives no size (a /proc file) is read to its end, not as empty.
TEST(IncludesAndMacros, IncludeReadsAFileThatGivesNoSizeToItsEnd) {
  const std::string comm = ReadAll("/proc/self/comm");
  if (comm.empty()) GTEST_SKIP() << "no /proc here";
  TempDir dir;
  Assembled a;
  AssembleFiles(dir, {{"MAIN.ASM", "INCLUDE /proc/self/comm\n"}}, {}, {}, a);
  ASSERT_EQ(a.result.Included.size(), 1u);
  const SourceText& read = a.result.Included[0].Source;
  EXPECT_EQ(std::string(read.Text, read.Size), comm);
}

// A file of more than 4 GiB (sparse, so it costs nothing) is refused by its
// size before anything is read.
TEST(IncludesAndMacros, IncludeRefusesAFileLargerThanTheLimit) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty()) << "no temp folder";
  std::error_code failed;
  WriteAll(dir / "HUGE.INC", "NOP\n");
  std::filesystem::resize_file(dir.path / "HUGE.INC", (uint64_t{5} << 30), failed);
  if (failed) GTEST_SKIP() << "no sparse files here: " << failed.message();
  Assembled a;
  AssembleFiles(dir, {{"MAIN.ASM", "INCLUDE HUGE.INC\n"}}, {}, {}, a);
  EXPECT_EQ(Faults(dir, a), "MAIN.ASM:1: 'HUGE.INC' is larger than 256 MiB\n");
}

TEST(IncludesAndMacros, ProgramsMatchTheirNasmTwins) {
  for (const Twin& twin : kTwins) {
    TempDir dir;
    Assembled ours;
    AssembleFiles(dir, twin.ours, twin.folders, twin.defines, ours);
    // An image from a faulty run says nothing about the twin, so the test stops here and prints
    // the faults.
    ASSERT_TRUE(ours.result.Faults.empty()) << twin.what << ":\n" << Faults(dir, ours);
    // The nasm files are written only after our run, so its includes can't find them by accident.
    WriteFiles(dir, twin.nasm);
    std::string error;
    const ByteList want = ReferenceAssembleFiles(dir / twin.nasm[0].name, {dir / "n"}, twin.defines, &error);
    // An empty result is taken as a failed reference run, so a twin must produce at least one
    // byte.
    ASSERT_FALSE(want.empty()) << twin.what << ": " << error;
    EXPECT_EQ(Bytes(ours.result.Image), HexBytes(want)) << twin.what;
    // The second run needs its own Assembled, since the first already holds a main file and a
    // result. It is compared with the same nasm bytes, so no second reference run is needed.
    Assembled bare;
    AssembleFiles(dir, twin.ours, twin.folders, twin.defines, bare, false);
    EXPECT_EQ(Bytes(bare.result.Image), HexBytes(want)) << twin.what << ", without line records";
  }
}
