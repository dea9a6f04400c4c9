// The mnemonic dispatch, checked by what reaches the encoders: for each
// spelling the family and the parameter its entry point is given. The bytes
// of those encoders are their own tests' business.
#include <gtest/gtest.h>

#include <string>

#include "encoder/instruction_encoders.h"
#include "encoder/line_encoder.h"

namespace {

// Source lines go through RouteMnemonic, and the route that comes back is compared with the family
// and parameter a row expects; no encoder is called from here. Three tests build tables with the
// short row macros and hand them to one checking loop, which compares the size and the form table
// only for the families that carry them. The last test needs no rows: it runs plain lists of words
// that must land in the ignored or the unknown family. Fields a row's family has no use for stay
// zero or null.
struct RouteCase {
  const char* line;
  int32_t family;
  uint32_t param;
  int32_t size;
  const TwoOperandForms* forms2;
  const OneOperandForms* forms1;
};

// The text goes behind a failed check. Even with both signed numbers at their longest it takes 50
// characters, so the 96-byte buffer can't cut it short. The parameter is printed in hex because
// the tables write opcodes that way.
std::string Describe(const MnemonicRoute& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "family %d param %X size %d", r.Family, r.Param, r.Size);
  return text;
}

// Failures are EXPECTs, so one bad row doesn't hide the rows after it. The source line is added to
// every message, since the loop index alone would not tell which spelling went wrong.
void ExpectRoutes(const RouteCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const RouteCase& c = cases[i];
    const MnemonicRoute got = RouteMnemonic(c.line);
    EXPECT_EQ(got.Family, c.family) << c.line << ": " << Describe(got);
    // With the wrong family the other fields answer a different question, so the row stops at one
    // failure instead of adding misleading ones.
    if (got.Family != c.family) continue;
    // The parameter is compared for every family that matches, so the zero that TWO and ONE fill
    // in is an expectation too.
    EXPECT_EQ(got.Param, c.param) << c.line << ": " << Describe(got);
    // Size is left unchecked for other families, so the 0 that ROW fills in claims nothing. Here
    // it matters: PUSHA and PUSHAD share opcode 60 and differ only in size, 1 against 2.
    if (c.family == kRouteConstant || c.family == kRouteStackFlags) {
      EXPECT_EQ(got.Size, c.size) << c.line;
    }
    // Form tables are compared by address, so a row must name the very object the dispatch points
    // at; a table with equal contents elsewhere would fail.
    if (c.family == kRouteTwoOperand) {
      EXPECT_EQ(got.Forms2, c.forms2) << c.line;
    }
    if (c.family == kRouteOneOperand) {
      EXPECT_EQ(got.Forms1, c.forms1) << c.line;
    }
  }
}

// The values follow the member order of RouteCase, so a member added or moved there means changing
// all five macros.
#define ROW(line, family, param) {line, family, param, 0, nullptr, nullptr}
// The bytes sit in one number with the first byte highest, and length says how many there are:
// EMMS is 0x0F77 with length 2 and comes out as 0F 77.
#define CONST(line, bytes, length) {line, kRouteConstant, bytes, length, nullptr, nullptr}
// Size is an operand size class and not a byte count: 1 for the plain form, 2 for the D form.
// Whether a 66 prefix follows from it depends on the code size, which the dispatch isn't given.
#define FLAGS(line, opcode, size) {line, kRouteStackFlags, opcode, size, nullptr, nullptr}
// The macro takes the address of its argument, so forms must be a named table.
#define TWO(line, forms) {line, kRouteTwoOperand, 0, 0, &forms, nullptr}
#define ONE(line, forms) {line, kRouteOneOperand, 0, 0, nullptr, &forms}

