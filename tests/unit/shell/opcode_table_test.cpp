// The opcode reference table: its shape, and that the encoder accepts every
// mnemonic it names (a representative line of each produces bytes).
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "encoder/line_encoder.h"
#include "operands/labels.h"
#include "workbench_fixture.h"

namespace wb {
namespace {

std::string ReadTable() {
  std::ifstream in(std::string(MORVEK_SOURCE_DIR) + "/data/compiler/OpCode.mvk", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OpcodeTable, FitsItsRegionWithTwoFieldsPerCrLfLine) {
  const std::string text = ReadTable();
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), 19999u);  // the NUL behind it must fit the region
  int lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " has no CR LF";
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    const size_t bar1 = line.find('|');
    ASSERT_NE(bar1, std::string::npos) << line;
    EXPECT_GT(bar1, 0u) << line;
    const size_t bar2 = line.find('|', bar1 + 1);
    ASSERT_NE(bar2, std::string::npos) << line;
    EXPECT_EQ(bar2, line.size() - 1) << line;
    EXPECT_LT(line.size(), 256u) << line;
    ++lines;
    start = end + 2;
  }
  EXPECT_LE(lines, 1250);
}

// A line of each mnemonic that must produce bytes; a mnemonic without an
// entry is written alone.
const std::map<std::string, std::string> kSampleLines = {
    {"AAD", "AAD 8"}, {"AAM", "AAM"}, {"INT", "INT 21"}, {"ENTER", "ENTER 10,0"},
    {"RET", "RET"}, {"RETN", "RETN 4"}, {"RETF", "RETF"},
    {"REP", "REP MOVSB"}, {"REPE", "REPE CMPSB"}, {"REPZ", "REPZ CMPSB"},
    {"REPNE", "REPNE CMPSB"}, {"REPNZ", "REPNZ CMPSB"},
    {"ADD", "ADD AX,BX"}, {"OR", "OR AL,1"}, {"ADC", "ADC BL,5"}, {"AND", "AND BX,F0"},
    {"SUB", "SUB AL,1"}, {"XOR", "XOR AX,FFFF"}, {"CMP", "CMP CL,1"}, {"TEST", "TEST AL,1"},
    {"XCHG", "XCHG AX,BX"}, {"MOV", "MOV AX,1234"}, {"LEA", "LEA SI,[BX+2]"},
    {"MOVD", "MOVD MM1,EAX"}, {"BTS", "BTS AX,BX"}, {"BTR", "BTR AX,BX"}, {"MOVQ", "MOVQ MM0,MM1"},
    {"PACKSSDW", "PACKSSDW MM0,MM1"}, {"PACKSSWB", "PACKSSWB MM0,MM1"},
    {"PACKUSWB", "PACKUSWB MM0,MM1"}, {"PADDB", "PADDB MM0,MM1"}, {"PADDD", "PADDD MM0,MM1"},
    {"PADDSB", "PADDSB MM0,MM1"}, {"PADDSW", "PADDSW MM0,MM1"}, {"PADDUSB", "PADDUSB MM0,MM1"},
    {"PADDUSW", "PADDUSW MM0,MM1"},
    {"INC", "INC AX"}, {"DEC", "DEC EDI"}, {"NOT", "NOT BX"}, {"NEG", "NEG ECX"}, {"MUL", "MUL CX"},
    {"IMUL", "IMUL DX"}, {"DIV", "DIV BX"}, {"IDIV", "IDIV SI"}, {"PUSH", "PUSH AX"}, {"POP", "POP BX"},
    {"BSWAP", "BSWAP EAX"}, {"LGDT", "LGDT [SI]"}, {"LIDT", "LIDT [SI]"}, {"LMSW", "LMSW AX"},
    {"LMSD", "LMSD EAX"}, {"SMSW", "SMSW AX"}, {"SMSD", "SMSD EAX"},
    {"JMP", "JMP $0"}, {"CALL", "CALL AX"}, {"LOOP", "LOOP L1"},
    {"ROL", "ROL AX,1"}, {"ROR", "ROR AL,1"}, {"RCL", "RCL BX,2"}, {"RCR", "RCR DX,2"},
    {"SHL", "SHL AX,1"}, {"SHR", "SHR BL,4"}, {"IN", "IN AL,DX"}, {"OUT", "OUT AL,DX"},
    {"FADD", "FADD ST(2)"}, {"FADDP", "FADDP ST(1),ST"}, {"FMUL", "FMUL ST,ST(2)"},
    {"FCOM", "FCOM ST(1)"}, {"FCOMI", "FCOMI ST(1)"}, {"FSUB", "FSUB ST,ST(1)"},
    {"FDIV", "FDIV ST,ST(3)"}, {"FDIVR", "FDIVR ST,ST(3)"}, {"FDIVP", "FDIVP ST(1),ST"},
    {"FFREE", "FFREE ST(1)"}, {"FLD", "FLD ST(1)"}, {"FST", "FST ST(1)"}, {"FSTP", "FSTP ST(3)"},
    {"FUCOM", "FUCOM ST(1)"}, {"FXCH", "FXCH ST(4)"}, {"FSTCW", "FSTCW [SI]"},
    {"FSTSW", "FSTSW [SI]"}, {"FRSTOR", "FRSTOR [SI]"}, {"FSAVE", "FSAVE [SI]"},
    {"FNSAVE", "FNSAVE [SI]"}, {"FIADD", "FIADD [SI]"}, {"FIMUL", "FIMUL [SI]"},
    {"FICOM", "FICOM [SI]"}, {"FICOMP", "FICOMP [SI]"}, {"FISUB", "FISUB [SI]"},
    {"FISUBR", "FISUBR [SI]"}, {"FIDIV", "FIDIV [SI]"}, {"FIDIVR", "FIDIVR [SI]"},
    {"FILD", "FILD [SI]"}, {"FIST", "FIST [SI]"}, {"FISTP", "FISTP [DI]"}, {"FBLD", "FBLD [SI]"},
    {"FBSTP", "FBSTP [SI]"}, {"DB", "DB 1"}, {"DW", "DW 1"}, {"DD", "DD 1"},
};

