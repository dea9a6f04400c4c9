// [CPU n]: what each processor cannot run fails with the reason, what it can
// run assembles to the bytes it always had (a shift by 1 and a bare [NAME]
// take the 8086's forms), and [CPU 686], the default, allows everything.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "jump_program.h"

namespace {

// The lines of a row: '|' separates them.
std::vector<std::string> Lines(const char* cpu, const char* text) {
  std::vector<std::string> lines = {std::string("[CPU ") + cpu + "]"};
  std::stringstream rows(text);
  // Splitting stops at the end of the text, so "[BITS 32]|NOP" gives two lines and a row without
  // '|' gives one. A line that itself holds '|' cannot be written in these tables.
  for (std::string line; std::getline(rows, line, '|');) lines.push_back(line);
  // X is defined for every row, used or not, and always last. Its address is therefore the size of
  // the row's own code, and a jump to it has to cross whatever the row puts in between.
  lines.push_back("X: DW 0");
  return lines;
}

// One program that must fail, and the message it must fail with.
struct Refusal {
  const char* cpu;
  // One line or several separated by '|', without the [CPU] line and the X label, which Lines
  // adds.
  const char* lines;
  // The whole message is compared, so a change of wording in the assembler needs the same change
  // here.
  const char* reason;
};

// The processor named is the oldest that would do, not the next one up: EMMS on an 8086 asks for a
// 586. Shift counts of 3 and 0 are both refused there, as only a count of 1 has a form of its own.
// In the out of range row 80 is hexadecimal, so 128 NOPs put X one byte past the +127 a short jump
// reaches. The last two rows fail on the [CPU] line itself, since NOP needs no particular level.
const Refusal kRefusals[] = {
    {"8086", "PUSHA", "'PUSHA' needs a 186 or later"},
    {"8086", "LEAVE", "'LEAVE' needs a 186 or later"},
    {"8086", "ENTER 4,0", "'ENTER' needs a 186 or later"},
    {"8086", "BOUND AX,[SI]", "'BOUND' needs a 186 or later"},
    {"8086", "OUTSB", "'OUTSB' needs a 186 or later"},
    {"8086", "SHL AX,3", "shifts by an immediate other than 1 need a 186 or later"},
    {"8086", "ROR B.[SI],0", "shifts by an immediate other than 1 need a 186 or later"},
    {"8086", "PUSH W.5", "PUSH with an immediate needs a 186 or later"},
    {"8086", "IMUL AX,BX,3", "IMUL with an immediate needs a 186 or later"},
    {"186", "LGDT [SI]", "'LGDT' needs a 286 or later"},
    {"186", "SMSW AX", "'SMSW' needs a 286 or later"},
    {"186", "ARPL [SI],AX", "'ARPL' needs a 286 or later"},
    {"286", "MOV EAX,1", "32-bit registers need a 386 or later"},
    {"286", "MOV AX,[EBX+4]", "32-bit registers need a 386 or later"},
    {"286", "MOV CR0,EAX", "32-bit registers need a 386 or later"},
    {"286", "MOV D.[SI],1", "32-bit operands need a 386 or later"},
    {"286", "LOOPD X", "'LOOPD' needs a 386 or later"},
    {"286", "MOV AX,FS:[SI]", "FS and GS need a 386 or later"},
    {"286", "PUSH GS", "FS and GS need a 386 or later"},
    {"286", "IMUL AX,BX", "IMUL with two operands needs a 386 or later"},
    {"286", "MOVZX AX,BL", "'MOVZX' needs a 386 or later"},
    {"286", "SETZ AL", "'SETZ' needs a 386 or later"},
    {"286", "BT AX,3", "'BT' needs a 386 or later"},
    {"286", "SHLD AX,BX,4", "'SHLD' needs a 386 or later"},
    {"286", "CDQ", "'CDQ' needs a 386 or later"},
    {"286", "LODSD", "'LODSD' needs a 386 or later"},
    {"286", "JECXZ X", "'JECXZ' needs a 386 or later"},
    {"286", "FSIN", "'FSIN' needs a 386 or later"},
    {"286", "FUCOMPP", "'FUCOMPP' needs a 386 or later"},
    {"286", "JZ NEAR X", "near conditional jumps need a 386 or later"},
    {"286", "[BITS 32]|NOP", "32-bit code needs a 386 or later"},
    {"386", "BSWAP EAX", "'BSWAP' needs a 486 or later"},
    {"386", "XADD AX,BX", "'XADD' needs a 486 or later"},
    {"386", "INVLPG [SI]", "'INVLPG' needs a 486 or later"},
    {"486", "CPUID", "'CPUID' needs a 586 or later"},
    {"486", "RDTSC", "'RDTSC' needs a 586 or later"},
    {"486", "CMPXCHG8B Q.[SI]", "'CMPXCHG8B' needs a 586 or later"},
    {"486", "PADDB MM0,MM1", "'PADDB' needs a 586 or later"},
    {"8086", "EMMS", "'EMMS' needs a 586 or later"},
    // The processor of a form that needs more than its mnemonic.
    {"8086", "FSTSW AX", "the status word in AX needs a 286 or later"},
    {"186", "FNSTSW AX", "the status word in AX needs a 286 or later"},
    {"586", "PADDB XMM0,XMM1", "XMM registers need a 686 or later"},
    {"586", "MOVD XMM0,EAX", "XMM registers need a 686 or later"},
    {"186", "FSETPM", "'FSETPM' needs a 286 or later"},
    {"586", "FXSAVE [SI]", "'FXSAVE' needs a 686 or later"},
    {"586", "FXRSTOR [SI]", "'FXRSTOR' needs a 686 or later"},
    {"286", "LOOPED X", "'LOOPED' needs a 386 or later"},
    {"286", "LOOP X,ECX", "32-bit registers need a 386 or later"},
    {"586", "CMOVZ AX,BX", "'CMOVZ' needs a 686 or later"},
    {"586", "FCOMI ST,ST(1)", "'FCOMI' needs a 686 or later"},
    {"586", "SYSENTER", "'SYSENTER' needs a 686 or later"},
    {"586", "ADDPS XMM0,XMM1", "'ADDPS' needs a 686 or later"},
    {"586", "MOVSD XMM0,XMM1", "'MOVSD' needs a 686 or later"},
    // A conditional jump of an 8086 is short: out of reach it says what to write.
    {"8086", "JZ X|TIMES 80 NOP",
     "conditional jump out of range on an 8086: use the opposite jump over a JMP"},
    {"9086", "NOP", "[CPU n] takes 8086, 186, 286, 386, 486, 586 or 686"},
    {"386 486", "NOP", "[CPU n] takes 8086, 186, 286, 386, 486, 586 or 686"},
};

TEST(CpuLevels, EachProcessorRefusesWhatItCannotRunWithTheReason) {
  for (const Refusal& row : kRefusals) {
    const CompiledProgram got = CompileProgram(Lines(row.cpu, row.lines));
    // A row that assembles has no reason to compare, so this ends the test at that row; a wrong
    // reason below is only recorded and the remaining rows still run.
    ASSERT_TRUE(got.failed) << "[CPU " << row.cpu << "] " << row.lines << " assembled";
    EXPECT_EQ(got.reason, row.reason) << "[CPU " << row.cpu << "] " << row.lines;
  }
}

struct Accepted {
  const char* cpu;
  const char* line;
  // Written as HexBytes prints them, for the row's instruction alone. Operands that name X depend
  // on its length: INC W.[X] takes four bytes, so X lies at 0004 and the address reads 04 00,
  // while the five bytes of FXSAVE [X] give 05 00. Jumps to X have a displacement of zero because
  // X follows directly, as in 74 00 on the 8086 and the near 0F 84 00 00 on the 386.
  const char* bytes;
};

// Each at the oldest processor that runs it, with the bytes it has at 686;
// below the 186 a shift by 1 is D1, and below the 386 a bare [NAME] in the
// one-operand family the 16-bit direct form.
const Accepted kAccepted[] = {
    {"8086", "SHL AX,1", "D1 E0"},
    {"8086", "RCR B.[SI],1", "D0 1C"},
    {"8086", "SHR AX,CL", "D3 E8"},
    {"8086", "INC W.[X]", "FF 06 04 00"},
    {"8086", "JMP [X]", "FF 26 04 00"},
    {"8086", "FLD D.[X]", "D9 06 04 00"},
    {"8086", "JZ X", "74 00"},
    {"8086", "PUSH ES", "06"},
    {"8086", "FSQRT", "D9 FA"},
    {"8086", "FSTSW [X]", "DD 3E 04 00"},
    {"8086", "SALC", "D6"},
    {"8086", "LOOPEW X", "E1 00"},
    {"8086", "LOOPNE X,CX", "E0 00"},
    {"286", "FSTSW AX", "DF E0"},
    {"286", "FSETPM", "DB E4"},
    {"586", "EMMS", "0F 77"},
    {"586", "PADDB MM0,MM1", "0F FC C1"},
    {"686", "FXSAVE [X]", "0F AE 06 05 00"},
    {"186", "PUSHA", "60"},
    {"186", "SHL AX,3", "C1 E0 03"},
    {"186", "PUSH W.5", "68 05 00"},
    {"186", "PUSH 5", "68 05 00"},
    {"286", "LGDT [SI]", "0F 01 14"},
    {"386", "MOV EAX,1", "66 B8 01 00 00 00"},
    {"386", "JZ X", "0F 84 00 00"},
    {"386", "FSIN", "D9 FE"},
    {"386", "SHL AX,1", "C1 E0 01"},
    {"486", "BSWAP EAX", "66 0F C8"},
    {"586", "CPUID", "0F A2"},
    {"686", "CMOVZ AX,BX", "0F 44 C3"},
    {"686", "ADDPS XMM0,XMM1", "0F 58 C1"},
};

TEST(CpuLevels, EachProcessorRunsItsOwnInstructions) {
  for (const Accepted& row : kAccepted) {
    const CompiledProgram got = CompileProgram(Lines(row.cpu, row.line));
    // Checked before the bytes are read, so that a refused row reports its reason instead of a
    // mismatch.
    ASSERT_FALSE(got.failed) << "[CPU " << row.cpu << "] " << row.line << ": " << got.reason;
    // Index 0 is the [CPU] line, so 1 is the row's instruction. Nothing after it is compared,
    // which is why these rows hold a single line.
    EXPECT_EQ(HexBytes(got.lines[1]), row.bytes) << "[CPU " << row.cpu << "] " << row.line;
  }
}

// The level holds from its line on, and a later [CPU] line lifts it.
TEST(CpuLevels, LevelHoldsFromItsLineUntilTheNext) {
  // The same PUSHA stands under the default level, the 8086 and the 186, so only the level can
  // make the results differ. CPUID needs a 586 and would fail if the 186 were still in force at
  // the end.
  const CompiledProgram got =
      CompileProgram({"PUSHA", "[CPU 8086]", "PUSHA", "[CPU 186]", "PUSHA", "[CPU 686]", "CPUID"});
  // Exactly one fault also shows that assembly goes on after a refused line; the size must hold
  // before the first element is read.
  ASSERT_EQ(got.faults.size(), 1u);
  // Lines count from 1 here and [CPU] lines count too, so 3 is the PUSHA right after [CPU 8086].
  EXPECT_EQ(got.faults[0].first, 3u);
  // The refused PUSHA leaves no bytes: the two 60s come from the first and third PUSHA, and 0F A2
  // is CPUID.
  EXPECT_EQ(HexBytes(got.image), "60 60 0F A2");
}

}  // namespace
