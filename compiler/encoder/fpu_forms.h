#pragma once
// The x87 form kinds and the bytes a row packs into its X87 field.
#include <cstdint>

#include "operands/operand_record.h"

enum FpuKind : uint8_t {
  kFpuArithmetic,         // FADD FMUL FCOM FCOMP FSUB FSUBR FDIV FDIVR: Digit
  kFpuPopArithmetic,      // FADDP ...: Register (DE xx)
  kFpuIntegerArithmetic,  // FIADD ...: Digit (DA /d, DE /d)
  kFpuLoadStore,          // FLD FST FSTP FILD FIST FISTP FBLD FBSTP
  kFpuStackRegister,      // FXCH FUCOM FUCOMP FFREE: Register; Digit 1 when no operand means ST(1)
  kFpuCompareMove,        // FCOMI FCOMIP FUCOMI FUCOMIP FCMOVcc: Register
  kFpuControl,            // FLDCW FSTCW FLDENV FSTENV FSAVE FRSTOR: First, Digit
  kFpuStatusWord,         // FSTSW FNSTSW
};

struct FpuForms {
  uint32_t Register;   // the two bytes of the ST(i) form with i = 0, or 0
  uint32_t First;      // first opcode byte of the 32-bit memory form, or 0
  int32_t Digit;       // its /digit
  uint32_t LongFirst;  // first opcode byte of the Q. or T. form, or 0
  int32_t LongDigit;
  uint8_t LongMarker;  // kMarkerQword or kMarkerTbyte
};

// Opcode field layout: bits 0-15 Register, 16-17 First (0 none, 1 D9, 2 DB,
// 3 D8/DA/DD by kind), 18-20 Digit, 21-22 LongFirst (0 none, 1 DB, 2 DF),
// 23-25 LongDigit, 26 long marker is T.
constexpr uint32_t PackFpu(uint32_t reg, uint32_t first, uint32_t digit, uint32_t longFirst = 0,
                           uint32_t longDigit = 0, bool tbyte = false) {
  const uint32_t firstCode = first == 0 ? 0 : first == 0xD9 ? 1 : first == 0xDB ? 2 : 3;
  const uint32_t longCode = longFirst == 0 ? 0 : longFirst == 0xDB ? 1 : 2;
  return reg | firstCode << 16 | digit << 18 | longCode << 21 | longDigit << 23 | (tbyte ? 1u << 26 : 0u);
}

// `third` is the first byte that code 3 stands for in this row.
inline FpuForms UnpackFpuForms(uint32_t packed, uint32_t third = 0xDD) {
  FpuForms f{};
  f.Register = packed & 0xFFFF;
  const uint32_t firstCode = (packed >> 16) & 3;
  f.First = firstCode == 0 ? 0 : firstCode == 1 ? 0xD9 : firstCode == 2 ? 0xDB : third;
  f.Digit = static_cast<int32_t>((packed >> 18) & 7);
  const uint32_t longCode = (packed >> 21) & 3;
  f.LongFirst = longCode == 0 ? 0 : longCode == 1 ? 0xDB : 0xDF;
  f.LongDigit = static_cast<int32_t>((packed >> 23) & 7);
  f.LongMarker = (packed >> 26) & 1 ? kMarkerTbyte : kMarkerQword;
  return f;
}
