#pragma once
// One prepared line through the line encoder, as the compile driver hands it
// over: upper case, no leading blanks or comment, in a zero-filled buffer of
// the driver's size. Shared by the encoder tests.
#include <cstring>
#include <string>

#include "encoder/line_encoder.h"
#include "reference.h"

struct Encoded {
  ByteList bytes;  // also the bytes a failing line leaves counted
  bool failed;
};

inline Encoded EncodeOne(const std::string& line, int bits, uint32_t origin = 0, int32_t pass = 1) {
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = bits == 32 ? 2 : 1;
  ctx.Origin = origin;
  ctx.Pass = pass;
  char buffer[1024] = {};
  std::strncpy(buffer, line.c_str(), sizeof buffer - 1);
  EncodeLine(state, ctx, buffer);
  return {ByteList(ctx.Bytes, ctx.Bytes + ctx.ByteCount), ctx.Error == -1};
}
