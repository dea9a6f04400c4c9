#pragma once
// One prepared line through the line encoder, as the compile driver hands it
// over: upper case, no leading blanks or comment, in a zero-filled buffer of
// the driver's size. Shared by the encoder tests.
#include <cstring>
#include <string>

#include "encoder/line_encoder.h"
#include "reference.h"

struct Encoded {
  ByteList bytes;      // a failing line leaves none
  bool failed;
  std::string reason;  // why it failed, as the user reads it
};

inline Encoded EncodeOne(const std::string& line, int bits, uint32_t origin = 0, int32_t pass = 2) {
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = bits == 32 ? 2 : 1;
  ctx.Origin = origin;
  ctx.Pass = pass;
  char buffer[kLineBufferSize] = {};
  std::strncpy(buffer, line.c_str(), sizeof buffer - 1);
  EncodeLine(state, ctx, buffer);
  char reason[128] = {};
  if (ctx.Error == -1) FormatFault(ctx.Fault, reason, sizeof reason);
  return {ByteList(ctx.Bytes, ctx.Bytes + ctx.ByteCount), ctx.Error == -1, reason};
}
