// The names that stand for a segment's or a group's frame, and the
// registers ASSUME says reach one.
#include "operands/segment_frames.h"

#include <cstring>

int32_t FrameOfName(const SegmentFrames& frames, const char* name, int32_t length) {
  for (const FrameName& known : frames.Names) {
    if (known.Name.size() == static_cast<size_t>(length) && std::memcmp(known.Name.data(), name, known.Name.size()) == 0) {
      return known.Frame;
    }
  }
  return -1;
}

int32_t ReachingRegister(const SegmentFrames& frames, int32_t frame, int32_t usual) {
  if (frames.Assumed[usual] == frame) return usual;
  for (int32_t r = 0; r < kSegmentRegisters; ++r) {
    if (frames.Assumed[r] == frame) return r;
  }
  return -1;
}
