#pragma once
// Register names. A register is a whole word: 'AL' is a register, 'ALPHA' is
// not, and 'MX3' is not 'MM3'.
#include <cstdint>

enum RegisterClass : uint8_t {
  kClassNone = 0,
  kClassGeneral8,    // AL CL DL BL AH CH DH BH
  kClassGeneral16,   // AX CX DX BX SP BP SI DI
  kClassGeneral32,   // EAX ECX EDX EBX ESP EBP ESI EDI
  kClassSegment,     // ES CS SS DS FS GS
  kClassMmx,         // MM0-MM7
  kClassStack,       // ST, ST0-ST7, ST(0)-ST(7)
  kClassControl,     // CR0-CR7
  kClassDebug,       // DR0-DR7
  kClassTest,        // TR0-TR7
  kClassXmm,         // XMM0-XMM7
};

constexpr int32_t kNoRegister = -1;
// A word shaped like a register whose number does not exist ('MM8', 'CR9').
constexpr int32_t kBadRegister = -2;

// The register named by the word of `length` characters (upper case): its
// number 0-7 and class, kNoRegister when the word is no register name, or
// kBadRegister for a register family with a number it lacks.
int32_t LookupRegisterWord(const char* word, int32_t length, RegisterClass* cls);

// Operand size in bytes of a general register class (1, 2, 4), else 0.
int32_t RegisterClassSize(RegisterClass cls);
