// The one ModRM/SIB helper: registers and memory operands into the r/m field,
// opcodes, size prefixes and immediates into the instruction description.
#include "instruction.h"

namespace {

// r/m of the 16-bit base/index pairs, indexed [base BX/BP/none][index SI/DI/none].
constexpr int8_t kRm16[3][3] = {{0, 1, 7}, {2, 3, 6}, {4, 5, -1}};

int32_t Row16(int32_t base) { return base == 3 ? 0 : base == 5 ? 1 : 2; }
int32_t Column16(int32_t index) { return index == 6 ? 0 : index == 7 ? 1 : 2; }

uint8_t SegmentPrefixByte(int32_t segment) {
  static constexpr uint8_t kPrefix[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65};
  return segment >= 1 && segment <= 6 ? kPrefix[segment - 1] : 0;
}

// Written displacements from -80 to 7F take one byte, any other value the full
// width, and so does a label's address, which pass 1 cannot know.
bool OneByteDisplacement(const Operand& mem) { return !mem.Label && mem.Value >= -0x80 && mem.Value <= 0x7F; }

// The bytes of a written displacement: 0, 1 or `full`. Shortened, the value
// decides (0 needs none unless the base is BP or EBP, which has no such form;
// an unknown value is taken as none); else the dialect's rule above.
int32_t DisplacementBytes(const Operand& mem, const EncodeInput& in, int32_t full, bool baseNeedsByte) {
  if (!MayShorten(mem, in)) {
    if (in.Rules->ZeroDisplacement && !mem.Label && mem.Value == 0) return baseNeedsByte ? 1 : 0;
    return OneByteDisplacement(mem) ? 1 : full;
  }
  if ((mem.Label & kLabelUnknown) || mem.Value == 0) return baseNeedsByte ? 1 : 0;
  const int32_t value = full == 2 ? static_cast<int16_t>(mem.Value) : mem.Value;
  return FitsIn(value, -1) && FitsIn(mem.Value, full) ? 1 : full;
}

// A shortened [ESI*2] is [ESI+ESI]: no 32-bit displacement (as the family
// that leaves out a displacement of 0 always writes it).
Operand ShorterAddress(const Operand& mem, const EncodeInput& in) {
  Operand shorter = mem;
  if ((in.Shorten != kShortenNone || in.Rules->ZeroDisplacement) && mem.AddressSize == 4 && mem.Base == -1 && mem.Index != -1 && mem.Scale == 1) {
    shorter.Base = mem.Index;
    shorter.Scale = 0;
  }
  return shorter;
}

bool CheckDisplacement16(const Operand& mem, const EncodeInput& in, LineFault& fault) {
  if ((mem.Label && in.Pass < 2) || FitsIn(mem.Value, 2)) return true;
  SetFault(fault, kFaultValueRange, "16", 2, mem.Value);
  return false;
}

}  // namespace

void SetOpcode(Instruction& ins, uint32_t opcode, int32_t length) {
  ins.OpcodeLength = static_cast<uint8_t>(length);
  for (int32_t i = 0; i < length; ++i) ins.Opcode[i] = static_cast<uint8_t>(opcode >> (8 * (length - 1 - i)));
}

void AddToOpcode(Instruction& ins, uint32_t value) {
  if (ins.OpcodeLength > 0) ins.Opcode[ins.OpcodeLength - 1] = static_cast<uint8_t>(ins.Opcode[ins.OpcodeLength - 1] + value);
}

void SetOperandSize(Instruction& ins, int32_t bytes, int32_t codeBytes) {
  if ((bytes == 2 || bytes == 4) && bytes != codeBytes) ins.OperandPrefix = 0x66;
}

void SetRegField(Instruction& ins, int32_t reg) {
  ins.HasModRM = 1;
  ins.ModRM = static_cast<uint8_t>((ins.ModRM & 0xC7) | ((reg & 7) << 3));
}

void SetRmRegister(Instruction& ins, int32_t reg) {
  ins.HasModRM = 1;
  ins.ModRM = static_cast<uint8_t>((ins.ModRM & 0x38) | 0xC0 | (reg & 7));
}

