// The line encoder: tells directives, '@@', label lines, constants and data
// from instructions, reads the mnemonic as a whole word and the operands
// once, and hands the record to the mnemonic's family.
#include "encoder/line_encoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "cpu_levels.h"
#include "families.h"
#include "line_kinds.h"
#include "operands/expression.h"
#include "operands/line_words.h"
#include "operands/source_lines.h"
#include "text/chars.h"

namespace {

struct FamilyEntry {
  Family Of;
  FamilyEncoder Encode;
};

// Indexed by Family: each entry names its family, so the order is checked.
constexpr FamilyEntry kEncoders[] = {
    {kFamilyFixed, EncodeFixed},
    {kFamilyAlu, EncodeAlu},
    {kFamilyTest, EncodeTest},
    {kFamilyXchg, EncodeXchg},
    {kFamilyMov, EncodeMov},
    {kFamilyLea, EncodeLea},
    {kFamilyUnary, EncodeUnary},
    {kFamilyIncDec, EncodeIncDec},
    {kFamilyShift, EncodeShift},
    {kFamilyShiftDouble, EncodeShiftDouble},
    {kFamilyPush, EncodePush},
    {kFamilyPop, EncodePop},
    {kFamilyJcc, EncodeJcc},
    {kFamilyJmp, EncodeJmp},
    {kFamilyCall, EncodeCall},
    {kFamilyLoop, EncodeLoop},
    {kFamilyRet, EncodeRet},
    {kFamilyInt, EncodeInt},
    {kFamilyEnter, EncodeEnter},
    {kFamilyAsciiAdjust, EncodeAsciiAdjust},
    {kFamilyString, EncodeString},
    {kFamilyPort, EncodePort},
    {kFamilyBitTest, EncodeBitTest},
    {kFamilyRegRm, EncodeRegRm},
    {kFamilyRmReg, EncodeRmReg},
    {kFamilyMovx, EncodeMovx},
    {kFamilySetcc, EncodeSetcc},
    {kFamilyRmGroup, EncodeRmGroup},
    {kFamilyBswap, EncodeBswap},
    {kFamilyLoadFar, EncodeLoadFar},
    {kFamilyControlMove, EncodeControlMove},
    {kFamilyFpu, EncodeFpu},
    {kFamilyMmx, EncodeMmx},
    {kFamilyMovdq, EncodeMovdq},
    {kFamilySse, EncodeSse},
};

constexpr bool EncodersInFamilyOrder() {
  for (size_t i = 0; i < std::size(kEncoders); ++i) {
    if (static_cast<size_t>(kEncoders[i].Of) != i) return false;
  }
  return std::size(kEncoders) == kFamilyData;
}
static_assert(EncodersInFamilyOrder(), "one encoder per instruction family, at its family's index");

constexpr uint8_t kLockPrefix = 0xF0;

// The processor locks a read-modify-write of memory only: the destination is
// memory (either operand of XCHG, whose two orders are one instruction), and
// the row one that may be locked.
bool Lockable(const MnemonicRow& row, const OperandRecord& record, const char* word, LineFault& fault) {
  const bool memory = record.Count > 0 && (IsMemory(record.Ops[0]) ||
                                           (row.Family == kFamilyXchg && record.Count == 2 && IsMemory(record.Ops[1])));
  if (record.Count > 0 && !memory) return Refuse(fault, kFaultLockNeedsMemory);
  if (row.Flags & kRowLock) return true;
  SetFault(fault, kFaultCannotLock, word, WordLength(word));
  return false;
}

bool IsJumpFamily(uint8_t family) {
  return family == kFamilyJcc || family == kFamilyJmp || family == kFamilyCall || family == kFamilyLoop;
}

// LOCK and the repeat prefixes, written before the mnemonic on the line.
uint8_t PrefixByte(const char* word, int32_t length) {
  if (word[0] != 'L' && word[0] != 'R') return 0;
  struct PrefixWord {
    const char* text;
    uint8_t byte;
  };
  static constexpr PrefixWord kPrefixes[] = {{"LOCK", kLockPrefix}, {"REP", 0xF3},   {"REPE", 0xF3},
                                             {"REPZ", 0xF3}, {"REPNE", 0xF2}, {"REPNZ", 0xF2}};
  for (const PrefixWord& p : kPrefixes) {
    if (static_cast<int32_t>(std::strlen(p.text)) == length && std::memcmp(p.text, word, static_cast<size_t>(length)) == 0) {
      return p.byte;
    }
  }
  return 0;
}

bool Fail(AsmLineContext& ctx, int32_t code, const char* word = nullptr, int32_t length = 0, int32_t number = 0) {
  SetFault(ctx.Fault, code, word, length, number);
  return false;
}

// A second prefix word after the first: the reason names both, LOCK first.
bool FailPrefixPair(AsmLineContext& ctx, const char* first, const char* second) {
  std::string firstWord(first, static_cast<size_t>(WordLength(first)));
  std::string secondWord(second, static_cast<size_t>(WordLength(second)));
  if (secondWord == "LOCK") firstWord.swap(secondWord);
  const std::string words = firstWord + " " + secondWord;
  return Fail(ctx, kFaultPrefixPair, words.data(), static_cast<int32_t>(words.size()));
}

// A statement: its prefix word (if any), mnemonic and operands, found once.
void ReadStatement(const char* line, KeptLine& kept) {
  const char* text = line + kept.Body;
  int32_t length = WordLength(text);
  kept.Prefix = PrefixByte(text, length);
  if (kept.Prefix != 0) {
    text = SkipBlanks(text + length);
    length = WordLength(text);
  }
  kept.Mnemonic = static_cast<int16_t>(length == 0 ? -1 : FindMnemonic(text, length));
  kept.Operands = static_cast<uint16_t>(SkipBlanks(text + length) - line);
}

bool EncodeTimes(AsmLineContext& ctx, const char* line, int32_t at);

// A directive word's line: its row of the words table and its operands.
void ReadDirectiveWord(const char* line, KeptLine& kept) {
  const char* word = line + kept.Body;
  int32_t length = 0;
  while (!HasClass(word[length], kCharWordEnd)) ++length;
  kept.Mnemonic = -1;
  for (const SyntaxFamily family : {SyntaxFamily::kMasm, SyntaxFamily::kNasm}) {
    for (const WordPlace place : {kPlaceFirst, kPlaceSecond}) {
      const LineWord* row = FindLineWord(word, length, family, place);
      if (row != nullptr && row->Kind == kWordDirective && kept.Mnemonic < 0) {
        kept.Mnemonic = static_cast<int16_t>(LineWordIndex(*row));
      }
    }
  }
  kept.Operands = static_cast<uint16_t>(SkipBlanks(word + length) - line);
}

// The jumps of the line that start short: none once it settled at its long
// form or under -O1.
uint8_t ShortJumps(const AsmLineContext& ctx, const FamilyRules& rules) {
  if (ctx.Long || (ctx.Optimize && ctx.LongJumps)) return 0;
  if (ctx.Optimize) return kShortConditional | kShortJmp;
  return rules.ConditionalSized ? kShortConditional : 0;
}

// An instruction or data line from its kept parts.
bool EncodeStatement(AsmLineContext& ctx, const char* line, const KeptLine& kept) {
  const char* word = StatementWord(line, kept);
  if (kept.Prefix != 0 && *word == '\0') {
    // A prefix alone on its line is that one byte.
    Instruction ins{};
    ins.RepeatOrLock = kept.Prefix;
    return EmitInstruction(ctx, ins);
  }
  if (kept.Prefix != 0 && PrefixByte(word, WordLength(word)) != 0) return FailPrefixPair(ctx, line + kept.Body, word);
  if (kept.Mnemonic < 0) return Fail(ctx, kFaultUnknownInstruction, word, WordLength(word));
  const char* operands = line + kept.Operands;
  const MnemonicRow& named = MnemonicRowAt(kept.Mnemonic);
  // Only string mnemonics (MOVSD, CMPSD) name another instruction with operands.
  const MnemonicRow& row = *operands != '\0' && named.Family == kFamilyString ? *FindOperandForm(named) : named;
  if (row.Family == kFamilyUnsupported) return Fail(ctx, kFaultNotSupported, word, WordLength(word));
  if (row.Family == kFamilyData || row.Family == kFamilyAlign || row.Family == kFamilyTimes) {
    if (kept.Prefix != 0) return Fail(ctx, kFaultInvalidCombination);
    if (row.Family == kFamilyAlign) return EncodeAlign(ctx, operands, row.Size);
    if (row.Family == kFamilyTimes) return EncodeTimes(ctx, line, static_cast<int32_t>(operands - line));
    return EncodeData(ctx, operands, row.Size);
  }
  if (kept.Prefix >= 0xF2 && row.Family != kFamilyString) return Fail(ctx, kFaultInvalidCombination);
  if (ctx.Code != CodeSize::k16 && ctx.Code != CodeSize::k32) return Fail(ctx, kFaultCodeSize);
  if (ctx.Cpu < kCpu686) {
    if (row.Cpu > ctx.Cpu) return Fail(ctx, kFaultCpuInstruction, word, WordLength(word), row.Cpu);
    if (ctx.Code == CodeSize::k32 && ctx.Cpu < kCpu386) {
      return Fail(ctx, kFaultCpuForm, nullptr, 0, CpuFormNumber(kFormCode32, kCpu386));
    }
  }

  // Operands after an instruction that takes none are refused before they are read.
  if ((row.Family == kFamilyFixed || row.Family == kFamilyString) && *operands != '\0') {
    return Fail(ctx, kFaultInvalidOperands);
  }
  const OperandScope scope = ScopeOf(ctx, IsJumpFamily(row.Family));
  OperandRecord record{};
  if (!ReadOperands(operands, scope, record, ctx.Fault)) return false;
  if (kept.Prefix == kLockPrefix && !Lockable(row, record, word, ctx.Fault)) return false;
  const Shortening shorten = !ctx.Optimize ? kShortenNone : ctx.Long ? kShortenNumbers : kShortenAll;
  const FamilyRules& rules = RulesOf(ctx.Family);
  const EncodeInput in{&record, ctx.Code, scope.Address, ctx.Pass, ctx.Cpu, shorten, ShortJumps(ctx, rules), &rules};
  Instruction ins{};
  if (!kEncoders[row.Family].Encode(row, in, ins, ctx.Fault)) return false;
  if (!CheckCpuForms(in, ins, ctx.Fault)) return false;
  ins.RepeatOrLock = kept.Prefix;
  if (rules.NasmPrefixOrder) ins.SizePrefixFirst = ins.SegmentFirst = 1;
  if ((row.Flags & kRowWait) && rules.WaitForms) ctx.Bytes.push_back(0x9B);
  return EmitInstruction(ctx, ins);
}

// Where the statement that TIMES repeats starts in `line`, searching from
// `at`: the first word outside parentheses and quotes, after at least one
// word of the count, that is a mnemonic or a prefix. 0 when there is none.
int32_t RepeatedStatement(const char* line, int32_t at) {
  int32_t depth = 0;
  bool counted = false;
  for (int32_t i = at; line[i] != '\0';) {
    const char c = line[i];
    if (c == '\'' || c == '"') {
      const int32_t quoted = QuotedLength(line + i, line + i + std::strlen(line + i));
      if (quoted == 0) return 0;
      i += quoted;
      counted = true;
      continue;
    }
    // A parenthesis is part of the count, as the words inside it are.
    if (c == '(') ++depth, counted = true;
    if (c == ')') --depth;
    if (IsBlank(c) || depth != 0 || (i > at && !IsBlank(line[i - 1]))) {
      ++i;
      continue;
    }
    const int32_t length = WordLength(line + i);
    if (counted && (FindMnemonic(line + i, length) >= 0 || PrefixByte(line + i, length) != 0)) return i;
    counted = true;
    i += length;
  }
  return 0;
}

// TIMES n statement: the statement n times, one after the other; '$' in it
// is the address of the line. One that reads no name is encoded once and its
// bytes copied.
bool EncodeTimes(AsmLineContext& ctx, const char* line, int32_t at) {
  ctx.SizeVaries = true;
  const int32_t body = RepeatedStatement(line, at);
  if (body == 0) return Fail(ctx, kFaultInvalidOperands);
  int32_t end = body;
  while (end > at && IsBlank(line[end - 1])) --end;
  const OperandScope scope = ScopeOf(ctx, false);
  ExpressionValue count{};
  if (!EvaluateExpression(line + at, end - at, scope, &count, ctx.Fault)) return false;
  if (count.Later) return Fail(ctx, kFaultPassOneValue);
  if (count.Value < 0) return Fail(ctx, kFaultNegativeCount);
  KeptLine repeated{};
  repeated.Kind = kLineStatement;
  repeated.Body = static_cast<uint16_t>(body);
  ReadStatement(line, repeated);
  const bool countReadNames = ctx.ReadsNames;
  ctx.SizeCounted = countReadNames;
  for (int64_t i = 0; i < count.Value; ++i) {
    const size_t made = ctx.Bytes.size();
    ctx.ReadsNames = false;
    if (!EncodeStatement(ctx, line, repeated)) return false;
    if (ctx.ReadsNames) continue;
    // Every copy is the same: the rest are copies of this one.
    const size_t size = ctx.Bytes.size() - made;
    const uint64_t rest = static_cast<uint64_t>(count.Value - 1 - i);
    if (static_cast<uint64_t>(size) * rest > ImageRoom(ctx)) return Fail(ctx, kFaultOutputTooLarge);
    const size_t total = size * static_cast<size_t>(rest + 1);
    ctx.Bytes.resize(made + total);
    for (size_t filled = size; filled < total;) {
      const size_t n = std::min(filled, total - filled);
      std::memcpy(ctx.Bytes.data() + made + filled, ctx.Bytes.data() + made, n);
      filled += n;
    }
    break;
  }
  ctx.ReadsNames = ctx.ReadsNames || countReadNames;
  return true;
}

// The name a declaring line starts with: up to its first blank or colon.
int32_t DeclaredNameLength(const char* line) {
  int32_t length = 0;
  while (line[length] != '\0' && line[length] != ' ' && line[length] != ':') ++length;
  return length;
}

bool EncodeKind(AsmLineContext& ctx, const char* line, const KeptLine& kept, int32_t symbol) {
  // A name declared on an earlier line already.
  if (kept.Flags & kKeptRedeclared) return Fail(ctx, kFaultDefinedTwice, line, DeclaredNameLength(line));
  if (kept.Flags & kKeptAnonymous) {
    ctx.AnonLabel = ctx.Origin + ctx.Location;
    ctx.AnonSeen = true;
  }
  switch (kept.Kind) {
    case kLineDirective: return EncodeDirective(ctx, line);
    case kLineConstant: return EncodeConstant(ctx, symbol, line + kept.Body);
    case kLineStatement: return EncodeStatement(ctx, line, kept);
    case kLineFaulty:
      // A name that is a register, size letter or mnemonic names itself.
      if (kept.Fault == kFaultRegisterName || kept.Fault == kFaultMnemonicName || kept.Fault == kFaultMarkerName) {
        return Fail(ctx, static_cast<int32_t>(kept.Fault), line, DeclaredNameLength(line));
      }
      return Fail(ctx, static_cast<int32_t>(kept.Fault));
    case kLineEnd: return EncodeEnd(ctx, line + kept.Body);
    case kLineWord: return EncodeDirectiveWord(ctx, line, kept);
    default: return true;
  }
}

}  // namespace

