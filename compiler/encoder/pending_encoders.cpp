// Weak stand-ins for the instruction-class encoders whose files have not
// landed yet: each emits nothing and succeeds, so the whole assembler links.
// A strong definition in its own file replaces each one; this file goes away
// once all of them are there.
#include "encoder/instruction_encoders.h"

#define PENDING __attribute__((weak))

PENDING int32_t EncodeConstant(AsmLineContext&, char*, uint32_t, int32_t) { return 0; }
PENDING int32_t EncodeAsciiAdjust(AsmLineContext&, char*, uint8_t) { return 0; }
PENDING int32_t EncodeInt(AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeEnter(AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeRet(AsmLineContext&, char*, uint8_t) { return 0; }
PENDING int32_t EncodeStackFlags(AsmLineContext&, char*, uint8_t, int32_t) { return 0; }
PENDING int32_t EncodeString(AsmLineContext&, char*, uint8_t) { return 0; }
PENDING int32_t EncodeRep(AsmLineContext&, char*) { return 0; }

PENDING int32_t EncodeTwoOperand(WorkbenchState&, AsmLineContext&, char*, const TwoOperandForms&) { return 0; }
PENDING int32_t EncodeMov(WorkbenchState&, AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeMovd(AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeLea(WorkbenchState&, AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeBitTest(AsmLineContext&, char*, uint8_t) { return 0; }
PENDING int32_t EncodeTest(WorkbenchState&, AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodeXchg(WorkbenchState&, AsmLineContext&, char*) { return 0; }

PENDING int32_t EncodeOneOperand(WorkbenchState&, AsmLineContext&, char*, const OneOperandForms&) { return 0; }
PENDING int32_t EncodePush(WorkbenchState&, AsmLineContext&, char*) { return 0; }
PENDING int32_t EncodePop(WorkbenchState&, AsmLineContext&, char*) { return 0; }

PENDING int32_t EncodeJcc(AsmLineContext&, char*, uint8_t, WorkbenchState&) { return 0; }
PENDING int32_t EncodeJmp(AsmLineContext&, char*, WorkbenchState&) { return 0; }
PENDING int32_t EncodeCall(AsmLineContext&, char*, WorkbenchState&) { return 0; }
PENDING int32_t EncodeLoop(WorkbenchState&, AsmLineContext&, char*) { return 0; }

PENDING int32_t EncodeShift(AsmLineContext&, char*, int32_t) { return 0; }
PENDING int32_t EncodePort(AsmLineContext&, char*, uint8_t) { return 0; }

PENDING int32_t EncodeFpu(WorkbenchState&, AsmLineContext&, char*) { return 0; }
