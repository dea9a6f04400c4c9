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
  AsmLineContext ctx = LineContext(bits);
  EncodeLine(ctx, text.get());
  return Result(ctx);
}

// What every line must give: bytes and no failure, or a failure with a reason
// and no bytes.
inline bool WholeResult(const Encoded& got) {
  return got.failed ? !got.reason.empty() && got.bytes.empty() : true;
}
