#pragma once
// Why a line failed. One reason travels with the line; where an encoder tries
// several forms, the most specific reason found wins, so "mismatch in operand
// sizes" is not hidden by the "invalid combination of operands" of a form that
// merely did not apply.
#include <cstdint>

// Ordered from the least to the most specific.
enum LineFaultCode : int32_t {
  kFaultNone = 0,
  kFaultInvalidOperands,       // invalid operands
  kFaultInvalidCombination,    // invalid combination of operands
  kFaultSizeNotSpecified,      // operation size not specified
  kFaultSizeMismatch,          // mismatch in operand sizes
  kFaultInvalidAddress,        // invalid effective address
  kFaultNumberExpected,        // number expected
  kFaultRealNumber,            // a real number cannot be used here
  kFaultRealUnit,              // a real number needs DW, DD, DQ or DT
  kFaultRealTooLarge,          // real number too large for 32 bits (Number: the bits)
  kFaultValueRange,            // value 1234h does not fit in 8 bits (Word holds the bits)
  kFaultInvalidRegister,       // invalid register 'MM8'
  kFaultStackRegister,         // ST(8) does not exist
  kFaultUndefinedLabel,        // undefined label 'NAME'
  kFaultDivisionByZero,        // division by zero
  kFaultValueTooLarge,         // value 100000000h does not fit in 32 bits (Word holds the value as FormatValue writes it)
  kFaultOverflow,              // value does not fit in 64 bits (Number: the bits, 0 for 64)
  kFaultNestedTooDeeply,       // expression nested too deeply
  kFaultDefinedByItself,       // 'NAME' is defined by itself
  kFaultPassOneValue,          // value must be known in pass 1
  kFaultDefinedTwice,          // 'NAME' defined twice
  kFaultShortRange,            // short jump out of range (N bytes)
  kFaultStringTooLong,         // string longer than 200 characters
  kFaultCodeSize,              // code size not set
  kFaultBitsValue,             // [BITS n] takes 16 or 32
  kFaultNoAnonymousBefore,     // no anonymous label before this line
  kFaultNoAnonymousAfter,      // no anonymous label after this line
  kFaultRegisterName,          // 'ES' is a register, not a label
  kFaultMnemonicName,          // 'NOP' is an instruction, not a label
  kFaultMarkerName,            // 'B.' is a size letter, not a label
  kFaultNegativeCount,         // negative repeat count
  kFaultAlignment,             // alignment must be a power of two
  kFaultNotAnInstruction,      // not an instruction
  kFaultUnknownInstruction,    // unknown instruction 'X'
  kFaultUnknownDirective,      // unknown directive 'X' ('[' and no word: directive expected)
  kFaultPrefixPair,            // LOCK cannot go with REP: ... (Word: the two prefix words, LOCK first)
  kFaultCannotLock,            // 'NOP' cannot take LOCK
  kFaultLockNeedsMemory,       // LOCK needs a memory destination
  kFaultNotSupported,          // X is not supported
  kFaultNulInLine,             // NUL character in the line
  kFaultLineTooLong,           // line longer than 65,535 characters
  kFaultOutputTooLarge,        // output larger than 256 MiB
  kFaultUnsettled,             // size differs between passes (the layout of pass 1 must hold)
  kFaultCpuBits,               // [CPU n] takes 8086, 186, 286, 386, 486, 586 or 686
  kFaultCpuInstruction,        // 'PUSHA' needs a 186 or later (Number: the CpuLevel)
  kFaultCpuForm,               // 32-bit registers need a 386 or later (Number: CpuFormNumber)
  kFaultJumpOn8086,            // conditional jump out of range on an 8086: use the opposite jump over a JMP
  kFaultNeverSettles,          // the sizes do not settle: this line changes size in every pass
  // Several files and macros: Word names the file, the directive or the macro.
  kFaultFileName,              // file name expected
  kFaultIncludeMissing,        // cannot open 'NAME'
  kFaultIncludeRefused,        // 'NAME' is a directory, is not a regular file, is larger than 256 MiB
  kFaultIncludesItself,        // 'NAME' includes itself
  kFaultIncludeDepth,          // includes nested more than 32 deep
  kFaultNameExpected,          // name expected
  kFaultWithoutEnd,            // IF without ENDIF, MACRO without ENDM
  kFaultWithoutStart,          // ENDIF without IF, ENDM without MACRO
  kFaultElseAfterElse,         // ELSE after ELSE
  kFaultOutsideMacro,          // EXITM outside a macro
  kFaultItemsExpected,         // IRP takes a name and <items>
  kFaultMacroName,             // 'MOV' is an instruction, not a macro name (Number: kMacroName...)
  kFaultMacroDepth,            // macros nested more than 64 deep
  kFaultExpansionSize,         // expansions longer than 8,000,000 lines (Number: the limit)
  kFaultTextSize,              // included and expanded lines take more than 256 MiB (Number: the limit in bytes)
  kFaultSourceSize,            // source larger than 4 GiB: its prepared lines lie past 32-bit offsets
  // Which syntax family a source is read in: Word names the family or the word.
  kFaultSyntaxName,            // [SYNTAX] takes MORVEK, MASM or NASM
  kFaultSyntaxLate,            // [SYNTAX] must be the source's first directive line
  kFaultFamilyMixed,           // this source mixes MASM (...) and nasm (...): the whole reason is kept with the line
  kFaultFamilyNotRead,         // sources in nasm syntax are not read yet
  kFaultExternal,              // 'X' is external: linking several modules is not supported
  kFaultEntryNotFirst,         // END's label must be the program's first byte, where a .com program starts
  // What the workbench cannot show: Number holds the size found, Word the room.
  kFaultWorkbenchSource,       // source too large for the workbench: N bytes, room for 1,000,000
  kFaultWorkbenchLines,        // source too large for the workbench: N lines, room for 237,500
  kFaultWorkbenchOutput,       // output too large for the workbench: N bytes, room for 2,000,000
  kFaultWorkbenchPath,         // source path longer than 249 characters (Word holds the room)
  kFaultWorkbenchUnread,       // cannot read the source: REASON (Number: the errno; ENODEV, no regular file)
  // Programs of segments.
  kFaultNoSegment,             // 'X' lies in no segment
  kFaultSegmentWord,           // 'X' is no alignment, combine type or 'class' of a segment
  kFaultSegmentNotOpen,        // 'X' is not the open segment
  kFaultSegmentUnclosed,       // segment 'X' has no ENDS
  kFaultModelWord,             // .MODEL takes TINY, SMALL, COMPACT, MEDIUM or LARGE
  kFaultModelNeeded,           // 'X' needs a .MODEL line before it
  kFaultOutsideSegments,       // bytes outside every segment
  kFaultSegmentTooLarge,       // segment or group 'X' is larger than 64 KiB
  kFaultEntryNeeded,           // END needs the entry point's label
  kFaultComSegmentValue,       // a .com program cannot hold a segment value
  kFaultBelowComStart,         // bytes below 100h, where a .com program starts
  kFaultUnreachable,           // 'X' cannot be reached: no segment register is assumed to hold its segment
  kFaultOtherSegment,          // 'X' lies in another segment: a near jump or call cannot reach it
};

