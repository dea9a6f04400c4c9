#pragma once
// Forms written in both syntaxes against nasm -O0: each row is a form with
// placeholders for its operands; the rows are expanded over registers of each
// size, every addressing form (16-bit base+index, SIB with every scale, direct
// addresses, segment overrides) and immediates. Our bytes must decode with
// objdump to what nasm's bytes decode to, and be the same bytes up to the
// order of the prefixes where the row asks for that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace against_nasm {

enum Match { kSameBytes, kSameInstruction };

struct FormRow {
  const char* dialect;
  const char* nasm;
  Match match;
};

struct Choice {
  const char* dialect;
  const char* nasm;
};

// Operands by placeholder. Memory placeholders name the size the nasm side
// writes; the dialect side writes the marker (or none for {m}).
inline const std::map<std::string, std::vector<Choice>>& Placeholders() {
  static const std::vector<Choice> kAddresses = {
      {"[BX+SI]", "[bx+si]"},         {"[SI+BX+4]", "[bx+si+4]"},         {"[BP+DI-2]", "[bp+di-2]"},
      {"[DI+BP]", "[bp+di]"},         {"[BP]", "[bp]"},                   {"[BX+1234]", "[bx+0x1234]"},
      {"[SI+7F]", "[si+0x7f]"},       {"[1234]", "[0x1234]"},             {"ES:[DI]", "[es:di]"},
      {"SS:[BX+SI+10]", "[ss:bx+si+0x10]"}, {"[EBX]", "[ebx]"},           {"[ESP]", "[esp]"},
      {"[EBP]", "[ebp]"},             {"[EAX+ECX*2+10]", "[eax+ecx*2+0x10]"}, {"[ESI*8+100]", "[esi*8+0x100]"},
      {"[EBX+EDX*4]", "[ebx+edx*4]"}, {"[ESP+EAX]", "[esp+eax]"},         {"[EDI+12345678]", "[edi+0x12345678]"},
      {"FS:[EBX+4]", "[fs:ebx+4]"},   {"GS:[ECX*1]", "[gs:ecx]"},         {"CS:[BP+SI]", "[cs:bp+si]"},
      {"DS:[EDX+ECX*8]", "[ds:edx+ecx*8]"},
  };
  static std::map<std::string, std::vector<Choice>> table;
  if (!table.empty()) return table;
  table["r8"] = {{"AL", "al"}, {"CL", "cl"}, {"DH", "dh"}, {"BH", "bh"}};
  table["r16"] = {{"AX", "ax"}, {"CX", "cx"}, {"SP", "sp"}, {"DI", "di"}};
  table["r32"] = {{"EAX", "eax"}, {"EDX", "edx"}, {"ESP", "esp"}, {"EBP", "ebp"}};
  table["sreg"] = {{"ES", "es"}, {"SS", "ss"}, {"DS", "ds"}, {"FS", "fs"}, {"GS", "gs"}};
  table["mm"] = {{"MM0", "mm0"}, {"MM5", "mm5"}, {"MM7", "mm7"}};
  table["xmm"] = {{"XMM0", "xmm0"}, {"XMM4", "xmm4"}, {"XMM7", "xmm7"}};
  table["st"] = {{"ST(1)", "st1"}, {"ST(3)", "st3"}, {"ST(7)", "st7"}};
  table["i8"] = {{"7F", "0x7f"}, {"5", "5"}, {"#200", "200"}};
  table["i16"] = {{"1234", "0x1234"}, {"FFFF", "0xffff"}, {"-2", "-2"}};
  table["i32"] = {{"12345678", "0x12345678"}, {"FFFFFFFF", "0xffffffff"}, {"#-7", "-7"}};
  const std::pair<const char*, std::pair<const char*, const char*>> kSizes[] = {
      {"m", {"", ""}},           {"m8", {"B.", "byte "}},   {"m16", {"W.", "word "}},
      {"m32", {"D.", "dword "}}, {"m64", {"Q.", "qword "}}, {"m80", {"T.", "tword "}},
      {"mr64", {"FW.", "qword "}}, {"mi16", {"FW.", "word "}}, {"mq", {"", "qword "}},
      {"md", {"", "dword "}},    {"mw", {"", "word "}},     {"mb", {"", "byte "}},
      {"m128", {"O.", "oword "}},
  };
  static std::vector<std::string> storage;
  storage.reserve(4 * kAddresses.size() * std::size(kSizes));
  for (const auto& [name, size] : kSizes) {
    std::vector<Choice> forms;
    for (const Choice& a : kAddresses) {
      storage.push_back(std::string(size.first) + a.dialect);
      const char* d = storage.back().c_str();
      storage.push_back(std::string(size.second) + a.nasm);
      forms.push_back({d, storage.back().c_str()});
    }
    table[name] = forms;
  }
  return table;
}

struct Expanded {
  std::string dialect;
  std::string nasm;
  Match match;
};

inline std::vector<std::string> PlaceholderNames(const char* text) {
  std::vector<std::string> names;
  for (const char* p = text; (p = std::strchr(p, '{')) != nullptr; ++p) {
    names.push_back(std::string(p + 1, std::strchr(p, '}')));
  }
  return names;
}

