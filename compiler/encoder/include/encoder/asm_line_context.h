#pragma once
// The per-line working record of the assembler. The passes own the one
// instance of an assembly; the line encoder reads a line into it and leaves
// the line's bytes, or why it failed, for the pass to take.
#include <cstdint>
#include <vector>

#include "encoder/code_size.h"
#include "operands/line_fault.h"
#include "operands/syntax_family.h"

struct SymbolTable;

// The image grows as far as this, a bound that keeps a line such as
// 'DD 7FFFFFFF DUP (0)' from exhausting the memory.
constexpr uint32_t kImageLimit = 256u << 20;

struct AsmLineContext {
  std::vector<uint8_t> Bytes;  // the line's bytes, as many as it makes
  SyntaxFamily Family = SyntaxFamily::kMorvek;  // the family the lines are read in
  uint8_t Radix = 0;    // the family's, until a .RADIX line
  CodeSize Code;
  CpuLevel Cpu = kCpu686;  // what [CPU n] allows: everything until a CPU line
  bool Optimize = false;  // -O or [OPTIMIZE]: the shortest encodings
  bool LongJumps = false;  // -O1: shortened, but jumps keep their long form
  // The line has settled at its long form: only what reads no name is
  // shortened, so its size no longer depends on the layout.
  bool Long = false;
  uint32_t Origin;
  // The first ORG line of pass 1 (0 none) and the origin it set: the image's
  // origin, which the later passes start from, so a label above that line
  // lies where the image is loaded, as it does in pass 1's view of the lines
  // below it.
  int32_t OriginLine;
  uint32_t ImageOrigin;
  uint32_t Location;  // where the line's bytes go in the image
  uint32_t ImageStart;  // the address of the image's first byte, once a line made it
  uint32_t AnonLabel;  // the address of the last '@@' line
  bool AnonSeen;       // a '@@' line has been passed in this pass
  // Which pass is running (1 or 2). Checks that depend on a label's address
  // apply in pass 2 only: in pass 1 a forward label has no address yet.
  int32_t Pass;
  // The line being encoded, 1-based over the whole assembly (0 for a line
  // encoded alone): names declared on later lines are unknown in pass 1.
  int32_t Line;
  bool Failed;      // the line failed: Fault says why, and it leaves no bytes
  bool ReadsNames;  // the line read a name, '$' or '@@': every pass encodes it again
  // Shortened, the line's size depended on the layout: a name's value chose a
  // form, or it is a TIMES or ALIGN line.
  bool SizeVaries;
  // Of those, a TIMES line whose count reads a name, or an ALIGN line: it may
  // shrink whatever forms the lines take.
  bool SizeCounted;
  // The jumps that may be short the line made, and the lengths of the last
  // one's two forms: a line that is one such jump is sized from these while
  // the passes only find sizes.
  uint8_t Jumps;
  uint8_t JumpShort;
  uint8_t JumpNear;
  LineFault Fault;
  SymbolTable* Symbols;  // the assembly's names; nullptr for a line alone
};

// Room the image has left behind the line's bytes so far.
inline uint64_t ImageRoom(const AsmLineContext& ctx) {
  const uint64_t used = uint64_t{ctx.Location} + ctx.Bytes.size();
  return used >= kImageLimit ? 0 : kImageLimit - used;
}
