// Whatever the encoder accepts is one real instruction: every line it
// assembles (from the fuzzer's seed corpus, and from lines made at random out
// of mnemonics and operands of every kind) decodes with objdump to exactly
// one instruction that uses all of its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace {

std::vector<std::string> CorpusLines() {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(MORVEK_SOURCE_DIR "/tests/fuzz/corpus")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Prepared as the driver prepares it: upper case, comment and line end gone.
      line = line.substr(0, line.find(';'));
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
      size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      line = line.substr(start);
      for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      lines.push_back(line);
    }
  }
  return lines;
}

// Lines put together at random: a mnemonic, then up to three operands drawn
// from registers of every class, memory forms with and without markers and
// overrides, immediates, far pointers and ports. Most are nonsense; the ones
// the encoder takes must be real instructions.
std::vector<std::string> RandomLines(size_t count) {
  static const char* kMnemonics[] = {
      "ADD", "ADC", "SBB", "CMP", "TEST", "XCHG", "MOV", "LEA", "NOT", "NEG", "MUL", "IMUL", "DIV", "INC",
      "DEC", "SHL", "SAR", "RCR", "SHLD", "SHRD", "PUSH", "POP", "JMP", "CALL", "JZ", "LOOP", "JCXZ", "RET",
      "RETF", "INT", "ENTER", "AAM", "MOVSB", "REP STOSW", "LOCK ADD", "IN", "OUT", "BT", "BTS", "BSF",
      "SETC", "CMOVZ", "MOVZX", "MOVSX", "BSWAP", "XADD", "CMPXCHG", "CMPXCHG8B", "LDS", "LSS", "BOUND",
      "ARPL", "LAR", "SLDT", "LGDT", "SMSW", "LMSW", "INVLPG", "LMSD", "SMSD", "FADD", "FSUBR", "FMULP",
      "FIADD", "FLD", "FSTP", "FILD", "FISTP", "FBLD", "FXCH", "FUCOM", "FCOMI", "FCMOVB", "FLDCW", "FSTSW",
      "FFREE", "PADDB", "PSLLW", "PSRAQ", "MOVD", "MOVQ", "CLC", "CPUID", "IRETD", "XLAT", "CWDE", "NOP",
      "ADDPS", "SQRTSD", "CMPPD", "CMPNLESS", "CMPSD", "MOVSD", "MOVAPS", "MOVDQU", "MOVLPD", "MOVHLPS",
      "MOVNTDQ", "MOVNTI", "MOVNTQ", "MASKMOVQ", "CVTSI2SS", "CVTTSD2SI", "CVTPI2PS", "CVTPD2PI", "MOVQ2DQ",
      "MOVDQ2Q", "MOVMSKPD", "PSHUFD", "PSHUFW", "SHUFPS", "PEXTRW", "PINSRW", "PMOVMSKB", "PSRLDQ",
      "PAVGB", "PADDQ", "LDMXCSR", "PREFETCHT0", "CLFLUSH", "MFENCE", "PAUSE", "UCOMISD", "PUNPCKLQDQ"};
  static const char* kOperands[] = {
      "AL", "CL", "AH", "AX", "SP", "BP", "SI", "EAX", "ESP", "EBP", "EDI", "ES", "CS", "SS", "FS", "CR0",
      "CR3", "DR7", "TR6", "MM0", "MM7", "XMM0", "XMM3", "XMM7", "O.[SI]", "ST", "ST(0)", "ST(5)", "[BX+SI]", "[BP]", "[SI+7F]", "[DI-80]",
      "[BX+1234]", "[1234]", "[EBX]", "[ESP]", "[EBP+8]", "[EAX+ECX*4]", "[ESI*2+10]", "[ESP+EBP]",
      "ES:[DI]", "FS:[EBX+4]", "B.[SI]", "W.[BX+DI]", "D.[EAX]", "Q.[SI]", "T.[EDI]", "FW.[BP+2]",
      "F.[EBX]", "B.7F", "W.1234", "D.12345678", "0", "1", "5", "7F", "80", "FF", "100", "1234", "FFFF",
      "12345678", "FFFFFFFF", "-1", "-80", "#200", "'A'", "SHORT 0", "$10", "@@", "1234:5678", "P60", "DX"};
  std::mt19937 random(20261215);
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line = kMnemonics[random() % std::size(kMnemonics)];
    const size_t operands = random() % 4;
    for (size_t k = 0; k < operands; ++k) {
      line += k == 0 ? " " : ",";
      line += kOperands[random() % std::size(kOperands)];
    }
    lines.push_back(line);
  }
  return lines;
}

// Data lines give bytes that are no instruction; a label may stand before them.
bool IsDataOrDirective(std::string line) {
  const size_t colon = line.find(':');
  if (colon != std::string::npos && line.find(' ') > colon) {
    const size_t rest = line.find_first_not_of(' ', colon + 1);
    line = rest == std::string::npos ? "" : line.substr(rest);
  }
  return line.empty() || line[0] == '[' || line.rfind("DB ", 0) == 0 || line.rfind("DW ", 0) == 0 || line.rfind("DD ", 0) == 0;
}

void CheckEveryAcceptedLineDecodes(const std::vector<std::string>& lines, size_t* accepted) {
  for (int bits : {16, 32}) {
    std::vector<ByteList> bytes;
    std::vector<std::string> sources;
    for (const std::string& line : lines) {
      if (IsDataOrDirective(line)) continue;
      const Encoded got = EncodeOne(line, bits, 0x100, 1);
      if (got.failed) {
        EXPECT_TRUE(got.bytes.empty()) << line;
        EXPECT_FALSE(got.reason.empty()) << line;
        continue;
      }
      if (got.bytes.empty()) continue;
      bytes.push_back(got.bytes);
      sources.push_back(line);
    }
    *accepted += bytes.size();
    const std::vector<std::string> texts = ReferenceDisassembleBatch(bytes, bits);
    for (size_t i = 0; i < bytes.size(); ++i) {
      const std::string& text = texts[i];
      EXPECT_EQ(text.find("(bad)"), std::string::npos) << bits << "-bit '" << sources[i] << "' " << HexBytes(bytes[i])
                                                        << ": " << text;
      EXPECT_EQ(text.find(".byte"), std::string::npos) << bits << "-bit '" << sources[i] << "' " << HexBytes(bytes[i])
                                                        << ": " << text;
      EXPECT_EQ(text.find("; "), std::string::npos) << bits << "-bit '" << sources[i] << "' " << HexBytes(bytes[i])
                                                     << " is more than one instruction: " << text;
    }
  }
}

TEST(DialectDecodes, EveryLineOfTheSeedCorpusThatAssemblesIsOneInstruction) {
  size_t accepted = 0;
  CheckEveryAcceptedLineDecodes(CorpusLines(), &accepted);
  EXPECT_GT(accepted, 50u);
}

TEST(DialectDecodes, EveryRandomLineThatAssemblesIsOneInstruction) {
  size_t accepted = 0;
  CheckEveryAcceptedLineDecodes(RandomLines(30000), &accepted);
  EXPECT_GT(accepted, 1000u);
}

}  // namespace
