// The opcode reference table: its shape, and that it names exactly the
// mnemonics the encoder knows.
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "encoder/line_encoder.h"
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

std::set<std::string> TableMnemonics() {
  std::set<std::string> mnemonics;
  std::istringstream table(ReadTable());
  std::string line;
  while (std::getline(table, line)) {
    const size_t bar = line.find('|');
    if (bar != std::string::npos) mnemonics.insert(line.substr(0, bar));
  }
  return mnemonics;
}

// What the encoder says of a mnemonic written alone.
std::string ReasonAlone(const std::string& mnemonic) {
  AsmLineContext ctx{};
  ctx.Code = CodeSize::k16;
  ctx.Pass = 2;
  EncodeLine(ctx, mnemonic.c_str());
  char reason[128] = {};
  if (ctx.Failed) FormatFault(ctx.Fault, reason, sizeof reason);
  return reason;
}

// The table lists what the assembler encodes: every mnemonic it names is one
// the encoder knows, and every mnemonic the encoder knows is listed, but for
// the short spellings kept from the first dialect and what is not supported.
TEST(OpcodeTable, ListsExactlyTheMnemonicsTheEncoderKnows) {
  const std::set<std::string> table = TableMnemonics();
  EXPECT_GT(table.size(), 350u);
  for (const std::string& mnemonic : table) {
    EXPECT_EQ(ReasonAlone(mnemonic).find("unknown instruction"), std::string::npos) << mnemonic;
  }
  const std::set<std::string> shortSpellings = {"EMM", "JM", "LEAV", "LGD", "LID", "LMS", "LOO", "OU", "SAH", "SMS", "XCH"};
  for (int32_t i = 0; MnemonicName(i) != nullptr; ++i) {
    const std::string mnemonic = MnemonicName(i);
    if (shortSpellings.count(mnemonic) || ReasonAlone(mnemonic).find("is not supported") != std::string::npos) continue;
    EXPECT_TRUE(table.count(mnemonic)) << mnemonic << " is encoded but not in the table";
  }
}

}  // namespace
}  // namespace wb
