// Bad input for the two-operand and one-operand mnemonics: every operand in
// every slot, and every line cut short. A line either fails with a reason and
// no bytes, or assembles to one whole instruction of its own mnemonic;
// nothing reads past the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode_exact.h"
#include "reference.h"

namespace {

// Operands of every kind, well-formed and not.
const char* const kOperands[] = {"AL",  "AX",     "EAX",       "MM1",     "ST2",  "CR0", "DR3", "TR6", "DS",
                                 "FS",  "[SI]",   "W.[SI]",    "B.[EBX+4]", "D.[BX+SI]", "[EAX+ESP]", "5",
                                 "-1",  "FFFFFFFF", "FOO",     "",        "[",    ",",   "]",   "W.AX",
                                 "[NOLABEL]"};

bool IsRegisterOfKind(const std::string& op, const char* prefixes) {
  // MM and ST registers have no form in any of these mnemonics.
  for (const char* p = prefixes; *p; p += 2) {
    if (op.size() >= 3 && op[0] == p[0] && op[1] == p[1]) return true;
  }
  return false;
}

struct Mnemonic {
  const char* word;     // as written
  const char* decoded;  // the instruction objdump names
};

const Mnemonic kTwoOperand[] = {{"ADD", "add"},   {"OR", "or"},   {"ADC", "adc"},  {"AND", "and"},
                                {"SUB", "sub"},   {"XOR", "xor"}, {"CMP", "cmp"},  {"TEST", "test"},
                                {"XCHG", "xchg"}, {"MOV", "mov"}, {"LEA", "lea"},  {"BTS", "bts"},
                                {"BTR", "btr"},   {"MOVD", "movd"}};
const Mnemonic kOneOperand[] = {{"INC", "inc"},     {"DEC", "dec"},     {"NOT", "not"},   {"NEG", "neg"},
                                {"MUL", "mul"},     {"IMUL", "imul"},   {"DIV", "div"},   {"IDIV", "idiv"},
                                {"PUSH", "push"},   {"POP", "pop"},     {"BSWAP", "bswap"}, {"LGDT", "lgdt"},
                                {"LIDT", "lidt"},   {"LMSW", "lmsw"},   {"LMSD", "mov"},  {"SMSW", "smsw"},
                                {"SMSD", "mov"}};

// The decoded text's first word, after any prefixes objdump names on their own.
std::string DecodedMnemonic(const std::string& text) {
  std::string rest = text;
  for (;;) {
    const size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    if ((word == "data16" || word == "data32" || word == "addr16" || word == "addr32") && blank != std::string::npos) {
      rest = rest.substr(blank + 1);
      continue;
    }
    return word;
  }
}

struct Accepted {
  std::string line;
  const char* decoded;
  ByteList bytes;
};

void CheckEveryOperandInEverySlot(int bits) {
  std::vector<Accepted> accepted;
  for (const Mnemonic& m : kTwoOperand) {
    for (const char* a : kOperands) {
      for (const char* b : kOperands) {
        const std::string line = std::string(m.word) + " " + a + "," + b;
        const Encoded got = EncodeOne(line, bits);
        EXPECT_LE(got.bytes.size(), 15u) << line;
        EXPECT_TRUE(WholeResult(got)) << bits << "-bit '" << line << "': " << HexBytes(got.bytes) << " / "
                                      << got.reason;
        const bool otherKind = std::string(m.word) != "MOVD" &&
                               (IsRegisterOfKind(a, "MMST") || IsRegisterOfKind(b, "MMST"));
        if (otherKind) {
          EXPECT_TRUE(got.failed) << bits << "-bit '" << line << "' gave " << HexBytes(got.bytes);
        }
        if (!got.failed) accepted.push_back({line, m.decoded, got.bytes});
      }
    }
  }
  for (const Mnemonic& m : kOneOperand) {
    for (const char* a : kOperands) {
      const std::string line = std::string(m.word) + " " + a;
      const Encoded got = EncodeOne(line, bits);
      EXPECT_LE(got.bytes.size(), 15u) << line;
      EXPECT_TRUE(WholeResult(got)) << bits << "-bit '" << line << "': " << HexBytes(got.bytes) << " / " << got.reason;
      if (IsRegisterOfKind(a, "MMSTCRDRTR")) {
        EXPECT_TRUE(got.failed) << bits << "-bit '" << line << "'";
      }
      if (!got.failed) accepted.push_back({line, m.decoded, got.bytes});
    }
  }
  ASSERT_FALSE(accepted.empty());
  std::vector<ByteList> items;
  for (const Accepted& a : accepted) items.push_back(a.bytes);
  const std::vector<std::string> texts = ReferenceDisassembleBatch(items, bits);
  for (size_t i = 0; i < accepted.size(); ++i) {
    // One instruction ("; " would join a second), and it is the mnemonic's own.
    EXPECT_EQ(texts[i].find("; "), std::string::npos) << accepted[i].line << ": " << texts[i];
    // objdump names some sized forms with a suffix (lgdtd, pushw).
    EXPECT_EQ(DecodedMnemonic(texts[i]).rfind(accepted[i].decoded, 0), 0u)
        << bits << "-bit '" << accepted[i].line << "' gave " << HexBytes(accepted[i].bytes) << ": " << texts[i];
  }
}

TEST(TwoOperandBadInput, EveryOperandInEverySlot) {
  for (int bits : {16, 32}) CheckEveryOperandInEverySlot(bits);
}

TEST(TwoOperandBadInput, LinesCutShortReadNothingPastTheirEnd) {
  const char* const lines[] = {
      "MOV EAX,[EBX+ESI*4+10]", "ADD W.ES:[BP+1234],5678", "MOV CR0,EAX",      "MOV DS,AX",
      "TEST AX,[SI-2]",          "XCHG [EBP+EDI*8-80],CL", "LEA EDX,[EAX*4+EBX]", "BTS EAX,ECX",
      "MOVD MM1,EAX",           "INC D.FS:[ESP+7F]",      "PUSH W.1234",      "POP GS",
      "MOV SI,OFFSET X",        "INC [LABEL]",            "PUSH B.[",         "MOV AX,ALMT Y",
      "MOV [BX+SI+4],AX",       "ADD D.[1234],'AB'",
  };
  for (const char* full : lines) {
    const std::string text = full;
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      for (int bits : {16, 32}) {
        const Encoded got = EncodeExact(text.substr(0, cut), bits);
        EXPECT_TRUE(WholeResult(got)) << text.substr(0, cut) << ": " << HexBytes(got.bytes) << " / " << got.reason;
        EXPECT_LE(got.bytes.size(), 15u) << text.substr(0, cut);
      }
    }
  }
}

}  // namespace
