// The memory-operand parse and its four helpers.
#include <gtest/gtest.h>

#include "operand_fixture.h"
#include "operands/memory_operand.h"

namespace {

// Table tests that take ParseMemoryOperand from a line's text to a ModRM word, its kinds and its
// displacement, or to -1 with the caller's record unchanged. The record is filled for immediate
// forms, while the optional MemoryParse receives the result of either form. The helpers that read
// order, register, index, size letter and segment have a table of their own. EncodeMoveForTest
// turns a parse into machine code, which must decode to the reference text.
constexpr int32_t D = kModRMD;
constexpr int32_t W = kModRMW;
constexpr int32_t S = kModRMStore;
// The address kind sits in the low byte, the operand kind in the next. Address 1 is a 16-bit base,
// 2 a 32-bit one; operand 0 is a byte, 1 a word, 2 a doubleword, 3 an MMX register. AX loaded from
// [EBX] is Kinds(2, 1), which is 0x102.
constexpr OperandKinds Kinds(int32_t address, int32_t operand, bool sib = false, bool immediate = false) {
  return address | (operand << 8) | (sib ? kSibFormBits : 0) | (immediate ? kImmediateFormBits : 0);
}

// Without a SIB byte, dispSib equals the displacement. With one, it holds the SIB in the low byte
// and the displacement's low byte above it: [EBX+ESI*4+10] has SIB B3 and displacement 10, so
// 0x10B3.
struct ParseCase {
  const char* text;
  ModRMWord word;
  OperandKinds kinds;
  DispOrSib dispSib;
  int32_t displacement;
};

TEST(ParseMemoryOperand, PlainAndSibForms) {
  // Digits are hexadecimal unless # marks them decimal. Up to 7F a displacement takes the byte
  // form, from 80 the wide one: 0x07 for [BX] becomes 0x47, then 0x87. A minus written after the
  // plus gives the wide form even for -2. [BP] and [EBP] carry a zero displacement byte, since x86
  // reads their codes without one as a bare address.
  const ParseCase cases[] = {
      {"MOV AX,[BX]", 0x07 | D | W, Kinds(1, 1), 0, 0},
      {"MOV [BX],AL", 0x07, Kinds(1, 0), 0, 0},
      {"MOV AX,[SI]", 0x04 | D | W, Kinds(1, 1), 0, 0},
      {"MOV AX,[DI]", 0x05 | D | W, Kinds(1, 1), 0, 0},
      {"MOV AX,[BP]", 0x46 | D | W, Kinds(1, 1), 0, 0},
      {"MOV AX,[BP+4]", 0x46 | D | W, Kinds(1, 1), 4, 4},
      {"MOV AX,[BX+7F]", 0x47 | D | W, Kinds(1, 1), 0x7F, 0x7F},
      {"MOV AX,[BX+80]", 0x87 | D | W, Kinds(1, 1), 0x80, 0x80},
      {"MOV AX,[BX+#10]", 0x47 | D | W, Kinds(1, 1), 10, 10},
      {"MOV AX,[BX+-2]", 0x87 | D | W, Kinds(1, 1), -2, -2},
      {"MOV AX,[BX+ 4 ]", 0x47 | D | W, Kinds(1, 1), 4, 4},
      {"MOV AX,[BX", 0x07 | D | W, Kinds(1, 1), 0, 0},
      {"MOV EAX,[EBX]", 0x03 | D | W, Kinds(2, 2), 0, 0},
      {"MOV EAX,[EBP]", 0x45 | D | W, Kinds(2, 2), 0, 0},
      {"MOV [EDI+12345678],ECX", 0x8F | W, Kinds(2, 2), 0x12345678, 0x12345678},
      {"MOV EAX,[EBX+ESI*4+10]", 0x44 | D | W, Kinds(2, 2, true), 0x10B3, 0x10},
      {"MOV EAX,[EBX+ESI]", 0x04 | D | W, Kinds(2, 2, true), 0x33, 0},
      {"MOV AL,[EBX+ECX*1]", 0x04 | D, Kinds(2, 0, true), 0x0B, 0},
      {"MOV [EAX+EDI*8],DH", 0x34, Kinds(2, 0, true), 0xF8, 0},
      {"MOV EAX,[ EBX + ESI * 2 ]", 0x04 | D | W, Kinds(2, 2, true), 0x73, 0},
      // The address kind follows the base, whatever the code size.
      {"MOV AX,[EBX]", 0x03 | D | W, Kinds(2, 1), 0, 0},
      {"MOV EAX,[BX]", 0x07 | D | W, Kinds(1, 2), 0, 0},
      {"MOVQ [EBX],MM2", 0x13 | S, Kinds(2, 3), 0, 0},
      {"MOVQ MM2,[EBX]", 0x13 | D, Kinds(2, 3), 0, 0},
      {"MOV AX,ES:[BX]", 0x07 | D | W, Kinds(1, 1), 0, 0},
  };
  for (const ParseCase& c : cases) {
    ExactLine line = MakeLine(c.text);
    // Presets other than zero make a stray write to the record show up, even a write of zero.
    MemOperand record = {11, 22, 33, 44};
    MemoryParse parse = {};
    EXPECT_EQ(ParseMemoryOperand(line.text(), record, &parse), c.word) << c.text;
    EXPECT_EQ(parse.ModRM, c.word) << c.text;
    EXPECT_EQ(parse.Kinds, c.kinds) << c.text;
    EXPECT_EQ(parse.DispSib, c.dispSib) << c.text;
    EXPECT_EQ(parse.Displacement, c.displacement) << c.text;
    // The record is written in the immediate form only.
    EXPECT_EQ(record.DispSib, 11) << c.text;
    EXPECT_EQ(record.Immediate, 44) << c.text;
  }
}

// The decisions that keep what the user wrote: a minus sign, the scale on its
// own register, wide SIB displacements, [ESP], EBP as SIB base.
TEST(ParseMemoryOperand, WrittenAddressIsKept) {
  // A minus is sized by its value: -80 fits a signed byte and gives 0x47, -81 needs 0x87. The
  // scaled register is the index wherever it stands, so [EAX*4+EBX] gives SIB 0x83. ESP as base
  // needs a SIB byte, 0x24 meaning no index. EBP as SIB base needs a displacement byte even for
  // zero, so [EBP+ESI] gives 0x44 where [ESP+EBP] stays at 0x04.
  const ParseCase cases[] = {
      {"MOV AX,[BX-2]", 0x47 | D | W, Kinds(1, 1), -2, -2},
      {"MOV AX,[BX-80]", 0x47 | D | W, Kinds(1, 1), -0x80, -0x80},
      {"MOV AX,[BX-81]", 0x87 | D | W, Kinds(1, 1), -0x81, -0x81},
      {"MOV AX,[BX+FFFF]", 0x87 | D | W, Kinds(1, 1), 0xFFFF, 0xFFFF},
      {"MOV AX,[BX-8000]", 0x87 | D | W, Kinds(1, 1), -0x8000, -0x8000},
      {"MOV AX,[BP-#10]", 0x46 | D | W, Kinds(1, 1), -10, -10},
      {"MOV EAX,[EBP-4]", 0x45 | D | W, Kinds(2, 2), -4, -4},
      {"MOV ECX,[EAX*4+EBX]", 0x0C | D | W, Kinds(2, 2, true), 0x83, 0},
      {"MOV ECX,[EAX*4+EBX+8]", 0x4C | D | W, Kinds(2, 2, true), 0x0883, 8},
      {"MOV EAX,[EBX+ESI*4+80]", 0x84 | D | W, Kinds(2, 2, true), 0x80B3, 0x80},
      {"MOV EAX,[EBX+ESI*4+12345]", 0x84 | D | W, Kinds(2, 2, true), 0x45B3, 0x12345},
      {"MOV EAX,[EBX+ESI*4-4]", 0x44 | D | W, Kinds(2, 2, true), 0xFCB3, -4},
      {"MOV EAX,[EBX+ESI*4-100]", 0x84 | D | W, Kinds(2, 2, true), 0xB3, -0x100},
      {"MOV EAX,[ESP]", 0x04 | D | W, Kinds(2, 2, true), 0x24, 0},
      {"MOV EAX,[ESP+8]", 0x44 | D | W, Kinds(2, 2, true), 0x0824, 8},
      {"MOV EAX,[ESP+1000]", 0x84 | D | W, Kinds(2, 2, true), 0x24, 0x1000},
      {"MOV EAX,[EBP+ESI]", 0x44 | D | W, Kinds(2, 2, true), 0x35, 0},
      {"MOV EAX,[ESP+EBP]", 0x04 | D | W, Kinds(2, 2, true), 0x2C, 0},
  };
  for (const ParseCase& c : cases) {
    ExactLine line = MakeLine(c.text);
    MemOperand record = {};
    MemoryParse parse = {};
    EXPECT_EQ(ParseMemoryOperand(line.text(), record, &parse), c.word) << c.text;
    EXPECT_EQ(parse.Kinds, c.kinds) << c.text;
    // Only the low byte fits beside a SIB: 12345 leaves 0x45B3 and -100 leaves 0xB3, so the full
    // value must come from Displacement.
    EXPECT_EQ(parse.DispSib, c.dispSib) << c.text;
    EXPECT_EQ(parse.Displacement, c.displacement) << c.text;
  }
}

TEST(ParseMemoryOperand, ImmediateFormWritesTheRecord) {
  struct Case {
    const char* text;
    MemOperand record;
  };
  // An immediate names no register to take a size from, so the letter before the dot sets the
  // operand kind. The D bit stays clear because memory is the target. A quoted constant has its
  // first character in the highest byte. In [EBX+ECX*2+8] the SIB is 0x4B with 8 above it, 0x084B.
  const Case cases[] = {
      {"MOV W.[SI],1234", {0, 0x04 | W, Kinds(1, 1, false, true), 0x1234}},
      {"MOV B.[BX],7", {0, 0x07, Kinds(1, 0, false, true), 7}},
      {"MOV D.[EAX],5", {0, 0x00 | W, Kinds(2, 2, false, true), 5}},
      {"MOV W.[BX+4], -2", {4, 0x47 | W, Kinds(1, 1, false, true), -2}},
      {"MOV D.[EBX+ECX*2+8],#10", {0x084B, 0x44 | W, Kinds(2, 2, true, true), 10}},
      {"MOV D.[EAX],'ABCD'", {0, 0x00 | W, Kinds(2, 2, false, true), 0x41424344}},
      // A quoted constant cut short by the line's end: zeros, as in a line buffer.
      {"MOV D.[EAX],'AB", {0, 0x00 | W, Kinds(2, 2, false, true), 0x41420000}},
  };
  for (const Case& c : cases) {
    ExactLine line = MakeLine(c.text);
    MemOperand record = {};
    EXPECT_EQ(ParseMemoryOperand(line.text(), record), c.record.ModRM) << c.text;
    EXPECT_EQ(record.DispSib, c.record.DispSib) << c.text;
    EXPECT_EQ(record.ModRM, c.record.ModRM) << c.text;
    EXPECT_EQ(record.Kinds, c.record.Kinds) << c.text;
    EXPECT_EQ(record.Immediate, c.record.Immediate) << c.text;
  }
}

TEST(ParseMemoryOperand, RefusalsLeaveTheRecordUntouched) {
  // Among the refusals are 16-bit register pairs, addresses without a base, ESP as index, scales
  // such as 3 and 16, and immediates without a size letter. A 16-bit base allows -8000 to FFFF, so
  // 10000 and -8001 fail. A missing bracket is accepted after [BX but not after [BX+4. The
  // shortest texts make the scan meet the NUL early.
  const char* refused[] = {
      "MOV AX,[BX+SI]", "MOV AX,[BP+DI+4]", "MOV AX,[BX+ESI]", "MOV AX,[AX]", "MOV AX,[CX]", "MOV AX,[DX]",
      "MOV AX,[SP]", "MOV AX,[AL]", "MOV AX,[MM0]", "MOV AX,[1234]", "MOV AX,[FOO]", "MOV [SI],1234",
      "MOV X.[SI],1", "MOV W.FOO,[BX]", "MOV ST0,[BX]", "MOV CR0,[EBX]", "INC [BX]", "MOV AX,BX",
      "MOV AX,[BX+4", "MOV AX,[BX-4", "MOV EAX,[EBX+ESP]", "MOV EAX,[ESP*2+EBX]", "MOV EAX,[EBX+ESI*3]",
      "MOV EAX,[EBX+ESI*16]", "MOV EAX,[EBX+ESI*]", "MOV EAX,[EAX*4]", "MOV EAX,[EAX*2+EBX*2]",
      "MOV EAX,[EBX-4+ESI]", "MOV AX,[BX-2+4]", "MOV EAX,[EBX+ESI+10*2]", "MOV AX,[BX-G]", "MOV EAX,[EBX+AX]",
      "MOV EAX,[EBX+CL]", "MOV AX,[BX+10000]", "MOV AX,[SI-8001]", "[", ",", "MOV [", "MOV ,[", "MOV [,", "",
  };
  for (const char* text : refused) {
    ExactLine line = MakeLine(text);
    // A refusal can come late, as with the missing bracket of [BX+4, and must still not leave the
    // record half written.
    MemOperand record = {1, 2, 3, 4};
    EXPECT_EQ(ParseMemoryOperand(line.text(), record), -1) << text;
    EXPECT_EQ(record.DispSib, 1) << text;
    EXPECT_EQ(record.ModRM, 2) << text;
    EXPECT_EQ(record.Kinds, 3) << text;
    EXPECT_EQ(record.Immediate, 4) << text;
  }
}

// The parse writes to its input: the bracket closing a displacement becomes a blank, with the
// length unchanged. Code that reads the line again afterwards has to allow for that.
TEST(ParseMemoryOperand, BlanksTheBracketThatEndsADisplacement) {
  ExactLine line = MakeLine("MOV AX,[BX+4]");
  MemOperand record = {};
  ASSERT_NE(ParseMemoryOperand(line.text(), record), -1);
  EXPECT_STREQ(line.text(), "MOV AX,[BX+4 ");
}

TEST(OperandHelpers, OrderRegisterIndexSizeAndSegment) {
  // The order follows the bracket's place alone, so FLD ST0,[BX] gives D although no register is
  // accepted. An index of 0 means none, 1 a displacement, 2 an index register, and -1 a 16-bit
  // pair, which the parse refuses.
  struct Case {
    const char* text;
    int32_t order, reg, regKind, size, index, letter, letterKind, segment;
  };
  // -9: not checked (the result is -1, its second results are meaningless).
  const Case cases[] = {
      {"MOV AX,[BX]", D, 0, Reg16, W, 0, -1, -9, -1},
      {"MOV [BX],AL", 0, 0, Reg8, 0, 0, -1, -9, -1},
      {"MOV [EBX+ESI*4],ECX", 0, 1, Reg32, W, 2, -1, -9, -1},
      {"MOV AX,[BX+SI]", D, 0, Reg16, W, -1, -1, -9, -1},
      {"MOV AX,[BX+4]", D, 0, Reg16, W, 1, -1, -9, -1},
      {"MOVQ MM1,[BX]", D, 1, RegMM, 0, 0, -1, -9, -1},
      {"MOV W.[SI],1234", 0, -1, -9, -9, 0, W, 1, -1},
      {"MOV B.[SI],1", 0, -1, -9, -9, 0, 0, 0, -1},
      {"MOV D.[EAX],5", 0, -1, -9, -9, 0, W, 2, -1},
      {"FLD ST0,[BX]", D, -1, -9, -9, 0, -1, -9, -1},
      {"MOV CR0,EAX", -1, -1, -9, -9, 0, -1, -9, -1},
      {"MOV AX,ES:[DI]", D, 0, Reg16, W, 0, -1, -9, 0x26},
      {"MOV CS:[DI],AX", 0, 0, Reg16, W, 0, -1, -9, 0x2E},
      {"MOV AX,SS:[BP]", D, 0, Reg16, W, 0, -1, -9, 0x36},
      {"MOV AX,DS:[SI]", D, 0, Reg16, W, 0, -1, -9, 0x3E},
      {"MOV AX,FS:[SI]", D, 0, Reg16, W, 0, -1, -9, 0x64},
      {"MOV AX,GS:[SI]", D, 0, Reg16, W, 0, -1, -9, 0x65},
      {"MOV AX,XS:[SI]", D, 0, Reg16, W, 0, -1, -9, -1},
      {"START:", -1, -1, -9, -9, 0, -1, -9, -1},
      {".", -1, -1, -9, -9, 0, -1, -9, -1},
      {"+", -1, -1, -9, -9, 1, -1, -9, -1},
      {"", -1, -1, -9, -9, 0, -1, -9, -1},
  };
  for (const Case& c : cases) {
    ExactLine line = MakeLine(c.text);
    EXPECT_EQ(MemoryOperandOrder(line.text()), c.order) << c.text;
    RegisterKind kind = Reg8;
    int32_t size = -9;
    EXPECT_EQ(RegisterOperand(line.text(), &kind, &size), c.reg) << c.text;
    if (c.reg != -1) {
      EXPECT_EQ(kind, c.regKind) << c.text;
      EXPECT_EQ(size, c.size) << c.text;
    }
    EXPECT_EQ(IndexKind(line.text()), c.index) << c.text;
    int32_t letterKind = -9;
    EXPECT_EQ(SizeLetter(line.text(), &letterKind), c.letter) << c.text;
    // 0 is a real result, the one for B., so only -1 can mean that no letter was found.
    if (c.letter != -1) {
      EXPECT_EQ(letterKind, c.letterKind) << c.text;
    }
    EXPECT_EQ(SegmentOverridePrefix(line.text()), c.segment) << c.text;
  }
}

// Emits a MOV the way the two-operand encoder does (0x67, 0x66, segment,
// opcode, ModRM, SIB, displacement, immediate) from our parse alone.
ByteList EncodeMoveForTest(const std::string& text, int bits) {
  ExactLine line = MakeLine(text);
  MemOperand record = {};
  MemoryParse parse = {};
  // The empty list stands for a refused line; the reference test asserts on it before decoding.
  if (ParseMemoryOperand(line.text(), record, &parse) == -1) return {};
  int mode = bits == 16 ? 1 : 2;
  ByteList out;
  if (AddressKind(parse.Kinds) != mode) out.push_back(0x67);
  int32_t operand = OperandKind(parse.Kinds);
  // Byte operands take no 0x66 in either mode. MOV D.[EAX],5 in 16-bit code has address and
  // operand kind 2 against mode 1, so both prefixes appear: 67 66 C7 00 05 00 00 00.
  if ((operand == 2 && mode == 1) || (operand == 1 && mode == 2)) out.push_back(0x66);
  int32_t segment = SegmentOverridePrefix(line.text());
  if (segment != -1) out.push_back(static_cast<uint8_t>(segment));
  bool immediate = IsImmediateForm(parse.Kinds);
  // C6 and C7 have no direction bit, so the immediate form takes over W alone. The register forms
  // run from 88 to 8B, where D adds 2 and W adds 1.
  out.push_back(static_cast<uint8_t>(immediate ? 0xC6 | (parse.ModRM & W ? 1 : 0) : 0x88 | ModRMOpcodeBits(parse.ModRM)));
  uint8_t address[8];
  int32_t n = WriteAddressBytes(address, 8, ModRMByte(parse.ModRM), parse);
  out.insert(out.end(), address, address + n);
  if (immediate) {
    int width = operand == 0 ? 1 : operand == 1 ? 2 : 4;
    // Low byte first, shifted as unsigned so that no sign bits come in: -2 as a word gives FE FF.
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(record.Immediate) >> (8 * i)));
  }
  return out;
}

