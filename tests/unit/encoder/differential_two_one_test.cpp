// Every form of the two-operand and one-operand mnemonics against the
// reference: our bytes for a line must decode (objdump) to the same
// instruction text as nasm's bytes for the equivalent NASM line. One nasm run
// and one objdump run per code size cover the whole table.
//
// Where our choice of encoding differs from nasm's, the decoded text is still
// the same instruction, and the comparison sees no difference:
//   - register pairs: we set the direction bit (8B C3 for 'MOV AX,BX', the reg
//     field the destination); nasm clears it (89 D8);
//   - immediates: we emit them as wide as the operand (81 /0 iw); nasm takes
//     the sign-extended 8-bit form (83 /0 ib) where the value allows;
//   - the prefixes 66 and 67 and a segment override come in our fixed order;
//   - [ESP] alone is mod 0 with the SIB byte 24 (FF 04 24 for 'INC [ESP]').
// This difference does show in the text and is mapped here: XCHG of two
// registers puts the first register in the reg field, nasm the second (or
// uses 90+r with AX/EAX); XCHG is symmetric, so the two operands are compared
// as a set.
// In the one-operand forms a bracketed label is a 32-bit direct address (r/m 5
// with 0x67 in 16-bit code); the NASM line says so with 'dword' inside the brackets, where nasm
// would otherwise pick the 16-bit direct form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "jump_program.h"
#include "reference.h"
#include "two_operand_cases.h"

