// The mnemonic dispatch: the leading characters of a line name the encoder
// that gets it. Only the characters of a spelling are compared, so a longer
// word that begins with an accepted spelling is taken for it ('ADDX' is ADD);
// where spellings overlap the longer one comes first in the table.
#include <iterator>

#include "encoder/instruction_encoders.h"
#include "encoder/line_encoder.h"
#include "operands/packed.h"
#include "text/text.h"

namespace {

struct RouteRow {
  const char* Spelling;  // '?' stands for any character but the line's end
  MnemonicRoute Route;
};

constexpr MnemonicRoute Ignored() { return {kRouteIgnored, 0, 0, nullptr, nullptr}; }
constexpr MnemonicRoute Family(int32_t family, uint32_t param = 0, int32_t size = 0) {
  return {family, param, size, nullptr, nullptr};
}
constexpr MnemonicRoute Constant(uint32_t bytes, int32_t length = 1) {
  return {kRouteConstant, bytes, length, nullptr, nullptr};
}
constexpr MnemonicRoute Two(const TwoOperandForms& forms) {
  return {kRouteTwoOperand, 0, 0, &forms, nullptr};
}
constexpr MnemonicRoute One(const OneOperandForms& forms) {
  return {kRouteOneOperand, 0, 0, nullptr, &forms};
}

// Rows are tried in order; the first spelling that matches wins.
constexpr RouteRow kRoutes[] = {
    // A
    {"AAA", Constant(0x37)},
    {"AAD", Family(kRouteAsciiAdjust, 0xD5)},
    {"AAM", Family(kRouteAsciiAdjust, 0xD4)},
    {"AAS", Constant(0x3F)},
    {"ADC", Two(kAdcForms)},
    {"ADD", Two(kAddForms)},
    {"AND", Two(kAndForms)},
    {"ARPL", Ignored()},
    // B
    {"BOUND", Ignored()},
    {"BSF", Ignored()},
    {"BSR", Ignored()},
    {"BSWAP", One(kBswapForms)},
    {"BTR", Family(kRouteBitTest, 0xB3)},
    {"BTS", Family(kRouteBitTest, 0xAB)},
    {"BTC", Ignored()},
    {"BT", Ignored()},
    // C
    {"CALL", Family(kRouteCall)},
    {"CLC", Ignored()},
    {"CLD", Constant(0xFC)},
    {"CLI", Constant(0xFA)},
    {"CLTS", Ignored()},
    {"CMOV", Ignored()},
    {"CMPSB", Family(kRouteString, 0xA6)},
    {"CMPSW", Ignored()},
    {"CMPSD", Ignored()},
    {"CMP", Two(kCmpForms)},
    {"CPUID", Ignored()},
    {"CWD", Ignored()},
    // D
    {"DAA", Constant(0x27)},
    {"DAS", Constant(0x2F)},
    {"DEC", One(kDecForms)},
    {"DIV", One(kDivForms)},
    {"DB", Family(kRouteData, 1)},
    {"DW", Family(kRouteData, 2)},
    {"DD", Family(kRouteData, 4)},
    // E
    {"EMM", Constant(0x0F77, 2)},
    {"ENTER", Family(kRouteEnter)},
    {"ESC", Ignored()},
    // H
    {"HLT", Constant(0xF4)},
    // I
    {"ICEBP", Ignored()},
    {"IDIV", One(kIdivForms)},
    {"IMUL", One(kImulForms)},
    {"INCLUDE", Ignored()},
    {"INC", One(kIncForms)},
    {"INS", Ignored()},  // INSB, INSW, INSD
    {"INT1", Ignored()},
    {"INT3", Ignored()},
    {"INTO", Ignored()},
    {"INT", Family(kRouteInt)},
    {"INVD", Ignored()},
    {"INVLPG", Ignored()},
    {"IN", Family(kRoutePort, 0xE4)},
    {"IRET", Ignored()},
    // J: the four-letter conditions before their three-letter heads, and
    // JCXZ/JECXZ before JC/JE.
    {"JNAE", Family(kRouteJcc, 0x72)},
    {"JNBE", Family(kRouteJcc, 0x77)},
    {"JNGE", Family(kRouteJcc, 0x7C)},
    {"JNLE", Family(kRouteJcc, 0x7F)},
    {"JCXZ", Ignored()},
    {"JECXZ", Ignored()},
    {"JAE", Family(kRouteJcc, 0x73)},
    {"JBE", Family(kRouteJcc, 0x76)},
    {"JGE", Family(kRouteJcc, 0x7D)},
    {"JLE", Family(kRouteJcc, 0x7E)},
    {"JNA", Family(kRouteJcc, 0x76)},
    {"JNB", Family(kRouteJcc, 0x73)},
    {"JNC", Family(kRouteJcc, 0x73)},
    {"JNE", Family(kRouteJcc, 0x75)},
    {"JNG", Family(kRouteJcc, 0x7E)},
    {"JNL", Family(kRouteJcc, 0x7D)},
    {"JNO", Family(kRouteJcc, 0x71)},
    {"JNP", Family(kRouteJcc, 0x7B)},
    {"JNS", Family(kRouteJcc, 0x79)},
    {"JNZ", Family(kRouteJcc, 0x75)},
    {"JPE", Family(kRouteJcc, 0x7A)},
    {"JPO", Family(kRouteJcc, 0x7B)},
    {"JA", Family(kRouteJcc, 0x77)},
    {"JB", Family(kRouteJcc, 0x72)},
    {"JC", Family(kRouteJcc, 0x72)},
    {"JE", Family(kRouteJcc, 0x74)},
    {"JG", Family(kRouteJcc, 0x7F)},
    {"JL", Family(kRouteJcc, 0x7C)},
    {"JO", Family(kRouteJcc, 0x70)},
    {"JP", Family(kRouteJcc, 0x7A)},
    {"JS", Family(kRouteJcc, 0x78)},
    {"JZ", Family(kRouteJcc, 0x74)},
    {"JM?S", Ignored()},
    {"JM", Family(kRouteJmp)},
    // L
    {"LAHF", Ignored()},
    {"LAR", Ignored()},
    {"LDS", Ignored()},
    {"LES", Ignored()},
    {"LFS", Ignored()},
    {"LGS", Ignored()},
    {"LEAV", Constant(0xC9)},
    {"LEA", Family(kRouteLea)},
    {"LGD", One(kLgdtForms)},
    {"LID", One(kLidtForms)},
    {"LLDT", Ignored()},
    {"LMSD", One(kLmsdForms)},
    {"LMS", One(kLmswForms)},
    {"LOADALL", Ignored()},
    {"LOD?B", Family(kRouteString, 0xAC)},
    {"LOD?W", Family(kRouteString, 0xAC)},
    {"LOD?D", Family(kRouteString, 0xAC)},
    {"LOOPE", Ignored()},
    {"LOOPZ", Ignored()},
    {"LOOPNE", Ignored()},
    {"LOOPNZ", Ignored()},
    {"LOOPD", Ignored()},
    {"LOO", Family(kRouteLoop)},
    {"LSL", Ignored()},
    {"LSS", Ignored()},
    {"LTR", Ignored()},
    // M
    {"MOVSB", Family(kRouteString, 0xA4)},
    {"MOVSW", Family(kRouteString, 0xA4)},
    {"MOVSD", Family(kRouteString, 0xA4)},
    {"MOVSX", Ignored()},
    {"MOVZX", Ignored()},
    {"MOVD", Family(kRouteMovd)},
    {"MOVQ", Family(kRoutePacked, 0x6F)},
    {"MOV", Family(kRouteMov)},
    {"MUL", One(kMulForms)},
    // N
    {"NEG", One(kNegForms)},
    {"NOP", Constant(0x90)},
    {"NOT", One(kNotForms)},
    // O
    {"OR", Two(kOrForms)},
    {"OUTSB", Ignored()},
    {"OUTSW", Ignored()},
    {"OUTSD", Ignored()},
    {"OU", Family(kRoutePort, 0xE6)},
    // P
    {"PACKSSDW", Family(kRoutePacked, 0x6B)},
    {"PACKSSWB", Family(kRoutePacked, 0x63)},
    {"PACKUSWB", Family(kRoutePacked, 0x67)},
    {"PACKUSDW", Ignored()},
    {"PADDUSB", Family(kRoutePacked, 0xDC)},
    {"PADDUSW", Family(kRoutePacked, 0xDD)},
    {"PADDSB", Family(kRoutePacked, 0xEC)},
    {"PADDSW", Family(kRoutePacked, 0xED)},
    {"PADDB", Family(kRoutePacked, 0xFC)},
    {"PADDD", Family(kRoutePacked, 0xFE)},
    {"POPAD", Family(kRouteStackFlags, 0x61, 2)},
    {"POPFD", Family(kRouteStackFlags, 0x9D, 2)},
    {"POPA", Family(kRouteStackFlags, 0x61, 1)},
    {"POPF", Family(kRouteStackFlags, 0x9D, 1)},
    {"POP", Family(kRoutePop)},
    {"POR", Ignored()},
    {"PUSHAD", Family(kRouteStackFlags, 0x60, 2)},
    {"PUSHFD", Family(kRouteStackFlags, 0x9C, 2)},
    {"PUSHA", Family(kRouteStackFlags, 0x60, 1)},
    {"PUSHF", Family(kRouteStackFlags, 0x9C, 1)},
    {"PUSH", Family(kRoutePush)},
    // R
    {"RCL", Family(kRouteShift, 2)},
    {"RCR", Family(kRouteShift, 3)},
    {"RDMSR", Ignored()},
    {"RDPMC", Ignored()},
    {"RDTSC", Ignored()},
    {"REP", Family(kRouteRep)},
    {"RETF", Family(kRouteRet, 0xCB)},
    {"RETN", Family(kRouteRet, 0xC2)},
    {"RET", Family(kRouteRet, 0xC3)},
    {"ROL", Family(kRouteShift, 0)},
    {"ROR", Family(kRouteShift, 1)},
    {"RSM", Ignored()},
    // S
    {"SAH", Constant(0x9E)},
    {"SAL", Ignored()},
    {"SAR", Ignored()},
    {"SBB", Ignored()},
    {"SHL", Family(kRouteShift, 4)},
    {"SHR", Family(kRouteShift, 5)},
    {"SMSD", One(kSmsdForms)},
    {"SMS", One(kSmswForms)},
    {"STC", Constant(0xF9)},
    {"STD", Ignored()},
    {"STI", Constant(0xFB)},
    {"STO?B", Family(kRouteString, 0xAA)},
    {"STO?W", Family(kRouteString, 0xAA)},
    {"STO?D", Family(kRouteString, 0xAA)},
    {"SUB", Two(kSubForms)},
    // T, X
    {"TEST", Family(kRouteTest)},
    {"XCH", Family(kRouteXchg)},
    {"XOR", Two(kXorForms)},
};

// Compares the spelling with the line's leading characters; never reads past
// the line's NUL.
bool SpellingMatches(const char* spelling, const char* line) {
  for (int32_t i = 0; spelling[i] != '\0'; ++i) {
    if (line[i] == '\0') return false;
    if (spelling[i] != '?' && spelling[i] != line[i]) return false;
  }
  return true;
}

bool CodeSizeValid(const AsmLineContext& ctx) { return ctx.Mode == 1 || ctx.Mode == 2; }

}  // namespace