// The processors [CPU n] names, oldest first; the x87 of each goes with it
// (the 8087 with the 8086 and 186, the 287 with the 286, the 387 from the
// 386 on).
enum CpuLevel : int32_t { kCpu8086, kCpu186, kCpu286, kCpu386, kCpu486, kCpu586, kCpu686 };

// What a form needs beyond its mnemonic, for kFaultCpuForm.
enum CpuForm : int32_t {
  kFormCode32,          // 32-bit code needs a 386 or later
  kFormRegisters32,     // 32-bit registers
  kFormOperands32,      // 32-bit operands
  kFormAddresses32,     // 32-bit addresses
  kFormSegmentsFsGs,    // FS and GS
  kFormShiftCount,      // shifts by an immediate other than 1
  kFormPushImmediate,   // PUSH with an immediate
  kFormImulImmediate,   // IMUL with an immediate
  kFormImulTwo,         // IMUL with two operands
  kFormNearJcc,         // near conditional jumps
  kFormXmmRegisters,    // XMM registers (an MMX instruction's SSE2 form)
  kFormStatusToAx,      // FSTSW AX, FNSTSW AX
};
// The Number of a kFaultCpuForm reason: the form and the processor it needs.
inline int32_t CpuFormNumber(CpuForm form, CpuLevel level) { return form * 16 + level; }

constexpr int32_t kFaultWordRoom = 40;

// What a word that cannot name a macro is (kFaultMacroName's Number).
enum MacroNameFault : int32_t { kMacroNameInstruction = 0, kMacroNameRegister = 1, kMacroNameKeyword = 2 };
// "an instruction", "a register" or "a keyword".
const char* MacroNameKind(int32_t fault);

struct LineFault {
  int32_t Code;
  int32_t Number;               // the value or distance the reason names
  char Word[kFaultWordRoom];    // the word the reason names (cut to fit)
};

// Records a reason unless the line already carries a more specific one.
void SetFault(LineFault& fault, int32_t code, const char* word = nullptr, int32_t wordLength = 0,
              int32_t number = 0);

// A workbench reason: `found` bytes or lines where it has room for `room`.
void SetRoomFault(LineFault& fault, int32_t code, uint32_t found, uint32_t room);

// A value as a reason shows it: hexadecimal with its mark, as every syntax
// family reads it whatever its default base (100h, -8001h, 0FFFFh); writes at
// most room bytes with the NUL and returns the length.
int32_t FormatValue(int64_t value, char* dst, int32_t room);

// A size as the reasons give it: "256 MiB" for whole mebibytes, else
// "1,000 bytes". Writes at most room bytes with the NUL.
void FormatByteCount(uint32_t bytes, char* dst, int32_t room);

// The reason as the user reads it ("undefined label 'LOOP1'"); writes at most
// room bytes with the NUL and returns the length.
int32_t FormatFault(const LineFault& fault, char* dst, int32_t room);
