#pragma once
// What the evaluator knows of a program of segments: the frame (paragraph,
// counted from the load segment) of each segment and group, the names that
// stand for one (a segment's, a group's, @DATA, @CODE), and the frame of the
// segment each symbol lies in. A frame in the bytes is where the loader
// adds the load segment: the assembler finds those places by encoding a
// line that read a frame again with every frame moved by Probe.
#include <cstdint>
#include <string>
#include <vector>

struct FrameName {
  std::string Name;  // upper case
  int32_t Frame;     // index in SegmentFrames::Values
};

// The segment registers by number, as an override prefix names them.
enum SegmentRegister : int32_t { kRegisterEs, kRegisterCs, kRegisterSs, kRegisterDs, kRegisterFs, kRegisterGs,
                                 kSegmentRegisters };

struct SegmentFrames {
  std::vector<FrameName> Names;
  std::vector<int32_t> SymbolFrame;  // per symbol: index in Values, -1 outside every segment
  std::vector<uint32_t> Values;      // the frames, known once pass 1 has sized the segments
  uint32_t Probe = 0;
  bool Read = false;  // the line being encoded read a frame
  // What ASSUME says each segment register holds at the line being encoded:
  // a frame, or -1 (NOTHING).
  int32_t Assumed[kSegmentRegisters] = {-1, -1, -1, -1, -1, -1};
  // While a memory operand, or a value that may be typed data, is read: the
  // first label named in it, -1 none.
  bool InMemory = false;
  bool InValue = false;
  int32_t MemoryLabel = -1;
  // The frame of the line's segment (-1 none), and whether a far address's
  // offset is being read: a near jump's label must lie in that frame.
  int32_t CurrentFrame = -1;
  bool InFar = false;
};

// The frame a name stands for, -1 when it names none.
int32_t FrameOfName(const SegmentFrames& frames, const char* name, int32_t length);

// The register an access to `frame` goes through: `usual` (DS, or SS for a
// BP base) when it is assumed to hold the frame, else the first of ES, CS,
// SS, DS, FS, GS that is; -1 when none is.
int32_t ReachingRegister(const SegmentFrames& frames, int32_t frame, int32_t usual);
