// Register names and the register-form ModRM words.
#include <gtest/gtest.h>

#include "operand_fixture.h"
#include "operands/registers.h"
#include "reference.h"

namespace {

struct RegisterCase {
  const char* text;
  int32_t number;
  RegisterKind kind;
};

TEST(LookupRegister, NamesKindsAndFirstCharactersRule) {
  const RegisterCase cases[] = {
      {"EAX", 0, Reg32}, {"ECX", 1, Reg32}, {"EDX", 2, Reg32}, {"EBX", 3, Reg32},
      {"ESP", 4, Reg32}, {"EBP", 5, Reg32}, {"ESI", 6, Reg32}, {"EDI", 7, Reg32},
      {"AX", 0, Reg16},  {"CX", 1, Reg16},  {"DX", 2, Reg16},  {"BX", 3, Reg16},
      {"SP", 4, Reg16},  {"BP", 5, Reg16},  {"SI", 6, Reg16},  {"DI", 7, Reg16},
      {"AL", 0, Reg8},   {"CL", 1, Reg8},   {"DL", 2, Reg8},   {"BL", 3, Reg8},
      {"AH", 4, Reg8},   {"CH", 5, Reg8},   {"DH", 6, Reg8},   {"BH", 7, Reg8},
      {"MM0", 0, RegMM}, {"MM7", 7, RegMM}, {"MX3", 3, RegMM}, {"ST0", 0, RegST},
      {"ST7", 7, RegST}, {"CR0", 0, RegCR}, {"CR4", 4, RegCR}, {"DR7", 7, RegDR},
      {"TR6", 6, RegTR},
      // Only the first characters count.
      {"ALPHA", 0, Reg8}, {"BLOCK", 3, Reg8}, {"SPACE", 4, Reg16}, {"AX,BX", 0, Reg16},
      {"EAX]", 0, Reg32}, {"MM2,[EBX]", 2, RegMM},
  };
  for (const RegisterCase& c : cases) {
    ExactLine line = MakeLine(c.text);
    RegisterKind kind = RegTR;
    EXPECT_EQ(LookupRegister(line.text(), &kind), c.number) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST(LookupRegister, RefusesNonRegistersAndNamesCutShort) {
  const char* refused[] = {
      "ES", "CS", "SS", "DS", "FS", "GS", "ST(0)", "MM8", "CR9", "DR8", "TRX", "SH", "XL", "EAL", "EX",
      "[BX]", "1234", "B.", "W.[SI]", ",", "[", "",
      // Every register name cut short at the line's end.
      "E", "EA", "EB", "M", "MM", "S", "ST", "C", "CR", "D", "DR", "T", "TR", "A", "B",
  };
  for (const char* text : refused) {
    ExactLine line = MakeLine(text);
    RegisterKind kind = RegTR;
    EXPECT_EQ(LookupRegister(line.text(), &kind), -1) << text;
    EXPECT_EQ(kind, RegTR) << "kind changed for " << text;
  }
}

TEST(SegmentRegisterField, NumbersTimesEight) {
  const std::pair<const char*, int32_t> cases[] = {
      {"ES", 0}, {"CS", 8}, {"SS", 16}, {"DS", 24}, {"FS", 32}, {"GS", 40}, {"  \tGS:[BX]", 40},
      {"AX", -1}, {"E", -1}, {"", -1}, {"   ", -1}, {"EAX", -1},
  };
  for (const auto& [text, field] : cases) {
    ExactLine line = MakeLine(text);
    EXPECT_EQ(SegmentRegisterField(line.text()), field) << text;
  }
}

TEST(SizedRegisterCodes, EachAcceptsOnlyItsOwnRow) {
  struct Case {
    const char* text;
    int32_t r8, r16, r32;
  };
  const Case cases[] = {
      {"AL", 0, -1, -1}, {"BH", 7, -1, -1}, {"AX", -1, 0, -1}, {"DI", -1, 7, -1}, {"EAX", -1, -1, 0},
      {"ESI", -1, -1, 6}, {"ES", -1, -1, -1}, {"MM0", -1, -1, -1}, {"E", -1, -1, -1}, {"", -1, -1, -1},
      {"A", -1, -1, -1}, {"ALPHA", 0, -1, -1}, {"SPACE", -1, 4, -1},
  };
  for (const Case& c : cases) {
    ExactLine line = MakeLine(c.text);
    RegisterKind k8 = RegTR, k16 = RegTR, k32 = RegTR;
    EXPECT_EQ(Reg8Code(line.text(), &k8), c.r8) << c.text;
    EXPECT_EQ(Reg16Code(line.text(), &k16), c.r16) << c.text;
    EXPECT_EQ(Reg32Code(line.text(), &k32), c.r32) << c.text;
    EXPECT_EQ(k8, Reg8);
    EXPECT_EQ(k16, Reg16);
    EXPECT_EQ(k32, Reg32);
  }
}

struct WordCase {
  const char* text;
  ModRMWord word;
  RegisterKind kind;  // checked when word is not -1
};

TEST(RegRegModRM, Words) {
  const WordCase cases[] = {
      {"MOV AX,BX", 0xC3 | kModRMD | kModRMW, Reg16},
      {"MOV AL,BL", 0xC3 | kModRMD, Reg8},
      {"ADD EDI,ESP", 0xFC | kModRMD | kModRMW, Reg32},
      {"PADDB MM0,MM1", 0xC1 | kModRMD, RegMM},
      {"FADD ST0,ST3", 0xC3 | kModRMD, RegST},
      {"MOV  AX , \tCX", 0xC1 | kModRMD | kModRMW, Reg16},
      {"MOV AX,EBX", -1, Reg8},
      {"MOV AX", -1, Reg8},
      {"MOV AX,", -1, Reg8},
      {"MOV ,BX", -1, Reg8},
      {"MOV AX,[BX]", -1, Reg8},
      {"MOVAX,BX", -1, Reg8},
      {"NOP", -1, Reg8},
      {",", -1, Reg8},
      {"", -1, Reg8},
  };
  for (const WordCase& c : cases) {
    ExactLine line = MakeLine(c.text);
    RegisterKind kind = RegTR;
    EXPECT_EQ(RegRegModRM(line.text(), &kind), c.word) << c.text;
    if (c.word != -1) {
      EXPECT_EQ(kind, c.kind) << c.text;
    }
  }
}

TEST(MovdAndSpecialModRM, Words) {
  const WordCase movd[] = {
      {"MOVD EAX,MM1", 0xC8 | kModRMStore, Reg8}, {"MOVD MM1,EAX", 0xC8, Reg8}, {"MOVD EDI,MM7", 0xFF | kModRMStore, Reg8},
      {"MOVD MM1,MM2", -1, Reg8}, {"MOVD AX,MM1", -1, Reg8}, {"MOVD EAX,EBX", -1, Reg8}, {"MOVD MM1", -1, Reg8},
  };
  for (const WordCase& c : movd) {
    ExactLine line = MakeLine(c.text);
    EXPECT_EQ(MovdModRM(line.text()), c.word) << c.text;
  }
  const WordCase special[] = {
      {"MOV CR0,EAX", 0xC0 | kModRMD, RegCR}, {"MOV EAX,CR3", 0xD8, RegCR}, {"MOV DR7,EBX", 0xFB | kModRMD, RegDR},
      {"MOV ESI,TR6", 0xF6, RegTR}, {"MOV CR2,AX", 0xD0 | kModRMD, RegCR}, {"MOV CR0,CR3", -1, Reg8},
      {"MOV EAX,EBX", -1, Reg8}, {"MOV CR0", -1, Reg8}, {"MOVCR0,EAX", -1, Reg8}, {"MOV CR0,FOO", -1, Reg8},
  };
  for (const WordCase& c : special) {
    ExactLine line = MakeLine(c.text);
    RegisterKind kind = Reg8;
    EXPECT_EQ(SpecialRegModRM(line.text(), &kind), c.word) << c.text;
    if (c.word != -1) {
      EXPECT_EQ(kind, c.kind) << c.text;
    }
  }
}

// Builds instructions from the words the way the encoders do, and checks that
// they decode to what nasm makes of the same instructions.
TEST(RegisterWords, DecodeAsTheReference) {
  std::vector<DecodeRow> rows;
  const std::tuple<const char*, uint8_t, const char*, int> general[] = {
      {"MOV AX,BX", 0x88, "mov ax,bx", 16},     {"MOV AL,CL", 0x88, "mov al,cl", 16},
      {"MOV ESI,EDI", 0x88, "mov esi,edi", 32}, {"ADD BH,DL", 0x00, "add bh,dl", 16},
      {"SUB ESP,EBP", 0x28, "sub esp,ebp", 32}, {"XOR DI,SP", 0x30, "xor di,sp", 16},
  };
  for (const auto& [text, opcode, nasm, bits] : general) {
    ExactLine line = MakeLine(text);
    ModRMWord word = RegRegModRM(line.text());
    rows.push_back({{static_cast<uint8_t>(opcode | ModRMOpcodeBits(word)), static_cast<uint8_t>(ModRMByte(word))}, nasm, bits});
  }
  const std::pair<const char*, const char*> movd[] = {{"MOVD EAX,MM1", "movd eax,mm1"}, {"MOVD MM5,EDX", "movd mm5,edx"}};
  for (const auto& [text, nasm] : movd) {
    ExactLine line = MakeLine(text);
    ModRMWord word = MovdModRM(line.text());
    uint8_t opcode = (word & kModRMStore) ? 0x7E : 0x6E;
    rows.push_back({{0x0F, opcode, static_cast<uint8_t>(ModRMByte(word))}, nasm, 32});
  }
  // Control and debug registers: 0F 20/22 and 0F 21/23, D picks the direction.
  const std::tuple<const char*, uint8_t, const char*> special[] = {
      {"MOV CR0,EAX", 0x20, "mov cr0,eax"}, {"MOV EAX,CR3", 0x20, "mov eax,cr3"},
      {"MOV DR7,EBX", 0x21, "mov dr7,ebx"}, {"MOV ECX,DR6", 0x21, "mov ecx,dr6"},
  };
  for (const auto& [text, opcode, nasm] : special) {
    ExactLine line = MakeLine(text);
    ModRMWord word = SpecialRegModRM(line.text());
    uint8_t op = static_cast<uint8_t>(opcode | ((word & kModRMD) ? 2 : 0));
    rows.push_back({{0x0F, op, static_cast<uint8_t>(ModRMByte(word))}, nasm, 32});
  }
  for (const std::string& mismatch : DecodeMismatches(rows)) ADD_FAILURE() << mismatch;
}

}  // namespace
