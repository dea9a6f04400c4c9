// Reasons for failing lines: the one place that ranks them and spells them.
#include "operands/line_fault.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Records why a line failed and turns that record into one line of text. A failing step calls
// SetFault with a code, a word and a number; when several faults meet in one LineFault, the
// highest code stays. SetRoomFault skips that ranking and replaces the record. FormatFault later
// picks the sentence by code and fills it from Word and Number, whose meaning changes with the
// code, so the place that sets a fault and its case in the switch must agree. The other functions
// spell counts, hexadecimal values and processor names for it, writing into buffers whose size the
// caller passes.
void SetFault(LineFault& fault, int32_t code, const char* word, int32_t wordLength, int32_t number) {
  // The numeric order of the codes is their ranking, so renumbering them changes which reason a
  // user sees. An equal code returns here too: of two faults with the same code, the first keeps
  // its word and number.
  if (code <= fault.Code) return;
  fault.Code = code;
  fault.Number = number;
  int32_t n = 0;
  // The word need not end in a NUL; its length bounds the copy. Stopping at kFaultWordRoom - 1
  // leaves a byte for the NUL below, so a longer word is cut. A null word or a length of 0 leaves
  // Word empty.
  for (; word != nullptr && n < wordLength && n < kFaultWordRoom - 1; ++n) fault.Word[n] = word[n];
  fault.Word[n] = '\0';
}

namespace {

// A count as people write it: 1,000,000.
void Grouped(uint32_t value, char* dst, size_t room) {
  // A 32-bit value has at most 10 digits, so they fit here with their NUL.
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%u", value);
  size_t j = 0;
  for (int i = 0; i < n && j + 1 < room; ++i) {
    // A comma goes before digit i when the digits still to come, i included, number a multiple of
    // three. For 1234567, n is 7, so commas fall at i = 1 and i = 4, giving 1,234,567. The test on
    // j keeps room for the comma, the digit after it and the NUL.
    if (i > 0 && (n - i) % 3 == 0 && j + 2 < room) dst[j++] = ',';
    dst[j++] = digits[i];
  }
  // The loop leaves j below room, provided room is at least 1. The longest result, 4,294,967,295,
  // takes 14 bytes with its NUL, which is why callers pass 16.
  dst[j] = '\0';
}

}  // namespace

// Names a size in MiB when that is exact and otherwise gives the full byte count, so nothing is
// rounded: 268435456 reads "256 MiB", while 1572864, one and a half MiB, reads "1,572,864 bytes".
void FormatByteCount(uint32_t bytes, char* dst, int32_t room) {
  const uint32_t mebibyte = uint32_t{1} << 20;
  // Zero is a multiple of a mebibyte too; the first test sends it on to read "0 bytes" instead of
  // "0 MiB".
  if (bytes != 0 && bytes % mebibyte == 0) {
    std::snprintf(dst, static_cast<size_t>(room), "%u MiB", bytes / mebibyte);
    return;
  }
  char count[16];
  Grouped(bytes, count, sizeof count);
  std::snprintf(dst, static_cast<size_t>(room), "%s byte%s", count, bytes == 1 ? "" : "s");
}

namespace {

// The position in this table is the processor level that a fault carries, so the order matters,
// and the 7 in CpuName has to follow the number of entries.
constexpr const char* kCpuNames[] = {"8086", "186", "286", "386", "486", "586", "686"};

// The cast and the remainder keep the index inside the table for whatever level comes in, negative
// ones included. An out-of-range level therefore gives a wrong name, not a stray read: level 7
// reads "8086" again.
const char* CpuName(int32_t level) { return kCpuNames[static_cast<uint32_t>(level) % 7]; }

// The subject of a kFaultCpuForm reason with its verb, by CpuForm.
constexpr const char* kCpuForms[] = {
    "32-bit code needs",
    "32-bit registers need",
    "32-bit operands need",
    "32-bit addresses need",
    "FS and GS need",
    "shifts by an immediate other than 1 need",
    "PUSH with an immediate needs",
    "IMUL with an immediate needs",
    "IMUL with two operands needs",
    "near conditional jumps need",
    "XMM registers need",
    "the status word in AX needs",
};

const char* CpuFormText(int32_t form) {
  // Taken from the table itself, so a form added at the end is reachable without a change here.
  constexpr uint32_t count = sizeof kCpuForms / sizeof kCpuForms[0];
  return kCpuForms[static_cast<uint32_t>(form) % count];
}

}  // namespace

