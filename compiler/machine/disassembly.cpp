/*
 * Turns the machine code at an address into one line of Intel-syntax text through Zydis, and tells
 * prefix bytes from others. The decoders and the formatter are built once, on first use, and only
 * read afterwards.
 */
#include "machine/disassembly.h"

#include <Zydis/Zydis.h>

#include <cstdio>

namespace {

// Intel syntax as people write it: no "*1" after an index register (the
// library's own default prints it, and [bx+si*1] is no 16-bit address).
struct Disassembler {
  ZydisDecoder Real16;
  ZydisDecoder Legacy32;
  ZydisFormatter Intel;

  Disassembler() {
    ZydisDecoderInit(&Real16, ZYDIS_MACHINE_MODE_REAL_16, ZYDIS_STACK_WIDTH_16);
    ZydisDecoderInit(&Legacy32, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
    ZydisFormatterInit(&Intel, ZYDIS_FORMATTER_STYLE_INTEL);
    ZydisFormatterSetProperty(&Intel, ZYDIS_FORMATTER_PROP_FORCE_SCALE_ONE, ZYAN_FALSE);
  }
};

const Disassembler& TheDisassembler() {
  static const Disassembler disassembler;
  return disassembler;
}

}  // namespace

// Returns the instruction's length in bytes, or 0 with "(bad)" in dst; without room dst stays
// untouched. Any bits but 32 means 16-bit code: B8 34 12 is three bytes there, but cut short in
// 32-bit code. The address makes relative jumps print their target: EB FE at 0x100 shows 0x100.
int32_t DisassembleInstruction(const uint8_t* bytes, uint32_t count, int32_t bits, uint64_t address, char* dst,
                               int32_t room) {
  if (room <= 0) return 0;
  const Disassembler& disassembler = TheDisassembler();
  ZydisDecodedInstruction instruction{};
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT] = {};
  const ZydisDecoder& decoder = bits == 32 ? disassembler.Legacy32 : disassembler.Real16;
  if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder, bytes, count, &instruction, operands)) ||
      !ZYAN_SUCCESS(ZydisFormatterFormatInstruction(&disassembler.Intel, &instruction, operands,
                                                    instruction.operand_count_visible, dst,
                                                    static_cast<size_t>(room), address, nullptr))) {
    std::snprintf(dst, static_cast<size_t>(room), "(bad)");
    return 0;
  }
  return instruction.length;
}

// Segment overrides, operand and address size, LOCK and the two repeat prefixes.
bool IsInstructionPrefix(uint8_t byte) {
  switch (byte) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:
    case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
      return true;
    default:
      return false;
  }
}
