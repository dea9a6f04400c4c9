// The debugger's console as a process: scripted sessions (commands in on
// standard input, the session out on standard output) on a program with a
// CALL, a LOOP, INT 21h and a data table, on a 32-bit program, and on a .com
// file nasm built, which has no source.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "nasm_com.h"
#include "nasm_exe.h"
#include "reference.h"
#include "temp_dir.h"

namespace {

// Wraps a path in single quotes, so that the shell behind std::system takes spaces and $ in it
// literally. Nothing inside is escaped, so the path itself must hold no single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs `program` (morvek-asm or morvek-run) with --debug and `options` on
// `file`, `commands` as standard input; its standard output.
std::string SessionWith(const TempDir& dir, const char* program, const std::string& options, const std::string& file,
                        const std::string& commands, int* exitCode) {
  // The commands go through a file rather than the command line, since scripts hold line breaks
  // and quotes of their own, such as E table 41 'bc' 0.
  WriteAll(dir / "commands.txt", commands);
  // `options` goes in bare, so that one string can carry several words; a caller that puts a path
  // in it has to quote the path itself, as the --input cases do. Standard error gets its own file,
  // which keeps its messages out of the text the line checks read and lets the fault cases look at
  // it afterwards.
  const std::string command = Quote(std::string(MORVEK_BUILD_DIR) + "/" + program) + " --debug " + options + " " +
                              Quote(file) + " <" + Quote(dir / "commands.txt") + " >" + Quote(dir / "out.txt") +
                              " 2>" + Quote(dir / "err.txt");
  // std::system returns a wait status, not an exit code, and it comes back only once the shell is
  // done. A shell that did not exit normally gives -1, a value no case expects, so it cannot pass
  // for a result.
  const int status = std::system(command.c_str());
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The redirection empties out.txt at the start of a run, so several sessions can share one
  // directory without an earlier one's text showing up here.
  return ReadAll(dir / "out.txt");
}

std::string Session(const TempDir& dir, const char* program, const std::string& file, const std::string& commands,
                    int* exitCode) {
  // Empty options leave just one more space in the command line, which the shell ignores.
  return SessionWith(dir, program, "", file, commands, exitCode);
}

// Whether every one of `lines` is a whole line of `out`, in this order.
::testing::AssertionResult HasLinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
  // Where the search for the next line begins. It moves past each match, so a line listed twice
  // has to be in the session twice. Other lines may stand between the matches: this checks order,
  // not that lines are neighbours.
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = std::string::npos;
    // A hit inside a longer line does not count, so the search goes on one character further.
    // Looking for "-I" in "-I xyz\n-I\n", the hit at 0 is followed by a space and fails; the one
    // at 7 stands between line breaks and is taken.
    for (size_t from = at; (from = out.find(line, from)) != std::string::npos; ++from) {
      const bool starts = from == 0 || out[from - 1] == '\n';
      // Only '\n' or the end of the text closes a line. A carriage return is part of the line, and
      // the expected texts have to spell it out, as "abc\r" does.
      const bool ends = from + line.size() == out.size() || out[from + line.size()] == '\n';
      if (starts && ends) {
        // The earliest match is the right one to keep: it leaves the most text for the lines still
        // to come, so a list that can be matched in order is matched.
        found = from;
        break;
      }
    }
    if (found == std::string::npos) {
      // The offset is the end of the last line that did match, which shows where in the printed
      // session to start reading.
      return ::testing::AssertionFailure() << "no line '" << line << "' after offset " << at;
    }
    // This is the line break after the match, not the character behind it. The next line's start
    // test looks back one character and finds that break there.
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

// Lines 2-17; the labels' addresses: start 0100, again 0109, double 011B,
// msg 011E, x 0121, table 0123.
const char kProgram[] =
    "[ORG 100]\n"
    "start:  mov ax,1\n"
    "        call double\n"
    "        mov cx,3\n"
    "again:  inc ax\n"
    "        loop again\n"
    "        mov [x],ax\n"
    "        mov dx,msg\n"
    "        mov ah,9\n"
    "        int 21\n"
    "        mov ax,4C00\n"
    "        int 21\n"
    "double: add ax,ax\n"
    "        ret\n"
    "msg     db 'Hi$'\n"
    "x       dw 0\n"
    "table   db 1,2,3,4,5,6,7,8,9,0A,0B,0C,0D,0E,0F,10,11\n";

// The program prefix and a program built with ORG 100 share one segment. The two spaces at the end
// belong to the layout: the expected lines append "IP=..." straight to this text.
const char kSegments[] = "DS=1000  ES=1000  SS=1000  CS=1000  ";

// One debugger run: `what` names it in a failure, `commands` is all of its standard input, and
// `lines` need only be the telling part of what it prints.
struct SessionCase {
  const char* what;
  std::string commands;
  std::vector<std::string> lines;  // whole lines of the session, in this order
};

// Each case's session of morvek-asm --debug on `source` ends well and has
// the case's lines.
template <size_t N>
void ExpectSessions(const TempDir& dir, const std::string& source, const SessionCase (&cases)[N]) {
  // Each case starts its own process on the same source file, so breakpoints, edited memory and
  // history do not carry over, and cases can be added or moved freely. The checks are EXPECTs, so
  // a failing case does not keep the later ones from running.
  for (const SessionCase& c : cases) {
    SCOPED_TRACE(c.what);
    int exitCode = -1;
    const std::string out = Session(dir, "morvek-asm", source, c.commands, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(HasLinesInOrder(out, c.lines)) << out;
  }
}

TEST(DebugSession, DebugsAnAssembledProgramWithItsSource) {
  TempDir dir;
  const std::string source = dir / "prog.asm";
  // Sessions on this source expect "HI" although the text is 'Hi$': text from the assembled source
  // comes out in capitals, while bytes typed with E keep their case ('bc' gives 62 63). The source
  // lines shown after the semicolon keep theirs too, without the leading blanks.
  WriteAll(source, kProgram);
  const std::string segments = kSegments;
  // 2002 characters, well over the limit of 1024. The echo is expected to show the first 1024 of
  // them, "D " and 1022 zeros, and then three dots.
  const std::string longLine = "D " + std::string(2000, '0');
  // The numbers follow from kProgram: AX is 1, doubled to 2, then raised once in each of three
  // passes to 5, which goes to x as 05 00. At the first LOOP AX is 3, so P over it makes the two
  // passes left and ends with AX=5 and CX=0. A prompt ("-", or ":" after R with a register) is
  // followed by the echoed command, so the expected lines hold both, and ^ is counted from the
  // prompt.
  const SessionCase cases[] = {
      {"R after loading: DEBUG's layout, then the next instruction under its source line",
       "R\n",
       {"-R", "AX=0000  BX=0000  CX=00FF  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE",
        segments + "IP=0100   NV UP EI PL NZ NA PO NC", "; 2: start:  mov ax,1",
        "1000:0100 B80100         mov ax, 0x01"}},
      {"T steps into the CALL",
       "T 2\n",
       {"AX=0001  BX=0000  CX=00FF  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE", "; 3: call double",
        "AX=0001  BX=0000  CX=00FF  DX=1000  SP=FFFC  BP=091C  SI=0100  DI=FFFE", "; 13: double: add ax,ax"}},
      {"P runs the CALL whole",
       "T\nP\n",
       {"-P", "AX=0002  BX=0000  CX=00FF  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE",
        segments + "IP=0106   NV UP EI PL NZ NA PO NC"}},
      {"P runs the LOOP whole and INT 21h with its output",
       "G :6\nP\nG :10\nP\n",
       {"-G :6", "; 6: loop again", "-P", "AX=0005  BX=0000  CX=0000  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE",
        "-P", "HI", segments + "IP=0116   NV UP EI PL NZ NA PE NC"}},
      {"G to a label and to a source line; G to the end",
       "G again\nG :8\nG\n",
       {"-G again", segments + "IP=0109   NV UP EI PL NZ NA PO NC", "-G :8",
        "AX=0005  BX=0000  CX=0000  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE", "; 8: mov dx,msg", "-G", "HI",
        "Program ended with exit code 0"}},
      {"B, BL and BC: a breakpoint stops G and is said; a cleared one does not",
       "B again\nB :7\nBL\nBC 0\nBL\nG\nBC *\nBL\nG\n",
       {"0  1000:0109  line 5", "1  1000:010C  line 7", "-BL", "0  1000:0109  line 5", "1  1000:010C  line 7",
        "-BC 0", "-BL", "0  1000:010C  line 7", "-G", "Stopped: breakpoint at line 7", "; 7: mov [x],ax", "-BC *",
        "-BL", "-G", "HI", "Program ended with exit code 0"}},
      {"D of the data table, 16 a row with - between the 8th and 9th",
       "D table 11\n",
       {"1000:0123  01 02 03 04 05 06 07 08-09 0A 0B 0C 0D 0E 0F 10  ................",
        "1000:0133  11                                               ."}},
      {"E writes bytes and text, D shows them",
       "E table 41 'bc' 0\nD table 5\n",
       {"-E table 41 'bc' 0", "-D table 5", "1000:0123  41 62 63 00 05                                   Abc.."}},
      {"U shows each source line above its bytes",
       "U start 6\n",
       {"; 2: start:  mov ax,1", "1000:0100 B80100         mov ax, 0x01", "; 3: call double",
        "1000:0103 E81500         call 0x011B"}},
      {"U writes indexed addresses as they are written, without a scale of one",
       "E 200 8B 00 67 8B 04 0B\nU 200 2\nU 202 4\n",
       {"1000:0200 8B00           mov ax, [bx+si]", "1000:0202 678B040B       mov ax, [ebx+ecx]"}},
      {"U past the end of memory shows what is there and says where memory ends; E there writes nothing; D shows "
       "?? there",
       "U FFFF:FFFF L10000\nU FFFF:C L10\nE FFFF:F 1 2\nD FFFF:8 L10\n",
       {"-U FFFF:FFFF L10000", "FFFF:FFFF  lies outside memory", "-U FFFF:C L10", "FFFF:000C 0000           add [bx+si], al",
        "FFFF:000E 0000           add [bx+si], al", "FFFF:0010  lies outside memory", "-E FFFF:F 1 2",
        "FFFF:0010  lies outside memory: nothing written", "-D FFFF:8 L10",
        "FFFF:0008  00 00 00 00 00 00 00 00-?? ?? ?? ?? ?? ?? ?? ??  ........        "}},
      {"a command line over 1024 characters is not run, and the session goes on",
       longLine + "\nD table 1\n",
       {"-" + longLine.substr(0, 1024) + "...", "Not run: a command line has at most 1024 characters", "-D table 1",
        "1000:0123  01                                               ."}},
      {"BACK after MOV [x],AX restores the memory and the registers",
       "G :8\nD x 2\nBACK\nD x 2\n",
       {"-D x 2", "1000:0121  05 00                                            ..", "-BACK",
        segments + "IP=010C   NV UP EI PL NZ NA PE NC", "-D x 2",
        "1000:0121  00 00                                            .."}},
      {"BACK after output takes the output back: the same step prints it again",
       "G :11\nBACK 2\nP\nP\n",
       {"-G :11", "HI", "-BACK 2", "; 10: int 21", "-P", "HI", "; 11: mov ax,4C00"}},
      {"BACK after the end goes on from before it",
       "G\nBACK 2\nP\nT\n",
       {"Program ended with exit code 0", "-BACK 2", "; 11: mov ax,4C00", "-P", "; 12: int 21", "-T",
        "Program ended with exit code 0"}},
      {"R REG asks for the value; R REG=VALUE sets it; an edit is kept by BACK's way back",
       "R BX\n1234\nR CX=5\nT\nBACK\nR\n",
       {"-R BX", "BX 0000", ":1234", "-R CX=5", "-BACK",
        "AX=0000  BX=1234  CX=0005  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE"}},
      {"R REG then a command: the command runs and the register keeps its value",
       "R DX\nD x 2\nR DX\nBACK\nR\n",
       {"-R DX", "DX 1000", ":D x 2", "1000:0121  00 00                                            ..", ":BACK",
        "AX=0000  BX=0000  CX=00FF  DX=1000  SP=FFFE  BP=091C  SI=0100  DI=FFFE", "-R"}},
      {"errors: ^ Error under the place, and the session goes on",
       "xyz\nD zz\nB :999\nG nolabel\nBC 5\nT 0\nE table 100\nR QX=1\nD 1:2:3\n?\nQ\nR\n",
       {"-xyz", " ^ Error", "-D zz", "   ^ Error", "-B :999", "   ^ Error", "-G nolabel", "   ^ Error", "-BC 5",
        "    ^ Error", "-T 0", "   ^ Error", "-E table 100", "         ^ Error", "-R QX=1", "   ^ Error",
        "-D 1:2:3", "   ^ Error", "-?", "BACK [n|G]         step back n instructions; G: back to the last breakpoint or watchpoint hit", "-Q"}},
  };
  ExpectSessions(dir, source, cases);
  int exitCode = -1;
  // Q ends the session: nothing after it runs.
  EXPECT_EQ(Session(dir, "morvek-asm", source, "Q\nR\n", &exitCode), "-Q\n");
}

TEST(DebugSession, DebugsA32BitProgramWithItsXmmRegisters) {
  TempDir dir;
  const std::string source = dir / "prog32.asm";
  // Numbers in the source are hexadecimal without a prefix. The instructions take 5, 5, 4, 5 and 2
  // bytes, 15h together, which puts val at 00400015.
  WriteAll(source,
           "[BITS 32]\n[ORG 400000]\nstart: mov eax,12345678\nmov [val],eax\nmovd xmm1,eax\nmov eax,4C00\nint 21\n"
           "val dd 0\n");
  int exitCode = -1;
  // T 3 runs the two MOVs and the MOVD. BACK 2 then undoes the MOVD and the store but not the
  // first MOV, so val reads 0 again while EAX still holds 12345678 when R EAX asks. The line "1"
  // answers that question and is not a command.
  const std::string out =
      Session(dir, "morvek-asm", source, "R\nT 3\nR XMM\nD val 4\nBACK 2\nD val 4\nR EAX\n1\nR\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(HasLinesInOrder(
      out, {"EAX=00000000  EBX=00000000  ECX=00000000  EDX=00000000  ESP=00511FF8  EBP=00000000  ESI=00000000  "
            "EDI=00000000",
            "; 3: start: mov eax,12345678", "00400000 B878563412     mov eax, 0x12345678", "-R XMM",
            "XMM0=0000000000000000 0000000000000000", "XMM1=0000000000000000 0000000012345678", "-D val 4",
            "00400015  78 56 34 12                                      xV4.", "-BACK 2", "-D val 4",
            "00400015  00 00 00 00                                      ....", "EAX 12345678", ":1",
            "EAX=00000001  EBX=00000000  ECX=00000000  EDX=00000000  ESP=00511FF8  EBP=00000000  ESI=00000000  "
            "EDI=00000000"}))
      << out;
}

// 16-bit code with 32-bit values: R shows the 32-bit registers once a top
// half is not 0 (and R32 always); R FPU the x87 stack as numbers and raw
// bits beside its words; R F shows the flags and sets them by their names.
TEST(DebugSession, ShowsEveryRegisterAndSetsFlags) {
  TempDir dir;
  const std::string source = dir / "wide.asm";
  WriteAll(source, "[ORG 100]\nmov eax,12345678\nfld1\nfldpi\nmov ax,4C00\nint 21\n");
  int exitCode = -1;
  // R F leaves a prompt that takes flag names or a whole command. CY ZR therefore sets flags,
  // while R F NC DN typed at that prompt runs as a new command. XX is no flag name: the error must
  // leave all flags as they were, which the R F after it shows.
  const std::string out = Session(dir, "morvek-asm", source,
                                  "R32\nT\nT 2\nR FPU\nR F\nCY ZR\nR F\nR F NC DN\nR F\nR F XX\nR F\nD\nR\n",
                                  &exitCode);
  EXPECT_EQ(exitCode, 0);
  const std::string wide = "EAX=12345678  EBX=00000000  ECX=000000FF  EDX=00001000  ESP=0000FFFE  EBP=0000091C  "
                           "ESI=00000100  EDI=0000FFFE";
  // The x87 words agree with two loads on an empty stack: TOP goes from 0 down to 6, and 6 in bits
  // 11 to 13 makes FSW 3000. FTW has two bits a register, 00 for the two in use at the top and 11
  // for the six empty ones, hence 0FFF. Pi was loaded last and so is ST0.
  EXPECT_TRUE(HasLinesInOrder(
      out, {"-R32", "EAX=00000000  EBX=00000000  ECX=000000FF  EDX=00001000  ESP=0000FFFE  EBP=0000091C  "
                    "ESI=00000100  EDI=0000FFFE",
            kSegments + std::string("IP=0100   NV UP EI PL NZ NA PO NC"), "-T", wide, "-R FPU",
            "ST0=3.141592653589793239      4000 C90FDAA22168C235", "ST1=1                         3FFF 8000000000000000",
            "ST2 empty                     0000 0000000000000000", "ST7 empty                     0000 0000000000000000",
            "FCW=037F  FSW=3000  FTW=0FFF  TOP=6", "-R F", "NV UP EI PL NZ NA PO NC", ":CY ZR", "-R F",
            "NV UP EI PL ZR NA PO CY", ":R F NC DN", "-R F", "NV DN EI PL ZR NA PO NC", ":R F XX", "     ^ Error",
            "-R F", "NV DN EI PL ZR NA PO NC", ":D"}))
      << out;
  // D after R F is the command, not flags; the run's registers are wide.
  EXPECT_NE(out.find(":D\n1000:0100 "), std::string::npos) << out;
}

// Reads lines (INT 21h AH=0A) and prints each reversed, until an empty
// line. Line 11 prints a character of the reversed line.
const char kReverser[] =
    "[ORG 100]\n"
    "again:  mov dx,buf\n"
    "        mov ah,0A\n"
    "        int 21\n"
    "        mov cl,[buf+1]\n"
    "        mov ch,0\n"
    "        jcxz done\n"
    "        mov si,buf+1\n"
    "        add si,cx\n"
    "back:   mov dl,[si]\n"
    "        mov ah,2\n"
    "        int 21\n"
    "        dec si\n"
    "        loop back\n"
    "        mov dl,0A\n"
    "        int 21\n"
    "        jmp again\n"
    "done:   mov ax,4C00\n"
    "        int 21\n"
    "buf     db 40,0\n"
    "        times 40 db 0\n";

// The program's input from --input FILE (or standard input with --commands),
// from I, waited for where none is left; the same at every replay.
TEST(DebugSession, GivesTheProgramItsInput) {
  TempDir dir;
  const std::string source = dir / "rev.asm";
  WriteAll(source, kReverser);
  // DOS echoes a line as it is typed, its Enter as a CR.
  WriteAll(dir / "lines.txt", "abc\nhello there\n\n");
  // Waits five times for a key by looking (INT 16h AH=01), then reads one;
  // prints how many looks were left and the key.
  const std::string menu = dir / "menu.asm";
  WriteAll(menu,
           "[ORG 100]\nmov cx,5\nlook: mov ah,1\nint 16\njnz key\nloop look\nkey: mov ah,0\nint 16\nmov bl,al\n"
           "mov dl,30\nadd dl,cl\nmov ah,2\nint 21\nmov dl,bl\nint 21\ncmp bl,71\njne key\nmov ax,4C00\nint 21\n");
  // These cases need their own options and program, which SessionCase has no room for.
  const struct {
    const char* what;
    std::string options;
    std::string file;
    std::string commands;
    // A "\r" inside a line is the echoed Enter, after which the program prints on the same line:
    // "abc\rcba" is the echo and its reverse. Where the run stops right after the echo, "abc\r"
    // stands as a line of its own. A lone "\r" is the empty line that ends the program.
    std::vector<std::string> lines;
  } cases[] = {
      {"--input: a breakpoint in the middle, BACK 50, and G prints the same", "--input " + Quote(dir / "lines.txt"),
       source, "B :11\nG\nBC *\nG\nBACK 50\nG\n",
       {"-G", "abc\r", "Stopped: breakpoint at line 11", "-G", "cba", "hello there\rereht olleh", "\r",
        "Program ended with exit code 0", "-BACK 50", "-G", "hello there\rereht olleh", "\r",
        "Program ended with exit code 0"}},
      {"--input - with --commands: the input on standard input", "--input - --commands " + Quote(dir / "script"),
       source, "G\n", {"-G", "abc\rcba", "hello there\rereht olleh", "Program ended with exit code 0"}},
      {"no input: the run waits; I gives a line, I alone shows what waits", "", source,
       "G\nI\nI xyz\nI\nG\nI 'ab'\nI\nI c\nI\nG\n",
       {"-G", "Stopped: waiting for input at line 4", "-I", "No input waiting", "-I xyz", "-I",
        "Waiting (4 bytes): xyz\\n", "-G", "xyz\rzyx", "Stopped: waiting for input at line 4", "-I 'ab'", "-I",
        "Waiting (2 bytes): ab", "-I c", "-I", "Waiting (4 bytes): abc\\n", "-G", "abc\rcba",
        "Stopped: waiting for input at line 4"}},
      {"a menu driven by I: looks answer no key until one is given, also when BACK runs it again", "", menu,
       "G\nI 'a'\nG\nI 'q'\nG\nBACK 40\nG\n",
       {"-G", "Stopped: waiting for input at line 8", "-I 'a'", "-G", "0a", "Stopped: waiting for input at line 8",
        "-I 'q'", "-G", "0q", "Program ended with exit code 0", "-BACK 40", "-G", "0a0q",
        "Program ended with exit code 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is already in the options of the case with --commands, so the file has to be there
    // before its session starts. The other cases do not read it.
    WriteAll(dir / "script", c.commands);
    int exitCode = -1;
    // With --commands the script file drives the debugger and standard input belongs to the
    // program, so the lines to be reversed go there. Otherwise standard input is the script
    // itself.
    const std::string commands = c.options.find("--commands") != std::string::npos ? ReadAll(dir / "lines.txt") : c.commands;
    const std::string out = SessionWith(dir, "morvek-asm", c.options, c.file, commands, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(HasLinesInOrder(out, c.lines)) << out;
  }
  // Two exit codes are told apart: 2 for options that cannot go together, 126 for a file that
  // cannot be read. Nothing creates none.txt in this directory, which is what makes it unreadable.
  const struct {
    const char* what;
    std::string options;
    int exitCode;
    const char* error;
  } faults[] = {
      {"--input - without --commands", "--input -", 2, "--input - takes standard input for the program"},
      {"an input that cannot be read", "--input " + Quote(dir / "none.txt"), 126, "cannot read the input"},
      {"commands that cannot be read", "--commands " + Quote(dir / "none.txt"), 126, "cannot read the commands"},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.what);
    int exitCode = -1;
    // The session's output is of no interest here, as the message is expected on standard error,
    // which SessionWith leaves in err.txt.
    SessionWith(dir, "morvek-run", c.options, NasmCom(dir, "org 0x100\nret\n"), "", &exitCode);
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_NE(ReadAll(dir / "err.txt").find(c.error), std::string::npos) << ReadAll(dir / "err.txt");
  }
}

// Watchpoints stop after each instruction that writes (or reads) their
// bytes and say the line; conditions over registers and memory decide
// whether a breakpoint or a watchpoint stops; BL lists both, BC clears both.
TEST(DebugSession, WatchpointsAndConditionsStopWhereTheyHold) {
  TempDir dir;
  const std::string source = dir / "watch.asm";
  WriteAll(source,
           "[ORG 100]\n"
           "        mov w.[total],1\n"   // 2: writes
           "        mov cx,5\n"
           "again:  add [total],cx\n"    // 4: reads and writes, five times
           "        loop again\n"
           "        mov ax,[total]\n"    // 6: reads
           "        mov [total+1],ah\n"  // 7: writes the second byte
           "        mov [other],al\n"    // 8: writes beside it
           "        mov ax,4C00\n"
           "        int 21\n"
           "total   dw 0\n"
           "other   db 0\n");
  const SessionCase cases[] = {
      {"BW over both bytes: each writing line, five times the loop's", "BW total 2\nG\nG\nG\nG\nG\nG\nG\nG\n",
       {"W0  1000:011E  L2 written  (TOTAL)", "-G", "Stopped: watchpoint 0 (TOTAL) written at line 2",
        "; 3: mov cx,5", "-G", "Stopped: watchpoint 0 (TOTAL) written at line 4", "; 5: loop again",
        "Stopped: watchpoint 0 (TOTAL) written at line 4", "Stopped: watchpoint 0 (TOTAL) written at line 4",
        "Stopped: watchpoint 0 (TOTAL) written at line 4", "Stopped: watchpoint 0 (TOTAL) written at line 4",
        "Stopped: watchpoint 0 (TOTAL) written at line 7", "; 8: mov [other],al", "-G",
        "Program ended with exit code 0"}},
      {"BR on the second byte stops at each read of it; BW on the byte beside only where that one is written",
       "BR 11F\nBW 120\nBL\nBC W0\nBR 11F\nG\nG\nG\nG\nG\nG\nG\nG\n",
       {"W0  1000:011F  L1 read", "W1  1000:0120  L1 written", "-BL", "W0  1000:011F  L1 read",
        "W1  1000:0120  L1 written", "-BC W0", "-BR 11F", "W1  1000:011F  L1 read", "-G",
        "Stopped: watchpoint 1 (1000:011F) read at line 4", "Stopped: watchpoint 1 (1000:011F) read at line 4",
        "Stopped: watchpoint 1 (1000:011F) read at line 4", "Stopped: watchpoint 1 (1000:011F) read at line 4",
        "Stopped: watchpoint 1 (1000:011F) read at line 4", "Stopped: watchpoint 1 (1000:011F) read at line 6",
        "Stopped: watchpoint 0 (1000:0120) written at line 8", "-G", "Program ended with exit code 0"}},
      {"B IF in a loop: only where CX=3", "B again IF CX=3\nBL\nG\nR CX\nG\n",
       {"0  1000:0109  line 4  IF CX=3", "-BL", "0  1000:0109  line 4  IF CX=3", "-G",
        "Stopped: breakpoint at line 4", "-R CX", "CX 0003", ":G", "Program ended with exit code 0"}},
      {"BW IF over memory: stops once the word passes 8", "BW total IF W.[total]>8\nG\nR CX\nD total 2\nG\n",
       {"-G", "Stopped: watchpoint 0 (TOTAL) written at line 4", "-R CX", "CX 0004", ":D total 2",
        "1000:011E  0A 00                                            ..", "-G",
        "Stopped: watchpoint 0 (TOTAL) written at line 4"}},
      {"a condition over a byte register and a label in brackets", "B :6 IF B.[TOTAL+1]=0\nB :8 IF AL<>10\nG\nG\n",
       {"-G", "Stopped: breakpoint at line 6", "-G", "Program ended with exit code 0"}},
      {"WHO: the last writer of a byte in a loop, its line and its step; the machine stays", "G :8\nWHO total\nWHO 11F\nWHO other\nR\nBACK 1\nR\n",
       {"-WHO total", "1000:011E was last written by instruction A (BACK 4 goes to it):", "; 4: again:  add [total],cx",
        "1000:0109 010E1E01       add [0x011E], cx", "-WHO 11F",
        "1000:011F was last written by instruction D (BACK 1 goes to it):", "; 7: mov [total+1],ah", "-WHO other",
        "No write to 1000:0120 in the history (from step 0 on)", "-R", "; 8: mov [other],al", "-BACK 1",
        "; 7: mov [total+1],ah"}},
      {"BACK G from the end: to the last hit of a watchpoint, then of a breakpoint with its condition",
       "G\nBW total\nB again IF CX=2\nBACK G\nBACK G\nBACK G\nBC *\nBACK G\n",
       {"Program ended with exit code 0", "-BACK G", "Stopped: watchpoint 0 (TOTAL) written at line 4", "; 5: loop again",
        "-BACK G", "Stopped: watchpoint 0 (TOTAL) written at line 4", "-BACK G", "Stopped: breakpoint at line 4",
        "; 4: again:  add [total],cx", "-BC *", "-BACK G", "No breakpoint or watchpoint was hit in the history (from step 0 on)"}},
      {"faults: no comparison, no size, a word that is no IF", "B again IF AX\nB again IF [total]=3\nBW total 2 XX\nBL\n",
       {"-B again IF AX", "            ^ Error", "-B again IF [total]=3", "                   ^ Error",
        "-BW total 2 XX", "            ^ Error", "-BL"}},
  };
  ExpectSessions(dir, source, cases);
}

TEST(DebugSession, DebugsAComFileWithoutSource) {
  TempDir dir;
  // The CALL at 0106 goes to the lone RET at 010E and returns to 0109. The low byte of 4c05 is the
  // exit code expected at the end.
  const std::string program =
      NasmCom(dir, "org 0x100\nmov ah,2\nmov dl,'A'\nint 0x21\ncall sub\nmov ax,0x4c05\nint 0x21\nsub: ret\n");
  int exitCode = -1;
  // BACK after P over the CALL goes back one instruction: into the routine,
  // at its RET.
  const std::string out = Session(dir, "morvek-run", program, "R\nP 3\nP\nBACK\nU 100 4\nB 109\nG\nG\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  // AX=0241 after the first three steps holds function 2 in AH and the printed character, 41, in
  // AL. With no source to name a line, the breakpoint is listed and reported by its address alone.
  EXPECT_TRUE(HasLinesInOrder(
      out, {"-R", "1000:0100 B402           mov ah, 0x02", "-P 3", "A",
            "AX=0241  BX=0000  CX=00FF  DX=1041  SP=FFFE  BP=091C  SI=0100  DI=FFFE",
            "1000:0106 E80500         call 0x010E",
            "-P", kSegments + std::string("IP=0109   NV UP EI PL NZ NA PO NC"), "-BACK",
            "AX=0241  BX=0000  CX=00FF  DX=1041  SP=FFFC  BP=091C  SI=0100  DI=FFFE", "1000:010E C3             ret",
            "-U 100 4",
            "1000:0100 B402           mov ah, 0x02", "1000:0102 B241           mov dl, 0x41", "-B 109",
            "0  1000:0109", "-G", "Stopped: breakpoint at 1000:0109", "-G", "Program ended with exit code 5"}))
      << out;
}

TEST(DebugSession, GoEndsAtAWriteOverTheMachinesEntryPoints) {
  // JMP $ written over INT 21h's IRET, then a jump there: G stops at the
  // write instead of spinning at the entry point.
  TempDir dir;
  // The word FEEB is stored low byte first, as EB FE, the two bytes of a JMP to itself. The two
  // MOVs before the write take 5 bytes, so the write stands at 0105.
  const std::string program =
      NasmCom(dir, "org 0x100\nmov ax,0xF000\nmov es,ax\nmov word [es:0x1021],0xFEEB\njmp 0xF000:0x1021\n");
  int exitCode = -1;
  const std::string out = Session(dir, "morvek-run", program, "G\nR\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  // Looked for as part of a line, so the wording around it is free to change.
  EXPECT_NE(out.find("write to the machine's own code at F000:1021"), std::string::npos) << out;
  EXPECT_NE(out.find("IP=0105"), std::string::npos) << out;  // at the write
}

// An .exe runs in the segments its header and relocations give: the prefix
// at 1000, the load module from 1010 on.
TEST(DebugSession, DebugsAnExeInItsOwnSegments) {
  TempDir dir;
  // The CC byte puts start at offset 1, so a session that ignored the header's entry point would
  // begin on an INT3. The code takes 12h bytes, which fill two paragraphs, so data lies at
  // 1010+2=1012 and the stack, after one more paragraph, at 1013.
  const std::string program = NasmExe(
      dir,
      "MZ_HEADER code, start, stack, 0x80, 0, 0xFFFF, 0\nRELOC code, fix+1\nMZ_MODULE\nSEGMENT code\ndb 0xCC\n"
      "start:\nfix: mov ax,SEGOF(data)\nmov ds,ax\nmov dx,0\nmov ah,9\nint 0x21\nmov ax,0x4C02\nint 0x21\n"
      "SEGMENT data\ndb 'hi$'\nSEGMENT stack\ntimes 0x80 db 0\nMZ_END\n");
  int exitCode = -1;
  const std::string out = Session(dir, "morvek-run", program, "R\nT 2\nU 1010:0 1\nG\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  // The immediate B8 12 10 shows the relocation at work: the load segment 1010 was added to the 2
  // in the file. T 2 then brings 1012 into DS and leaves IP at 0006.
  EXPECT_TRUE(HasLinesInOrder(
      out, {"-R", "AX=0000  BX=0000  CX=00FF  DX=1000  SP=0080  BP=091C  SI=0001  DI=0080",
            "DS=1000  ES=1000  SS=1013  CS=1010  IP=0001   NV UP EI PL NZ NA PO NC", "1010:0001 B81210         mov ax, 0x1012",
            "-T 2", "DS=1012  ES=1000  SS=1013  CS=1010  IP=0006   NV UP EI PL NZ NA PO NC", "-U 1010:0 1",
            "1010:0000 CC             int3", "-G", "hi", "Program ended with exit code 2"}))
      << out;
}

}  // namespace

// Bytes of an included file and of a macro show under their own lines, named
// by their places; a breakpoint there is listed and stopped at by its place.
TEST(DebugSession, IncludedAndExpandedLinesShowWhereTheyStand) {
  TempDir dir;
  WriteAll(dir / "ONE.INC", "NOP\n");
  const std::string source = dir / "prog.asm";
  WriteAll(source, "[ORG 100]\nTWICE MACRO\n INC AX\nENDM\nTWICE\nINCLUDE ONE.INC\nINT 20\n");
  int exitCode = -1;
  // Three bytes from 0100 reach the start of INT 20 at 0102, which is enough for it to be shown
  // with its line. Address 0101 is the NOP that came from the included file.
  const std::string out = Session(dir, "morvek-asm", source, "U 100 3\nB 101\nBL\nG\nG\n", &exitCode);
  EXPECT_EQ(exitCode, 0);
  const std::string inc = dir / "ONE.INC";
  // Three ways to name a place: a line from a macro's body has the number it has in the definition
  // and a plus (3+), a line of an included file has that file's path and its own number, and a
  // plain line has its number alone. The path includes the directory, which is why it is built
  // from `dir`.
  EXPECT_TRUE(HasLinesInOrder(out, {"; 3+: INC AX", "1000:0100 40             inc ax", "; " + inc + ":1: NOP",
                                    "1000:0101 90             nop", "; 7: INT 20", "0  1000:0101  " + inc + ":1",
                                    "Stopped: breakpoint at " + inc + ":1"}))
      << out;
}
