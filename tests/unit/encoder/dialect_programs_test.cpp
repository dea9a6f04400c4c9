// Labels as addresses: direct addresses by label (alone, with a base, with a
// scaled index, behind a segment override), OFFSET and bare label values,
// short and near jumps, loops, and tables of addresses, in whole programs
// against the same program assembled by nasm -O0. Both images must be as
// long and decode alike (the prefix order may differ).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jump_program.h"
#include "reference.h"

namespace {

struct Statement {
  const char* dialect;
  const char* nasm;
};

// Forms whose bytes the dialect chose otherwise are left out here: jumps
// without SHORT are near, and the one-operand family keeps a long [NAME].
const Statement kProgram[] = {
    {"START: MOV AX,[COUNT]", "start: mov ax,[count]"},
    {"MOV [COUNT],AL", "mov [count],al"},
    {"MOV BX,[TABLE+BX]", "mov bx,[table+bx]"},
    {"MOV CX,[BX+SI+TABLE]", "mov cx,[bx+si+table]"},
    {"MOV DX,ES:[COUNT]", "mov dx,[es:count]"},
    {"MOV AX,DS:[TABLE]", "mov ax,[ds:table]"},
    {"MOV EAX,[TABLE+ESI*4]", "mov eax,[table+esi*4]"},
    {"MOV EAX,[EBX+TABLE]", "mov eax,[ebx+table]"},
    {"JMP SHORT START", "jmp short start"},
    {"JZ SHORT NEXT", "jz short next"},
    {"JMP NEXT", "jmp near next"},
    {"JNZ START", "jnz near start"},
    {"CALL NEXT", "call next"},
    {"NEXT: LOOP NEXT", "next: loop next"},
    {"LOOPNZ START", "loopnz start"},
    {"MOV SI,OFFSET TABLE", "mov si,table"},
    {"MOV DI,TABLE", "mov di,table"},
    {"PUSH W.TABLE", "push word table"},
    {"ADD W.[COUNT],1234", "add word [count],0x1234"},
    {"LEA DI,[TABLE+2]", "lea di,[table+2]"},
    {"MOVQ MM0,[TABLE]", "movq mm0,[table]"},
    {"COUNT: DW 0", "count: dw 0"},
    {"TABLE: DW START,NEXT", "table: dw start,next"},
    {"DB 'A',\"BC\",0", "db 'A','BC',0"},
};

void CompareProgram(int bits) {
  std::vector<std::string> ours = {"[ORG 100]", bits == 32 ? "[BITS 20]" : "[BITS 10]"};
  std::string theirs = "org 0x100\n";
  for (const Statement& s : kProgram) {
    ours.push_back(s.dialect);
    theirs += std::string(s.nasm) + "\n";
  }
  const CompiledProgram got = CompileProgram(ours);
  ASSERT_FALSE(got.failed) << "line " << got.failLine << ": " << got.reason;
  std::string error;
  const ByteList want = ReferenceAssembleProgram(theirs, bits, &error);
  ASSERT_FALSE(want.empty()) << error;
  EXPECT_EQ(got.image.size(), want.size()) << HexBytes(got.image) << "\n" << HexBytes(want);
  EXPECT_EQ(ReferenceDisassemble(got.image, bits), ReferenceDisassemble(want, bits));
}

TEST(DialectPrograms, LabelsAndJumpsIn16BitCode) { CompareProgram(16); }
TEST(DialectPrograms, LabelsAndJumpsIn32BitCode) { CompareProgram(32); }

// The same program with its data first: forward and backward references give
// the same instructions.
TEST(DialectPrograms, ForwardReferencesAssembleLikeBackwardOnes) {
  const CompiledProgram forward = CompileProgram({"[ORG 100]", "JMP NEAR_END", "MOV AX,[VALUE]", "MOV SI,OFFSET VALUE",
                                                 "NEAR_END: RET", "VALUE: DW 1234"});
  const CompiledProgram backward = CompileProgram({"[ORG 100]", "VALUE: DW 1234", "NEAR_END: RET", "JMP NEAR_END",
                                                  "MOV AX,[VALUE]", "MOV SI,OFFSET VALUE"});
  ASSERT_FALSE(forward.failed) << forward.reason;
  ASSERT_FALSE(backward.failed) << backward.reason;
  // MOV AX,[VALUE] and MOV SI,OFFSET VALUE: the same bytes but for the address.
  EXPECT_EQ(HexBytes(forward.lines[2]), "A1 0A 01");
  EXPECT_EQ(HexBytes(backward.lines[4]), "A1 00 01");
  EXPECT_EQ(HexBytes(forward.lines[3]), "BE 0A 01");
  EXPECT_EQ(HexBytes(backward.lines[5]), "BE 00 01");
  EXPECT_EQ(HexBytes(forward.lines[1]), "E9 06 00");
  EXPECT_EQ(HexBytes(backward.lines[3]), "E9 FC FF");
}

}  // namespace