const char* MacroNameKind(int32_t fault) {
  static const char* const kKinds[] = {"an instruction", "a register", "a keyword"};
  // A value outside the known kinds reads as a keyword, which keeps the index in range as long as
  // kMacroNameKeyword is the position of the last text.
  return kKinds[fault >= 0 && fault <= kMacroNameKeyword ? fault : kMacroNameKeyword];
}

// For limits on a whole source or output, where two numbers are needed but LineFault has one
// number field: the amount found goes into Number, the room into Word as ready-made text.
void SetRoomFault(LineFault& fault, int32_t code, uint32_t found, uint32_t room) {
  // Clears the earlier record without comparing codes, so a lower code replaces a higher one here,
  // unlike in SetFault.
  fault = LineFault{};
  fault.Code = code;
  // An amount above 2,147,483,647 turns negative in this field; FormatFault casts it back to
  // unsigned before printing, which restores it.
  fault.Number = static_cast<int32_t>(found);
  Grouped(room, fault.Word, sizeof fault.Word);
}

// Writes the value in hexadecimal with an h behind it and returns the length of the text in dst,
// without the NUL. With no room at all, dst stays untouched.
int32_t FormatValue(int64_t value, char* dst, int32_t room) {
  if (room <= 0) return 0;
  // A negative value reads as the user wrote it: -8001h, not FFFF7FFFh. A
  // number starts with a digit, so a letter first takes a 0 before it.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // A 64-bit magnitude has at most 16 hexadecimal digits. Negating in unsigned arithmetic above
  // also covers the smallest int64_t, whose magnitude has no signed form.
  char digits[20];
  std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(magnitude));
  // The letters A to F sort above '9', so this comparison finds a leading letter: 255 gives 0FFh,
  // 10 gives 0Ah, and -32769 gives -8001h without the extra 0.
  const int written = std::snprintf(dst, static_cast<size_t>(room), "%s%s%sh", value < 0 ? "-" : "",
                                    digits[0] > '9' ? "0" : "", digits);
  if (written < 0) return 0;
  // snprintf returns the length the full text would have had. When that does not fit, dst holds
  // room - 1 characters, and that is what the caller is told.
  return written < room ? written : room - 1;
}

