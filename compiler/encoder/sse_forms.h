#pragma once
// The SSE and SSE2 form kinds: a row's Form. An SSE row's Opcode holds the
// mandatory prefix (66, F2, F3) as its first byte where the instruction has
// one, so the prefix lands after any segment, 0x66 or 0x67 prefix and right
// before 0F; its Size is the bytes of the memory operand (0: registers only).
#include <cstdint>

enum SseForm : uint8_t {
  kSseRm,             // xmm, xmm/m
  kSseRmImm,          // xmm, xmm/m, imm8 (SHUFPS, PSHUFD, CMPPS)
  kSseCompare,        // CMPEQPS ...: xmm, xmm/m with the row's Predicate as imm8
  kSseMove,           // xmm, xmm/m (load); m, xmm (store: opcode + 1)
  kSseMoveDq,         // MOVDQA MOVDQU: as kSseMove, the store opcode + 10
  kSseHalf,           // MOVLPS ...: xmm, m64 (load); m64, xmm (store: opcode + 1)
  kSseRegisterPair,   // MOVHLPS MOVLHPS MASKMOVDQU: xmm, xmm
  kSseStore,          // MOVNTPS MOVNTPD MOVNTDQ: m, xmm
  kSseStoreGeneral,   // MOVNTI: m32, r32
  kSseToGeneral,      // CVTTSS2SI MOVMSKPS ...: r32, xmm/m
  kSseFromGeneral,    // CVTSI2SS CVTSI2SD: xmm, r/m32
  kSseFromMmx,        // CVTPI2PS MOVQ2DQ: xmm, mm/m
  kSseToMmx,          // CVTPS2PI MOVDQ2Q: mm, xmm/m
  kSseMemory,         // LDMXCSR CLFLUSH PREFETCHx: m with the row's Digit
  kSseShiftBytes,     // PSLLDQ PSRLDQ: xmm, imm8 with the row's Digit
  kSseExtractWord,    // PEXTRW: r32, mm or xmm, imm8 (66 for xmm)
  kSseInsertWord,     // PINSRW: mm or xmm, r32/m16, imm8 (66 for xmm)
  kSseMaskToGeneral,  // PMOVMSKB: r32, mm or xmm (66 for xmm)
};
