// MOV in its three shapes: with a control, debug or test register; the general
// two-operand forms; with a segment register. And MOVD between an MMX register
// and a 32-bit register.
#include "encoder/instruction_encoders.h"
#include "encoder/two_operand.h"
#include "instruction_bytes.h"
#include "operands/registers.h"

namespace {

// 0F and the opcode of MOV to (D set) or from a special register.
struct SpecialMoveOpcodes {
  RegisterKind Kind;
  uint8_t FromSpecial;
  uint8_t ToSpecial;
};

constexpr SpecialMoveOpcodes kSpecialMoves[] = {
    {RegCR, 0x20, 0x22},
    {RegDR, 0x21, 0x23},
    {RegTR, 0x24, 0x26},
};

int32_t EncodeSpecialMove(AsmLineContext& ctx, const char* line, ModRMWord word, RegisterKind special) {
  // These moves always transfer 32 bits: with a 16-bit register named the
  // processor would still move the whole 32-bit register.
  const char* other = (word & kModRMD) ? SecondOperandOf(line) : FirstOperandOf(line);
  RegisterKind kind = Reg8;
  if (!other || LookupRegister(other, &kind) == -1 || kind != Reg32) return -1;
  for (const SpecialMoveOpcodes& row : kSpecialMoves) {
    if (row.Kind != special) continue;
    InstructionBytes ins{};
    PutByte(ins, 0x0F);
    PutByte(ins, (word & kModRMD) ? row.ToSpecial : row.FromSpecial);
    PutByte(ins, static_cast<uint32_t>(ModRMByte(word)));
    return AppendInstruction(ctx, ins);
  }
  return -1;
}

}  // namespace

ModRMWord SegRegModRM(const char* line) {
  const char* first = FirstOperandOf(line);
  const char* second = SecondOperandOf(line);
  if (!first || !second) return -1;
  int32_t segment = SegmentRegisterAt(first);
  if (segment != -1) {
    const int32_t reg = Reg16Code(second);
    return reg == -1 ? -1 : (0xC0 | segment | reg | kModRMD);
  }
  segment = SegmentRegisterAt(second);
  const int32_t reg = Reg16Code(first);
  if (segment == -1 || reg == -1) return -1;
  return 0xC0 | segment | reg;
}

int32_t EncodeMov(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  if (!CodeSizeKnown(ctx)) return -1;
  RegisterKind special = Reg8;
  const ModRMWord specialWord = SpecialRegModRM(line, &special);
  if (specialWord != -1) return EncodeSpecialMove(ctx, line, specialWord, special);

  const int32_t byteCount = ctx.ByteCount;
  const int32_t error = ctx.Error;
  const int32_t result = EncodeTwoOperand(state, ctx, line, kMovForms);
  if (result != -1) return result;

  // 'MOV AX,DS' reads DS as a number that is no number; what that attempt
  // appended goes, and the segment-register form is the instruction.
  ctx.ByteCount = byteCount;
  ctx.Error = error;
  const ModRMWord word = SegRegModRM(line);
  if (word == -1) return -1;
  InstructionBytes ins{};
  PutByte(ins, (word & kModRMD) ? 0x8E : 0x8C);
  PutByte(ins, static_cast<uint32_t>(ModRMByte(word)));
  return AppendInstruction(ctx, ins);
}

int32_t EncodeMovd(AsmLineContext& ctx, char* line) {
  if (!CodeSizeKnown(ctx)) return -1;
  const ModRMWord word = MovdModRM(line);
  if (word == -1) return -1;
  InstructionBytes ins{};
  PutByte(ins, 0x0F);
  PutByte(ins, (word & kModRMStore) ? 0x7E : 0x6E);
  PutByte(ins, static_cast<uint32_t>(ModRMByte(word)));
  return AppendInstruction(ctx, ins);
}
