// Shifts, rotates, IN/OUT and the x87 instructions: exact bytes where the
// assembler fixes them, and a differential check of every form against nasm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decoded_alike.h"
#include "encoder/line_encoder.h"
#include "encode_one.h"
#include "reference.h"
#include "two_operand_cases.h"

namespace {

using twoone::CheckCases;
using twoone::kFails;

// Each row gives the code size, the source line and the expected bytes; a kFails row gives the
// fault text instead. Numbers in the source are hexadecimal, so RCL SI, 10 carries the count byte
// 10. A count of 1 stays an immediate: SHL AX,1 is C1 E0 01, not the shorter D1 E0, since no
// [OPTIMIZE] is in force here.
TEST(ShiftPort, Bytes) {
  // The 66 prefix appears when the operand's size differs from the code size: IN AX,P60 is E5 60
  // in 16-bit code and 66 E5 60 in 32-bit code. OUT takes port and register in either order, and
  // with a register alone it uses DX, so OUT EAX in 32-bit code is EF. An immediate port has to
  // fit in one byte, hence the failure of P1234.
  CheckCases({
      {16, "SHL AX,1", "C1 E0 01"},
      {16, "SHR BL,4", "C0 EB 04"},
      {16, "ROL ECX,8", "66 C1 C1 08"},
      {32, "RCR DX,2", "66 C1 DA 02"},
      {16, "ROR AL,1", "C0 C8 01"},
      {16, "ROL BX,3", "C1 C3 03"},
      {16, "RCL SI, 10", "C1 D6 10"},
      {16, "SHL AX,CL", "D3 E0"},
      {32, "SHR BH,CL", "D2 EF"},
      {16, "SAL AX,1", "C1 E0 01"},
      {16, "SAR AX,1", "C1 F8 01"},
      {16, "SHL [BX],1", kFails, "operation size not specified"},
      {16, "SHL FOO,1", kFails, "undefined label 'FOO'"},
      {16, "SHL AX", kFails, "invalid operands"},
      {16, "IN AL,P60", "E4 60"},
      {16, "OUT AL,P43", "E6 43"},
      {16, "IN AX,P60", "E5 60"},
      {32, "IN AX,P60", "66 E5 60"},
      {16, "IN EAX,P60", "66 E5 60"},
      {16, "OUT P43,AL", "E6 43"},
      {16, "OUT P43, EAX", "66 E7 43"},
      {16, "IN AL,DX", "EC"},
      {16, "IN AX,DX", "ED"},
      {16, "IN EAX,DX", "66 ED"},
      {16, "OUT AL,DX", "EE"},
      {16, "OUT DX,AL", "EE"},
      {32, "OUT EAX", "EF"},
      {32, "OUT AX", "66 EF"},
      {16, "OUT P1234,AL", kFails, "value 1234h does not fit in 8 bits"},
      {16, "OUT", kFails, "invalid operands"},
  });
}

// With two register operands, one must be ST, and which one comes first selects the opcode: FADD
// ST,ST(2) is D8 C2 and FADD ST(2),ST is DC C2. A lone ST(2) means the ST,ST(2) form. FXCH and
// FUCOM without an operand take ST(1), while FFREE and FLD without one fail.
TEST(Fpu, Bytes) {
  // FW. selects the other memory size, here by adding 4 to the opcode: FADD [SI] is D8 04 and FADD
  // FW.[SI] is DC 04. For FSUB and FDIV the register field also changes with the destination: FDIV
  // ST,ST(3) is D8 F3, but FDIV ST(3),ST is DC FB, and DC F3 belongs to FDIVR. The last row checks
  // that a label starting with F is not taken for an instruction and emits nothing.
  CheckCases({
      {16, "FADD ST(2)", "D8 C2"},
      {16, "FADD ST,ST(2)", "D8 C2"},
      {16, "FADD ST(2),ST", "DC C2"},
      {16, "FADD ST(0),ST(2)", "D8 C2"},
      {16, "FADD ST(3),ST(1)", kFails, "invalid combination of operands"},
      {16, "FADD [SI]", "D8 04"},
      {16, "FADD FW.[SI]", "DC 04"},
      {16, "FADDP ST(1),ST", "DE C1"},
      {16, "FLD ST(1)", "D9 C1"},
      {16, "FLD [EBX]", "67 D9 03"},
      {32, "FLD FW.[EBX]", "66 DD 03"},
      {16, "FSTP ST(3)", "DD DB"},
      {16, "FST [SI]", "D9 14"},
      {16, "FSTP [SI]", "D9 1C"},
      {16, "FSTCW [SI]", "D9 3C"},
      {16, "FSTSW [SI]", "DD 3C"},
      {16, "FSTSW AX", "DF E0"},
      {16, "FST FOO", kFails, "undefined label 'FOO'"},
      {16, "FXCH", "D9 C9"},
      {16, "FXCH ST(4)", "D9 CC"},
      {16, "FXCH ST(8)", kFails, "ST(8) does not exist"},
      {16, "FXCH ST()", kFails, "number expected"},
      {16, "FXCH ST(-1)", kFails, "number expected"},
      {16, "FXCH ST(", kFails, "number expected"},
      {16, "FDIV ST,ST(3)", "D8 F3"},
      {16, "FDIV ST(3),ST", "DC FB"},
      {16, "FDIVR ST(3),ST", "DC F3"},
      {16, "FSUB ST,ST(1)", "D8 E1"},
      {16, "FSUB ST(1),ST", "DC E9"},
      {16, "FMUL ST(2),ST", "DC CA"},
      {16, "FDIVP ST(1),ST", "DE F9"},
      {16, "FDIVP ST(1)", "DE F9"},
      {16, "FDIVP [SI]", kFails, "invalid combination of operands"},
      {16, "FMUL ST(2)", "D8 CA"},
      {16, "FMUL ST,ST(8)", kFails, "ST(8) does not exist"},
      {16, "FMUL FOO", kFails, "undefined label 'FOO'"},
      {16, "FMUL [DI]", "D8 0D"},
      {16, "FILD [SI]", "DB 04"},
      {16, "FILD FW.[SI]", "DF 04"},
      {16, "FISTP [DI]", "DB 1D"},
      {16, "FIDIVR [SI]", "DA 3C"},
      {16, "FICOM [SI]", "DA 14"},
      {16, "FICOMP [SI]", "DA 1C"},
      {16, "FISUBR [SI]", "DA 2C"},
      // Packed BCD has one size, so the operand needs no marker.
      {16, "FBSTP [SI]", "DF 34"},
      {16, "FNOP", "D9 D0"},
      {16, "FPREM1", "D9 F5"},
      {16, "FPREM", "D9 F8"},
      {16, "FYL2XP1", "D9 F9"},
      {16, "FYL2X", "D9 F1"},
      {16, "FSINCOS", "D9 FB"},
      {16, "FSIN", "D9 FE"},
      {16, "FDECSTP", "D9 F6"},
      {16, "FWAIT", "9B"},
      {16, "FUCOM ST(1)", "DD E1"},
      {16, "FUCOM", "DD E1"},
      {16, "FCOMI ST(1)", "DB F1"},
      {16, "FCOMPP", "DE D9"},
      {16, "FSUBRP ST(1),ST", "DE E1"},
      {16, "FCOMI [SI]", kFails, "invalid combination of operands"},
      {16, "FADD(2)", kFails, "unknown instruction 'FADD(2)'"},
      {16, "FFREE", kFails, "invalid operands"},
      {16, "FLD", kFails, "invalid operands"},
      {16, "FOO:", ""},
  });
}

TEST(Fpu, UnsetCodeSizeFailsInstructionsNotLabels) {
  AsmLineContext ctx{};
  // No [BITS] choice is in effect in this state, so anything that would emit code must be refused,
  // even FNOP, whose bytes are the same in both code sizes.
  ctx.Code = CodeSize::kInvalid;
  EncodeLine(ctx, "FNOP");
  EXPECT_TRUE(ctx.Failed);
  EXPECT_TRUE(ctx.Bytes.empty());
  char reason[64] = {};
  FormatFault(ctx.Fault, reason, sizeof reason);
  EXPECT_STREQ(reason, "code size not set");
  // The context still holds the failure from FNOP, so this also checks that EncodeLine clears
  // Failed at the start of a new line.
  EncodeLine(ctx, "FETCH:");
  EXPECT_FALSE(ctx.Failed);
}

using decoded::CheckAgainstReference;
using decoded::Pair;

// Builds pairs of one line in our syntax and the same instruction in nasm's. The pairs point into
// the static storage, which the next call clears, so a result must be used up before the function
// is called again. The list is the same for both code sizes.
std::vector<Pair> ShiftAndPortForms(int bits) {
  std::vector<Pair> pairs;
  static const char* const kShifts[] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SHR"};
  static const char* const kRegisters[] = {"AL", "CH", "BX", "SI", "EDX", "EDI"};
  static std::vector<std::string> storage;  // keeps the generated texts alive
  storage.clear();
  storage.reserve(200);
  for (const char* shift : kShifts) {
    for (const char* reg : kRegisters) {
      // 3 reads the same in hexadecimal and in decimal, so lower-casing the line is enough to make
      // it valid nasm. A count of 10 would mean 16 to us and 10 to nasm.
      for (const char* count : {"3", "CL"}) {
        storage.push_back(std::string(shift) + " " + reg + "," + count);
        std::string nasm = storage.back();
        for (char& ch : nasm) ch = static_cast<char>(std::tolower(ch));
        storage.push_back(nasm);
      }
    }
  }
  // Even entries are ours and the odd entry after each is nasm's. The pointers are taken only now
  // that storage has stopped growing, because a reallocation would move the strings and leave
  // earlier pointers dangling. 6 shifts, 6 registers and 2 counts give 144 strings, or 72 pairs.
  for (size_t i = 0; i + 1 < storage.size(); i += 2) pairs.push_back({storage[i].c_str(), storage[i + 1].c_str()});
  // These are written out by hand because lower-casing does not translate them: nasm wants the
  // port first in OUT and has no P prefix, and our OUT AX leaves DX unsaid.
  const std::vector<Pair> ports = {
      {"IN AL,P60", "in al,0x60"},   {"IN AX,P60", "in ax,0x60"},   {"IN EAX,P60", "in eax,0x60"},
      {"OUT P43,AL", "out 0x43,al"}, {"OUT AX,P43", "out 0x43,ax"}, {"OUT P43,EAX", "out 0x43,eax"},
      {"IN AL,DX", "in al,dx"},      {"IN AX,DX", "in ax,dx"},      {"IN EAX,DX", "in eax,dx"},
      {"OUT AL,DX", "out dx,al"},    {"OUT AX", "out dx,ax"},       {"OUT EAX,DX", "out dx,eax"},
  };
  pairs.insert(pairs.end(), ports.begin(), ports.end());
  (void)bits;
  return pairs;
}

// Joins a fixed list of operand-free and register forms with generated memory forms. As with the
// shift list, the result points into static storage and is valid only until the next call.
std::vector<Pair> FpuForms(int bits) {
  // FCLEX, FINIT and FSTSW are paired with nasm's fn- names because our encoder emits no leading
  // WAIT; nasm's plain fclex would begin with 9B.
  std::vector<Pair> pairs = {
      {"F2XM1", "f2xm1"},     {"FABS", "fabs"},       {"FCHS", "fchs"},       {"FCLEX", "fnclex"},
      {"FNCLEX", "fnclex"},   {"FCOS", "fcos"},       {"FDECSTP", "fdecstp"}, {"FINCSTP", "fincstp"},
      {"FINIT", "fninit"},    {"FNINIT", "fninit"},   {"FLD1", "fld1"},       {"FLDPI", "fldpi"},
      {"FLDZ", "fldz"},       {"FNOP", "fnop"},       {"FPATAN", "fpatan"},   {"FPREM", "fprem"},
      {"FPREM1", "fprem1"},   {"FPTAN", "fptan"},     {"FRNDINT", "frndint"}, {"FSCALE", "fscale"},
      {"FSIN", "fsin"},       {"FSINCOS", "fsincos"}, {"FSQRT", "fsqrt"},     {"FTST", "ftst"},
      {"FWAIT", "fwait"},     {"FXAM", "fxam"},       {"FXTRACT", "fxtract"}, {"FYL2X", "fyl2x"},
      {"FYL2XP1", "fyl2xp1"}, {"FSTSW AX", "fnstsw ax"},
      {"FADD ST(5)", "fadd st0,st5"},       {"FADD ST,ST(5)", "fadd st0,st5"},
      {"FADD ST(5),ST", "fadd st5,st0"},    {"FADDP ST(3),ST", "faddp st3,st0"},
      {"FCOM ST(3)", "fcom st3"},           {"FCOMI ST(2)", "fcomi st0,st2"},
      {"FFREE ST(6)", "ffree st6"},         {"FLD ST(7)", "fld st7"},
      {"FST ST(3)", "fst st3"},             {"FSTP ST(0)", "fstp st0"},
      {"FUCOM ST(1)", "fucom st1"},         {"FXCH ST(4)", "fxch st4"},
      {"FXCH", "fxch st1"},
      {"FDIV ST,ST(3)", "fdiv st0,st3"},    {"FDIV ST(3),ST", "fdiv st3,st0"},
      {"FDIVR ST,ST(2)", "fdivr st0,st2"},  {"FDIVR ST(2),ST", "fdivr st2,st0"},
      {"FMUL ST,ST(6)", "fmul st0,st6"},    {"FMUL ST(6),ST", "fmul st6,st0"},
      {"FSUB ST,ST(1)", "fsub st0,st1"},    {"FSUB ST(1),ST", "fsub st1,st0"},
      {"FDIVP ST(1),ST", "fdivp st1,st0"},  {"FMUL ST(2)", "fmul st0,st2"},
  };
  // Memory forms, with each addressing the one-operand encoder takes.
  struct Memory {
    const char* ours;
    const char* nasm;
    bool widened;  // has an "FW." form
  };
  // Our unmarked memory operand is 32 bits wide for the arithmetic, load and store instructions,
  // so nasm's side has to say dword. The control and status words are 16 bits, packed BCD is
  // tword, and the state saves take no size.
  static const Memory kMemory[] = {
      {"FADD", "fadd dword", true},    {"FMUL", "fmul dword", true},   {"FCOM", "fcom dword", true},
      {"FSUB", "fsub dword", true},    {"FDIV", "fdiv dword", true},   {"FDIVR", "fdivr dword", true},
      {"FLD", "fld dword", true},      {"FST", "fst dword", true},     {"FSTP", "fstp dword", true},
      {"FIADD", "fiadd dword", true},  {"FIMUL", "fimul dword", true}, {"FICOM", "ficom dword", true},
      {"FICOMP", "ficomp dword", true}, {"FISUB", "fisub dword", true}, {"FISUBR", "fisubr dword", true},
      {"FIDIV", "fidiv dword", true},  {"FIDIVR", "fidivr dword", true}, {"FILD", "fild dword", true},
      {"FIST", "fist dword", true},    {"FISTP", "fistp dword", true}, {"FSTCW", "fnstcw word", false},
      {"FSTSW", "fnstsw word", false}, {"FRSTOR", "frstor", false},    {"FSAVE", "fnsave", false},
      {"FNSAVE", "fnsave", false},     {"FBLD", "fbld tword", false},  {"FBSTP", "fbstp tword", false},
  };
  // Our numbers are hexadecimal; nasm's need the 0x.
  static const Pair kAddresses[] = {{"[SI]", "[si]"}, {"[DI]", "[di]"}, {"[EBX]", "[ebx]"},
                                    {"[ESI+10]", "[esi+0x10]"}, {"[BP+7F]", "[bp+0x7f]"}};
  static std::vector<std::string> storage;
  storage.clear();
  storage.reserve(1000);
  for (const Memory& m : kMemory) {
    // The addresses mix 16-bit and 32-bit registers, so in either code size some of them need the
    // 67 address-size prefix. 7F is the largest positive displacement that fits in a signed byte.
    for (const Pair& addressPair : kAddresses) {
      const char* address = addressPair.ours;
      const std::string nasmAddress = addressPair.nasm;
      storage.push_back(std::string(m.ours) + " " + address);
      storage.push_back(std::string(m.nasm) + " " + nasmAddress);
      // In 32-bit code "FW." also brings the operand-size prefix (the W of
      // the marker), which nasm would not emit: compared in 16-bit code only.
      if (m.widened && bits == 16) {
        // Rebuilds nasm's text with the size that FW. selects, keeping only the mnemonic before
        // the space: "fadd dword" becomes "fadd qword [si]".
        std::string wide = m.nasm;
        const size_t space = wide.find(' ');
        // Integer instructions have i as their second letter, as in fiadd or fild. For them FW.
        // means a 16-bit operand, for the others a 64-bit one, so "fild dword" turns into "fild
        // word [si]".
        const bool integer = wide[1] == 'i';
        wide = wide.substr(0, space) + (integer ? " word " : " qword ") + nasmAddress;
        storage.push_back(std::string(m.ours) + " FW." + address);
        storage.push_back(wide);
      }
    }
  }
  // Relies on the loop pushing our line and then nasm's each time; a single push between them
  // would shift every later pair.
  for (size_t i = 0; i + 1 < storage.size(); i += 2) pairs.push_back({storage[i].c_str(), storage[i + 1].c_str()});
  return pairs;
}

// Each list is compared in full before the next iteration rebuilds the static storage behind it.
// Collecting both lists first would leave the 16-bit pairs pointing at cleared strings.
TEST(ShiftPortDifferential, EveryFormMatchesReference) {
  for (int bits : {16, 32}) CheckAgainstReference(ShiftAndPortForms(bits), bits);
}

// The 16-bit round also covers the FW. forms, which the 32-bit round leaves out; for those, 32-bit
// code is covered by the FLD FW.[EBX] row of the byte table.
TEST(FpuDifferential, EveryFormMatchesReference) {
  for (int bits : {16, 32}) CheckAgainstReference(FpuForms(bits), bits);
}

}  // namespace