namespace {

constexpr int32_t kRouteRows = static_cast<int32_t>(std::size(kRoutes));

// The rows that can match a line, by its first two characters: for each
// letter and second byte the rows whose spelling begins with them, in table
// order. Every spelling has at least two characters and none a '?' in the
// first two places, so these are exactly the rows the walk over the table
// would have to test, in the order it would test them. A word that no
// spelling begins with (a label line) has none.
//
// A spelling is also kept as eight bytes and a mask ('?' masked out), so a
// row is one comparison with the line's first eight bytes (those after its
// NUL taken as 0). Every spelling ends in a fixed character, so a match also
// means the line has a character at each '?'.
struct PairRows {
  uint16_t First[26 * 256 + 1];  // index into Rows, per pair, and the end
  uint8_t Rows[kRouteRows];
  uint64_t Value[kRouteRows];
  uint64_t Mask[kRouteRows];
};

static_assert(kRouteRows < 256, "row numbers are bytes");

constexpr bool SpellingsBeginWithTwoFixedCharacters() {
  for (const RouteRow& row : kRoutes) {
    const char* s = row.Spelling;
    if (s[0] < 'A' || s[0] > 'Z' || s[1] == '\0' || s[1] == '?') return false;
    int32_t length = 0;
    while (s[length] != '\0') ++length;
    if (length > 8 || s[length - 1] == '?') return false;
  }
  return true;
}
static_assert(SpellingsBeginWithTwoFixedCharacters(), "the pair index files every row under its first two characters");

PairRows IndexRows() {
  PairRows index{};
  uint16_t counts[26 * 256] = {};
  for (const RouteRow& row : kRoutes) {
    ++counts[(row.Spelling[0] - 'A') * 256 + static_cast<uint8_t>(row.Spelling[1])];
  }
  uint16_t at = 0;
  for (int32_t pair = 0; pair < 26 * 256; ++pair) {
    index.First[pair] = at;
    at = static_cast<uint16_t>(at + counts[pair]);
  }
  index.First[26 * 256] = at;
  for (int32_t i = 0; i < kRouteRows; ++i) {
    for (int32_t q = 0; kRoutes[i].Spelling[q] != '\0'; ++q) {
      if (kRoutes[i].Spelling[q] == '?') continue;
      index.Value[i] |= static_cast<uint64_t>(static_cast<uint8_t>(kRoutes[i].Spelling[q])) << (8 * q);
      index.Mask[i] |= uint64_t{0xFF} << (8 * q);
    }
  }
  uint16_t filled[26 * 256] = {};
  for (int32_t i = 0; i < kRouteRows; ++i) {
    const int32_t pair = (kRoutes[i].Spelling[0] - 'A') * 256 + static_cast<uint8_t>(kRoutes[i].Spelling[1]);
    index.Rows[index.First[pair] + filled[pair]++] = static_cast<uint8_t>(i);
  }
  return index;
}

}  // namespace

