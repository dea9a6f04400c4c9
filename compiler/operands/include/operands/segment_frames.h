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

struct SegmentFrames {
  std::vector<FrameName> Names;
  std::vector<int32_t> SymbolFrame;  // per symbol: index in Values, -1 outside every segment
  std::vector<uint32_t> Values;      // the frames, known once pass 1 has sized the segments
  uint32_t Probe = 0;
  bool Read = false;  // the line being encoded read a frame
};

// The frame a name stands for, -1 when it names none.
int32_t FrameOfName(const SegmentFrames& frames, const char* name, int32_t length);