// Each placeholder walks its own list; the row is repeated as often as its
// longest list, so every choice of every placeholder appears at least once.
// The i-th placeholder of the nasm side takes the same position in its own
// list ({m} against {md}: the same address, with nasm's size word).
inline std::vector<Expanded> Expand(const FormRow& row) {
  const auto& table = Placeholders();
  const std::vector<std::string> names = PlaceholderNames(row.dialect);
  const std::vector<std::string> nasmNames = PlaceholderNames(row.nasm);
  size_t rounds = 1;
  for (const std::string& n : names) rounds = std::max(rounds, table.at(n).size());
  std::vector<Expanded> out;
  for (size_t k = 0; k < rounds; ++k) {
    std::string d = row.dialect, n = row.nasm;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::vector<Choice>& list = table.at(names[i]);
      // Equal placeholders take different choices, so pairs are not all alike.
      const size_t at = (k + i) % list.size();
      const std::string token = "{" + names[i] + "}";
      d.replace(d.find(token), token.size(), list[at].dialect);
      const std::string nasmToken = "{" + nasmNames.at(i) + "}";
      n.replace(n.find(nasmToken), nasmToken.size(), table.at(nasmNames[i]).at(at).nasm);
    }
    out.push_back({d, n, row.match});
  }
  return out;
}

// The bytes with their leading prefixes sorted, so two orders compare equal.
inline ByteList PrefixesSorted(ByteList bytes) {
  static const uint8_t kPrefixes[] = {0xF0, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67};
  size_t n = 0;
  while (n < bytes.size() && std::find(std::begin(kPrefixes), std::end(kPrefixes), bytes[n]) != std::end(kPrefixes)) ++n;
  std::sort(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  return bytes;
}

template <size_t N>
void CheckAgainstNasm(const FormRow (&forms)[N], int bits) {
  std::vector<Expanded> cases;
  for (const FormRow& row : forms) {
    for (Expanded& e : Expand(row)) cases.push_back(std::move(e));
  }
  std::vector<std::string> nasmLines;
  for (const Expanded& e : cases) nasmLines.push_back(e.nasm);
  std::vector<std::string> refusals;
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, &refusals);
  std::vector<ByteList> ours;
  std::vector<size_t> compared;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Encoded got = EncodeOne(cases[i].dialect, bits, 0x100);
    if (want[i].empty()) {
      // nasm refuses the form (a 32-bit address beyond 16 bits, ...): so must we.
      EXPECT_TRUE(got.failed) << bits << "-bit '" << cases[i].dialect << "' assembled to " << HexBytes(got.bytes)
                              << " but nasm refuses '" << cases[i].nasm << "': " << refusals[i];
      continue;
    }
    EXPECT_FALSE(got.failed) << bits << "-bit '" << cases[i].dialect << "' failed: " << got.reason;
    if (got.failed) continue;
    ours.push_back(got.bytes);
    compared.push_back(i);
  }
  std::vector<ByteList> theirs;
  for (size_t i : compared) theirs.push_back(want[i]);
  const std::vector<std::string> ourText = ReferenceDisassembleBatch(ours, bits);
  const std::vector<std::string> theirText = ReferenceDisassembleBatch(theirs, bits);
  for (size_t k = 0; k < compared.size(); ++k) {
    const Expanded& e = cases[compared[k]];
    EXPECT_EQ(ourText[k], theirText[k]) << bits << "-bit '" << e.dialect << "' gave " << HexBytes(ours[k])
                                        << ", nasm '" << e.nasm << "' " << HexBytes(theirs[k]);
    if (e.match == kSameBytes) {
      EXPECT_EQ(HexBytes(PrefixesSorted(ours[k])), HexBytes(PrefixesSorted(theirs[k])))
          << bits << "-bit '" << e.dialect << "' against nasm '" << e.nasm << "'";
    }
  }
}

// The rows whose nasm side is no nasm spelling of the same line: jumps,
// calls and loops name targets relative to where nasm's batch puts them; a
// row written with `strict`, a sized count or an FN form asks nasm for the
// Morvek family's bytes. The decoded comparison above covers them.
inline bool SameLineInNasm(const Expanded& e) {
  const std::string& nasm = e.nasm;
  const bool relative = nasm[0] == 'j' || nasm.rfind("call", 0) == 0 || nasm.rfind("loop", 0) == 0;
  const bool waitless = nasm.rfind("fn", 0) == 0 && e.dialect.rfind("FN", 0) != 0;
  return !relative && !waitless && nasm.find("strict") == std::string::npos && nasm.find(",byte ") == std::string::npos;
}

// The forms read in the nasm family give nasm's own bytes, exactly: without
// -O against nasm -O0, shortened against nasm's default (-Ox).
template <size_t N>
void CheckNasmFamily(const FormRow (&forms)[N], int bits) {
  std::vector<Expanded> cases;
  for (const FormRow& row : forms) {
    for (Expanded& e : Expand(row)) {
      if (SameLineInNasm(e)) cases.push_back(std::move(e));
    }
  }
  std::vector<std::string> nasmLines;
  for (const Expanded& e : cases) nasmLines.push_back(e.nasm);
  for (const bool optimize : {false, true}) {
    const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, nullptr, "", optimize ? "" : "-O0");
    for (size_t i = 0; i < cases.size(); ++i) {
      if (want[i].empty()) continue;  // refused: the check above makes ours fail too
      AsmLineContext ctx = LineContext(bits, 0x100);
      ctx.Family = SyntaxFamily::kNasm;
      ctx.Optimize = optimize;
      EncodeLine(ctx, cases[i].dialect.c_str());
      const Encoded got = Result(ctx);
      EXPECT_EQ(HexBytes(got.bytes), HexBytes(want[i]))
          << bits << "-bit '" << cases[i].dialect << "' in the nasm family" << (optimize ? "" : " without -O")
          << ", nasm " << (optimize ? "" : "-O0 ") << "'" << cases[i].nasm << "' " << got.reason;
    }
  }
}

}  // namespace against_nasm