MnemonicRoute RouteMnemonic(const char* line) {
  // Every word that begins with F goes to the x87 encoder, which knows its
  // own spellings.
  if (line[0] == 'F') return Family(kRouteFpu);
  if (line[0] < 'A' || line[0] > 'Z') return Family(kRouteUnknown);
  static const PairRows index = IndexRows();
  // A line of one character matches no spelling; its second byte is the NUL,
  // which no spelling has there.
  const int32_t pair = (line[0] - 'A') * 256 + static_cast<uint8_t>(line[1]);
  const int32_t end = index.First[pair + 1];
  if (index.First[pair] == end) return Family(kRouteUnknown);
  uint64_t word = 0;
  for (int32_t q = 0; q < 8 && line[q] != '\0'; ++q) {
    word |= static_cast<uint64_t>(static_cast<uint8_t>(line[q])) << (8 * q);
  }
  for (int32_t k = index.First[pair]; k < end; ++k) {
    const int32_t row = index.Rows[k];
    if ((word & index.Mask[row]) == index.Value[row]) return kRoutes[row].Route;
  }
  return Family(kRouteUnknown);
}

MnemonicRoute RouteMnemonicByWalk(const char* line) {
  if (line[0] == 'F') return Family(kRouteFpu);
  if (line[0] < 'A' || line[0] > 'Z') return Family(kRouteUnknown);
  for (const RouteRow& row : kRoutes) {
    if (row.Spelling[0] == line[0] && SpellingMatches(row.Spelling, line)) return row.Route;
  }
  return Family(kRouteUnknown);
}

