// The line encoder: recognises a prepared line's kind by its first characters
// and lets the directive, data or instruction encoder fill the context.
#include "encoder/line_encoder.h"

#include <cstring>

#include "encoder/instruction_encoders.h"

namespace {

// Room behind the line's NUL: encoders read a few characters past the last
// one (a four-character constant reads four), and they must find zeros there.
constexpr int32_t kLinePadding = 16;

// Copies a context's fields and the bytes that count. Bytes past ByteCount
// are not part of the line, so they need not travel.
void CopyLineContext(AsmLineContext& to, const AsmLineContext& from) {
  to.Mode = from.Mode;
  to.Origin = from.Origin;
  to.Location = from.Location;
  to.AnonLabel = from.AnonLabel;
  to.LabelCount = from.LabelCount;
  to.LabelTableAddr = from.LabelTableAddr;
  to.ByteCount = from.ByteCount;
  to.Error = from.Error;
  to.Pass = from.Pass;
  if (from.ByteCount > 0 && from.ByteCount <= kLineBytesRoom) {
    std::memcpy(to.Bytes, from.Bytes, static_cast<size_t>(from.ByteCount));
  }
}

}  // namespace

void EncodeLine(WorkbenchState& state, AsmLineContext& ctx, char* line) {
  // The record is copied in and back, so the caller sees the changes when the
  // line is done.
  // Zeroed once: bytes past a line's count hold an earlier line's bytes,
  // never undefined ones.
  static AsmLineContext work;
  CopyLineContext(work, ctx);

  // The encoders get their own copy of the line in a buffer of the driver's
  // size with zeros behind it; a line longer than that buffer fails. The
  // buffer starts zeroed and is zeroed again as far as the line and the
  // padding reach, so it never needs clearing as a whole.
  static char text[kLineBufferSize + kLinePadding];
  const size_t length = strnlen(line, kLineBufferSize);
  int32_t result = 0;
  if (length >= static_cast<size_t>(kLineBufferSize)) {
    result = -1;
  } else {
    std::memcpy(text, line, length);
    const char c1 = text[0];
    if (c1 == '[') {
      EncodeDirective(work, text);
    } else if (c1 == '@') {
      // "@@" is the anonymous label; "@" followed by anything else is nothing.
      if (text[1] == '@') work.AnonLabel = work.Origin + work.Location;
    } else if (c1 >= 'A' && c1 <= 'Z') {
      // The encoders get a copy of the record: a line never changes it.
      WorkbenchState record = state;
      result = DispatchMnemonic(record, work, text);
    }
    std::memset(text, 0, length + kLinePadding);
  }
  if (result == -1) work.Error = -1;
  CopyLineContext(ctx, work);
}
