// The counter of LOOP, LOOPE and LOOPNE: CX or ECX by the code size, by a W
// or D in the name (LOOPWE, LOOPEW, LOOPDNZ, LOOPNZD) or named after the
// target (LOOPE L,CX); 0x67 when it is not the code size's. Whole programs
// against nasm -O0, which names the counter after the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jump_program.h"

namespace {

struct LoopForm {
  const char* ours;  // to the label L
  const char* nasm;
};

const LoopForm kForms[] = {
    {"LOOP L", "loop L"},          {"LOOPE L", "loope L"},        {"LOOPNZ L", "loopnz L"},
    {"LOOPW L", "loop L,cx"},      {"LOOPD L", "loop L,ecx"},     {"LOOPWE L", "loope L,cx"},
    {"LOOPDNE L", "loopne L,ecx"}, {"LOOPEW L", "loope L,cx"},    {"LOOPZW L", "loopz L,cx"},
    {"LOOPNEW L", "loopne L,cx"},  {"LOOPNZW L", "loopnz L,cx"},  {"LOOPED L", "loope L,ecx"},
    {"LOOPZD L", "loopz L,ecx"},   {"LOOPNED L", "loopne L,ecx"}, {"LOOPNZD L", "loopnz L,ecx"},
    {"LOOP L,CX", "loop L,cx"},    {"LOOP L,ECX", "loop L,ecx"},  {"LOOPE L,CX", "loope L,cx"},
    {"LOOPZ L,ECX", "loopz L,ecx"}, {"LOOPNE L,ECX", "loopne L,ecx"}, {"LOOPNZ L,CX", "loopnz L,cx"},
    {"LOO L,ECX", "loop L,ecx"},
};

// Each form jumps back over the ones before it to L, so the displacements
// differ from line to line.
TEST(LoopCounter, EveryFormMatchesNasmIn16And32BitCode) {
  for (int bits : {16, 32}) {
    std::vector<std::string> ours = {bits == 32 ? "[BITS 20]" : "[BITS 10]", "L: NOP"};
    std::string nasm = "L: nop\n";
    for (const LoopForm& form : kForms) {
      ours.push_back(form.ours);
      nasm += std::string(form.nasm) + "\n";
    }
    const CompiledProgram got = CompileProgram(ours);
    ASSERT_FALSE(got.failed) << bits << "-bit: line " << got.failLine << ": " << got.reason;
    std::string error;
    const ByteList want = ReferenceAssembleProgram(nasm, bits, &error, true);
    ASSERT_FALSE(want.empty()) << error;
    EXPECT_EQ(HexBytes(got.image), HexBytes(want)) << bits << "-bit";
  }
}

// LOOPEW in 32-bit code, as the row names it: 67 E1 and the displacement.
TEST(LoopCounter, LoopewIn32BitCodeNamesCx) {
  const CompiledProgram got = CompileProgram({"[BITS 20]", "L: LOOPEW L"});
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_EQ(HexBytes(got.lines[1]), "67 E1 FD");
}

struct Refused {
  const char* line;
  const char* reason;
};

// Only CX or ECX counts, and only where the name does not say it already.
const Refused kRefused[] = {
    {"LOOP L,AX", "invalid combination of operands"},
    {"LOOP L,CL", "invalid combination of operands"},
    {"LOOP L,[SI]", "invalid combination of operands"},
    {"LOOPW L,CX", "invalid combination of operands"},
    {"LOOPED L,ECX", "invalid combination of operands"},
    {"JCXZ L,CX", "invalid combination of operands"},
    {"LOOP L,CX,CX", "invalid operands"},
};

TEST(LoopCounter, AnythingButTheCounterFailsWithTheReason) {
  for (const Refused& row : kRefused) {
    const CompiledProgram got = CompileProgram({"L: NOP", row.line});
    ASSERT_TRUE(got.failed) << row.line << " assembled to " << HexBytes(got.image);
    EXPECT_EQ(got.reason, row.reason) << row.line;
  }
}

}  // namespace
