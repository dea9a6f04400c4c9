#pragma once
// One line through the line encoder from a heap buffer of exactly its length
// and the NUL, so that any read past the NUL is a heap overflow the address
// sanitizer reports. For lines cut short and other ragged endings.
#include <cstring>
#include <memory>
#include <string>

#include "encode_one.h"

inline Encoded EncodeExact(const std::string& line, int bits) {
  std::unique_ptr<char[]> text(new char[line.size() + 1]);
  std::memcpy(text.get(), line.c_str(), line.size() + 1);
  WorkbenchState state{};
  AsmLineContext ctx{};
  ctx.Mode = bits == 32 ? 2 : 1;
  ctx.Pass = 2;
  EncodeLine(state, ctx, text.get());
  char reason[128] = {};
  if (ctx.Error == -1) FormatFault(ctx.Fault, reason, sizeof reason);
  return {ByteList(ctx.Bytes, ctx.Bytes + ctx.ByteCount), ctx.Error == -1, reason};
}

// What every line must give: bytes and no failure, or a failure with a reason
// and no bytes.
inline bool WholeResult(const Encoded& got) {
  return got.failed ? !got.reason.empty() && got.bytes.empty() : true;
}