namespace {

struct Form {
  std::string ours;
  std::string nasm;
};

const char* const kRegisters[3][8] = {
    {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"},
    {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"},
    {"EAX", "ECX", "EDX", "EBX", "ESP", "EBP", "ESI", "EDI"},
};
const char* const kSizeLetter[3] = {"B.", "W.", "D."};
const char* const kSizeWord[3] = {"byte ", "word ", "dword "};
const char* const kImmediate[3] = {"5A", "1234", "12345678"};
const char* const kNasmImmediate[3] = {"0x5a", "0x1234", "0x12345678"};
// Small values, which nasm encodes as sign-extended bytes where it can.
const char* const kSmallImmediate[3] = {"7", "FFFF", "FFFFFF80"};
const char* const kNasmSmallImmediate[3] = {"0x7", "0xffff", "0xffffff80"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Reg(int size, int n) { return kRegisters[size][n & 7]; }

// Every addressing form, in our syntax and nasm's.
std::vector<Form> Addresses() {
  return {
      {"[BX]", "[bx]"},
      {"[SI]", "[si]"},
      {"[DI]", "[di]"},
      {"[BP]", "[bp]"},
      {"[BX+4]", "[bx+0x4]"},
      {"[BP+7F]", "[bp+0x7f]"},
      {"[SI+80]", "[si+0x80]"},
      {"[DI+1234]", "[di+0x1234]"},
      {"[BX-2]", "[bx-0x2]"},
      {"[BX+-4]", "[bx-0x4]"},
      {"[BP-100]", "[bp-0x100]"},
      {"ES:[DI]", "[es:di]"},
      {"CS:[BX+2]", "[cs:bx+0x2]"},
      {"[EAX]", "[eax]"},
      {"[ECX+4]", "[ecx+0x4]"},
      {"[EBP]", "[ebp]"},
      {"[ESP]", "[esp]"},
      {"[ESP+8]", "[esp+0x8]"},
      {"[EDX+80]", "[edx+0x80]"},
      {"[EBX+12345678]", "[ebx+0x12345678]"},
      {"[ESI-4]", "[esi-0x4]"},
      {"[EDX+-80]", "[edx-0x80]"},
      {"[EAX+EBX]", "[eax+ebx]"},
      {"[EBX+ESI*4+10]", "[ebx+esi*4+0x10]"},
      {"[ECX+EDX*2+1000]", "[ecx+edx*2+0x1000]"},
      {"[EBP+EDI*8]", "[ebp+edi*8]"},
      {"[ESP+EAX]", "[esp+eax]"},
      {"[EAX*4+EBX]", "[ebx+eax*4]"},
      {"[EBP+ECX*2-8]", "[ebp+ecx*2-0x8]"},
      {"FS:[EAX+4]", "[fs:eax+0x4]"},
      {"SS:[EDI+ESI*8+7F]", "[ss:edi+esi*8+0x7f]"},
      {"[BX+SI]", "[bx+si]"},
      {"[DI+BP+4]", "[bp+di+0x4]"},
      {"[SI+BX-2]", "[bx+si-0x2]"},
      {"[BP+SI+1234]", "[bp+si+0x1234]"},
      {"[1234]", "[0x1234]"},
      {"DS:[1234]", "[ds:0x1234]"},
      {"[EAX*4]", "[eax*4]"},
      {"[EBX+ESP]", "[ebx+esp]"},
      {"[EBX-4+ESI]", "[ebx+esi-0x4]"},
  };
}

// The size an unmarked memory operand of the one-operand forms has: the
// code size.
int DefaultSize(int bits) { return bits == 16 ? 1 : 2; }

void AddTwoOperandForms(std::vector<Form>& forms, const char* mnemonic, bool immediates) {
  const std::string m = mnemonic;
  const std::string n = Lower(m);
  for (int size = 0; size < 3; ++size) {
    for (int i = 0; i < 8; ++i) {
      const std::string a = Reg(size, i), b = Reg(size, i * 3 + 1);
      forms.push_back({m + " " + a + "," + b, n + " " + Lower(a) + "," + Lower(b)});
    }
    if (immediates) {
      for (int i : {0, 3, 6}) {
        const std::string r = Reg(size, i);
        forms.push_back({m + " " + r + "," + kImmediate[size], n + " " + Lower(r) + "," + kNasmImmediate[size]});
        forms.push_back(
            {m + " " + r + "," + kSmallImmediate[size], n + " " + Lower(r) + "," + kNasmSmallImmediate[size]});
      }
    }
  }
  const std::vector<Form> addresses = Addresses();
  for (size_t k = 0; k < addresses.size(); ++k) {
    const Form& at = addresses[k];
    const int s1 = static_cast<int>(k % 3), s2 = static_cast<int>((k + 1) % 3), s3 = static_cast<int>((k + 2) % 3);
    const std::string r1 = Reg(s1, static_cast<int>(k)), r2 = Reg(s2, static_cast<int>(k + 5));
    forms.push_back({m + " " + r1 + "," + at.ours, n + " " + Lower(r1) + "," + at.nasm});
    forms.push_back({m + " " + at.ours + "," + r2, n + " " + at.nasm + "," + Lower(r2)});
    if (immediates) {
      forms.push_back({m + " " + kSizeLetter[s3] + at.ours + "," + kImmediate[s3],
                       n + " " + kSizeWord[s3] + at.nasm + "," + kNasmImmediate[s3]});
    }
  }
}

std::vector<Form> TwoOperandForms() {
  std::vector<Form> forms;
  for (const char* m : {"ADD", "OR", "ADC", "AND", "SUB", "XOR", "CMP", "MOV", "TEST"}) AddTwoOperandForms(forms, m, true);
  AddTwoOperandForms(forms, "XCHG", false);

  const std::vector<Form> addresses = Addresses();
  for (size_t k = 0; k < addresses.size(); ++k) {
    for (int size : {1, 2}) {
      const std::string r = Reg(size, static_cast<int>(k + size));
      forms.push_back({"LEA " + r + "," + addresses[k].ours, "lea " + Lower(r) + "," + addresses[k].nasm});
    }
  }
  for (const char* m : {"BTS", "BTR"}) {
    for (int size : {1, 2}) {
      for (int i = 0; i < 8; ++i) {
        const std::string a = Reg(size, i), b = Reg(size, 7 - i);
        forms.push_back({std::string(m) + " " + a + "," + b, Lower(m) + " " + Lower(a) + "," + Lower(b)});
      }
    }
  }
  for (int i = 0; i < 8; ++i) {
    const std::string mm = "MM" + std::to_string(i), r = Reg(2, 7 - i);
    forms.push_back({"MOVD " + mm + "," + r, "movd " + Lower(mm) + "," + Lower(r)});
    forms.push_back({"MOVD " + r + "," + mm, "movd " + Lower(r) + "," + Lower(mm)});
  }
  // Control, debug and test registers with a 32-bit register, both ways.
  for (const char* special : {"CR0", "CR2", "CR3", "CR4", "DR0", "DR1", "DR2", "DR3", "DR6", "DR7", "TR3", "TR4",
                              "TR5", "TR6", "TR7"}) {
    const std::string s = special, r = Reg(2, s[2] - '0' + 1);
    forms.push_back({"MOV " + s + "," + r, "mov " + Lower(s) + "," + Lower(r)});
    forms.push_back({"MOV " + r + "," + s, "mov " + Lower(r) + "," + Lower(s)});
  }
  const char* const segments[] = {"ES", "CS", "SS", "DS", "FS", "GS"};
  for (int i = 0; i < 6; ++i) {
    const std::string sreg = segments[i], r = Reg(1, i + 2);
    if (sreg != "CS") forms.push_back({"MOV " + sreg + "," + r, "mov " + Lower(sreg) + "," + Lower(r)});
    forms.push_back({"MOV " + r + "," + sreg, "mov " + Lower(r) + "," + Lower(sreg)});
  }
  return forms;
}

std::vector<Form> OneOperandForms(int bits) {
  std::vector<Form> forms;
  const std::vector<Form> addresses = Addresses();
  for (const char* m : {"INC", "DEC", "NOT", "NEG", "MUL", "IMUL", "DIV", "IDIV"}) {
    const std::string n = Lower(m);
    for (int size = 0; size < 3; ++size) {
      for (int i = 0; i < 8; ++i) forms.push_back({std::string(m) + " " + Reg(size, i), n + " " + Lower(Reg(size, i))});
    }
    for (size_t k = 0; k < addresses.size(); ++k) {
      // Unmarked, and with each size marker in turn.
      const int marked = static_cast<int>(k % 3);
      forms.push_back({std::string(m) + " " + addresses[k].ours,
                       n + " " + kSizeWord[DefaultSize(bits)] + addresses[k].nasm});
      forms.push_back({std::string(m) + " " + kSizeLetter[marked] + addresses[k].ours,
                       n + " " + kSizeWord[marked] + addresses[k].nasm});
    }
  }
  for (const char* m : {"PUSH", "POP"}) {
    const std::string n = Lower(m);
    for (int size : {1, 2}) {
      for (int i = 0; i < 8; ++i) forms.push_back({std::string(m) + " " + Reg(size, i), n + " " + Lower(Reg(size, i))});
    }
    for (size_t k = 0; k < addresses.size(); ++k) {
      const int marked = 1 + static_cast<int>(k % 2);
      forms.push_back({std::string(m) + " " + addresses[k].ours,
                       n + " " + kSizeWord[DefaultSize(bits)] + addresses[k].nasm});
      forms.push_back({std::string(m) + " " + kSizeLetter[marked] + addresses[k].ours,
                       n + " " + kSizeWord[marked] + addresses[k].nasm});
    }
    for (const char* sreg : {"ES", "CS", "SS", "DS", "FS", "GS"}) {
      if (std::string(m) == "POP" && std::string(sreg) == "CS") continue;
      forms.push_back({std::string(m) + " " + sreg, n + " " + Lower(sreg)});
    }
  }
  forms.push_back({"PUSH B.7F", "push byte 0x7f"});
  forms.push_back({"PUSH B.80", "push byte -0x80"});
  forms.push_back({"PUSH W.1234", "push word 0x1234"});
  forms.push_back({"PUSH D.12345678", "push dword 0x12345678"});
  for (int i = 0; i < 8; ++i) {
    forms.push_back({"BSWAP " + Reg(2, i), "bswap " + Lower(Reg(2, i))});
    forms.push_back({"LMSW " + Reg(1, i), "lmsw " + Lower(Reg(1, i))});
    forms.push_back({"SMSW " + Reg(1, i), "smsw " + Lower(Reg(1, i))});
    forms.push_back({"SMSW " + Reg(2, i), "smsw " + Lower(Reg(2, i))});
    // LMSD and SMSD are MOV CR0 with a 32-bit register.
    forms.push_back({"LMSD " + Reg(2, i), "mov cr0," + Lower(Reg(2, i))});
    forms.push_back({"SMSD " + Reg(2, i), "mov " + Lower(Reg(2, i)) + ",cr0"});
  }
  for (const Form& at : addresses) {
    forms.push_back({"LGDT " + at.ours, "lgdt " + at.nasm});
    forms.push_back({"LIDT " + at.ours, "lidt " + at.nasm});
  }
  return forms;
}

// XCHG is symmetric: its two operands are compared as a set.
std::string Canonical(const std::string& text) {
  if (text.rfind("xchg ", 0) != 0) return text;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return text;
  std::string a = text.substr(5, comma - 5), b = text.substr(comma + 1);
  if (b < a) std::swap(a, b);
  return "xchg " + a + "," + b;
}

void CheckAgainstReference(const std::vector<Form>& forms, int bits) {
  std::vector<std::string> nasmLines;
  std::vector<ByteList> ours;
  for (const Form& f : forms) {
    const Encoded got = EncodeOne(f.ours, bits);
    EXPECT_FALSE(got.failed) << bits << "-bit '" << f.ours << "' failed: " << got.reason;
    EXPECT_FALSE(got.bytes.empty()) << bits << "-bit '" << f.ours << "' gave nothing";
    ours.push_back(got.bytes);
    nasmLines.push_back(f.nasm);
  }
  std::vector<std::string> errors;
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, &errors);
  const std::vector<std::string> oursText = ReferenceDisassembleBatch(ours, bits);
  const std::vector<std::string> wantText = ReferenceDisassembleBatch(want, bits);
  for (size_t i = 0; i < forms.size(); ++i) {
    EXPECT_FALSE(want[i].empty()) << "nasm refused '" << forms[i].nasm << "': " << errors[i];
    EXPECT_EQ(Canonical(oursText[i]), Canonical(wantText[i]))
        << bits << "-bit '" << forms[i].ours << "' gave " << HexBytes(ours[i]) << ", nasm '" << forms[i].nasm
        << "' " << HexBytes(want[i]);
  }
}

TEST(DifferentialTwoOne, EveryTwoOperandFormMatchesReference) {
  for (int bits : {16, 32}) CheckAgainstReference(TwoOperandForms(), bits);
}

TEST(DifferentialTwoOne, EveryOneOperandFormMatchesReference) {
  for (int bits : {16, 32}) CheckAgainstReference(OneOperandForms(bits), bits);
}

// Forms that need a label: the bracketed label (a 32-bit direct address) and
// the label immediates. The label stands at the origin, 120.
TEST(DifferentialTwoOne, LabelFormsMatchReference) {
  for (int bits : {16, 32}) {
    std::vector<Form> forms;
    const std::string direct = bits == 16 ? "[dword 0x120]" : "[0x120]";
    for (const char* m : {"INC", "DEC", "NOT", "NEG", "MUL", "IMUL", "DIV", "IDIV", "PUSH", "POP"}) {
      forms.push_back({std::string(m) + " [L]", Lower(m) + " " + kSizeWord[DefaultSize(bits)] + direct});
      forms.push_back({std::string(m) + " W.[L]", Lower(m) + " word " + direct});
      forms.push_back({std::string(m) + " D.[L]", Lower(m) + " dword " + direct});
    }
    for (const char* m : {"INC", "NEG", "IDIV"}) {
      forms.push_back({std::string(m) + " B.[L]", Lower(m) + " byte " + direct});
    }
    forms.push_back({"LGDT [L]", "lgdt " + direct});
    forms.push_back({"LIDT [L]", "lidt " + direct});
    forms.push_back({"MOV SI,OFFSET L", "mov si,0x120"});
    forms.push_back({"MOV BX,ALMT L", "mov bx,0x120"});
    forms.push_back({"MOV EDI,ALAMAT L", "mov edi,0x120"});
    forms.push_back({"ADD AX,OFFSET L", "add ax,0x120"});
    forms.push_back({"CMP ECX,OFFSET L", "cmp ecx,0x120"});

    std::vector<std::string> source = {bits == 16 ? "[BITS 10]" : "[BITS 20]", "[ORG 120]", "L:"};
    std::vector<std::string> nasmLines;
    for (const Form& f : forms) {
      source.push_back(f.ours);
      nasmLines.push_back(f.nasm);
    }
    const CompiledProgram program = CompileProgram(source);
    ASSERT_FALSE(program.failed) << "line " << program.failLine << ": " << program.reason;
    std::vector<ByteList> ours(program.lines.begin() + 3, program.lines.end());
    const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits);
    const std::vector<std::string> oursText = ReferenceDisassembleBatch(ours, bits);
    const std::vector<std::string> wantText = ReferenceDisassembleBatch(want, bits);
    for (size_t i = 0; i < forms.size(); ++i) {
      EXPECT_FALSE(want[i].empty()) << forms[i].nasm;
      EXPECT_EQ(oursText[i], wantText[i]) << bits << "-bit '" << forms[i].ours << "' gave " << HexBytes(ours[i])
                                          << ", nasm " << HexBytes(want[i]);
    }
  }
}

}  // namespace