// Near spellings stand side by side because a wrong order of tests would send the longer word to
// the shorter one's family. String instructions carry the byte opcode for all sizes, A4 for MOVSB,
// MOVSW and MOVSD alike. For LODS the fourth letter isn't looked at: LODXB passes on its B, while
// LODSX does not. RETFD and RETND get a return route here although the line encoder later refuses
// them.
TEST(Dispatch, FixedFormSpellings) {
  const RouteCase cases[] = {
      CONST("AAA", 0x37, 1), CONST("AAS", 0x3F, 1), CONST("DAA", 0x27, 1), CONST("DAS", 0x2F, 1),
      CONST("CLD", 0xFC, 1), CONST("CLI", 0xFA, 1), CONST("STC", 0xF9, 1), CONST("STI", 0xFB, 1),
      CONST("HLT", 0xF4, 1), CONST("NOP", 0x90, 1), CONST("SAHF", 0x9E, 1), CONST("SAH", 0x9E, 1),
      CONST("EMMS", 0x0F77, 2), CONST("EMM", 0x0F77, 2),
      // LEAVE is tested before LEA, in its short spelling too.
      CONST("LEAVE", 0xC9, 1), CONST("LEAV", 0xC9, 1), ROW("LEA SI,[BX+2]", kRouteLea, 0),
      ROW("AAD", kRouteAsciiAdjust, 0xD5), ROW("AAM 8", kRouteAsciiAdjust, 0xD4),
      ROW("INT 21", kRouteInt, 0), ROW("ENTER 10,0", kRouteEnter, 0),
      ROW("RET", kRouteRet, 0xC3), ROW("RETF", kRouteRet, 0xCB), ROW("RETN 4", kRouteRet, 0xC2),
      ROW("RETND", kRouteRet, 0xC2), ROW("RETFD", kRouteRet, 0xCB), ROW("RETX", kRouteRet, 0xC3),
      // The D forms first, then the plain ones, all before PUSH and POP.
      FLAGS("PUSHAD", 0x60, 2), FLAGS("PUSHFD", 0x9C, 2), FLAGS("PUSHA", 0x60, 1), FLAGS("PUSHF", 0x9C, 1),
      FLAGS("POPAD", 0x61, 2), FLAGS("POPFD", 0x9D, 2), FLAGS("POPA", 0x61, 1), FLAGS("POPF", 0x9D, 1),
      ROW("PUSH AX", kRoutePush, 0), ROW("POP BX", kRoutePop, 0),
      // String instructions: the size letter is the fifth character.
      ROW("MOVSB", kRouteString, 0xA4), ROW("MOVSW", kRouteString, 0xA4), ROW("MOVSD", kRouteString, 0xA4),
      ROW("LODSB", kRouteString, 0xAC), ROW("LODSW", kRouteString, 0xAC), ROW("LODSD", kRouteString, 0xAC),
      ROW("LODXB", kRouteString, 0xAC), ROW("LODSX", kRouteUnknown, 0), ROW("LODS", kRouteUnknown, 0),
      ROW("STOSB", kRouteString, 0xAA), ROW("STOSW", kRouteString, 0xAA), ROW("STOSD", kRouteString, 0xAA),
      ROW("STOSX", kRouteUnknown, 0), ROW("CMPSB", kRouteString, 0xA6),
      // Every word that begins with REP.
      ROW("REP MOVSB", kRouteRep, 0), ROW("REPE CMPSB", kRouteRep, 0), ROW("REPNZ SCASB", kRouteRep, 0),
  };
  // The count comes from the array itself, so a new row is run without a number to update.
  ExpectRoutes(cases, std::size(cases));
}

// Three letters are enough for several mnemonics, so ADDX routes as ADD and CMPX as CMP, the
// latter with no operand at all. MOVSQ has no B, W or D as its fifth letter and falls through to
// plain MOV. LMSD and SMSD have tables of their own, while the cut-off LMS and SMS take the W
// ones.
TEST(Dispatch, TwoAndOneOperandSpellings) {
  const RouteCase cases[] = {
      TWO("ADD AX,BX", kAddForms), TWO("ADDX AX,BX", kAddForms), TWO("OR AL,1", kOrForms),
      TWO("ADC BL,5", kAdcForms), TWO("AND BX,F0", kAndForms), TWO("SUB AL,1", kSubForms),
      TWO("XOR AX,FFFF", kXorForms), TWO("CMP CL,1", kCmpForms), TWO("CMPX", kCmpForms),
      ROW("TEST AL,1", kRouteTest, 0), ROW("XCHG AX,BX", kRouteXchg, 0), ROW("XCH AX,BX", kRouteXchg, 0),
      ROW("MOV AX,1", kRouteMov, 0), ROW("MOVD MM1,EAX", kRouteMovd, 0),
      ROW("MOVQ MM0,MM1", kRoutePacked, 0x6F), ROW("MOVSQ", kRouteMov, 0),
      ROW("BTS AX,BX", kRouteBitTest, 0xAB), ROW("BTR AX,BX", kRouteBitTest, 0xB3),
      ONE("INC AX", kIncForms), ONE("DEC EDI", kDecForms), ONE("NOT BX", kNotForms), ONE("NEG CX", kNegForms),
      ONE("MUL CX", kMulForms), ONE("IMUL DX", kImulForms), ONE("DIV BX", kDivForms),
      ONE("IDIV SI", kIdivForms), ONE("BSWAP EAX", kBswapForms), ONE("LGDT [G]", kLgdtForms),
      ONE("LGD [G]", kLgdtForms), ONE("LIDT [I]", kLidtForms), ONE("LMSW AX", kLmswForms),
      ONE("LMSD EAX", kLmsdForms), ONE("LMS AX", kLmswForms), ONE("SMSW AX", kSmswForms),
      ONE("SMSD EAX", kSmsdForms), ONE("SMS AX", kSmswForms),
  };
  ExpectRoutes(cases, std::size(cases));
}

