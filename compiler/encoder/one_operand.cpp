// The one-operand encoder: a register form (the register number added to the
// opcode) or a memory form (ModRM with the instruction's /digit), for the
// group instructions INC to IDIV, PUSH and POP, BSWAP, the descriptor-table
// and machine-status instructions, the indirect JMP and the x87 memory forms.
//
// A memory operand has the full addressing of the memory-operand parser, or
// is a label in brackets: the label's address as a 32-bit direct address.
#include "encoder/instruction_encoders.h"
#include "instruction_bytes.h"
#include "operands/labels.h"
#include "operands/memory_operand.h"
#include "operands/registers.h"

namespace {

// The byte-sized partners of the group instructions' word forms, selected by
// an 8-bit register or the "B." marker.
struct ByteForms {
  uint32_t WordMemForm;
  OpcodeForm RegForm;
  OpcodeForm MemForm;
};

constexpr ByteForms kByteForms[] = {
    {0xFF00, {0xFEC0, 2}, {0xFE00, 2}},  // INC
    {0xFF08, {0xFEC8, 2}, {0xFE08, 2}},  // DEC
    {0xF710, {0xF6D0, 2}, {0xF610, 2}},  // NOT
    {0xF718, {0xF6D8, 2}, {0xF618, 2}},  // NEG
    {0xF720, {0xF6E0, 2}, {0xF620, 2}},  // MUL
    {0xF728, {0xF6E8, 2}, {0xF628, 2}},  // IMUL
    {0xF730, {0xF6F0, 2}, {0xF630, 2}},  // DIV
    {0xF738, {0xF6F8, 2}, {0xF638, 2}},  // IDIV
};

// Register forms that exist only with a 32-bit register: BSWAP of a 16-bit
// register is undefined, and LMSD/SMSD move all of CR0 whatever register is
// named.
constexpr OpcodeForm kDwordOnlyRegForms[] = {{0x0FC8, 2}, {0x0F22C0, 3}, {0x0F20C0, 3}};

const ByteForms* ByteFormsOf(const OneOperandForms& forms) {
  if (forms.MemForm.Length != 2) return nullptr;
  for (const ByteForms& row : kByteForms) {
    if (row.WordMemForm == forms.MemForm.Value) return &row;
  }
  return nullptr;
}

bool DwordOnly(const OneOperandForms& forms) {
  for (const OpcodeForm& form : kDwordOnlyRegForms) {
    if (form.Value == forms.RegForm.Value && form.Length == forms.RegForm.Length) return true;
  }
  return false;
}

// The size marker: the character before the line's first "." and the one
// before that. "FW" selects the x87 forms four opcodes up (64-bit real, 16-bit
// integer); "D" in 16-bit code and "W" in 32-bit code ask for 0x66; "B" asks
// for the byte form where the instruction has one.
struct SizeMarker {
  bool Fw;
  bool OperandPrefix;
  bool Byte;
};

SizeMarker ReadSizeMarker(const char* line, int32_t mode) {
  SizeMarker marker = {false, false, false};
  const char* dot = FindInText(line, '.');
  if (!dot || dot == line) return marker;
  const char letter = dot[-1];
  marker.Fw = letter == 'W' && dot - 1 > line && dot[-2] == 'F';
  marker.OperandPrefix = (letter == 'D' && mode == 1) || (letter == 'W' && mode == 2);
  marker.Byte = letter == 'B';
  return marker;
}

// The memory-operand parser reads a line with two operands; the one operand
// becomes the first of 'X <operand>,AX' (cut at a comma of its own) in a
// buffer of our own, so the caller's line stays as it was.
ModRMWord ParseSingleMemoryOperand(const char* operand, MemoryParse& parse) {
  char text[kLineBufferSize + 8] = {};
  int32_t n = 0;
  text[n++] = 'X';
  text[n++] = ' ';
  for (const char* p = operand; *p != '\0' && *p != '\r' && *p != ',' && n < kLineBufferSize; ++p) text[n++] = *p;
  text[n++] = ',';
  text[n++] = 'A';
  text[n++] = 'X';
  MemOperand record{};
  return ParseMemoryOperand(text, record, &parse);
}

// The opcode bytes of a memory form but its last, which the caller completes
// with the mod and r/m bits; returns that last byte.
uint32_t PutLeadingBytes(InstructionBytes& ins, OpcodeForm form) {
  PutForm(ins, form.Value >> 8, form.Length - 1);
  return form.Value & 0xFF;
}

int32_t BuildRegisterForm(const AsmLineContext& ctx, const char* operand, const OneOperandForms& forms,
                          InstructionBytes& ins) {
  const bool hasRegForm = forms.RegForm.Length > 0;
  int32_t reg = Reg16Code(operand);
  if (reg != -1) {
    // Without a register form the operand must be memory, which it is not.
    if (!hasRegForm || DwordOnly(forms)) return -1;
    if (ctx.Mode == 2) PutByte(ins, 0x66);
    PutForm(ins, forms.RegForm.Value + static_cast<uint32_t>(reg), forms.RegForm.Length);
    return 0;
  }
  reg = Reg32Code(operand);
  if (reg != -1) {
    if (!hasRegForm) return -1;
    if (ctx.Mode == 1) PutByte(ins, 0x66);
    PutForm(ins, forms.RegForm.Value + static_cast<uint32_t>(reg), forms.RegForm.Length);
    return 0;
  }
  reg = Reg8Code(operand);
  if (reg != -1) {
    const ByteForms* bytes = ByteFormsOf(forms);
    if (!bytes) return -1;
    PutForm(ins, bytes->RegForm.Value + static_cast<uint32_t>(reg), bytes->RegForm.Length);
    return 0;
  }
  return 1;  // no register: perhaps memory
}

int32_t BuildAddressForm(const AsmLineContext& ctx, const char* line, OpcodeForm form, SizeMarker marker,
                         ModRMWord word, const MemoryParse& parse, InstructionBytes& ins) {
  const int32_t addressKind = AddressKind(parse.Kinds);
  if (addressKind == kAddress16 && ModRMMod(word) == 2 && !FitsDisplacement16(parse.Displacement)) return -1;
  if (marker.OperandPrefix) PutByte(ins, 0x66);
  if ((addressKind == kAddress32 && ctx.Mode == 1) || (addressKind == kAddress16 && ctx.Mode == 2)) PutByte(ins, 0x67);
  // An override the user wrote ('INC ES:[DI]') belongs to the address.
  const int32_t segment = SegmentOverridePrefix(line);
  if (segment != -1) PutByte(ins, static_cast<uint32_t>(segment));
  const uint32_t last = PutLeadingBytes(ins, form);
  const int32_t modrm = static_cast<int32_t>(last) | (ModRMByte(word) & 0xC7);
  const int32_t written = WriteAddressBytes(ins.Bytes + ins.Count, RoomLeft(ins), modrm, parse);
  if (written == -1) return -1;
  ins.Count += written;
  return 0;
}

// '[NAME]': the label's address as a 32-bit direct address (r/m 5).
int32_t BuildLabelForm(WorkbenchState& state, const AsmLineContext& ctx, const char* line, const char* open,
                       OpcodeForm form, SizeMarker marker, InstructionBytes& ins) {
  // A register the parser refused ('[BX+SI]', '[AX]') is no label.
  const char* inside = SkipBlanksAndTabs(open + 1);
  if (Reg16Code(inside) != -1 || Reg32Code(inside) != -1) return -1;
  // The lookup reads the second word of a text: 'X NAME', built here so the
  // caller's line keeps its brackets for the forms its mnemonic tries next.
  char text[kLineBufferSize + 8] = {};
  int32_t n = 0;
  text[n++] = 'X';
  text[n++] = ' ';
  for (const char* p = inside; *p != '\0' && *p != '\r' && *p != ']' && *p != ' ' && n < kLineBufferSize; ++p) {
    text[n++] = *p;
  }
  const int32_t address = LookupLabel(state, text);
  if (address == -1) return -1;
  if (ctx.Mode == 1) PutByte(ins, 0x67);
  if (marker.OperandPrefix) PutByte(ins, 0x66);
  const int32_t segment = SegmentOverridePrefix(line);
  if (segment != -1) PutByte(ins, static_cast<uint32_t>(segment));
  const uint32_t last = PutLeadingBytes(ins, form);
  PutByte(ins, last | 5);
  PutLittle(ins, static_cast<uint32_t>(address), 4);
  return 0;
}

int32_t BuildOneOperand(WorkbenchState& state, const AsmLineContext& ctx, const char* line, const OneOperandForms& forms,
                        InstructionBytes& ins) {
  const char* operand = FirstOperandOf(line);
  if (!operand) return -1;
  const int32_t registerForm = BuildRegisterForm(ctx, operand, forms, ins);
  if (registerForm != 1) return registerForm;

  const char* open = FindInText(line, '[');
  if (!open || forms.MemForm.Length == 0) return -1;
  const SizeMarker marker = ReadSizeMarker(line, ctx.Mode);
  OpcodeForm form = forms.MemForm;
  const ByteForms* bytes = ByteFormsOf(forms);
  // "B." asks for a byte operand; an instruction without one would silently
  // work on a word instead.
  if (marker.Byte && !bytes) return -1;
  if (marker.Byte) form = bytes->MemForm;
  if (marker.Fw) form.Value += 0x400;

  MemoryParse parse{};
  const ModRMWord word = ParseSingleMemoryOperand(operand, parse);
  if (word != -1) return BuildAddressForm(ctx, line, form, marker, word, parse, ins);
  return BuildLabelForm(state, ctx, line, open, form, marker, ins);
}

}  // namespace

int32_t EncodeOneOperand(WorkbenchState& state, AsmLineContext& ctx, char* line, const OneOperandForms& forms) {
  if (!CodeSizeKnown(ctx)) return -1;
  InstructionBytes ins{};
  if (BuildOneOperand(state, ctx, line, forms, ins) == -1) return -1;
  return AppendInstruction(ctx, ins);
}