// Returns the length of the text in dst, cut to room - 1 when the sentence is longer. Each case
// leaves snprintf's result in written, and the end of the function corrects it once for them all;
// a new case must do the same.
int32_t FormatFault(const LineFault& fault, char* dst, int32_t room) {
  if (room <= 0) return 0;
  const char* w = fault.Word;
  const size_t size = static_cast<size_t>(room);
  int written = 0;
  switch (fault.Code) {
    case kFaultNone: written = std::snprintf(dst, size, "no error"); break;
    case kFaultInvalidOperands: written = std::snprintf(dst, size, "invalid operands"); break;
    case kFaultInvalidCombination: written = std::snprintf(dst, size, "invalid combination of operands"); break;
    case kFaultSizeNotSpecified: written = std::snprintf(dst, size, "operation size not specified"); break;
    case kFaultSizeMismatch: written = std::snprintf(dst, size, "mismatch in operand sizes"); break;
    case kFaultInvalidAddress: written = std::snprintf(dst, size, "invalid effective address"); break;
    case kFaultNumberExpected: written = std::snprintf(dst, size, "number expected"); break;
    case kFaultRealNumber: written = std::snprintf(dst, size, "a real number cannot be used here"); break;
    case kFaultRealUnit: written = std::snprintf(dst, size, "a real number needs DW, DD, DQ or DT"); break;
    case kFaultRealTooLarge:
      written = std::snprintf(dst, size, "real number too large for %d bits", fault.Number);
      break;
    // Number holds the value here, so the width travels as text in Word: 300 with "8" reads "value
    // 12Ch does not fit in 8 bits".
    case kFaultValueRange: {
      char value[24];
      FormatValue(fault.Number, value, sizeof value);
      written = std::snprintf(dst, size, "value %s does not fit in %s bits", value, w);
      break;
    }
    case kFaultInvalidRegister: written = std::snprintf(dst, size, "invalid register '%s'", w); break;
    case kFaultStackRegister: written = std::snprintf(dst, size, "ST(%d) does not exist", fault.Number); break;
    case kFaultUndefinedLabel: written = std::snprintf(dst, size, "undefined label '%s'", w); break;
    case kFaultDivisionByZero: written = std::snprintf(dst, size, "division by zero"); break;
    // The value comes as text in Word, since one too large for 32 bits would not fit in Number.
    case kFaultValueTooLarge: written = std::snprintf(dst, size, "value %s does not fit in 32 bits", w); break;
    case kFaultOverflow:
      // A Number of 0 stands for a width nobody gave and reads as 64 bits.
      written = std::snprintf(dst, size, "value does not fit in %d bits", fault.Number != 0 ? fault.Number : 64);
      break;
    case kFaultNestedTooDeeply: written = std::snprintf(dst, size, "expression nested too deeply"); break;
    case kFaultDefinedByItself: written = std::snprintf(dst, size, "'%s' is defined by itself", w); break;
    case kFaultPassOneValue: written = std::snprintf(dst, size, "value must be known in pass 1"); break;
    case kFaultDefinedTwice: written = std::snprintf(dst, size, "'%s' defined twice", w); break;
    case kFaultShortRange: written = std::snprintf(dst, size, "short jump out of range (%d bytes)", fault.Number); break;
    case kFaultStringTooLong: written = std::snprintf(dst, size, "string longer than 200 characters"); break;
    case kFaultCodeSize: written = std::snprintf(dst, size, "code size not set"); break;
    case kFaultBitsValue: written = std::snprintf(dst, size, "[BITS n] takes 16 or 32"); break;
    case kFaultNoAnonymousBefore: written = std::snprintf(dst, size, "no anonymous label before this line"); break;
    case kFaultNoAnonymousAfter: written = std::snprintf(dst, size, "no anonymous label after this line"); break;
    case kFaultRegisterName: written = std::snprintf(dst, size, "'%s' is a register, not a label", w); break;
    case kFaultMnemonicName: written = std::snprintf(dst, size, "'%s' is an instruction, not a label", w); break;
    case kFaultMarkerName: written = std::snprintf(dst, size, "'%s' is a size letter, not a label", w); break;
    case kFaultNegativeCount: written = std::snprintf(dst, size, "negative repeat count"); break;
    case kFaultAlignment: written = std::snprintf(dst, size, "alignment must be a power of two"); break;
    case kFaultNotAnInstruction: written = std::snprintf(dst, size, "not an instruction"); break;
    case kFaultUnknownInstruction: written = std::snprintf(dst, size, "unknown instruction '%s'", w); break;
    case kFaultUnknownDirective:
      written = *w != '\0' ? std::snprintf(dst, size, "unknown directive '%s'", w)
                           : std::snprintf(dst, size, "directive expected");
      break;
    // Word holds both prefixes with one blank between them. first is the length of the one before
    // the blank, and second points at the one after it.
    case kFaultPrefixPair: {
      const char* second = std::strchr(w, ' ');
      const int first = second != nullptr ? static_cast<int>(second - w) : 0;
      second = second != nullptr ? second + 1 : "";
      if (std::strcmp(second, "LOCK") != 0 && std::strncmp(w, "LOCK", 4) == 0) {
        // A repeat prefix goes with the string instructions only, which the
        // processor refuses to lock.
        written = std::snprintf(dst, size, "LOCK cannot go with %s: a string instruction cannot be locked", second);
      } else if (std::strncmp(w, second, static_cast<size_t>(first)) == 0 && second[first] == '\0') {
        // Comparing first characters alone would also match a longer prefix that begins the same
        // way, so second must end there too: "REP REP" comes here, "REP REPNE" goes on to the next
        // branch.
        written = std::snprintf(dst, size, "%s given twice", second);
      } else {
        // The first prefix has no NUL of its own inside Word, so the precision cuts it at the
        // blank.
        written = std::snprintf(dst, size, "%.*s cannot go with %s: one repeat prefix at most", first, w, second);
      }
      break;
    }
    case kFaultCannotLock: written = std::snprintf(dst, size, "'%s' cannot take LOCK", w); break;
    case kFaultLockNeedsMemory: written = std::snprintf(dst, size, "LOCK needs a memory destination"); break;
    case kFaultNotSupported: written = std::snprintf(dst, size, "%s is not supported", w); break;
    case kFaultNulInLine: written = std::snprintf(dst, size, "NUL character in the line"); break;
    case kFaultLineTooLong: written = std::snprintf(dst, size, "line longer than 65,535 characters"); break;
    case kFaultOutputTooLarge: written = std::snprintf(dst, size, "output larger than 256 MiB"); break;
    case kFaultUnsettled: written = std::snprintf(dst, size, "size differs between passes"); break;
    case kFaultCpuBits:
      written = std::snprintf(dst, size, "[CPU n] takes 8086, 186, 286, 386, 486, 586 or 686");
      break;
    case kFaultCpuInstruction:
      written = std::snprintf(dst, size, "'%s' needs a %s or later", w, CpuName(fault.Number));
      break;
    case kFaultCpuForm:
      // Number packs two values, form * 16 + level. 67 gives form 4 and level 3, which reads "FS
      // and GS need a 386 or later".
      written = std::snprintf(dst, size, "%s a %s or later", CpuFormText(fault.Number / 16), CpuName(fault.Number % 16));
      break;
    case kFaultJumpOn8086:
      written = std::snprintf(dst, size, "conditional jump out of range on an 8086: use the opposite jump over a JMP");
      break;
    case kFaultNeverSettles: written = std::snprintf(dst, size, "the sizes do not settle: this line changes in every pass"); break;
    case kFaultNoSegment: written = std::snprintf(dst, size, "'%s' lies in no segment", w); break;
    case kFaultSegmentWord:
      written = std::snprintf(dst, size, "'%s' is no alignment, combine type or 'class' of a segment", w);
      break;
    case kFaultSegmentNotOpen: written = std::snprintf(dst, size, "'%s' is not the open segment", w); break;
    case kFaultSegmentUnclosed: written = std::snprintf(dst, size, "segment '%s' has no ENDS", w); break;
    case kFaultModelWord:
      written = std::snprintf(dst, size, ".MODEL takes TINY, SMALL, COMPACT, MEDIUM or LARGE");
      break;
    case kFaultModelNeeded: written = std::snprintf(dst, size, "%s needs a .MODEL line before it", w); break;
    case kFaultOutsideSegments: written = std::snprintf(dst, size, "bytes outside every segment"); break;
    case kFaultSegmentTooLarge: written = std::snprintf(dst, size, "'%s' is larger than 64 KiB", w); break;
    case kFaultEntryNeeded: written = std::snprintf(dst, size, "END needs the entry point's label"); break;
    case kFaultComSegmentValue:
      written = std::snprintf(dst, size, "a segment value needs a relocation, which a .com program cannot hold");
      break;
    case kFaultBelowComStart: written = std::snprintf(dst, size, "bytes below 100h, where a .com program starts"); break;
    case kFaultOtherSegment:
      written = std::snprintf(dst, size, "'%s' lies in another segment: a near jump or call cannot reach it", w);
      break;
    case kFaultUnreachable:
      written = std::snprintf(dst, size, "'%s' cannot be reached: no segment register is assumed to hold its segment", w);
      break;
    case kFaultFileName: written = std::snprintf(dst, size, "file name expected"); break;
    case kFaultIncludeMissing: written = std::snprintf(dst, size, "cannot open '%s'", w); break;
    case kFaultIncludeRefused: written = std::snprintf(dst, size, "'%s' cannot be included", w); break;
    case kFaultIncludesItself: written = std::snprintf(dst, size, "'%s' includes itself", w); break;
    case kFaultIncludeDepth: written = std::snprintf(dst, size, "includes nested more than 32 deep"); break;
    case kFaultNameExpected: written = std::snprintf(dst, size, "name expected"); break;
    case kFaultWithoutEnd:
      // The IF family closes with ENDIF, MACRO, REPT and IRP with ENDM.
      written = std::snprintf(dst, size, "%s without %s", w, w[0] == 'I' && w[1] == 'F' ? "ENDIF" : "ENDM");
      break;
    case kFaultWithoutStart:
      // The fourth letter tells the closing words apart: ENDM has an M there and lacks a MACRO,
      // while ENDIF and ELSE have another letter and lack an IF.
      written = std::snprintf(dst, size, "%s without %s", w, w[0] == 'E' && w[3] == 'M' ? "MACRO" : "IF");
      break;
    case kFaultElseAfterElse: written = std::snprintf(dst, size, "%s after ELSE", w); break;
    case kFaultOutsideMacro: written = std::snprintf(dst, size, "%s outside a macro", w); break;
    case kFaultItemsExpected: written = std::snprintf(dst, size, "IRP takes a name and <items>"); break;
    case kFaultMacroName:
      written = std::snprintf(dst, size, "'%s' is %s, not a macro name", w, MacroNameKind(fault.Number));
      break;
    case kFaultMacroDepth: written = std::snprintf(dst, size, "macros nested more than 64 deep"); break;
    case kFaultExpansionSize: {
      char lines[16];
      Grouped(static_cast<uint32_t>(fault.Number), lines, sizeof lines);
      written = std::snprintf(dst, size, "expansions longer than %s lines", lines);
      break;
    }
    case kFaultTextSize: {
      // The longest text, "4,294,967,295 bytes", takes 20 bytes with its NUL.
      char limit[24];
      FormatByteCount(static_cast<uint32_t>(fault.Number), limit, sizeof limit);
      written = std::snprintf(dst, size, "included and expanded lines take more than %s", limit);
      break;
    }
    case kFaultSourceSize: written = std::snprintf(dst, size, "source larger than 4 GiB"); break;
    case kFaultSyntaxName: written = std::snprintf(dst, size, "[SYNTAX] takes MORVEK, MASM or NASM"); break;
    case kFaultSyntaxLate: written = std::snprintf(dst, size, "[SYNTAX] must be the source's first directive line"); break;
    case kFaultFamilyMixed: written = std::snprintf(dst, size, "this source mixes MASM and nasm: choose one with --syntax"); break;
    case kFaultFamilyNotRead: written = std::snprintf(dst, size, "sources in %s syntax are not read yet", w); break;
    case kFaultExternal:
      written = std::snprintf(dst, size, "'%s' is external: linking several modules is not supported", w);
      break;
    case kFaultEntryNotFirst:
      written = std::snprintf(dst, size, "END's label must be the program's first byte, where a .com program starts");
      break;
    // Three codes share one sentence and differ in the noun and the unit. Number is the amount
    // found and Word the room, already grouped by SetRoomFault: 70000 lines against 65536 reads
    // "source too large for the workbench: 70,000 lines, room for 65,536".
    case kFaultWorkbenchSource:
    case kFaultWorkbenchLines:
    case kFaultWorkbenchOutput: {
      char found[16];
      Grouped(static_cast<uint32_t>(fault.Number), found, sizeof found);
      written = std::snprintf(dst, size, "%s too large for the workbench: %s %s, room for %s",
                              fault.Code == kFaultWorkbenchOutput ? "output" : "source", found,
                              fault.Code == kFaultWorkbenchLines ? "lines" : "bytes", w);
      break;
    }
    case kFaultWorkbenchPath: written = std::snprintf(dst, size, "source path longer than %s characters", w); break;
    // Number is an errno value saved when the read failed; errno itself may have changed by now.
    // Two values get their own wording, and the rest take the platform's text, which can differ
    // between systems.
    case kFaultWorkbenchUnread:
      if (fault.Number == EISDIR) {
        written = std::snprintf(dst, size, "the source is a directory");
      } else if (fault.Number == ENODEV) {
        written = std::snprintf(dst, size, "the source is not a regular file");
      } else {
        written = std::snprintf(dst, size, "cannot read the source: %s", std::strerror(fault.Number));
      }
      break;
    // A code without a case still gives a readable reason, so a newly added code shows up as
    // "invalid line" until it gets its own.
    default: written = std::snprintf(dst, size, "invalid line"); break;
  }
  if (written < 0) written = 0;
  // As in FormatValue, the result is what dst holds and not what the full sentence needed, so a
  // caller can append at that offset.
  return written < room ? written : room - 1;
}
