#pragma once
// One prepared line through the line encoder, as the passes hand it over:
// upper case, no leading blanks or comment. Shared by the encoder tests.
#include <cstring>
#include <string>

#include "encoder/line_encoder.h"
#include "reference.h"

struct Encoded {
  ByteList bytes;      // a failing line leaves none
  bool failed;
  std::string reason;  // why it failed, as the user reads it
};

inline AsmLineContext LineContext(int bits, uint32_t origin = 0, int32_t pass = 2) {
  AsmLineContext ctx{};
  ctx.Code = bits == 32 ? CodeSize::k32 : CodeSize::k16;
  ctx.Origin = origin;
  ctx.Pass = pass;
  return ctx;
}

inline Encoded Result(const AsmLineContext& ctx) {
  char reason[128] = {};
  if (ctx.Failed) FormatFault(ctx.Fault, reason, sizeof reason);
  return {ctx.Bytes, ctx.Failed, reason};
}

inline Encoded EncodeOne(const std::string& line, int bits, uint32_t origin = 0, int32_t pass = 2) {
  AsmLineContext ctx = LineContext(bits, origin, pass);
  EncodeLine(ctx, line.c_str());
  return Result(ctx);
}
