#pragma once
// A program of segments: the segment directives (full definitions, GROUP,
// ASSUME, the simplified model's .CODE, .DATA, .STACK ...), read once before
// the passes, and the layout of the segments a linker would make of them.
// The passes lay every line out in source order, as they do a flat image;
// each line's address counts from its segment's (or group's) frame, and once
// the passes are done the lines' bytes go where their segments lie.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assembly_run.h"
#include "operands/segment_frames.h"

enum SegmentCombine : uint8_t { kCombinePrivate, kCombinePublic, kCombineStack, kCombineCommon };

struct SegmentRecord {
  std::string Name;   // upper case
  std::string Class;  // upper case, without its quotes
  uint32_t Align;     // 1, 2, 4, 16 or 256
  uint8_t Combine;    // SegmentCombine
  int32_t Group;      // index in SegmentLayout::Groups, -1 none
  int32_t OpenLine;   // the kept line that first opened it
  uint32_t Reserved;  // bytes past its lines' (.STACK)
  bool Uninitialised; // .DATA?, .STACK and stack segments: not written when nothing follows
  uint32_t Size;      // bytes its lines reach, in the last pass
  uint32_t Reached;   // the same in the pass at hand
  uint32_t Location;  // the pass's offset in it
  uint32_t Start;     // in the program's memory, from the layout
  uint32_t Bias;      // its first byte's offset from its frame
  int32_t Frame;      // index in the frames
};

struct SegmentGroup {
  std::string Name;
  int32_t Frame;
};

// What a kept line is to the layout.
enum SegmentLineRole : uint8_t {
  kRoleNone,       // a line the encoder reads
  kRoleDirective,  // a segment directive: no bytes
  kRoleStartup,    // .STARTUP
};

enum SegmentModel : uint8_t { kModelNone, kModelTiny, kModelSmall, kModelCompact, kModelMedium, kModelLarge };

struct SegmentLayout {
  bool Active = false;     // the source names segments
  uint8_t Model = kModelNone;
  bool LinkerOrder = false;  // .MODEL or DOSSEG: code, other segments, then DGROUP
  std::vector<SegmentRecord> Segments;
  std::vector<SegmentGroup> Groups;
  SegmentFrames Frames;
  std::vector<int32_t> LineSegment;      // per kept line: the segment it is in, -1 none
  std::vector<uint8_t> LineRole;         // SegmentLineRole
  std::vector<std::pair<uint32_t, LineFault>> LineFaults;  // directives that fail, in line order
  // Per kept line, in the last pass: its offset in its segment, and where
  // its bytes lie in the pass's image and how many.
  std::vector<uint32_t> LineOffset;
  std::vector<uint32_t> LineImage;
  std::vector<uint32_t> LineCount;
  std::vector<std::pair<uint32_t, uint32_t>> FrameWords;  // (line, byte in it) holding a frame, this pass
  // ASSUME reg:name as the lines say it (name "" for NOTHING, and every
  // register for a lone NOTHING), then what each register holds from a line
  // on, and the next of those in the pass.
  struct Assumption {
    uint32_t Line;
    int32_t Register;  // SegmentRegister, -1 every one
    std::string Name;
    bool Implied;      // by .MODEL: taken only when the program has the segment
  };
  std::vector<Assumption> Assumptions;
  std::vector<std::pair<uint32_t, std::vector<int32_t>>> AssumedFrom;
  size_t NextAssumed;
  int32_t Current;      // the segment of the line at hand, -1 none
  int32_t StartupLine;  // the .STARTUP line, -1 none
  int32_t EndLine;      // the END line, -1 none
};

// Reads the segment directives among the kept lines. A source without any
// leaves the layout inactive and is assembled as the flat image it was.
void PlanSegments(AssemblyRun& run, SegmentLayout& layout);

// A pass starts: the segments are laid out by the sizes the last pass found,
// and the labels move with them.
void StartSegmentPass(SegmentLayout& layout, AsmLineContext& ctx, SymbolTable& symbols, int32_t pass);

// Line `index` is next: the addresses count in its segment from here.
void EnterSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index);

// Encodes a line the layout owns (a directive, .STARTUP) into
// ctx.Bytes; false for a line the encoder reads.
//
// A line the encoder reads that makes bytes outside every segment fails.
bool EncodeSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index);

// Where line `index`'s frames lie: `plain` is its bytes, `probed` the same
// line with every frame moved by the probe.
void NoteFrameWords(SegmentLayout& layout, uint32_t index, const std::vector<uint8_t>& plain,
                    const std::vector<uint8_t>& probed);

// Line `index` laid out `count` bytes at `imageOffset` of the pass's image;
// its segment's location moves past them (an ORG line, a `directive` whose
// origin was `originBefore`, sets it).
void LeaveSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index, uint32_t imageOffset,
                      uint32_t count, uint32_t originBefore, bool directive);

// The passes are done: the lines' bytes go where their segments lie, and the
// result takes the segments, relocations, entry and stack (or, for a TINY
// model or one segment at ORG 100h, the .com image). Faults of the layout
// are added to the result's.
void FinishSegments(SegmentLayout& layout, const AssemblyRun& run, AssemblyResult& result,
                    AssemblyFault (*faultOf)(const AssemblyRun&, uint32_t, const LineFault&));