// The jump parameter is the short-form opcode, 70 to 7F, and synonyms share it: JB, JC and JNAE
// are all 72. Longer names must win over their beginnings, or JNBE (77) would be taken for JNB
// (73). For shifts it is the operation number in the ModRM reg field, 0 for ROL up to 5 for SHR,
// and for DB, DW and DD the element size in bytes.
TEST(Dispatch, ControlTransferShiftsPortsPackedData) {
  const RouteCase cases[] = {
      ROW("JO L", kRouteJcc, 0x70), ROW("JNO L", kRouteJcc, 0x71), ROW("JB L", kRouteJcc, 0x72),
      ROW("JC L", kRouteJcc, 0x72), ROW("JNAE L", kRouteJcc, 0x72), ROW("JAE L", kRouteJcc, 0x73),
      ROW("JNB L", kRouteJcc, 0x73), ROW("JNC L", kRouteJcc, 0x73), ROW("JE L", kRouteJcc, 0x74),
      ROW("JZ L", kRouteJcc, 0x74), ROW("JNE L", kRouteJcc, 0x75), ROW("JNZ L", kRouteJcc, 0x75),
      ROW("JBE L", kRouteJcc, 0x76), ROW("JNA L", kRouteJcc, 0x76), ROW("JA L", kRouteJcc, 0x77),
      ROW("JNBE L", kRouteJcc, 0x77), ROW("JS L", kRouteJcc, 0x78), ROW("JNS L", kRouteJcc, 0x79),
      ROW("JP L", kRouteJcc, 0x7A), ROW("JPE L", kRouteJcc, 0x7A), ROW("JNP L", kRouteJcc, 0x7B),
      ROW("JPO L", kRouteJcc, 0x7B), ROW("JL L", kRouteJcc, 0x7C), ROW("JNGE L", kRouteJcc, 0x7C),
      ROW("JGE L", kRouteJcc, 0x7D), ROW("JNL L", kRouteJcc, 0x7D), ROW("JLE L", kRouteJcc, 0x7E),
      ROW("JNG L", kRouteJcc, 0x7E), ROW("JG L", kRouteJcc, 0x7F), ROW("JNLE L", kRouteJcc, 0x7F),
      ROW("JCXZ L", kRouteIgnored, 0), ROW("JECXZ L", kRouteIgnored, 0),
      ROW("JMP L", kRouteJmp, 0), ROW("JMP [SI]", kRouteJmp, 0), ROW("JMX L", kRouteJmp, 0),
      ROW("JMPS L", kRouteIgnored, 0), ROW("CALL L", kRouteCall, 0),
      ROW("LOOP L", kRouteLoop, 0), ROW("LOOW L", kRouteLoop, 0), ROW("LOOPE L", kRouteIgnored, 0),
      ROW("LOOPZ L", kRouteIgnored, 0), ROW("LOOPNE L", kRouteIgnored, 0), ROW("LOOPNZ L", kRouteIgnored, 0),
      ROW("LOOPD L", kRouteIgnored, 0), ROW("LOOPDNE L", kRouteIgnored, 0),
      ROW("ROL AX,1", kRouteShift, 0), ROW("ROR AL,1", kRouteShift, 1), ROW("RCL AX,1", kRouteShift, 2),
      ROW("RCR DX,2", kRouteShift, 3), ROW("SHL AX,1", kRouteShift, 4), ROW("SHR BL,4", kRouteShift, 5),
      ROW("IN AL,P60", kRoutePort, 0xE4), ROW("OUT AL,P43", kRoutePort, 0xE6), ROW("OU AL", kRoutePort, 0xE6),
      // IN comes after INC, INS and INT; OUT after the OUTS forms.
      ONE("INC AX", kIncForms), ROW("INSB", kRouteIgnored, 0), ROW("INSW", kRouteIgnored, 0),
      ROW("INSD", kRouteIgnored, 0), ROW("INT1", kRouteIgnored, 0), ROW("INT3", kRouteIgnored, 0),
      ROW("INTO", kRouteIgnored, 0), ROW("INT 3", kRouteInt, 0), ROW("OUTSB", kRouteIgnored, 0),
      ROW("OUTSW", kRouteIgnored, 0), ROW("OUTSD", kRouteIgnored, 0), ROW("INCLUDE X", kRouteIgnored, 0),
      ROW("PACKSSDW MM0,MM1", kRoutePacked, 0x6B), ROW("PACKSSWB MM0,MM1", kRoutePacked, 0x63),
      ROW("PACKUSWB MM0,MM1", kRoutePacked, 0x67), ROW("PADDB MM0,MM1", kRoutePacked, 0xFC),
      ROW("PADDD MM0,MM1", kRoutePacked, 0xFE), ROW("PADDSB MM0,MM1", kRoutePacked, 0xEC),
      ROW("PADDSW MM0,MM1", kRoutePacked, 0xED), ROW("PADDUSB MM0,MM1", kRoutePacked, 0xDC),
      ROW("PADDUSW MM0,MM1", kRoutePacked, 0xDD), ROW("PADDW MM0,MM1", kRouteUnknown, 0),
      ROW("DB 1", kRouteData, 1), ROW("DW 1", kRouteData, 2), ROW("DD 1", kRouteData, 4),
      ROW("FADD ST(2)", kRouteFpu, 0), ROW("FOO BAR", kRouteFpu, 0),
  };
  ExpectRoutes(cases, std::size(cases));
}

