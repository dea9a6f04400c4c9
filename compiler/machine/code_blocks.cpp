// Decoding the emulator's translated blocks: their instructions and what in
// them a count per block cannot follow.
#include "code_blocks.h"

#include <Zydis/Zydis.h>

namespace {

// Both decoders are built once, on the first call, and shared by later ones; a width other than 32
// is decoded as 16-bit real mode.
const ZydisDecoder& DecoderFor(int32_t bits) {
  static const struct Decoders {
    ZydisDecoder Real16, Legacy32;
    Decoders() {
      ZydisDecoderInit(&Real16, ZYDIS_MACHINE_MODE_REAL_16, ZYDIS_STACK_WIDTH_16);
      ZydisDecoderInit(&Legacy32, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
    }
  } decoders;
  return bits == 32 ? decoders.Legacy32 : decoders.Real16;
}

struct Decoded {
  ZydisDecodedInstruction Instruction;
  ZydisDecodedOperand Operands[ZYDIS_MAX_OPERAND_COUNT];
};

// The length of the instruction at `bytes`; 0 when they are none.
uint32_t Decode(const uint8_t* bytes, uint32_t size, int32_t bits, Decoded& decoded) {
  if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&DecoderFor(bits), bytes, size, &decoded.Instruction, decoded.Operands))) {
    return 0;
  }
  return decoded.Instruction.length;
}

// Hidden operands are in the count too, so the stack access of a PUSH or POP is found. LEA's
// operand (AGEN) only computes an address and cannot fault, so it does not count.
bool AccessesMemory(const Decoded& decoded) {
  for (uint8_t i = 0; i < decoded.Instruction.operand_count; ++i) {
    const ZydisDecodedOperand& operand = decoded.Operands[i];
    if (operand.type == ZYDIS_OPERAND_TYPE_MEMORY && operand.mem.type != ZYDIS_MEMOP_TYPE_AGEN) return true;
  }
  return false;
}

// IN, OUT, INS, OUTS: a device may ask for an event before the very next
// instruction, which a count at the block's start would run past.
bool UsesPorts(const Decoded& decoded) {
  switch (decoded.Instruction.mnemonic) {
    case ZYDIS_MNEMONIC_IN: case ZYDIS_MNEMONIC_OUT:
    case ZYDIS_MNEMONIC_INSB: case ZYDIS_MNEMONIC_INSW: case ZYDIS_MNEMONIC_INSD:
    case ZYDIS_MNEMONIC_OUTSB: case ZYDIS_MNEMONIC_OUTSW: case ZYDIS_MNEMONIC_OUTSD:
      return true;
    default:
      return false;
  }
}

bool MaySetInterruptFlag(const Decoded& decoded) {
  switch (decoded.Instruction.mnemonic) {
    case ZYDIS_MNEMONIC_STI: case ZYDIS_MNEMONIC_POPF: case ZYDIS_MNEMONIC_POPFD:
    case ZYDIS_MNEMONIC_IRET: case ZYDIS_MNEMONIC_IRETD:
      return true;
    default:
      return false;
  }
}

// Looks for a written segment register among all operands, hidden ones included, so POP DS and LDS
// are found as well as MOV to DS.
bool LoadsSegment(const Decoded& decoded) {
  for (uint8_t i = 0; i < decoded.Instruction.operand_count; ++i) {
    const ZydisDecodedOperand& operand = decoded.Operands[i];
    if (operand.type == ZYDIS_OPERAND_TYPE_REGISTER && (operand.actions & ZYDIS_OPERAND_ACTION_MASK_WRITE) &&
        ZydisRegisterGetClass(operand.reg.value) == ZYDIS_REGCLASS_SEGMENT) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Start, Size and Generation are left alone, but Flags begins again at 0, so a flag the run loop
// adds must be set after this call.
void DescribeBlock(const uint8_t* bytes, uint32_t size, int32_t bits, CodeBlock& block) {
  block.Count = 0;
  block.LastOffset = 0;
  block.Flags = 0;
  bool segmentLoaded = false;
  Decoded decoded{};
  uint32_t offset = 0;
  while (offset < size) {
    const uint32_t length = Decode(bytes + offset, size - offset, bits, decoded);
    if (length == 0) break;
    const bool memory = AccessesMemory(decoded);
    // segmentLoaded is still that of the instructions before this one: in POP DS / MOV AL,[BX] the
    // POP passes and the MOV sets the flag.
    if (UsesPorts(decoded) || (memory && (segmentLoaded || (bits == 16 && decoded.Instruction.address_width == 32)))) {
      block.Flags |= kBlockNeedsEveryInstruction;
    }
    if (MaySetInterruptFlag(decoded)) block.Flags |= kBlockMaySetInterruptFlag;
    if (LoadsSegment(decoded)) {
      segmentLoaded = true;
      block.Flags |= kBlockLoadsSegment;
    }
    block.LastOffset = offset;
    ++block.Count;
    offset += length;
  }
  // Decode sees only the bytes left, so an instruction cut off by the block's end fails and offset
  // stops short of size. Count and LastOffset then cover just the part that decoded.
  if (offset != size || block.Count == 0) {
    block.Flags |= kBlockNeedsEveryInstruction;
    return;
  }
  // The loop reached size exactly, so decoded still holds the block's last instruction.
  if (decoded.Instruction.mnemonic == ZYDIS_MNEMONIC_HLT) block.Flags |= kBlockEndsInHalt;
}

// Decodes from the start, as instruction lengths vary: with lengths 1, 2 and 3, offset 3 gives
// index 2 and *previous 1, while offset 2 gives -1. At offset 0 *previous is not written; on -1 it
// may have been.
int32_t InstructionIndexAt(const uint8_t* bytes, uint32_t size, int32_t bits, uint32_t offset, uint32_t* previous) {
  Decoded decoded{};
  uint32_t at = 0;
  for (int32_t index = 0; at < size; ++index) {
    if (at == offset) return index;
    const uint32_t length = Decode(bytes + at, size - at, bits, decoded);
    if (length == 0) return -1;
    if (previous != nullptr) *previous = at;
    at += length;
  }
  return -1;
}