bool SetRmMemory(Instruction& ins, const Operand& written, const EncodeInput& in, LineFault& fault, bool direct32) {
  const Operand mem = ShorterAddress(written, in);
  if (mem.AddressSize != 0) NoteShortenedName(ins, mem, in);
  ins.HasModRM = 1;
  ins.SegmentPrefix = SegmentPrefixByte(mem.Segment);
  const uint8_t reg = static_cast<uint8_t>(ins.ModRM & 0x38);
  int32_t addressBytes = mem.AddressSize;
  if (addressBytes == 0) addressBytes = direct32 && mem.Label && KeepDirect32(in) ? 4 : CodeBytes(in.Code);
  if (addressBytes != CodeBytes(in.Code)) ins.AddressPrefix = 0x67;
  int32_t mod = 0, rm = 0;
  ins.Displacement = mem.Value;
  if (mem.AddressSize == 0) {
    // A direct address: r/m 6 under 16-bit addressing, 5 under 32-bit.
    rm = addressBytes == 2 ? 6 : 5;
    ins.DisplacementSize = static_cast<uint8_t>(addressBytes);
    if (addressBytes == 2 && !CheckDisplacement16(mem, in, fault)) return false;
  } else if (mem.AddressSize == 2) {
    rm = kRm16[Row16(mem.Base)][Column16(mem.Index)];
    if (!mem.HasDisplacement) {
      // [BP] alone has no mod-0 form: it takes a zero displacement byte.
      mod = rm == 6 ? 1 : 0;
    } else {
      mod = DisplacementBytes(mem, in, 2, rm == 6);
      if (mod == 2 && !CheckDisplacement16(mem, in, fault)) return false;
    }
    ins.DisplacementSize = static_cast<uint8_t>(mod == 1 ? 1 : mod == 2 ? 2 : 0);
  } else {
    const bool sib = mem.Index != -1 || mem.Base == 4 || mem.Base == -1;
    if (mem.Base == -1) {
      // An index alone: SIB with no base, a 32-bit displacement.
      mod = 0;
      ins.DisplacementSize = 4;
    } else if (!mem.HasDisplacement) {
      mod = mem.Base == 5 ? 1 : 0;
      ins.DisplacementSize = mod == 1 ? 1 : 0;
    } else {
      const int32_t bytes = DisplacementBytes(mem, in, 4, mem.Base == 5);
      mod = bytes == 4 ? 2 : bytes;
      ins.DisplacementSize = static_cast<uint8_t>(bytes);
    }
    rm = sib ? 4 : mem.Base;
    if (sib) {
      ins.HasSib = 1;
      const int32_t index = mem.Index == -1 ? 4 : mem.Index;
      const int32_t base = mem.Base == -1 ? 5 : mem.Base;
      ins.Sib = static_cast<uint8_t>((mem.Scale << 6) | (index << 3) | base);
    }
  }
  ins.ModRM = static_cast<uint8_t>((mod << 6) | reg | rm);
  return true;
}

bool SetRm(Instruction& ins, const Operand& op, const EncodeInput& in, LineFault& fault) {
  if (op.Kind == kOperandRegister) {
    SetRmRegister(ins, op.Number);
    return true;
  }
  return SetRmMemory(ins, op, in, fault);
}

bool SetImmediate(Instruction& ins, const Operand& op, int32_t bytes, const EncodeInput& in, LineFault& fault) {
  if (!(op.Label && in.Pass < 2) && !FitsIn(op.Value, bytes)) {
    SetFault(fault, kFaultValueRange, bytes == 1 ? "8" : "16", bytes == 1 ? 1 : 2, op.Value);
    return false;
  }
  ins.ImmediateSize = static_cast<uint8_t>(bytes);
  ins.Immediate = static_cast<uint32_t>(op.Value);
  return true;
}

bool FitsSignedByte(const Operand& op, int32_t bytes) {
  if (op.Label & kLabelUnknown) return true;
  if (bytes == 2) return FitsIn(op.Value, 2) && FitsIn(static_cast<int16_t>(op.Value), -1);
  return FitsIn(op.Value, -1);
}

int32_t OperandBytes(const Operand& op, int32_t fallback) {
  if (op.Kind == kOperandRegister) return RegisterBytes(op);
  const int32_t marked = MarkerSize(op.Marker);
  return marked != 0 ? marked : fallback;
}

int32_t CommonSize(const Operand& a, const Operand& b, LineFault& fault) {
  const int32_t x = OperandBytes(a), y = OperandBytes(b);
  if (x != 0 && y != 0 && x != y) {
    SetFault(fault, kFaultSizeMismatch);
    return -1;
  }
  return x != 0 ? x : y;
}
