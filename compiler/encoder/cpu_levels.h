#pragma once
// The processor levels of [CPU n] for the forms that need more than their
// mnemonic's row does (the row's Cpu column).
#include "families.h"

// False with the reason when the encoded instruction uses a form its
// processor lacks: XMM registers below the 686; below the 386 32-bit
// registers, operands or addresses, FS or GS and two-operand IMUL; below the
// 286 FSTSW AX; below the 186 shift counts other than 1 and the immediates of
// PUSH and IMUL.
bool CheckCpuForms(const EncodeInput& in, const Instruction& ins, LineFault& fault);
