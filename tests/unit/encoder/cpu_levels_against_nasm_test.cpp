// Every row of the mnemonic table, in every form a set of operands finds,
// under each [CPU n] against nasm's `cpu n`: the oldest processor that takes
// the form is the same, and the bytes decode alike. So a row whose level is
// wrong, or a form that needs more than its row, shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "encode_one.h"

namespace {

struct Operands {
  const char* dialect;
  const char* nasm;
};

// Operands of every shape the families take; '$' is the line's own address,
// so every jump reaches its target.
const Operands kOperandChoices[] = {
    {"", ""},
    {"AX", "ax"},
    {"AL", "al"},
    {"EAX", "eax"},
    {"ES", "es"},
    {"FS", "fs"},
    {"[SI]", "[si]"},
    {"B.[SI]", "byte [si]"},
    {"W.[SI]", "word [si]"},
    {"D.[SI]", "dword [si]"},
    {"Q.[SI]", "qword [si]"},
    {"T.[SI]", "tword [si]"},
    {"3", "3"},
    {"B.3", "byte 3"},
    {"W.3", "word 3"},
    {"D.3", "dword 3"},
    {"3,0", "3,0"},
    {"$", "$"},
    {"SHORT $", "short $"},
    {"NEAR $", "near $"},
    {"$,CX", "$,cx"},
    {"$,ECX", "$,ecx"},
    {"AX,BX", "ax,bx"},
    {"AL,BL", "al,bl"},
    {"EAX,EBX", "eax,ebx"},
    {"AX,[SI]", "ax,[si]"},
    {"[SI],AX", "[si],ax"},
    {"AL,[SI]", "al,[si]"},
    {"[SI],AL", "[si],al"},
    {"EAX,[SI]", "eax,[si]"},
    {"[SI],EAX", "[si],eax"},
    {"AX,3", "ax,3"},
    {"AL,3", "al,3"},
    {"EAX,3", "eax,3"},
    {"B.[SI],3", "byte [si],3"},
    {"W.[SI],3", "word [si],3"},
    {"D.[SI],3", "dword [si],3"},
    {"AX,1", "ax,1"},
    {"AX,CL", "ax,cl"},
    {"AX,BX,3", "ax,bx,3"},
    {"EAX,EBX,3", "eax,ebx,3"},
    {"AX,BX,CL", "ax,bx,cl"},
    {"AX,BL", "ax,bl"},
    {"EAX,BX", "eax,bx"},
    {"AX,B.[SI]", "ax,byte [si]"},
    {"EAX,W.[SI]", "eax,word [si]"},
    {"AX,ES", "ax,es"},
    {"ES,AX", "es,ax"},
    {"AL,DX", "al,dx"},
    {"DX,AL", "dx,al"},
    {"3,AL", "3,al"},
    {"EAX,CR0", "eax,cr0"},
    {"CR0,EAX", "cr0,eax"},
    {"ST(1)", "st1"},
    {"ST,ST(1)", "st0,st1"},
    {"ST(1),ST", "st1,st0"},
    {"MM0,MM1", "mm0,mm1"},
    {"MM0,[SI]", "mm0,[si]"},
    {"[SI],MM0", "[si],mm0"},
    {"MM0,3", "mm0,3"},
    {"MM0,EAX", "mm0,eax"},
    {"EAX,MM0", "eax,mm0"},
    {"MM0,MM1,3", "mm0,mm1,3"},
    {"MM0,EAX,3", "mm0,eax,3"},
    {"EAX,MM0,3", "eax,mm0,3"},
    {"XMM0,XMM1", "xmm0,xmm1"},
    {"XMM0,[SI]", "xmm0,[si]"},
    {"[SI],XMM0", "[si],xmm0"},
    {"XMM0,3", "xmm0,3"},
    {"XMM0,XMM1,3", "xmm0,xmm1,3"},
    {"XMM0,EAX", "xmm0,eax"},
    {"EAX,XMM0", "eax,xmm0"},
    {"XMM0,MM1", "xmm0,mm1"},
    {"MM0,XMM1", "mm0,xmm1"},
    {"XMM0,EAX,3", "xmm0,eax,3"},
    {"EAX,XMM0,3", "eax,xmm0,3"},
};

// The rows that are no instruction, and those the dialect leaves out.
const std::set<std::string> kNoInstruction = {"ALIGN", "DB",      "DD",         "DQ",        "DT",
                                              "DW",    "ESC",     "EVEN",       "INCLUDE",   "LOADALL",
                                              "LOADALL286", "LOADALL386", "TIMES"};

// The short spellings the dialect keeps, and the stack-flag group, whose
// plain names are the 16-bit forms in any code, by nasm's names.
const std::map<std::string, std::string> kNasmNames = {
    {"EMM", "emms"},    {"JM", "jmp"},      {"LEAV", "leave"},  {"LGD", "lgdt"},  {"LID", "lidt"},
    {"LMS", "lmsw"},    {"LOO", "loop"},    {"OU", "out"},      {"SAH", "sahf"},  {"SMS", "smsw"},
    {"XCH", "xchg"},    {"PUSHA", "pushaw"}, {"POPA", "popaw"}, {"PUSHF", "pushfw"}, {"POPF", "popfw"},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The line nasm reads for a dialect mnemonic and its operands: LOOPWE $ is
// nasm's loope $,cx; LMSD and SMSD are moves to and from CR0.
std::string NasmLine(const std::string& mnemonic, const Operands& operands) {
  const std::string ops = operands.nasm;
  if (mnemonic == "LMSD") return "mov cr0," + ops;
  if (mnemonic == "SMSD") return "mov " + ops + ",cr0";
  if (mnemonic.rfind("LOOP", 0) == 0 && mnemonic.size() > 4) {
    std::string base = mnemonic;
    char counter = 0;
    if (base[4] == 'W' || base[4] == 'D') {
      counter = base[4];
      base.erase(4, 1);
    } else if (base.back() == 'W' || base.back() == 'D') {
      counter = base.back();
      base.pop_back();
    }
    if (counter != 0) return Lower(base) + " " + ops + (counter == 'W' ? ",cx" : ",ecx");
  }
  const auto spelled = kNasmNames.find(mnemonic);
  const std::string name = spelled != kNasmNames.end() ? spelled->second : Lower(mnemonic);
  return ops.empty() ? name : name + " " + ops;
}

constexpr CpuLevel kLevels[] = {kCpu8086, kCpu186, kCpu286, kCpu386, kCpu486, kCpu586, kCpu686};
// nasm's names of the same processors; its p4 has the SSE and SSE2 that the
// dialect's 686 takes in.
const char* const kNasmLevels[] = {"8086", "186", "286", "386", "486", "586", "686", "p4"};
constexpr int kBeyond = 8;  // refused at every level

const char* LevelName(int level) { return level < kBeyond ? kNasmLevels[level] : "no level"; }

Encoded EncodeAt(const std::string& line, CpuLevel cpu, int bits, uint32_t origin = 0x100) {
  AsmLineContext ctx = LineContext(bits, origin);
  ctx.Cpu = cpu;
  EncodeLine(ctx, line.c_str());
  return Result(ctx);
}

struct Form {
  std::string mnemonic;
  std::string dialect;
  std::string nasm;
  int ours = kBeyond;    // index of the oldest of kLevels that takes it
  int theirs = kBeyond;  // index of the oldest of kNasmLevels that takes it
  uint32_t ourLevels = 0;    // bit n: kLevels[n] takes it
  uint32_t theirLevels = 0;  // bit n: kNasmLevels[n] takes it
  ByteList ourBytes[2];      // at our oldest level and at 686
  ByteList theirBytes[2];    // at nasm's oldest level and at p4
};

// The levels from `oldest` on, as bits: what a form taken there must give.
uint32_t From(int oldest, int count) { return oldest >= count ? 0 : ((1u << count) - 1) & ~((1u << oldest) - 1); }

// The forms of every row: each set of operands the row takes at [CPU 686].
std::vector<Form> FindForms(int bits, std::set<std::string>& rows) {
  std::vector<Form> forms;
  for (int32_t i = 0; MnemonicName(i) != nullptr; ++i) {
    const std::string mnemonic = MnemonicName(i);
    if (kNoInstruction.count(mnemonic)) continue;
    rows.insert(mnemonic);
    for (const Operands& operands : kOperandChoices) {
      const std::string line = *operands.dialect ? mnemonic + " " + operands.dialect : mnemonic;
      const Encoded got = EncodeAt(line, kCpu686, bits);
      // nasm's lines lie elsewhere: a form whose bytes depend on its address
      // (a jump to a number, PUSH $) is compared by its other forms.
      if (got.failed || got.bytes != EncodeAt(line, kCpu686, bits, 0x200).bytes) continue;
      Form form;
      form.mnemonic = mnemonic;
      form.dialect = line;
      form.nasm = NasmLine(mnemonic, operands);
      for (int level = 6; level >= 0; --level) {
        const Encoded at = EncodeAt(line, kLevels[level], bits);
        if (at.failed) continue;
        form.ours = level;
        form.ourLevels |= 1u << level;
        form.ourBytes[0] = at.bytes;
      }
      form.ourBytes[1] = got.bytes;
      forms.push_back(form);
    }
  }
  return forms;
}

// Where nasm's level is not the processor's, the dialect keeps the
// processor's: CMPXCHG came with the 486 (nasm gives it to the Pentium), and
// PEXTRW on XMM registers with SSE2 (nasm takes it even for the 8086).
struct Difference {
  const char* row;   // a mnemonic, or a whole line
  int ours;          // kLevels index
  int nasm;          // kNasmLevels index
};
const Difference kDifferences[] = {
    {"CMPXCHG", 4, 5},
    {"PEXTRW EAX,XMM0,3", 6, 0},
};

// The level nasm's is taken to mean for the dialect; 32-bit code needs a
// 386 whatever its instructions.
int ExpectedLevel(const Form& form, int bits) {
  const int oldest = bits == 32 ? 3 : 0;
  for (const Difference& d : kDifferences) {
    if ((form.mnemonic == d.row || form.dialect == d.row) && form.theirs == d.nasm) return std::max(d.ours, oldest);
  }
  return std::max(form.theirs == 7 ? 6 : form.theirs, oldest);  // nasm's p4: the dialect's 686
}

// The dialect's bytes where they differ from nasm's on purpose: no 9B wait
// prefix on the wait spellings (FINIT, FSTSW, ...), RETN writes its count
// even when none is given, and from the 186 on a shift of a register by 1 is
// C0/C1 with a count byte. `level` is the kLevels index the bytes are for.
ByteList AsTheDialectWritesIt(const Form& form, ByteList bytes, int level) {
  const size_t at = bytes.size() >= 2 && bytes[0] == 0x66 ? 1 : 0;  // after a size prefix
  if (level > 0 && bytes.size() == at + 2 && (bytes[at] == 0xD0 || bytes[at] == 0xD1) && (bytes[at + 1] & 0xC0) == 0xC0) {
    bytes[at] = static_cast<uint8_t>(bytes[at] - 0x10);
    bytes.push_back(0x01);
  }
  if (!bytes.empty() && bytes[0] == 0x9B && form.mnemonic != "WAIT" && form.mnemonic != "FWAIT") bytes.erase(bytes.begin());
  if (form.dialect == "RETN") bytes = {0xC2, 0x00, 0x00};
  return bytes;
}

void SweepAgainstNasm(int bits) {
  std::set<std::string> rows;
  std::vector<Form> forms = FindForms(bits, rows);
  std::vector<std::string> nasmLines;
  for (const Form& form : forms) nasmLines.push_back(form.nasm);
  for (int level = 7; level >= 0; --level) {
    const std::vector<ByteList> got = ReferenceAssembleBatch(nasmLines, bits, nullptr, kNasmLevels[level]);
    for (size_t i = 0; i < forms.size(); ++i) {
      if (got[i].empty()) continue;
      forms[i].theirs = level;
      forms[i].theirLevels |= 1u << level;
      forms[i].theirBytes[0] = got[i];
      if (level == 7) forms[i].theirBytes[1] = got[i];
    }
  }
  std::set<std::string> compared;
  std::vector<ByteList> ours, theirs;
  std::vector<const Form*> decoded;
  std::vector<const char*> where;
  for (const Form& form : forms) {
    // A form nasm takes at no level is the dialect's own spelling ([SI] with
    // the size the dialect implies); the rows' other tests hold its bytes.
    if (form.theirs == kBeyond) continue;
    compared.insert(form.mnemonic);
    // Taken by one processor, taken by every later one.
    EXPECT_EQ(form.ourLevels, From(form.ours, 7)) << "'" << form.dialect << "'";
    EXPECT_EQ(form.theirLevels, From(form.theirs, 8)) << "'" << form.nasm << "'";
    EXPECT_EQ(form.ours, ExpectedLevel(form, bits)) << bits << "-bit '" << form.dialect << "' is taken from " << LevelName(form.ours)
                                    << ", nasm's '" << form.nasm << "' from " << LevelName(form.theirs);
    for (int k = 0; k < 2; ++k) {
      ours.push_back(form.ourBytes[k]);
      theirs.push_back(AsTheDialectWritesIt(form, form.theirBytes[k], k == 0 ? form.ours : 6));
      decoded.push_back(&form);
      where.push_back(k == 0 ? "at its oldest level" : "at the newest level");
    }
  }
  for (const std::string& row : rows) {
    EXPECT_TRUE(compared.count(row)) << bits << "-bit " << row << " has no form compared with nasm";
  }
  const std::vector<std::string> ourText = ReferenceDisassembleBatch(ours, bits);
  const std::vector<std::string> theirText = ReferenceDisassembleBatch(theirs, bits);
  for (size_t k = 0; k < decoded.size(); ++k) {
    EXPECT_EQ(ourText[k], theirText[k]) << bits << "-bit '" << decoded[k]->dialect << "' gave " << HexBytes(ours[k]) << ", nasm's '"
                                        << decoded[k]->nasm << "' " << HexBytes(theirs[k]) << " " << where[k];
  }
}


TEST(CpuLevelsAgainstNasm, EveryRowTakesEachFormAtNasmsLevelIn16BitCode) { SweepAgainstNasm(16); }
TEST(CpuLevelsAgainstNasm, EveryRowTakesEachFormAtNasmsLevelIn32BitCode) { SweepAgainstNasm(32); }

}  // namespace