int32_t DispatchMnemonic(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  const MnemonicRoute route = RouteMnemonic(line);
  switch (route.Family) {
    case kRouteUnknown:
    case kRouteIgnored:
      return 0;
    case kRouteData:
      return EncodeData(ctx, line, static_cast<int32_t>(route.Param));
    case kRouteFpu:
      return EncodeFpu(state, ctx, line);
    default:
      break;
  }
  // After an invalid BITS value no instruction is encoded: the user learns at
  // once that the directive was wrong instead of getting bytes of unknown size.
  if (!CodeSizeValid(ctx)) return -1;
  const uint8_t opcode = static_cast<uint8_t>(route.Param);
  switch (route.Family) {
    case kRouteConstant: return EncodeConstant(ctx, line, route.Param, route.Size);
    case kRouteAsciiAdjust: return EncodeAsciiAdjust(ctx, line, opcode);
    case kRouteInt: return EncodeInt(ctx, line);
    case kRouteEnter: return EncodeEnter(ctx, line);
    case kRouteRet: return EncodeRet(ctx, line, opcode);
    case kRouteStackFlags: return EncodeStackFlags(ctx, line, opcode, route.Size);
    case kRouteString: return EncodeString(ctx, line, opcode);
    case kRouteRep: return EncodeRep(ctx, line);
    case kRouteTwoOperand: return EncodeTwoOperand(state, ctx, line, *route.Forms2);
    case kRouteMov: return EncodeMov(state, ctx, line);
    case kRouteMovd: return EncodeMovd(ctx, line);
    case kRouteLea: return EncodeLea(state, ctx, line);
    case kRouteBitTest: return EncodeBitTest(ctx, line, opcode);
    case kRouteTest: return EncodeTest(state, ctx, line);
    case kRouteXchg: return EncodeXchg(state, ctx, line);
    case kRouteOneOperand: return EncodeOneOperand(state, ctx, line, *route.Forms1);
    case kRoutePush: return EncodePush(state, ctx, line);
    case kRoutePop: return EncodePop(state, ctx, line);
    case kRouteJcc: return EncodeJcc(ctx, line, opcode, state);
    case kRouteJmp: {
      // An indirect jump through memory first; a line it cannot use is a
      // direct jump.
      if (FindChar(line, '[') != -1) {
        const int32_t result = EncodeOneOperand(state, ctx, line, kJmpIndirectForms);
        if (result != -1) return result;
      }
      return EncodeJmp(ctx, line, state);
    }
    case kRouteCall: return EncodeCall(ctx, line, state);
    case kRouteLoop: return EncodeLoop(state, ctx, line);
    case kRouteShift: return EncodeShift(ctx, line, static_cast<int32_t>(route.Param));
    case kRoutePort: return EncodePort(ctx, line, opcode);
    case kRoutePacked: return EncodePacked(ctx, line, static_cast<int32_t>(route.Param));
    default: return 0;
  }
}