class OpcodeTableEncoding : public WorkbenchTest {};

TEST_F(OpcodeTableEncoding, EveryMnemonicItNamesProducesBytes) {
  LoadSource("L1:\r\nNOP\r\n");  // a label for LOOP
  ScanLabelLines(gWorkbench, static_cast<uint32_t*>(FieldToPointer(gWorkbench.AddrFunct)));
  std::set<std::string> mnemonics;
  std::istringstream table(ReadTable());
  std::string line;
  while (std::getline(table, line)) {
    const size_t bar = line.find('|');
    if (bar != std::string::npos) mnemonics.insert(line.substr(0, bar));
  }
  EXPECT_GT(mnemonics.size(), 150u);
  for (const std::string& mnemonic : mnemonics) {
    for (int32_t mode : {1, 2}) {
      const auto sample = kSampleLines.find(mnemonic);
      // Conditional jumps take a raw displacement; the others stand alone.
      std::string text = sample == kSampleLines.end() ? mnemonic : sample->second;
      if (sample == kSampleLines.end() && mnemonic[0] == 'J') text += " $0";
      char buffer[512] = {};
      std::memcpy(buffer, text.data(), text.size());
      static AsmLineContext ctx;
      ctx = AsmLineContext{};
      ctx.Mode = mode;
      ctx.Location = 2;  // behind the label, so LOOP L1 stays short
      ctx.Pass = 2;
      EncodeLine(gWorkbench, ctx, buffer);
      EXPECT_GT(ctx.ByteCount, 0) << text << " (mode " << mode << ")";
      EXPECT_EQ(ctx.Error, 0) << text << " (mode " << mode << ")";
    }
  }
}

}  // namespace
}  // namespace wb
