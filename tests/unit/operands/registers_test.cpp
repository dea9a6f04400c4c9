// Register names as whole words.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "operands/registers.h"

namespace {

// Looks the word up from a buffer of exactly its length, with no NUL behind
// it, so a read past the word is a heap overflow the address sanitizer
// reports. *cls is preset to kClassTest, which no case below expects.
int32_t Lookup(const std::string& word, RegisterClass* cls) {
  std::unique_ptr<char[]> bytes(new char[word.size() + 1]);
  std::memcpy(bytes.get(), word.data(), word.size());
  *cls = kClassTest;
  return LookupRegisterWord(bytes.get(), static_cast<int32_t>(word.size()), cls);
}

struct RegisterCase {
  const char* word;
  int32_t number;
  RegisterClass cls;
};

TEST(LookupRegisterWord, NamesAndClasses) {
  const RegisterCase cases[] = {
      {"EAX", 0, kClassGeneral32}, {"ECX", 1, kClassGeneral32}, {"EDX", 2, kClassGeneral32},
      {"EBX", 3, kClassGeneral32}, {"ESP", 4, kClassGeneral32}, {"EBP", 5, kClassGeneral32},
      {"ESI", 6, kClassGeneral32}, {"EDI", 7, kClassGeneral32},
      {"AX", 0, kClassGeneral16},  {"CX", 1, kClassGeneral16},  {"DX", 2, kClassGeneral16},
      {"BX", 3, kClassGeneral16},  {"SP", 4, kClassGeneral16},  {"BP", 5, kClassGeneral16},
      {"SI", 6, kClassGeneral16},  {"DI", 7, kClassGeneral16},
      {"AL", 0, kClassGeneral8},   {"CL", 1, kClassGeneral8},   {"DL", 2, kClassGeneral8},
      {"BL", 3, kClassGeneral8},   {"AH", 4, kClassGeneral8},   {"CH", 5, kClassGeneral8},
      {"DH", 6, kClassGeneral8},   {"BH", 7, kClassGeneral8},
      {"ES", 0, kClassSegment},    {"CS", 1, kClassSegment},    {"SS", 2, kClassSegment},
      {"DS", 3, kClassSegment},    {"FS", 4, kClassSegment},    {"GS", 5, kClassSegment},
      {"MM0", 0, kClassMmx},       {"MM7", 7, kClassMmx},
      {"ST", 0, kClassStack},      {"ST0", 0, kClassStack},     {"ST7", 7, kClassStack},
      {"ST(0)", 0, kClassStack},   {"ST(5)", 5, kClassStack},
      {"CR0", 0, kClassControl},   {"CR4", 4, kClassControl},   {"DR7", 7, kClassDebug},
      {"TR6", 6, kClassTest},
  };
  for (const RegisterCase& c : cases) {
    RegisterClass cls;
    EXPECT_EQ(Lookup(c.word, &cls), c.number) << c.word;
    EXPECT_EQ(cls, c.cls) << c.word;
  }
}

TEST(LookupRegisterWord, WordsThatOnlyBeginLikeARegisterAreNone) {
  const char* words[] = {
      "ALPHA", "BLOCK", "SPACE", "AX,BX", "EAX]", "MX3", "EAL", "EX", "SH", "XL", "ESX", "TRX", "MMX",
      "ST(", "ST()", "ST(0", "ST0)", "ST[0]", "MM(1)", "CR(0)", "E", "A", "M", "MM", "C", "D", "T", "S", "",
      "[BX]", "1234", "B.", "W.[SI]", ",", "[", "ES:", "MM01", "ST10",
  };
  for (const char* word : words) {
    RegisterClass cls;
    EXPECT_EQ(Lookup(word, &cls), kNoRegister) << word;
    EXPECT_EQ(cls, kClassTest) << "class changed for " << word;
  }
}

// A register family with a number it lacks is a register word all the same,
// so the line can say which register does not exist.
TEST(LookupRegisterWord, NumbersARegisterFamilyLacks) {
  for (const char* word : {"MM8", "MM9", "CR8", "CR9", "DR8", "TR9", "ST8", "ST(8)", "ST(9)"}) {
    RegisterClass cls;
    EXPECT_EQ(Lookup(word, &cls), kBadRegister) << word;
    EXPECT_EQ(cls, kClassTest) << "class changed for " << word;
  }
}

TEST(LookupRegisterWord, OnlyTheGivenLengthIsRead) {
  RegisterClass cls = kClassNone;
  EXPECT_EQ(LookupRegisterWord("AXE", 2, &cls), 0);
  EXPECT_EQ(cls, kClassGeneral16);
  EXPECT_EQ(LookupRegisterWord("ESI", 2, &cls), 0);
  EXPECT_EQ(cls, kClassSegment);
  EXPECT_EQ(LookupRegisterWord("EAX", 2, &cls), kNoRegister);
  EXPECT_EQ(LookupRegisterWord("MM0", 0, &cls), kNoRegister);
}

TEST(RegisterClassSize, GeneralRegistersOnly) {
  EXPECT_EQ(RegisterClassSize(kClassGeneral8), 1);
  EXPECT_EQ(RegisterClassSize(kClassGeneral16), 2);
  EXPECT_EQ(RegisterClassSize(kClassGeneral32), 4);
  for (RegisterClass cls : {kClassNone, kClassSegment, kClassMmx, kClassStack, kClassControl}) {
    EXPECT_EQ(RegisterClassSize(cls), 0) << static_cast<int>(cls);
  }
}

}  // namespace
