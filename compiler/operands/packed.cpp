// The packed (MMX) instructions: 0F xx with a ModRM byte, MMX registers only.
#include "operands/packed.h"

#include "operand_text.h"
#include "operands/memory_operand.h"
#include "operands/registers.h"

namespace {

// The longest packed instruction: 67, segment, 0F, opcode, ModRM, SIB, disp32.
constexpr int32_t kPackedMaxBytes = 10;

}  // namespace

int32_t EncodePacked(AsmLineContext& ctx, char* text, int32_t opcode) {
  AsmLineContext c = ctx;
  if (c.Mode != 1 && c.Mode != 2) return -1;
  if (c.ByteCount < 0 || c.ByteCount > kLineBytesRoom - kPackedMaxBytes) return -1;
  uint8_t* out = c.Bytes + c.ByteCount;
  int32_t n = 0;

  RegisterKind kind = Reg8;
  ModRMWord word = RegRegModRM(text, &kind);
  if (word != -1) {
    // D and W mean nothing to a packed opcode; the registers must be MMX ones.
    if (kind != RegMM) return -1;
    out[n++] = 0x0F;
    out[n++] = static_cast<uint8_t>(opcode);
    out[n++] = static_cast<uint8_t>(ModRMByte(word));
  } else {
    MemOperand unused = {};
    MemoryParse parse = {};
    word = ParseMemoryOperand(text, unused, &parse);
    if (word == -1) return -1;
    if (IsImmediateForm(parse.Kinds) || OperandKind(parse.Kinds) != RegMM) return -1;
    // Only the moves have a store form (6E/6F become 7E/7F); for the others
    // opcode + 10 would be a different instruction.
    bool store = (word & kModRMStore) != 0;
    if (store && opcode != 0x6E && opcode != 0x6F) return -1;
    int32_t address = AddressKind(parse.Kinds);
    if ((c.Mode == 1 && address == kAddress32) || (c.Mode == 2 && address == kAddress16)) out[n++] = 0x67;
    int32_t segment = SegmentOverridePrefix(text);
    if (segment != -1) out[n++] = static_cast<uint8_t>(segment);
    out[n++] = 0x0F;
    out[n++] = static_cast<uint8_t>(opcode + (store ? 0x10 : 0));
    int32_t written = WriteAddressBytes(out + n, kPackedMaxBytes - n, ModRMByte(word), parse);
    if (written == -1) return -1;
    n += written;
  }
  c.ByteCount += n;
  ctx = c;
  return n;
}