int32_t NameFault(const char* name, int32_t length) {
  RegisterClass cls = kClassNone;
  if (LookupRegisterWord(name, length, &cls) != kNoRegister) return kFaultRegisterName;
  if (length >= 2 && name[length - 1] == '.' &&
      std::strchr("BWDQTOF", name[0]) != nullptr && (length == 2 || (length == 3 && name[0] == 'F' && name[1] == 'W'))) {
    return kFaultMarkerName;
  }
  if (FindMnemonic(name, length) >= 0 || PrefixByte(name, length) != 0) return kFaultMnemonicName;
  return kFaultNone;
}

const char* StatementWord(const char* line, const KeptLine& kept) {
  const char* text = line + kept.Body;
  return kept.Prefix == 0 ? text : SkipBlanks(text + WordLength(text));
}

KeptLine ReadKeptLine(const char* line, const LineShape& shape) {
  if (shape.NameLength > 0) {
    const int32_t fault = NameFault(line, shape.NameLength);
    if (fault != kFaultNone) return ReadKeptLine(line, LineShape{kLineFaulty, 0, fault, 0, 0});
  }
  KeptLine kept{};
  kept.Kind = shape.Kind & 7;
  kept.Flags = shape.Anonymous ? kKeptAnonymous : 0;
  kept.Body = static_cast<uint16_t>(shape.Body);
  if (shape.Kind == kLineFaulty) {
    kept.Fault = static_cast<int16_t>(shape.Fault);
  } else {
    kept.Mnemonic = -1;
    if (shape.Kind == kLineStatement) ReadStatement(line, kept);
    if (shape.Kind == kLineWord) ReadDirectiveWord(line, kept);
  }
  return kept;
}

void EncodeKeptLine(AsmLineContext& ctx, const char* line, const KeptLine& kept, int32_t symbol) {
  ctx.Fault = LineFault{};
  ctx.Failed = false;
  ctx.ReadsNames = false;
  ctx.SizeVaries = false;
  ctx.SizeCounted = false;
  ctx.Jumps = 0;
  ctx.Bytes.clear();
  if (!EncodeKind(ctx, line, kept, symbol)) {
    ctx.Failed = true;
    ctx.Bytes.clear();
  }
}

void EncodeLine(AsmLineContext& ctx, const char* source) {
  // The line ends at its NUL, CR or LF; trailing blanks are not part of it.
  size_t length = std::strcspn(source, "\r\n");
  while (length > 0 && IsBlank(source[length - 1])) --length;
  if (length > kLongestLine) {
    ctx.Bytes.clear();
    ctx.Fault = LineFault{};
    SetFault(ctx.Fault, kFaultLineTooLong);
    ctx.Failed = true;
    return;
  }
  const std::string line(source, length);
  EncodeKeptLine(ctx, line.c_str(), ReadKeptLine(line.c_str(), ClassifyLine(line.c_str())), -1);
}