// The ignored family tells only how the dispatch sees a word. CMPSW is listed here, yet the
// fixed-form tests expect byte A7 when the whole line is encoded.
TEST(Dispatch, RecognisedButNotEncodedAndUnknown) {
  const char* ignored[] = {
      "ARPL", "BOUND", "BSF", "BSR", "BT AX,1", "BTC", "CLC", "CLTS", "CMOVZ AX,BX", "CMOVNE", "CMPSW",
      "CMPSD", "CPUID", "CWD", "ESC", "ICEBP", "INSB", "INSW", "INSD", "INT1", "INT3", "INTO", "INVD",
      "INVLPG", "IRET", "IRETD", "INCLUDE", "JCXZ", "JECXZ", "LAHF", "LAR", "LDS", "LES", "LFS", "LGS",
      "LLDT", "LOADALL", "LOADALL286", "LOOPE", "LOOPZ", "LOOPNE", "LOOPNZ", "LOOPD", "LOOPDE", "LSL",
      "LSS", "LTR", "MOVSX AX,BL", "MOVZX AX,BL", "OUTSB", "OUTSW", "OUTSD", "PACKUSDW", "POR", "RDMSR",
      "RDPMC", "RDTSC", "RSM", "SAL AX,1", "SAR AX,1", "SBB AX,BX", "STD",
  };
  for (const char* line : ignored) EXPECT_EQ(RouteMnemonic(line).Family, kRouteIgnored) << line;
  // Several of these come close to a known word: PADD lacks its suffix and STOSQ has the wrong
  // size letter. The one-letter lines cover input shorter than the letters the dispatch compares.
  const char* unknown[] = {"START:", "MAIN PROC", "MSG DATA", "X LABEL BYTE", "Q", "ZAP", "WAIT", "GO",
                           "A", "J", "KEY", "UD2", "YES", "VERR", "HOOK", "PADD", "STOSQ"};
  for (const char* line : unknown) EXPECT_EQ(RouteMnemonic(line).Family, kRouteUnknown) << line;
  // A label line that begins with the letters of a mnemonic is that mnemonic.
  EXPECT_EQ(RouteMnemonic("ADDR:").Forms2, &kAddForms);
}

}  // namespace
