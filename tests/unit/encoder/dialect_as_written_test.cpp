// The dialect as people write it, row by row against nasm -O0: each program
// is written in the dialect and in nasm's spelling, and both must give the
// same image; what can mean nothing fails with its reason on its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jump_program.h"
#include "reference.h"

namespace {

struct Twin {
  const char* what;
  int bits;
  std::vector<std::string> dialect;
  const char* nasm;  // lines separated by '\n'
};

void ExpectTwins(const std::vector<Twin>& twins) {
  for (const Twin& t : twins) {
    std::vector<std::string> lines = t.dialect;
    if (t.bits == 32) lines.insert(lines.begin(), "[BITS 20]");
    const CompiledProgram ours = CompileProgram(lines);
    std::string error;
    const ByteList theirs = ReferenceAssembleProgram(t.nasm, t.bits, &error, true);
    ASSERT_FALSE(theirs.empty()) << t.what << ": nasm refused: " << error;
    EXPECT_FALSE(ours.failed) << t.what << ": line " << ours.failLine << ": " << ours.reason;
    EXPECT_EQ(HexBytes(ours.image), HexBytes(theirs)) << t.what;
  }
}

struct Refusal {
  std::vector<std::string> lines;
  uint32_t line;
  const char* reason;
};

void ExpectRefusals(const std::vector<Refusal>& refusals) {
  for (const Refusal& r : refusals) {
    const CompiledProgram got = CompileProgram(r.lines);
    EXPECT_TRUE(got.failed) << r.lines[r.line - 1] << " assembled to " << HexBytes(got.image);
    EXPECT_EQ(got.failLine, r.line) << r.lines[r.line - 1];
    EXPECT_EQ(got.reason, r.reason) << r.lines[r.line - 1];
    if (got.failed && r.line <= got.lines.size()) {
      EXPECT_TRUE(got.lines[r.line - 1].empty()) << r.lines[r.line - 1];
    }
  }
}

TEST(DialectAsWritten, NumbersWithHAndZeroX) {
  ExpectTwins({
      {"h after digits", 16, {"INT 21h", "MOV AH,09h", "MOV AL,0AH", "MOV AX,0FFFFh", "DW 1234h,0ABCDH"},
       "int 0x21\nmov ah,9\nmov al,0xa\nmov ax,0xffff\ndw 0x1234,0xabcd"},
      {"0x prefix", 16, {"MOV AX,0x10", "MOV BX,0X1F+1", "DB 0x7F"}, "mov ax,0x10\nmov bx,0x20\ndb 0x7f"},
      {"ORG in h", 16, {"[ORG 100h]", "START: MOV SI,START"}, "org 0x100\nstart: mov si,start"},
      {"the default stays hexadecimal", 16, {"MOV AX,10", "MOV AX,#10"}, "mov ax,16\nmov ax,10"},
      {"32-bit values", 32, {"MOV EAX,0FFFFFFFFh", "MOV ECX,0x12345678"}, "mov eax,0xffffffff\nmov ecx,0x12345678"},
  });
  ExpectRefusals({
      {{"MOV AX,0x"}, 1, "number expected"},
      {{"MOV AX,12G4h"}, 1, "number expected"},
      {{"MOV AX,0xG"}, 1, "number expected"},
      {{"MOV AX,10000h"}, 1, "value 10000 does not fit in 16 bits"},
  });
}

TEST(DialectAsWritten, BitsSixteenAndThirtyTwo) {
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
  ExpectRefusals({
      {{"FLD W.[SI]"}, 1, "mismatch in operand sizes"},
      {{"FIADD Q.[SI]"}, 1, "mismatch in operand sizes"},
      {{"FIST Q.[SI]"}, 1, "mismatch in operand sizes"},
  });
}

}  // namespace
