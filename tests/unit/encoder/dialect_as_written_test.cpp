// The dialect as people write it, row by row against nasm -O0: each program
// is written in the dialect and in nasm's spelling, and both must give the
// same image; what can mean nothing fails with its reason on its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jump_program.h"
#include "reference.h"

namespace {

// One program in both spellings. The dialect side holds one source line per element, while the
// nasm side is a single string.
struct Twin {
  const char* what;
  // ExpectTwins hands this to nasm and, for 32, puts a directive in front of the dialect lines;
  // with 16 nothing is added, so the program starts in the assembler's own default mode.
  int bits;
  std::vector<std::string> dialect;
  const char* nasm;  // lines separated by '\n'
};

void ExpectTwins(const std::vector<Twin>& twins) {
  for (const Twin& t : twins) {
    std::vector<std::string> lines = t.dialect;
    // Numbers in the dialect are hexadecimal unless marked, so 20 here is 32. The line goes into a
    // copy because the table is const.
    if (t.bits == 32) lines.insert(lines.begin(), "[BITS 20]");
    const CompiledProgram ours = CompileProgram(lines);
    std::string error;
    const ByteList theirs = ReferenceAssembleProgram(t.nasm, t.bits, &error, true);
    // An empty reference counts as a refusal, so each twin must produce at least one byte. ASSERT
    // leaves this function, and the remaining twins of the same call go unchecked.
    ASSERT_FALSE(theirs.empty()) << t.what << ": nasm refused: " << error;
    EXPECT_FALSE(ours.failed) << t.what << ": line " << ours.failLine << ": " << ours.reason;
    EXPECT_EQ(HexBytes(ours.image), HexBytes(theirs)) << t.what;
  }
}

struct Refusal {
  std::vector<std::string> lines;
  // Counted from 1 and used as an index after subtracting 1, so it must lie between 1 and
  // lines.size().
  uint32_t line;
  const char* reason;
};

// Checks that each program fails, on the expected line and with exactly the expected reason text;
// rewording a message in the assembler means changing the tables too.
void ExpectRefusals(const std::vector<Refusal>& refusals) {
  for (const Refusal& r : refusals) {
    const CompiledProgram got = CompileProgram(r.lines);
    EXPECT_TRUE(got.failed) << r.lines[r.line - 1] << " assembled to " << HexBytes(got.image);
    EXPECT_EQ(got.failLine, r.line) << r.lines[r.line - 1];
    EXPECT_EQ(got.reason, r.reason) << r.lines[r.line - 1];
    // The EXPECTs above do not stop the loop, so the index is checked again before use. The
    // failing line's own entry must be empty.
    if (got.failed && r.line <= got.lines.size()) {
      EXPECT_TRUE(got.lines[r.line - 1].empty()) << r.lines[r.line - 1];
    }
  }
}

TEST(DialectAsWritten, NumbersWithHAndZeroX) {
  // The same digits change value with their mark: 10 is sixteen and #10 is ten. In 0AH the final H
  // is the suffix, so the value is 0Ah.
  ExpectTwins({
      {"h after digits", 16, {"INT 21h", "MOV AH,09h", "MOV AL,0AH", "MOV AX,0FFFFh", "DW 1234h,0ABCDH"},
       "int 0x21\nmov ah,9\nmov al,0xa\nmov ax,0xffff\ndw 0x1234,0xabcd"},
      {"0x prefix", 16, {"MOV AX,0x10", "MOV BX,0X1F+1", "DB 0x7F"}, "mov ax,0x10\nmov bx,0x20\ndb 0x7f"},
      {"ORG in h", 16, {"[ORG 100h]", "START: MOV SI,START"}, "org 0x100\nstart: mov si,start"},
      {"the default stays hexadecimal", 16, {"MOV AX,10", "MOV AX,#10"}, "mov ax,16\nmov ax,10"},
      {"32-bit values", 32, {"MOV EAX,0FFFFFFFFh", "MOV ECX,0x12345678"}, "mov eax,0xffffffff\nmov ecx,0x12345678"},
  });
  // 10000h is one more than FFFFh, the greatest value AX can hold; the other rows have no digits
  // after 0x or hold a G, which is no hexadecimal digit.
  ExpectRefusals({
      {{"MOV AX,0x"}, 1, "number expected"},
      {{"MOV AX,12G4h"}, 1, "number expected"},
      {{"MOV AX,0xG"}, 1, "number expected"},
      {{"MOV AX,10000h"}, 1, "value 10000h does not fit in 16 bits"},
  });
}

TEST(DialectAsWritten, BitsSixteenAndThirtyTwo) {
  // Both spellings of the mode must work although bare numbers are hexadecimal: 32 read that way
  // would be 50, yet it selects 32 bits, just as 20 does.
  ExpectTwins({
      {"BITS 16 and 32 as written", 16, {"[BITS 32]", "MOV EAX,1", "[BITS 16]", "MOV AX,1"},
       "bits 32\nmov eax,1\nbits 16\nmov ax,1"},
      {"BITS in hexadecimal", 16, {"[BITS 20]", "NOP", "INC EAX", "[BITS 0x10]", "INC AX"},
       "bits 32\nnop\ninc eax\nbits 16\ninc ax"},
  });
  ExpectRefusals({
      {{"[BITS 8]", "NOP"}, 1, "[BITS n] takes 16 or 32"},
      {{"NOP", "[BITS 64]"}, 2, "[BITS n] takes 16 or 32"},
  });
}

TEST(DialectAsWritten, X87SizeLettersThatCanMeanOneSizeOnly) {
  // The rows use 16-bit addresses such as [SI+4], which need an address-size prefix in 32-bit code
  // and none in 16-bit code, so both modes are compared.
  for (int bits : {16, 32}) {
    ExpectTwins({
        {"Q. on real forms, W. on integer forms", bits,
         {"FLD Q.[SI+4]", "FST Q.[BX]", "FSTP Q.[DI]", "FADD Q.[SI]", "FSUBR Q.[SI]", "FCOMP Q.[SI]",
          "FILD W.[SI]", "FIST W.[SI]", "FISTP W.[SI]", "FIADD W.[SI]", "FIDIVR W.[SI]", "FICOM W.[SI]"},
         "fld qword [si+4]\nfst qword [bx]\nfstp qword [di]\nfadd qword [si]\nfsubr qword [si]\n"
         "fcomp qword [si]\nfild word [si]\nfist word [si]\nfistp word [si]\nfiadd word [si]\n"
         "fidivr word [si]\nficom word [si]"},
        {"Q. and T. keep their other meanings", bits, {"FILD Q.[SI]", "FISTP Q.[SI]", "FLD T.[SI]", "FSTP T.[SI]"},
         "fild qword [si]\nfistp qword [si]\nfld tword [si]\nfstp tword [si]"},
    });
  }
  // The x87 has no such forms: FLD takes no word, and FIADD and FIST no 64-bit integer. FISTP does
  // have one, so its Q. row above passes.
  ExpectRefusals({
      {{"FLD W.[SI]"}, 1, "mismatch in operand sizes"},
      {{"FIADD Q.[SI]"}, 1, "mismatch in operand sizes"},
      {{"FIST Q.[SI]"}, 1, "mismatch in operand sizes"},
  });
}

TEST(DialectAsWritten, DollarIsTheLineAfterAJumpToo) {
  // '$' is the address of the line's own first byte: JMP $ at 100h is three bytes long, so its
  // displacement is -3. In the second program $-$$ stands after a NOP and one word and gives 3.
  ExpectTwins({
      {"$ alone and with an operator", 16, {"[ORG 100]", "JMP $", "JMP $+2", "JNZ $+4", "LOOP $-3", "JMP SHORT $"},
       "org 0x100\njmp near $\njmp near $+2\njnz near $+4\nloop $-3\njmp short $"},
      {"$$ is the image's first byte", 16, {"[ORG 7C00]", "NOP", "DW $$", "DW $-$$", "MOV AX,$$+2"},
       "org 0x7c00\nnop\ndw $$\ndw $-$$\nmov ax,$$+2"},
  });
  // '$' followed by a digit after a jump keeps its old meaning: the
  // displacement itself.
  const CompiledProgram raw = CompileProgram({"JNZ $FE", "JMP $0"});
  // FE is a displacement of -2, back to the JNZ itself, and 00 leads to the next instruction. Both
  // take the short form.
  EXPECT_EQ(HexBytes(raw.image), "75 FE EB 00");
}

TEST(DialectAsWritten, QuotesHoldSemicolonsAndDoubledQuotes) {
  // In the first line the ';' between quotes is data and only the later one starts the comment. In
  // '''' the outer quotes delimit and the inner pair stands for one quote, 27h.
  ExpectTwins({
      {"';' inside quotes", 16, {"[CASE EXACT]", "DB 'a;b$' ; a comment", "MOV AL,';'", "DB \"x;\",0"},
       "db 'a;b$'\nmov al,';'\ndb 'x;',0"},
      {"a doubled quote is the quote", 16, {"[CASE EXACT]", "DB 'it''s'", "DB \"say \"\"hi\"\"\"", "MOV AL,''''"},
       "db \"it's\"\ndb 'say \"hi\"'\nmov al,0x27"},
  });
  ExpectRefusals({{{"DB 'open"}, 1, "invalid operands"}});
}

TEST(DialectAsWritten, AnonymousLabelsBackwardAndForward) {
  // @B and a bare @@ operand take the nearest anonymous label above, @F the nearest below, so JNZ
  // @@ goes back to the DEC CX line. The last label has no colon, and @f is in lower case.
  ExpectTwins({
      {"@B, @@ and @F", 16,
       {"[ORG 100]", "@@: NOP", "JMP SHORT @B", "JNS SHORT @F", "NOP", "@@: DEC CX", "JNZ @@", "JMP @f", "@@", "RET"},
       "org 0x100\nl1: nop\njmp short l1\njns short l2\nnop\nl2: dec cx\njnz near l2\njmp near l3\nl3:\nret"},
  });
  // A label on the wrong side of the jump does not count. @X is not one of the special forms and
  // is looked up as an ordinary name.
  ExpectRefusals({
      {{"NOP", "JMP @B", "@@:"}, 2, "no anonymous label before this line"},
      {{"@@:", "JMP @F"}, 2, "no anonymous label after this line"},
      {{"@@:", "JMP @X"}, 2, "undefined label '@X'"},
  });
}

TEST(DialectAsWritten, RegistersAndMnemonicsAreNeverNames) {
  // Without these refusals a line such as ES: MOVSB could pass as a label followed by a plain
  // MOVSB, and the segment override would be lost without a word.
  ExpectRefusals({
      {{"ES: MOVSB"}, 1, "'ES' is a register, not a label"},
      {{"NOP", "AX: NOP"}, 2, "'AX' is a register, not a label"},
      {{"XMM1 EQU 5"}, 1, "'XMM1' is a register, not a label"},
      {{"NOP: RET"}, 1, "'NOP' is an instruction, not a label"},
      {{"LOCK PROC"}, 1, "'LOCK' is an instruction, not a label"},
      {{"B. EQU 5"}, 1, "'B.' is a size letter, not a label"},
  });
}

TEST(DialectAsWritten, MasmNamesProcedureEndAndData) {
  // Data names need no colon and may be used before their line. OFFSET MSG gives the address,
  // [COUNT] the contents. Nothing after END is read, so the last line has no nasm counterpart.
  ExpectTwins({
      {"NAME DB/DW/DD/DQ names its data", 16,
       {"[ORG 100]", "MAIN PROC", "MOV DX,OFFSET MSG", "MOV CX,[COUNT]", "MOV EAX,D.[BIG]", "RET", "MAIN ENDP",
        "COUNT DW 5", "MSG DB \"HI$\"", "BIG DD 12345678", "HUGE DQ 123456789ABCDEF0,-1", "END MAIN",
        "THIS LINE IS NOT ASSEMBLED"},
       "org 0x100\nmain:\nmov dx,msg\nmov cx,[count]\nmov eax,[big]\nret\ncount dw 5\nmsg db 'HI$'\n"
       "big dd 0x12345678\nhuge dq 0x123456789abcdef0,-1"},
  });
  ExpectRefusals({
      {{"NOP", "END NOWHERE"}, 2, "undefined label 'NOWHERE'"},
      {{"X DW 1", "X DB 2"}, 2, "'X' defined twice"},
  });
  // DT: a ten-byte integer, sign-extended.
  const CompiledProgram ten = CompileProgram({"DT 5,-2"});
  EXPECT_EQ(HexBytes(ten.image), "05 00 00 00 00 00 00 00 00 00 FE FF FF FF FF FF FF FF FF FF");
}

TEST(DialectAsWritten, TimesAlignAndEven) {
  // ALIGN counts addresses: the byte at 100h is followed by three NOPs up to 104h, the next EVEN
  // adds one to reach 106h, and the last, already at 108h, adds none. TIMES 3 DW $ writes 100h,
  // 102h and 104h. In (1)+1 the closing parenthesis does not end the count, which is 2.
  ExpectTwins({
      {"TIMES data and instructions", 16, {"TIMES 3 NOP", "TIMES 2 DB 1,2", "TIMES 0 INT 3", "TIMES 2*2 MOV AL,1"},
       "times 3 nop\ntimes 2 db 1,2\ntimes 0 int3\ntimes 4 mov al,1"},
      {"TIMES with $ repeats at each address", 16, {"[ORG 100]", "TIMES 3 DW $"}, "org 0x100\ntimes 3 dw $"},
      {"ALIGN and EVEN pad with NOP from the origin", 16,
       {"[ORG 100]", "DB 1", "ALIGN 4", "DB 2", "EVEN", "DB 3,4", "EVEN"},
       "org 0x100\ndb 1\nalign 4\ndb 2\nalign 2\ndb 3,4\nalign 2"},
      {"a boot sector", 16,
       {"[ORG 7C00]", "START: MOV AH,0Eh", "MOV AL,'A'", "INT 10h", "JMP $", "TIMES #510-($-$$) DB 0", "DW 0AA55h"},
       "org 0x7c00\nstart: mov ah,0x0e\nmov al,'A'\nint 0x10\njmp near $\ntimes 510-($-$$) db 0\ndw 0xaa55"},
      {"a count in parentheses", 16, {"TIMES (2+1) NOP", "TIMES (2) DB 1", "TIMES ((1)) INT 3", "TIMES (1)+1 CLC"},
       "times 3 nop\ntimes 2 db 1\ntimes 1 int 3\ntimes 2 clc"},
      {"a boot sector's padding in parentheses", 16,
       {"[ORG 7C00]", "JMP $", "TIMES (#510-($-$$)) DB 0", "DW 0AA55h"},
       "org 0x7c00\njmp near $\ntimes (510-($-$$)) db 0\ndw 0xaa55"},
  });
  // A repeat count fixes the address of every later line, so X defined only below cannot serve. A
  // count with nothing after it to repeat is refused, in parentheses or not.
  ExpectRefusals({
      {{"TIMES -1 NOP"}, 1, "negative repeat count"},
      {{"TIMES X NOP", "X EQU 2"}, 1, "value must be known in pass 1"},
      {{"ALIGN 3"}, 1, "alignment must be a power of two"},
      {{"TIMES 2"}, 1, "invalid operands"},
      {{"TIMES (2)"}, 1, "invalid operands"},
      {{"TIMES (1-2) NOP"}, 1, "negative repeat count"},
      {{"EVEN 4"}, 1, "invalid operands"},
  });
  const CompiledProgram boot =
      CompileProgram({"[ORG 7C00]", "MOV AH,0Eh", "INT 10h", "TIMES #510-($-$$) DB 0", "DW 0AA55h"});
  // The two instructions take 4 bytes, the padding 510-4 = 506, and the signature word 2, which
  // makes 512. The # matters: a bare 510 would be hexadecimal.
  EXPECT_EQ(boot.image.size(), 512u);
}

// The origin is the image's: a label above the ORG line lies where the image
// is loaded, as nasm puts it.
TEST(DialectAsWritten, LabelsAboveTheOrgLine) {
  // In the second program the lines above ORG take 6+3+3 = 12 bytes, so L1 is 7C0Ch and L0 is
  // 7C00h, even where L0 is used before the ORG line. In the last one BASE+2 puts L0 at 102h.
  ExpectTwins({
      {"a label before ORG", 16, {"L0:", "NOP", "[ORG 100]", "MOV AX,OFFSET L0"},
       "l0:\nnop\norg 0x100\nmov ax,l0"},
      {"names, $ and $$ above ORG and below it", 16,
       {"L0: DW L1,$,$$", "MOV SI,L0", "JMP L1", "[ORG 7C00]", "L1: DW L0,$,$$", "JMP L0"},
       "l0: dw l1,$,$$\nmov si,l0\njmp near l1\norg 0x7c00\nl1: dw l0,$,$$\njmp near l0"},
      {"32-bit code", 32, {"L0: DD L0", "[ORG 400000]", "MOV EAX,L0"}, "l0: dd l0\norg 0x400000\nmov eax,l0"},
      {"an ORG from a constant declared above it", 16, {"BASE EQU 100", "L0: DW L0", "[ORG BASE+2]", "DW L0"},
       "base equ 0x100\nl0: dw l0\norg base+2\ndw l0"},
  });
  // Shortened, the passes that settle the layout start from the image's origin too.
  const CompiledProgram shortened =
      CompileProgram({"[OPTIMIZE]", "L0: JMP L1", "NOP", "[ORG 100]", "L1: MOV AX,L0", "JMP L0"});
  std::string error;
  // With the first jump in two bytes and the NOP after it, L1 lies at 103h and L0 at 100h.
  const ByteList nasm = ReferenceAssembleProgram("l0: jmp l1\nnop\norg 0x100\nl1: mov ax,l0\njmp l0", 16, &error);
  EXPECT_EQ(HexBytes(shortened.image), HexBytes(nasm)) << error;
}

// nasm takes one ORG; here each later ORG gives the image's offsets from its
// line on another origin (offset 0 at its value), and the lines above the
// first lie at the first one's origin.
TEST(DialectAsWritten, SeveralOrgLines) {
  const CompiledProgram got =
      CompileProgram({"L0: DB 1", "[ORG 100]", "L1: DW L1,L0", "[ORG 200]", "L2: DW L2,L1,L0,$$", "[ORG $+10]", "DW $"});
  ASSERT_FALSE(got.failed) << got.reason;
  // L1 is at offset 1, so 101h; L2 at offset 5 on origin 200h, so 205h; $$ stays at the first
  // origin, 100h. At offset 0Dh '$' is 20Dh, which makes the third origin 21Dh, and the final '$'
  // is 21Dh+0Dh = 22Ah.
  EXPECT_EQ(HexBytes(got.image), "01 01 01 00 01 05 02 01 01 00 01 00 01 2A 02");
  // The first ORG's '$' is read once, in pass 1, where the lines above it lie
  // at the origin the assembly starts from.
  const CompiledProgram dollar = CompileProgram({"NOP", "[ORG $+100]", "L: DW L,$$"});
  ASSERT_FALSE(dollar.failed) << dollar.reason;
  // After the NOP '$' is 1, so the origin becomes 101h; L at offset 1 is then 102h and $$ is 101h.
  EXPECT_EQ(HexBytes(dollar.image), "90 02 01 01 01");
}

}  // namespace