TEST(ParseMemoryOperand, EncodingsDecodeAsTheReference) {
  // Each address is spelled twice because the syntaxes differ: bare digits are hexadecimal on the
  // left, while the reference needs 0x for them. Lines whose address or operand size differs from
  // the code size bring in the prefixes.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"MOV AX,[BX]", "mov ax,[bx]", 16},
      {"MOV [BX],AL", "mov [bx],al", 16},
      {"MOV AX,[BP]", "mov ax,[bp]", 16},
      {"MOV AX,[BP+4]", "mov ax,[bp+4]", 16},
      {"MOV AX,[BX+7F]", "mov ax,[bx+0x7f]", 16},
      {"MOV AX,[BX+80]", "mov ax,[bx+0x80]", 16},
      {"MOV AX,[BX-2]", "mov ax,[bx-2]", 16},
      {"MOV CX,[DI-80]", "mov cx,[di-0x80]", 16},
      {"MOV DX,[SI-81]", "mov dx,[si-0x81]", 16},
      {"MOV [SI+1234],BX", "mov [si+0x1234],bx", 16},
      {"MOV AX,[BX+#10]", "mov ax,[bx+10]", 16},
      {"MOV AX,ES:[DI]", "mov ax,[es:di]", 16},
      {"MOV EAX,[EBX+ESI*4+10]", "mov eax,[ebx+esi*4+0x10]", 32},
      {"MOV EAX,[EBX+ESI*4+10]", "mov eax,[ebx+esi*4+0x10]", 16},
      {"MOV AX,[EBX]", "mov ax,[ebx]", 16},
      {"MOV AX,[BX]", "mov ax,[bx]", 32},
      {"MOV EAX,[EBX+ESI]", "mov eax,[ebx+esi]", 32},
      {"MOV ECX,[EAX*4+EBX]", "mov ecx,[ebx+eax*4]", 32},
      {"MOV EDX,[EBX+ESI*8+80]", "mov edx,[ebx+esi*8+0x80]", 32},
      {"MOV EDX,[EBX+ESI*2-4]", "mov edx,[ebx+esi*2-4]", 32},
      {"MOV EDX,[EBX+ESI*2+-200]", "mov edx,[ebx+esi*2-0x200]", 32},
      {"MOV EAX,[ESP]", "mov eax,[esp]", 32},
      {"MOV EAX,[ESP+8]", "mov eax,[esp+8]", 32},
      {"MOV EAX,[ESP+1000]", "mov eax,[esp+0x1000]", 32},
      {"MOV EAX,[EBP]", "mov eax,[ebp]", 32},
      {"MOV EAX,[EBP+ESI]", "mov eax,[ebp+esi]", 32},
      {"MOV EAX,[EBP+ESI*4+10]", "mov eax,[ebp+esi*4+0x10]", 32},
      {"MOV [EDI+12345678],ECX", "mov [edi+0x12345678],ecx", 32},
      {"MOV AL,[EBX+ECX*1]", "mov al,[ebx+ecx]", 32},
      {"MOV W.[SI],1234", "mov word [si],0x1234", 16},
      {"MOV B.[DI],7", "mov byte [di],7", 16},
      {"MOV D.[EAX],5", "mov dword [eax],5", 32},
      {"MOV D.[EAX],5", "mov dword [eax],5", 16},
      {"MOV D.[EBX+ECX*2+8],5", "mov dword [ebx+ecx*2+8],5", 32},
      {"MOV W.[BX+4],-2", "mov word [bx+4],-2", 16},
  };
  std::vector<DecodeRow> rows;
  for (const auto& [ours, nasm, bits] : cases) {
    ByteList bytes = EncodeMoveForTest(ours, bits);
    ASSERT_FALSE(bytes.empty()) << ours;
    rows.push_back({bytes, nasm, bits});
  }
  for (const std::string& mismatch : DecodeMismatches(rows)) ADD_FAILURE() << mismatch;
  // Where x86 fixes the bytes, they are exact.
  EXPECT_EQ(HexBytes(EncodeMoveForTest("MOV AX,[BX-2]", 16)), "8B 47 FE");
  // ModRM 44 announces a SIB and a byte displacement; B3 and 10 follow.
  EXPECT_EQ(HexBytes(EncodeMoveForTest("MOV EAX,[EBX+ESI*4+10]", 32)), "8B 44 B3 10");
}

// This address takes six bytes: ModRM 84, SIB B3 and the displacement 1000 as 00 10 00 00. Room
// for five must give -1, and exactly six must be enough.
TEST(WriteAddressBytes, RefusesTooLittleRoom) {
  ExactLine line = MakeLine("MOV EAX,[EBX+ESI*4+1000]");
  MemOperand record = {};
  MemoryParse parse = {};
  ASSERT_NE(ParseMemoryOperand(line.text(), record, &parse), -1);
  uint8_t out[6] = {};
  EXPECT_EQ(WriteAddressBytes(out, 5, ModRMByte(parse.ModRM), parse), -1);
  EXPECT_EQ(WriteAddressBytes(out, 6, ModRMByte(parse.ModRM), parse), 6);
  EXPECT_EQ(HexBytes(ByteList(out, out + 6)), "84 B3 00 10 00 00");
}

}  // namespace
