// The rule above all others: a line either assembles to exactly the
// instruction it says, or fails with a reason. Each row is a line that once
// assembled to nothing, to less than it said or to another instruction; it
// now gives what nasm makes of the same instruction, or fails with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode_one.h"
#include "jump_program.h"
#include "reference.h"

namespace {

// One row pairs a dialect line with the nasm statement for the same instruction. The code size, 16
// or 32, belongs to the row because the same text can encode differently in each, for instance in
// whether a 32-bit operand needs a size prefix.
struct SameAsNasm {
  int bits;
  const char* line;
  const char* nasm;
};

// Lines that must assemble, checked against nasm's bytes for the statement
// (up to the order of the prefixes).
TEST(DialectRules, LinesThatOnceVanishedOrChangedNowAssembleAsNasmDoes) {
  // Bare numbers in the dialect are hexadecimal, so the nasm column spells 10 as 0x10 and 60 as
  // 0x60; a P before a port number, as in P43, leaves the value at 43h. FFFFFFFF must be read as a
  // number although it starts with a letter. The letters B., W., D. and T. before a bracket stand
  // for byte, word, dword and tword. In NOT D.[EBX+80] the displacement is 128, one more than a
  // signed byte holds, so it needs the four-byte form.
  const SameAsNasm cases[] = {
      // Recognised but never encoded.
      {16, "CLC", "clc"},               {16, "SBB AX,BX", "sbb ax,bx"},
      {16, "SAR AX,CL", "sar ax,cl"},   {16, "CWD", "cwd"},
      {16, "XLAT", "xlatb"},            {16, "IRET", "iret"},
      {16, "LAHF", "lahf"},             {16, "MOVZX AX,BL", "movzx ax,bl"},
      {16, "LOCK INC W.[SI]", "lock inc word [si]"},
      {16, "CPUID", "cpuid"},           {32, "BSR EAX,ECX", "bsr eax,ecx"},
      {16, "FADDP ST(1),ST", "faddp st1,st0"},
      {16, "FBSTP T.[SI]", "fbstp tword [si]"},
      // Taken for another instruction.
      {32, "SHLD EDI,ESI,10", "shld edi,esi,0x10"},
      {32, "IMUL EDX,ECX", "imul edx,ecx"},
      {16, "MOV AX,ES:[60]", "mov ax,[es:0x60]"},
      {16, "REPNE CMPSB", "repne cmpsb"},
      {16, "RET 4", "ret 4"},
      {16, "OUT P43,AL", "out 0x43,al"},
      {16, "IN AX,P60", "in ax,0x60"},
      {16, "IN AL,60", "in al,0x60"},
      {16, "SHL AX,CL", "shl ax,cl"},
      {32, "MOV EAX,[EAX*4+EBX]", "mov eax,[ebx+eax*4]"},
      {32, "NOT D.[EBX+80]", "not dword [ebx+0x80]"},
      // Assembled to nothing, or partly.
      {16, "INC [BX]", "inc word [bx]"},
      {16, "INC AL", "inc al"},
      {16, "INC B.[SI]", "inc byte [si]"},
      {16, "REP LODSB", "rep lodsb"},
      {16, "MOV AX,[BX+SI]", "mov ax,[bx+si]"},
      {16, "POP SS", "pop ss"},
      {16, "DB \"ABC\",0", "db 'ABC',0"},
      {16, "DB 'A'", "db 'A'"},
      // Refused although it is a number.
      {32, "MOV EAX,FFFFFFFF", "mov eax,0xffffffff"},
      {32, "MOV D.[ESI],FFFFFFFF", "mov dword [esi],0xffffffff"},
      {16, "MOV AL,-1", "mov al,-1"},
      // The short spellings stay.
      {16, "XCH CX,DX", "xchg cx,dx"},
      {16, "LEAV", "leave"},
  };
  // Kept in the order of the rows, so that one index serves both the row and its reference bytes.
  std::vector<std::string> nasm;
  for (const SameAsNasm& c : cases) nasm.push_back(c.nasm);
  // The whole list is assembled once per code size, including rows meant for the other size; those
  // results are skipped, so a row is judged in its own mode.
  for (int bits : {16, 32}) {
    const std::vector<ByteList> want = ReferenceAssembleBatch(nasm, bits);
    for (size_t i = 0; i < std::size(cases); ++i) {
      if (cases[i].bits != bits) continue;
      const Encoded got = EncodeOne(cases[i].line, bits);
      // Without reference bytes there is nothing to compare with, so the test stops here and names
      // the nasm statement, since the fault is then in the row or in the reference and not in the
      // dialect.
      ASSERT_FALSE(want[i].empty()) << cases[i].nasm;
      EXPECT_FALSE(got.failed) << cases[i].line << ": " << got.reason;
      // Comparing the decoded text lets two prefixes stand in either order, which a comparison of
      // bytes would reject.
      EXPECT_EQ(ReferenceDisassemble(got.bytes, bits), ReferenceDisassemble(want[i], bits)) << cases[i].line;
      // Equal text alone would let a longer encoding pass: 26 A1 60 00 and 26 8B 06 60 00 both
      // decode to MOV AX,ES:[60], but one takes four bytes and the other five.
      EXPECT_EQ(got.bytes.size(), want[i].size()) << cases[i].line;
    }
  }
}

// A line that must be refused, with the complete text of its reason; a change of wording in the
// encoder has to be made here too.
struct Refused {
  int bits;
  const char* line;
  const char* reason;
};

TEST(DialectRules, LinesThatCannotMeanAnInstructionFailWithTheirReason) {
  // Near misses get different reasons: MM8 has the form of a register and is an invalid one, while
  // MX3 is taken for a label that nobody defined. ADD [SI],1 fails for want of a size, although
  // INC [BX] in the table above is taken as a word. Values are reported in hexadecimal, with a
  // leading 0 when the first digit is a letter: -#200 is decimal, 200 is C8h, so the reason says
  // -0C8h, while seventeen binary ones give 1FFFFh without it.
  const Refused cases[] = {
      {16, "FOO AX,BX", "unknown instruction 'FOO'"},
      {16, "LODSX", "unknown instruction 'LODSX'"},
      {16, "ADDX AX,BX", "unknown instruction 'ADDX'"},
      {16, "SHLX AX,BX", "unknown instruction 'SHLX'"},
      {16, "RETND", "unknown instruction 'RETND'"},
      {16, "INCLUDE X", "INCLUDE is not supported"},
      {16, "LOADALL", "LOADALL is not supported"},
      {16, "ESC 1,[SI]", "ESC is not supported"},
      {16, "MOV ALPHA,5", "undefined label 'ALPHA'"},
      {16, "MOVD MX3,EAX", "undefined label 'MX3'"},
      {16, "123", "not an instruction"},
      {16, "?X", "not an instruction"},
      {16, "CLD X", "invalid operands"},
      {16, "MOV AX", "invalid operands"},
      {16, "ADD AX,BX,CX", "invalid operands"},
      {16, "MOV AX,[BX", "invalid operands"},
      {16, "MOV MM0,MM1", "invalid combination of operands"},
      {16, "LEA [SI],AX", "invalid combination of operands"},
      {16, "LEA AX,BX", "invalid combination of operands"},
      {16, "ADD [SI],1", "operation size not specified"},
      {16, "SHL [SI],1", "operation size not specified"},
      {16, "MOV [SI],1", "operation size not specified"},
      {16, "MOV AX,BL", "mismatch in operand sizes"},
      {16, "MOVZX AX,W.[SI]", "mismatch in operand sizes"},
      {16, "MOV B.[SI],AX", "mismatch in operand sizes"},
      {16, "FLD W.[SI]", "mismatch in operand sizes"},
      {16, "MOV AL,1234", "value 1234h does not fit in 8 bits"},
      {16, "MOV AX,12345", "value 12345h does not fit in 16 bits"},
      {16, "DB 100", "value 100h does not fit in 8 bits"},
      // A value in a reason carries its mark, whatever base it was written in.
      {16, "MOV AL,#256", "value 100h does not fit in 8 bits"},
      {16, "MOV AL,-#200", "value -0C8h does not fit in 8 bits"},
      {16, "MOV AX,#B11111111111111111", "value 1FFFFh does not fit in 16 bits"},
      {16, "MOV EAX,FFFFFFFFF", "value 0FFFFFFFFFh does not fit in 32 bits"},
      {16, "LOCK REP MOVSB", "LOCK cannot go with REP: a string instruction cannot be locked"},
      {16, "REPNE LOCK CMPSB", "LOCK cannot go with REPNE: a string instruction cannot be locked"},
      {16, "REP REPE STOSW", "REP cannot go with REPE: one repeat prefix at most"},
      {16, "LOCK LOCK INC W.[SI]", "LOCK given twice"},
      {16, "DB \"HI", "invalid operands"},
      {16, "MOV AX,12G", "number expected"},
      {16, "PADDB MM8,MM1", "invalid register 'MM8'"},
      {16, "FLD ST(8)", "ST(8) does not exist"},
      {16, "MOV AX,[BX+BP]", "invalid effective address"},
      {16, "MOV AX,[AX]", "invalid effective address"},
      {32, "MOV EAX,[ESP*2]", "invalid effective address"},
      {16, "MOV AX,[EBX+SI]", "invalid effective address"},
      {16, "INT", "invalid operands"},
      {16, "REP ADD AX,BX", "invalid combination of operands"},
      {16, "POP CS", "invalid combination of operands"},
      {16, "BSWAP AX", "invalid combination of operands"},
      // x87 and MMX: registers that do not exist, wrong sizes, register forms
      // of memory-only instructions and the reverse.
      {16, "FADD ST,ST(8)", "ST(8) does not exist"},
      {16, "FADD T.[SI]", "mismatch in operand sizes"},
      {16, "FILD T.[SI]", "mismatch in operand sizes"},
      {16, "FSTP W.[SI]", "mismatch in operand sizes"},
      {16, "FIADD Q.[SI]", "mismatch in operand sizes"},
      {16, "FILD B.[SI]", "mismatch in operand sizes"},
      {16, "FLDCW ST(1)", "invalid combination of operands"},
      {16, "FFREE [SI]", "invalid combination of operands"},
      {16, "FADDP [SI]", "invalid combination of operands"},
      {16, "FCOMI [SI]", "invalid combination of operands"},
      {16, "FSUB ST(1),ST(2)", "invalid combination of operands"},
      {16, "FSTSW BX", "invalid combination of operands"},
      {16, "PADDB MM0,EAX", "invalid combination of operands"},
      {16, "PSLLW [SI],4", "invalid combination of operands"},
      {16, "MOVD MM0,MM1", "invalid combination of operands"},
      {16, "PADDW MM0,D.[SI]", "mismatch in operand sizes"},
      // SSE: XMM registers that do not exist, size letters that contradict
      // the instruction, the wrong register class, memory where a register
      // must stand and the reverse.
      {16, "ADDPS XMM8,XMM1", "invalid register 'XMM8'"},
      {32, "ADDSS XMM0,Q.[ESI]", "mismatch in operand sizes"},
      {32, "ADDPS XMM0,D.[ESI]", "mismatch in operand sizes"},
      {16, "PADDB XMM0,Q.[SI]", "mismatch in operand sizes"},
      {32, "MOVSD XMM0,O.[EAX]", "mismatch in operand sizes"},
      {16, "MOVQ XMM0,MM1", "invalid combination of operands"},
      {16, "PADDB XMM0,MM1", "invalid combination of operands"},
      {16, "ADDPS MM0,MM1", "invalid combination of operands"},
      {16, "MOVHLPS XMM0,[SI]", "invalid combination of operands"},
      {16, "MOVLPS XMM0,XMM1", "invalid combination of operands"},
      {16, "MOVNTPS XMM0,XMM1", "invalid combination of operands"},
      {16, "CVTSI2SD XMM0,AX", "invalid combination of operands"},
      {16, "PSHUFD XMM0,XMM1", "invalid operands"},
      {16, "LDMXCSR XMM0", "invalid combination of operands"},
      {16, "PSLLDQ MM0,4", "invalid combination of operands"},
      {16, "MOVAPS [SI],[DI]", "invalid combination of operands"},
  };
  for (const Refused& c : cases) {
    const Encoded got = EncodeOne(c.line, c.bits);
    EXPECT_TRUE(got.failed) << c.line << " gave " << HexBytes(got.bytes);
    // A refused line must leave no bytes behind, not even those of a prefix read before the fault
    // was found, as in LOCK LOCK INC W.[SI].
    EXPECT_TRUE(got.bytes.empty()) << c.line << " left " << HexBytes(got.bytes);
    EXPECT_EQ(got.reason, c.reason) << c.line;
  }
}

// Lines whose meaning needs the whole program: labels, jumps, code size.
TEST(DialectRules, ProgramsFailAtTheRightLineWithTheirReason) {
  // Lines count from 1. A line of 0 with an empty reason marks a program that must compile.
  struct Case {
    std::vector<std::string> lines;
    uint32_t line;
    const char* reason;
  };
  // A short jump is measured from the end of the jump to its target and reaches at most 127 bytes
  // forward. The 200 characters of the DB lie wholly between the two, hence the 200 in the reason;
  // likewise 130 for the LOOP. LOOP BACK with its label on the next line has distance 0, which is
  // valid. The row of 70,000 letters must fail for its length and not as an unknown instruction.
  const Case cases[] = {
      {{"JMP NOWHERE"}, 1, "undefined label 'NOWHERE'"},
      {{"MOV AX,[COUNT]"}, 1, "undefined label 'COUNT'"},
      {{"NOP", "[BITS 8]", "NOP"}, 2, "[BITS n] takes 16 or 32"},
      {{"L:", "JMP SHORT FAR_AWAY", "DB \"" + std::string(200, 'X') + "\"", "FAR_AWAY:"}, 2,
       "short jump out of range (200 bytes)"},
      {{"LOOP BACK", "BACK:"}, 0, ""},
      {{"L: LOOP L2", "DB \"" + std::string(130, 'X') + "\"", "L2:"}, 1, "short jump out of range (130 bytes)"},
      {{std::string(70000, 'A')}, 1, "line longer than 65,535 characters"},
  };
  for (const Case& c : cases) {
    const CompiledProgram got = CompileProgram(c.lines);
    EXPECT_EQ(got.failed, c.line != 0) << c.lines[0];
    // This pins the line reported as the failing one, so a fault noticed at the wrong statement
    // does not pass on its reason alone.
    EXPECT_EQ(got.failLine, c.line) << c.lines[0];
    EXPECT_EQ(got.reason, c.reason) << c.lines[0];
  }
}

// NOPE and ADDR begin with the letters of NOP and ADD, and JMP DATA1 holds a label name without
// defining it, so the test covers confusion in both directions.
TEST(DialectRules, LabelLinesAreNeverEncodedAndMayCarryAnInstruction) {
  const CompiledProgram got =
      CompileProgram({"[ORG 100]", "NOPE:", "ADDR:", "START: MOV AX,START", "MAIN PROC", "JMP DATA1", "DATA1: RET"});
  // The checks below index the lines of the result by position, with the ORG line at 0, so they
  // make sense just for a program that compiled.
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_TRUE(got.lines[1].empty());
  EXPECT_TRUE(got.lines[2].empty());
  EXPECT_EQ(HexBytes(got.lines[3]), "B8 00 01");  // START is the MOV's own address
  // PROC defines its name like a label and adds no bytes, so the JMP follows the MOV directly at
  // 103h.
  EXPECT_TRUE(got.lines[4].empty());
  // The near jump fills 103h to 105h and DATA1 is at 106h, the address right after it, so the
  // distance is 0.
  EXPECT_EQ(HexBytes(got.lines[5]), "E9 00 00");  // JMP DATA1 is a jump, not a label line
  // The label in front of RET leaves the instruction's single byte unchanged.
  EXPECT_EQ(HexBytes(got.lines[6]), "C3");
}

}  // namespace
