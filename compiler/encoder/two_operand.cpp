// The two-operand encoder: a register pair, a register with an immediate, or
// a bracketed memory operand with a register or a sized immediate. ADD, OR,
// ADC, AND, SUB, XOR, CMP, TEST, XCHG, MOV and LEA share it; they differ only
// in their opcode forms and in which ModRMWord bits reach the opcode byte.
#include "encoder/instruction_encoders.h"
#include "instruction_bytes.h"
#include "operands/labels.h"
#include "operands/memory_operand.h"
#include "operands/registers.h"
#include "text/text.h"

namespace {

// How a mnemonic uses its register/memory form.
struct RmRules {
  int32_t OpcodeBits;     // the ModRMWord's D (2) and W (1) bits that reach the opcode
  bool SourceInReg;       // the reg field holds the second register of a pair
  bool WideRegisterOnly;  // the register operand must be 16- or 32-bit
};

constexpr RmRules kDirected = {3, false, false};
// 84/85 /r has no direction bit: the reg field always names the register
// operand, and of a register pair the second one.
constexpr RmRules kTestRules = {1, true, false};
// LEA is 8D whatever the flags say; a byte register has no address to load.
constexpr RmRules kLeaRules = {0, false, true};

// TEST's register/memory form and its memory-immediate form (F6/F7 /0).
constexpr TwoOperandForms kTestAllForms = {0x84,
                                           kTestForms.AccImm8Form,
                                           kTestForms.RegImm8Form,
                                           kTestForms.AccImmForm,
                                           kTestForms.RegImmForm,
                                           {0xF600, 2}};

enum Outcome : int32_t {
  kEncoded = 0,
  kRefused = -1,         // the line fails with nothing appended
  kRefusedKept = -2,     // the line fails with the bytes appended (the -1 immediate)
  kOtherRegisters = -3,  // a register pair of a kind with no form here
};

// The memory-with-immediate form: the mnemonic's own, else the group's
// register-with-immediate form with mod 0 (ADC's 80 D0 gives 80 10, /2).
OpcodeForm MemoryImmediateForm(const TwoOperandForms& forms) {
  if (forms.MemImmForm.Length == 2) return forms.MemImmForm;
  if (forms.RegImm8Form.Length == 2) return {forms.RegImm8Form.Value & 0xFF38, 2};
  return {0, 0};
}

// 0x66 when the operand size (1 = 16-bit, 2 = 32-bit) differs from the code size.
void PutOperandSize(InstructionBytes& ins, const AsmLineContext& ctx, int32_t size) {
  if ((size == 1 && ctx.Mode == 2) || (size == 2 && ctx.Mode == 1)) PutByte(ins, 0x66);
}

int32_t BuildRegisterPair(const AsmLineContext& ctx, const TwoOperandForms& forms, RmRules rules, ModRMWord word,
                          RegisterKind kind, InstructionBytes& ins) {
  if (kind != Reg8 && kind != Reg16 && kind != Reg32) return kOtherRegisters;
  if (forms.RmOpcode < 0) return kRefused;
  if (rules.WideRegisterOnly && kind == Reg8) return kRefused;
  int32_t modrm = ModRMByte(word);
  if (rules.SourceInReg) modrm = 0xC0 | (ModRMRm(word) << 3) | ModRMReg(word);
  PutOperandSize(ins, ctx, kind);
  PutByte(ins, static_cast<uint32_t>(forms.RmOpcode | (ModRMOpcodeBits(word) & rules.OpcodeBits)));
  PutByte(ins, static_cast<uint32_t>(modrm));
  return kEncoded;
}

// A 16- or 32-bit immediate may name a label's address ('MOV SI,OFFSET DATA1').
int32_t WideImmediate(WorkbenchState& state, const char* imm, RegisterKind kind, int32_t reg) {
  const bool label = StartsWith(imm, "ALAM") || StartsWith(imm, "OFFS") ||
                     (kind == Reg16 && reg != 0 && StartsWith(imm, "ALMT"));
  return label ? LookupLabel(state, imm) : ParseNumber(imm);
}

int32_t BuildRegisterImmediate(WorkbenchState& state, const AsmLineContext& ctx, char* line,
                               const TwoOperandForms& forms, InstructionBytes& ins) {
  const char* first = FirstOperandOf(line);
  if (!first) return kRefused;
  RegisterKind kind = Reg8;
  const int32_t reg = LookupRegister(first, &kind);
  if (reg == -1) return kRefused;
  // Without a comma, or with nothing after it, there is no immediate to read.
  const char* imm = SecondOperandOf(line);
  if (!imm || *imm == '\0' || *imm == '\r') return kRefused;

  int32_t value = 0;
  if (kind == Reg8) {
    const OpcodeForm form = reg == 0 ? forms.AccImm8Form : forms.RegImm8Form;
    if (form.Length == 0) return kRefused;
    value = ParseNumber(imm);
    PutForm(ins, form.Value | static_cast<uint32_t>(reg), form.Length);
    PutByte(ins, static_cast<uint32_t>(value));
  } else if (kind == Reg16 || kind == Reg32) {
    const OpcodeForm form = reg == 0 ? forms.AccImmForm : forms.RegImmForm;
    if (form.Length == 0) return kRefused;
    value = WideImmediate(state, imm, kind, reg);
    PutOperandSize(ins, ctx, kind);
    PutForm(ins, form.Value | static_cast<uint32_t>(reg), form.Length);
    PutLittle(ins, static_cast<uint32_t>(value), kind == Reg16 ? 2 : 4);
  } else {
    // MMX, x87, control, debug and test registers take no immediate.
    return kRefused;
  }
  // An unknown label and a text that is no number both read as -1; so does
  // the literal -1, which is refused with them.
  return value == -1 ? kRefusedKept : kEncoded;
}

int32_t BuildMemoryForm(const AsmLineContext& ctx, char* line, const TwoOperandForms& forms, RmRules rules,
                        InstructionBytes& ins) {
  MemOperand record{};
  MemoryParse parse{};
  const ModRMWord word = ParseMemoryOperand(line, record, &parse);
  if (word == -1) return kRefused;
  const int32_t addressKind = AddressKind(parse.Kinds);
  const int32_t operandKind = OperandKind(parse.Kinds);
  const bool immediate = IsImmediateForm(parse.Kinds);
  // An MMX register has no general form; its moves are MOVD and MOVQ.
  if (operandKind == RegMM) return kRefused;
  if (rules.WideRegisterOnly && operandKind == Reg8) return kRefused;
  if (addressKind == kAddress16 && ModRMMod(word) == 2 && !FitsDisplacement16(parse.Displacement)) return kRefused;

  const OpcodeForm memImm = MemoryImmediateForm(forms);
  if (immediate && memImm.Length != 2) return kRefused;
  if (!immediate && forms.RmOpcode < 0) return kRefused;

  if ((addressKind == kAddress32 && ctx.Mode == 1) || (addressKind == kAddress16 && ctx.Mode == 2)) PutByte(ins, 0x67);
  PutOperandSize(ins, ctx, operandKind);
  const int32_t segment = SegmentOverridePrefix(line);
  if (segment != -1) PutByte(ins, static_cast<uint32_t>(segment));

  int32_t opcode = 0;
  int32_t modrm = ModRMByte(word);
  if (immediate) {
    opcode = static_cast<int32_t>(memImm.Value >> 8) | ((word & kModRMW) ? 1 : 0);
    modrm |= static_cast<int32_t>(memImm.Value & 0xFF);
  } else {
    opcode = forms.RmOpcode | (ModRMOpcodeBits(word) & rules.OpcodeBits);
  }
  PutByte(ins, static_cast<uint32_t>(opcode));
  const int32_t written = WriteAddressBytes(ins.Bytes + ins.Count, RoomLeft(ins), modrm, parse);
  if (written == -1) return kRefused;
  ins.Count += written;

  if (!immediate) return kEncoded;
  static constexpr int32_t kImmediateWidth[] = {1, 2, 4};
  PutLittle(ins, static_cast<uint32_t>(record.Immediate), kImmediateWidth[operandKind]);
  return record.Immediate == -1 ? kRefusedKept : kEncoded;
}

int32_t BuildTwoOperand(WorkbenchState& state, const AsmLineContext& ctx, char* line, const TwoOperandForms& forms,
                        RmRules rules, InstructionBytes& ins) {
  if (FindInText(line, '[')) return BuildMemoryForm(ctx, line, forms, rules, ins);
  RegisterKind kind = Reg8;
  const ModRMWord word = RegRegModRM(line, &kind);
  if (word != -1) return BuildRegisterPair(ctx, forms, rules, word, kind, ins);
  return BuildRegisterImmediate(state, ctx, line, forms, ins);
}

// The result protocol of the encoders: what was built reaches the context on
// success and with the -1 immediate; the other refusals append nothing. A
// register pair with no form here fails the line too (Error), since a line
// that assembles to nothing would be a missing instruction.
int32_t EncodeWithRules(WorkbenchState& state, AsmLineContext& ctx, char* line, const TwoOperandForms& forms,
                        RmRules rules) {
  if (!CodeSizeKnown(ctx)) return -1;
  InstructionBytes ins{};
  const int32_t outcome = BuildTwoOperand(state, ctx, line, forms, rules, ins);
  if (outcome == kOtherRegisters) {
    ctx.Error = -1;
    return -3;
  }
  if (outcome == kRefused) return -1;
  if (AppendInstruction(ctx, ins) == -1) return -1;
  if (outcome == kRefusedKept) {
    ctx.Error = -1;
    return -1;
  }
  return 0;
}

}  // namespace

int32_t EncodeTwoOperand(WorkbenchState& state, AsmLineContext& ctx, char* line, const TwoOperandForms& forms) {
  return EncodeWithRules(state, ctx, line, forms, kDirected);
}

int32_t EncodeTest(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  return EncodeWithRules(state, ctx, line, kTestAllForms, kTestRules);
}

int32_t EncodeXchg(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  return EncodeWithRules(state, ctx, line, kXchgForms, kDirected);
}

int32_t EncodeLea(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  // Only 'LEA reg,[address]': the address is loaded, never stored to.
  const char* open = FindInText(line, '[');
  const char* comma = FindInText(line, ',');
  if (!open || !comma || comma > open) return -1;
  return EncodeWithRules(state, ctx, line, kLeaForms, kLeaRules);
}
