// The MASM family, one flat image: decimal numbers and MASM's suffixes,
// .RADIX, text as written, typed data (a data name is the memory at it,
// sized by its type), PTR, OFFSET, NAME[BX], the TINY model's directives,
// MASM's shortest encodings. Each program against its twin in nasm's words,
// byte for byte, and the faults with their reasons.
#include <gtest/gtest.h>

#include <string>

#include "encoder/assembler.h"
#include "reference.h"

namespace {

struct Read {
  AssemblyResult result;
  std::string faults;  // "N: REASON" lines
};

Read ReadMasm(const std::string& text) {
  SourceSet set;
  set.Files.push_back(MakeSourceText("prog.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssembleOptions options;
  options.Syntax = SyntaxFamily::kMasm;
  Read read;
  Assemble(set, options, read.result);
  for (const AssemblyFault& fault : read.result.Faults) {
    read.faults += std::to_string(fault.Line) + ": " + FaultReason(fault) + "\n";
  }
  return read;
}

TEST(MasmFamily, ProgramsMatchTheirNasmTwins) {
  const struct {
    const char* masm;
    const char* nasm;
  } kPrograms[] = {
      {".MODEL TINY\n.CODE\n ORG 100h\nSTART: MOV AH,09h\n LEA DX,MSG\n INT 21h\n MOV CX,COUNT\n"
       " MOV AL,BYTE PTR COUNT\n MOV SI,OFFSET MSG\n MOV BX,TABLE[SI]\n CMP COUNT,10\n INC WORD PTR [BX]\n"
       " PUSH COUNT\n JMP SHORT DONE\nDONE: .EXIT 0\nMSG DB 'Hello, World!',0DH,0AH,'$'\nCOUNT DW 10\n"
       "TABLE DW 1,2,3\n END START\n",
       "org 100h\nmov ah,9\nlea dx,[msg]\nint 21h\nmov cx,[count]\nmov al,[count]\nmov si,msg\n"
       "mov bx,[table+si]\ncmp word [count],10\ninc word [bx]\npush word [count]\njmp short done\n"
       "done: mov ax,4c00h\nint 21h\nmsg db 'Hello, World!',13,10,'$'\ncount dw 10\ntable dw 1,2,3\n"},
      // Numbers: decimal by default, the suffixes, .RADIX 16 with only y and t.
      {"TEN = 5 + 5\nMOV AX,TEN\nMOV AX,10\nMOV AX,0FFh\nMOV AX,101b\nMOV AX,101y\nMOV AX,17o\nMOV AX,17q\nMOV AX,19d\nMOV AX,19t\n"
       ".RADIX 16\nMOV AX,10\nMOV AX,101y\nMOV AX,19t\nMOV AX,1B\n",
       "mov ax,10\nmov ax,10\nmov ax,255\nmov ax,5\nmov ax,5\nmov ax,15\nmov ax,15\nmov ax,19\nmov ax,19\n"
       "mov ax,16\nmov ax,5\nmov ax,19\nmov ax,27\n"},
      // Text as written; typed data sizes the x87 loads and the memory forms.
      {"JMP GO\nMSG DB 'Mixed Case'\nVAL DQ 0\nSNG DD 0\nEXT DT 0\nINT16 DW 0\nTAB LABEL WORD\nDB 1,2\n"
       "GO: FLD VAL\nFLD SNG\nFLD EXT\nFILD INT16\nMOV AX,TAB\nMOV AX,TAB+2\nMOV AL,MSG[BX+1]\n"
       "MOV WORD PTR VAL,5\nMOV AX,WORD PTR SNG\nMOV DS:INT16,AX\nMOV AX,ES:[BX]\n",
       "jmp go\nmsg db 'Mixed Case'\nval dq 0\nsng dd 0\next: times 10 db 0\nint16 dw 0\ntab:\ndb 1,2\n"
       "go: fld qword [val]\nfld dword [sng]\nfld tword [ext]\nfild word [int16]\nmov ax,[tab]\n"
       "mov ax,[tab+2]\nmov al,[msg+bx+1]\nmov word [val],5\nmov ax,[sng]\nmov [ds:int16],ax\nmov ax,[es:bx]\n"},
      // The TINY model's data after its code, from an even offset; COMMENT
      // blocks; .386 registers.
      {"TITLE parts\n.MODEL TINY\n.386\n.CODE\nORG 100h\nS: MOV EAX,12345678h\nMOVZX EAX,BYTE PTR [SI]\n"
       "COMMENT !\nMOV AX,1 is not assembled\n!\nNOP\n.DATA\nX DB 1\n.DATA?\nY DW ?\nEND S\n",
       "org 100h\nmov eax,12345678h\nmovzx eax,byte [si]\nnop\nalign 2,db 0\ndb 1\nalign 2,db 0\ndw 0\n"},
  };
  for (const auto& program : kPrograms) {
    const Read read = ReadMasm(program.masm);
    EXPECT_EQ(read.faults, "") << program.masm;
    std::string error;
    const ByteList want = ReferenceAssembleProgram(program.nasm, 16, &error);
    ASSERT_FALSE(want.empty()) << error;
    EXPECT_EQ(HexBytes(read.result.Image), HexBytes(want)) << program.masm;
  }
}

// MASM's extra conditions, in a macro as they are mostly written.
TEST(MasmFamily, Conditions) {
  const Read read = ReadMasm(
      "PUT MACRO V, W\n IFB <W>\n DB V\n ELSE\n DB V, W\n ENDIF\n IFIDN <V>,<1>\n DB 0AAh\n ENDIF\n"
      " IFDIF <V>,<1>\n DB 0BBh\n ENDIF\nENDM\nPUT 1\nPUT 2, 3\nIFE 0\nDB 0CCh\nENDIF\nIFNB <>\nDB 0DDh\nENDIF\n");
  EXPECT_EQ(read.faults, "");
  EXPECT_EQ(HexBytes(read.result.Image), "01 AA 02 03 BB CC");
}

// MASM 6's encodings: the register pair in its direction, the shortest
// immediates and jumps, D1 for a shift by 1, the x87 wait forms.
TEST(MasmFamily, MasmEncodings) {
  const struct {
    const char* line;
    const char* bytes;
  } kLines[] = {
      {"MOV AX,BX", "8B C3"}, {"XOR DX,DX", "33 D2"}, {"CMP DX,0", "83 FA 00"},
      {"SHL AX,1", "D1 E0"},  {"L: JMP L", "EB FE"},  {"ADD WORD PTR [SI],5", "83 04 05"},
      // The wait forms with their 9B, the FN forms without.
      {"FINIT", "9B DB E3"},  {"FSTSW AX", "9B DF E0"}, {"FNSTSW AX", "DF E0"}, {"FSTCW [BX]", "9B D9 3F"},
  };
  for (const auto& c : kLines) {
    const Read read = ReadMasm(c.line);
    EXPECT_EQ(read.faults, "") << c.line;
    EXPECT_EQ(HexBytes(read.result.Image), c.bytes) << c.line;
  }
}

TEST(MasmFamily, Faults) {
  const struct {
    const char* text;
    std::string faults;
  } kCases[] = {
      {"MOV AL,COUNT\nCOUNT DW 10\n", "1: mismatch in operand sizes\n"},
      {"MOV [BX],5\n", "1: operation size not specified\n"},
      {".MODEL SMALL\n", "1: END needs the entry point's label\n"},
      {".DATA\nX DB 1\n.CODE\nNOP\n",
       "1: .DATA needs a .MODEL line before it\n2: bytes outside every segment\n"
       "3: .CODE needs a .MODEL line before it\n4: bytes outside every segment\n"},
      {"DATA SEGMENT\nDATA ENDS\n", "2: END needs the entry point's label\n"},
      {"EXTRN FOO:WORD, BAR:NEAR\nBAR: NOP\n", "1: 'FOO' is external: linking several modules is not supported\n"},
      {"EXTRN BAR:NEAR\nBAR: NOP\n", ""},
      {"N = 2\nN = 3\n", "2: 'N' defined twice\n"},
      {"NOP\nS: NOP\nEND S\n", "3: END's label must be the program's first byte, where a .com program starts\n"},
      {".RADIX 1\n", "1: invalid operands\n"},
      {"MOV AX,12G\n", "1: number expected\n"},
      {"MOV AX,ABCH\n", "1: undefined label 'ABCH'\n"},
      {".EXIT 300\n", "1: value 12Ch does not fit in 8 bits\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadMasm(c.text).faults, c.faults) << c.text;
}

}  // namespace
