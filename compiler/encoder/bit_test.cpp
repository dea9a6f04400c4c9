// BTS and BTR with two registers: 0F, the opcode, and a ModRM byte whose r/m
// field is the first operand (the bit string) and reg field the second (the
// bit number).
#include "encoder/instruction_encoders.h"
#include "instruction_bytes.h"
#include "operands/registers.h"

int32_t EncodeBitTest(AsmLineContext& ctx, char* line, uint8_t opcode) {
  if (!CodeSizeKnown(ctx)) return -1;
  if (FindInText(line, '[')) return -1;
  RegisterKind kind = Reg8;
  const ModRMWord word = RegRegModRM(line, &kind);
  if (word == -1 || (kind != Reg16 && kind != Reg32)) return -1;
  InstructionBytes ins{};
  if ((kind == Reg16 && ctx.Mode == 2) || (kind == Reg32 && ctx.Mode == 1)) PutByte(ins, 0x66);
  PutByte(ins, 0x0F);
  PutByte(ins, opcode);
  PutByte(ins, static_cast<uint32_t>(0xC0 | (ModRMRm(word) << 3) | ModRMReg(word)));
  return AppendInstruction(ctx, ins);
}
