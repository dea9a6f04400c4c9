// The x87 instructions: constant forms, stack-register forms and memory forms.
// Mnemonics are recognised by their leading characters, in the order of the
// table below, so that longer names are tried before the shorter ones they
// begin with.
#include "encoder/fpu.h"
#include "encoder/instruction_encoders.h"
#include "line_draft.h"

namespace {

enum FpuClass : int8_t {
  kNotEncoded,  // recognised, no bytes, no error
  kConstant,    // Value (Length bytes); anything after the mnemonic is ignored
  kRegister,    // FpuStackOperand: Value + i; without "(i)" the Fallback applies
  kPair,        // memory form, then the stack pair Value + i (ST first) or DcValue + i
  kMemory,      // memory form only
  kStore,       // FST family: "[" selects the memory form, else Value + i
};

enum Fallback : int8_t {
  kFallbackMemory,   // the memory form
  kFallbackFail,     // the line fails
  kFallbackSt1,      // FXCH alone exchanges with ST(1)
};

struct FpuMnemonic {
  const char* Letters;  // '.' matches any character
  FpuClass Class;
  uint32_t Value;       // constant bytes, or the register form for i = 0
  int32_t Length;
  uint32_t MemForm;     // two bytes: opcode, then the /digit in the reg field; 0: none
  uint32_t DcValue;     // register form with ST(i) as destination; 0: none
  Fallback Without;
};

constexpr FpuMnemonic kMnemonics[] = {
    {"F2XM", kConstant, 0xD9F0, 2, 0, 0, kFallbackFail},
    {"FABS", kConstant, 0xD9E1, 2, 0, 0, kFallbackFail},
    {"FADDP", kRegister, 0xDEC0, 2, 0xD800, 0, kFallbackMemory},
    {"FADD", kRegister, 0xD8C0, 2, 0xD800, 0xDCC0, kFallbackMemory},
    {"FBLD", kMemory, 0, 0, 0xDF20, 0, kFallbackFail},
    {"FBST", kMemory, 0, 0, 0xDF30, 0, kFallbackFail},
    {"FCHS", kConstant, 0xD9E0, 2, 0, 0, kFallbackFail},
    {"FCLE", kConstant, 0xDBE2, 2, 0, 0, kFallbackFail},
    {"FCOMIP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FCOMI", kRegister, 0xDBF0, 2, 0, 0, kFallbackFail},
    {"FCOMP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FCOM", kRegister, 0xD8D0, 2, 0xD810, 0, kFallbackMemory},
    {"FCOS", kConstant, 0xD9FF, 2, 0, 0, kFallbackFail},
    {"FDEC", kConstant, 0xD9F6, 2, 0, 0, kFallbackFail},
    {"FDIVRP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FDIVR", kPair, 0xD8F8, 2, 0xD838, 0xDCF0, kFallbackFail},
    {"FDIVP", kPair, 0xDEF8, 2, 0, 0, kFallbackFail},
    {"FDIV", kPair, 0xD8F0, 2, 0xD830, 0xDCF8, kFallbackFail},
    {"FFRE", kRegister, 0xDDC0, 2, 0, 0, kFallbackFail},
    {"FIAD", kMemory, 0, 0, 0xDA00, 0, kFallbackFail},
    {"FICO.P", kMemory, 0, 0, 0xDA18, 0, kFallbackFail},
    {"FICO", kMemory, 0, 0, 0xDA10, 0, kFallbackFail},
    {"FIDI.R", kMemory, 0, 0, 0xDA38, 0, kFallbackFail},
    {"FIDI", kMemory, 0, 0, 0xDA30, 0, kFallbackFail},
    {"FILD", kMemory, 0, 0, 0xDB00, 0, kFallbackFail},
    {"FIMU", kMemory, 0, 0, 0xDA08, 0, kFallbackFail},
    {"FINC", kConstant, 0xD9F7, 2, 0, 0, kFallbackFail},
    {"FINI", kConstant, 0xDBE3, 2, 0, 0, kFallbackFail},
    {"FISTP", kMemory, 0, 0, 0xDB18, 0, kFallbackFail},
    {"FIST", kMemory, 0, 0, 0xDB10, 0, kFallbackFail},
    {"FISU.R", kMemory, 0, 0, 0xDA28, 0, kFallbackFail},
    {"FISU", kMemory, 0, 0, 0xDA20, 0, kFallbackFail},
    {"FLD ", kRegister, 0xD9C0, 2, 0xD900, 0, kFallbackMemory},
    {"FLD1", kConstant, 0xD9E8, 2, 0, 0, kFallbackFail},
    {"FLDP", kConstant, 0xD9EB, 2, 0, 0, kFallbackFail},
    {"FLDZ", kConstant, 0xD9EE, 2, 0, 0, kFallbackFail},
    {"FMULP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FMUL", kPair, 0xD8C8, 2, 0xD808, 0xDCC8, kFallbackFail},
    {"FNCL", kConstant, 0xDBE2, 2, 0, 0, kFallbackFail},
    {"FNIN", kConstant, 0xDBE3, 2, 0, 0, kFallbackFail},
    {"FNOP", kConstant, 0xD9D0, 2, 0, 0, kFallbackFail},
    {"FNSA", kMemory, 0, 0, 0xDD30, 0, kFallbackFail},
    {"FPAT", kConstant, 0xD9F3, 2, 0, 0, kFallbackFail},
    {"FPRE.1", kConstant, 0xD9F5, 2, 0, 0, kFallbackFail},
    {"FPRE", kConstant, 0xD9F8, 2, 0, 0, kFallbackFail},
    {"FPTA", kConstant, 0xD9F2, 2, 0, 0, kFallbackFail},
    {"FRND", kConstant, 0xD9FC, 2, 0, 0, kFallbackFail},
    {"FRST", kMemory, 0, 0, 0xDD20, 0, kFallbackFail},
    {"FSAV", kMemory, 0, 0, 0xDD30, 0, kFallbackFail},
    {"FSCA", kConstant, 0xD9FD, 2, 0, 0, kFallbackFail},
    {"FSINCOS", kConstant, 0xD9FB, 2, 0, 0, kFallbackFail},
    {"FSIN", kConstant, 0xD9FE, 2, 0, 0, kFallbackFail},
    {"FSQR", kConstant, 0xD9FA, 2, 0, 0, kFallbackFail},
    {"FST ", kStore, 0xDDD0, 2, 0xD910, 0, kFallbackFail},
    {"FSTP", kStore, 0xDDD8, 2, 0xD918, 0, kFallbackFail},
    {"FSTC", kStore, 0xDDD0, 2, 0xD938, 0, kFallbackFail},
    {"FSTSW AX", kConstant, 0xDFE0, 2, 0, 0, kFallbackFail},
    {"FSTS", kStore, 0xDDD0, 2, 0xDD38, 0, kFallbackFail},
    {"FSUBP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FSUBR", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FSUB", kPair, 0xD8E0, 2, 0xD820, 0xDCE8, kFallbackFail},
    {"FTST", kConstant, 0xD9E4, 2, 0, 0, kFallbackFail},
    {"FUCOMI", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FUCOMP", kNotEncoded, 0, 0, 0, 0, kFallbackFail},
    {"FUCO", kRegister, 0xDDE0, 2, 0, 0, kFallbackFail},
    {"FWAI", kConstant, 0x9B, 1, 0, 0, kFallbackFail},
    {"FXAM", kConstant, 0xD9E5, 2, 0, 0, kFallbackFail},
    {"FXCH", kRegister, 0xD9C8, 2, 0, 0, kFallbackSt1},
    {"FXTR", kConstant, 0xD9F4, 2, 0, 0, kFallbackFail},
    {"FYL2.P1", kConstant, 0xD9F9, 2, 0, 0, kFallbackFail},
    {"FYL2", kConstant, 0xD9F1, 2, 0, 0, kFallbackFail},
};

bool Matches(const char* line, const char* letters) {
  for (; *letters != '\0'; ++line, ++letters) {
    if (*line == '\0') return false;
    if (*letters != '.' && *line != *letters) return false;
  }
  return true;
}

const FpuMnemonic* Recognise(const char* line) {
  for (const FpuMnemonic& m : kMnemonics) {
    if (Matches(line, m.Letters)) return &m;
  }
  return nullptr;
}

// A stack register written as an operand: 0 for "ST" or "ST(0)", i for
// "ST(i)"; -1 for anything else. Reads without changing the line.
int32_t StackRegister(const char* operand) {
  if (operand[0] != 'S' || operand[1] != 'T') return -1;
  const char* p = operand + 2;
  while (*p == ' ') ++p;
  if (*p != '(') return *p == '\0' || *p == ',' ? 0 : -1;
  ++p;
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '7') return -1;
  const int32_t i = *p - '0';
  ++p;
  while (*p == ' ') ++p;
  return *p == ')' ? i : -1;
}

// Which way round a two-register line is written: 0 when ST(0) is the
// destination ('FADD ST,ST(2)'), 1 when ST(i) is ('FADD ST(2),ST'), -2 for two
// registers of which neither is ST(0) (x87 has no such form), -1 when the line
// is not two stack registers. *i receives the other register.
int32_t StackPairDirection(char* line, int32_t* i) {
  char* first = FirstOperand(line);
  char* comma = FindInLine(line, ',');
  if (!first || !comma) return -1;
  const int32_t destination = StackRegister(first);
  const int32_t source = StackRegister(SkipBlanks(comma + 1));
  if (destination == -1 || source == -1) return -1;
  if (destination == 0) {
    *i = source;
    return 0;
  }
  if (source != 0) return -2;
  *i = destination;
  return 1;
}

int32_t EmitRegisterForm(AsmLineContext& ctx, uint32_t value, int32_t i) {
  LineDraft draft{};
  PutOpcode(draft, value + static_cast<uint32_t>(i), 2);
  return CommitDraft(ctx, draft);
}

int32_t EmitMemoryForm(WorkbenchState& state, AsmLineContext& ctx, char* line, uint32_t memForm) {
  const OneOperandForms forms = {{0, 0}, {memForm, 2}};
  return EncodeOneOperand(state, ctx, line, forms);
}

// FADD, FCOM, FCOMI, FFREE, FLD, FUCOM, FXCH (and FADDP): one stack register.
int32_t EncodeRegisterForm(WorkbenchState& state, AsmLineContext& ctx, char* line, const FpuMnemonic& m) {
  int32_t i = 0;
  const int32_t direction = m.DcValue ? StackPairDirection(line, &i) : -1;
  if (direction == -2) return -1;
  if (direction == 1) return EmitRegisterForm(ctx, m.DcValue, i);
  if (direction == 0) return EmitRegisterForm(ctx, m.Value, i);
  i = FpuStackOperand(state, ctx, line);
  if (i != -1) return EmitRegisterForm(ctx, m.Value, i);
  if (FindInLine(line, '(')) return -1;  // a bad stack number is no other operand
  switch (m.Without) {
    case kFallbackMemory: return EmitMemoryForm(state, ctx, line, m.MemForm);
    case kFallbackSt1: return EmitRegisterForm(ctx, m.Value, 1);
    case kFallbackFail: break;
  }
  return -1;
}

// FDIV, FDIVP, FDIVR, FMUL, FSUB: a memory operand, or two stack registers
// (or one, meaning ST(0) as the destination).
int32_t EncodePairForm(WorkbenchState& state, AsmLineContext& ctx, char* line, const FpuMnemonic& m) {
  if (FindInLine(line, '[')) {
    return m.MemForm ? EmitMemoryForm(state, ctx, line, m.MemForm) : -1;
  }
  int32_t i = 0;
  const int32_t direction = StackPairDirection(line, &i);
  if (direction == -2) return -1;
  if (direction == 1 && m.DcValue) return EmitRegisterForm(ctx, m.DcValue, i);
  if (direction != -1) return EmitRegisterForm(ctx, m.Value, i);
  i = FpuStackPair(state, ctx, line);
  if (i == -1) i = FpuStackOperand(state, ctx, line);
  return i == -1 ? -1 : EmitRegisterForm(ctx, m.Value, i);
}

// FST, FSTP, FSTCW, FSTSW: memory with "[", else a stack register.
int32_t EncodeStoreForm(WorkbenchState& state, AsmLineContext& ctx, char* line, const FpuMnemonic& m) {
  if (FindInLine(line, '[')) return EmitMemoryForm(state, ctx, line, m.MemForm);
  const int32_t i = FpuStackOperand(state, ctx, line);
  return i == -1 ? -1 : EmitRegisterForm(ctx, m.Value, i);
}

}  // namespace

int32_t EncodeFpu(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  const FpuMnemonic* m = Recognise(line);
  if (!m || m->Class == kNotEncoded) return 0;
  if (ctx.Mode != 1 && ctx.Mode != 2) return -1;  // no bytes of an unknown code size
  switch (m->Class) {
    case kConstant: {
      LineDraft draft{};
      PutOpcode(draft, m->Value, m->Length);
      return CommitDraft(ctx, draft);
    }
    case kRegister: return EncodeRegisterForm(state, ctx, line, *m);
    case kPair: return EncodePairForm(state, ctx, line, *m);
    case kMemory: return EmitMemoryForm(state, ctx, line, m->MemForm);
    case kStore: return EncodeStoreForm(state, ctx, line, *m);
    case kNotEncoded: break;
  }
  return 0;
}
