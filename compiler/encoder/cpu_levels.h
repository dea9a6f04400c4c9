#pragma once
// The processor levels of [CPU n]: what an instruction or a form needs.
#include "families.h"

// The oldest processor that runs the mnemonic's row (its x87 included).
CpuLevel MnemonicLevel(const MnemonicRow& row);

// Below the 386: false with the reason when the encoded instruction uses a
// form its processor lacks (32-bit registers, operands or addresses, FS or
// GS, two-operand IMUL; below the 186 also shift counts other than 1 and the
// immediates of PUSH and IMUL).
bool CheckCpuForms(const EncodeInput& in, const Instruction& ins, LineFault& fault);
