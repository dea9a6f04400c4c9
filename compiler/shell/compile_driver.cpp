// The compile driver. Two identical passes, so that a label defined further
// down has in the second pass the address the first pass recorded for it.
#include "shell/compile_driver.h"

#include <algorithm>
#include <cstring>

#include "encoder/line_encoder.h"
#include "operands/asm_line_context.h"
#include "operands/labels.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

template <typename T>
T* Region(uint32_t field) {
  return static_cast<T*>(FieldToPointer(field));
}

void Fail(WorkbenchState& rec, uint32_t line, LineFault* reason = nullptr, int32_t code = kFaultNone) {
  rec.state2 = 2;
  rec.state3 = line;
  if (reason && code != kFaultNone) {
    *reason = LineFault{};
    SetFault(*reason, code);
  }
}

}  // namespace

void CompileSource(WorkbenchState& record, LineFault* reason) { CompileSourceTo(record, nullptr, reason); }

void CompileSourceTo(WorkbenchState& record, const char* outputName, LineFault* reason) {
  // The label index belongs to this run alone.
  LabelIndex* labels = NewLabelIndex();
  CompileWithLabels(record, outputName, labels, reason);
  FreeLabelIndex(labels);
}

void CompileWithLabels(WorkbenchState& record, const char* outputName, LabelIndex* labels, LineFault* reason) {
  if (reason) *reason = LineFault{};
  WorkbenchState rec = record;
  const int32_t count = static_cast<int32_t>(rec.LineCountsForFile);
  // Every line has a LineOutput record; a longer source stops where the
  // records end.
  if (rec.LineCountsForFile > kLineOutputRecords) {
    Fail(rec, kLineOutputRecords + 1, reason, kFaultSourceTooLong);
    record = rec;
    return;
  }
  int32_t unfitLine = 0;
  if (ScanLabelLines(rec, Region<uint32_t>(rec.AddrFunct), &unfitLine, labels) == -1) {
    Fail(rec, static_cast<uint32_t>(unfitLine), reason, kFaultTooManyLabels);
    record = rec;
    return;
  }

  char* source = Region<char>(rec.lpMemForSource);
  const uint32_t* lineTable = Region<uint32_t>(rec.IndSource);
  uint8_t* image = Region<uint8_t>(rec.lpMemHexResult);
  LineOutput* outputs = Region<LineOutput>(rec.lpASCIIResult);

  // One context for the whole compilation; Origin and AnonLabel carry over
  // from the first pass into the second.
  AsmLineContext ctx{};
  char line[kLineBufferSize] = {};

  for (int32_t pass = 1; pass <= 2; ++pass) {
    ctx.Location = 0;
    ctx.ByteCount = 0;
    ctx.Mode = 1;
    ctx.LabelCount = 0;
    ctx.Error = 0;
    ctx.LabelTableAddr = rec.AddrFunct;
    ctx.Pass = pass;
    ctx.Labels = labels;
    ctx.KeepCase = 0;
    for (int32_t n = 1; n <= count; ++n) {
      // The fetch reaches as far as the buffer; the NUL that loading puts
      // behind the text ends a last line written without CR LF. Fetching,
      // upper-casing and normalising are one walk over the line; the buffer
      // is zero, as the walk needs, because every line clears what it used.
      int32_t len = -1;
      // After [CASE EXACT] quoted text keeps its case.
      const auto fetch = ctx.KeepCase == 0 ? GetNormalizedLine : GetNormalizedLineKeepingQuotes;
      const int32_t kept = fetch(n, source, lineTable, line, kLineBufferSize, count, &len);
      if (len == -1 && n < count) {
        // No line end within 1,024 bytes: the line does not fit the buffer.
        Fail(rec, static_cast<uint32_t>(n), reason, kFaultLineTooLong);
        record = rec;
        return;
      }
      ctx.Line = n;
      if (kept > 0) EncodeLine(rec, ctx, line);
      const int32_t produced = ctx.ByteCount;
      if (produced < 0 || produced > kLineBytesRoom ||
          static_cast<uint64_t>(ctx.Location) + static_cast<uint64_t>(produced) > kOutputSize) {
        // The image has no room for the line's bytes.
        Fail(rec, static_cast<uint32_t>(n), reason, kFaultOutputTooLarge);
        record = rec;
        return;
      }
      std::memcpy(image + ctx.Location, ctx.Bytes, static_cast<size_t>(produced));
      outputs[n - 1].count = static_cast<uint32_t>(produced);
      outputs[n - 1].address = ctx.Location + ctx.Origin;
      ctx.Location += static_cast<uint32_t>(produced);
      ctx.ByteCount = 0;
      if (ctx.Error == -1) {
        Fail(rec, static_cast<uint32_t>(n));
        if (reason) *reason = ctx.Fault;
        record = rec;
        return;
      }
      if (len > 0) std::memset(line, 0, static_cast<size_t>(len));
    }
  }

  // After the passes the records hold offsets in the image, not run-time
  // addresses. The offsets are counted rather than taken as address minus the
  // last origin: a source with two ORG lines recorded its lines under
  // different origins.
  uint32_t offset = 0;
  for (int32_t n = 1; n <= count; ++n) {
    outputs[n - 1].address = offset;
    offset += outputs[n - 1].count;
  }

  std::memset(line, 0, sizeof(line));
  const char* path = Region<const char>(rec.lpSourceCodeFileName);
  if (outputName == nullptr) {
    if (path == nullptr || FormOutputName(path, line, kLineBufferSize) == -1) {
      Fail(rec, 0);
      record = rec;
      return;
    }
    outputName = line;
  }
  // Written whole or not at all: a failure keeps an older file as it was.
  const int32_t writeFault = WriteWholeFile(outputName, image, ctx.Location);
  if (writeFault != 0) {
    Fail(rec, 0);
    if (reason) reason->Number = writeFault;
    record = rec;
    return;
  }
  rec.state2 = 3;
  record = rec;
}

int32_t FormOutputName(const char* sourcePath, char* dst, int32_t room) {
  const int32_t length = static_cast<int32_t>(strnlen(sourcePath, kSourcePathSize - 1));
  // Only the file name's '.' counts: a '.' in a folder name must not send the
  // output (and the deletion before it) to another folder.
  int32_t nameStart = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (sourcePath[i] == '\\' || sourcePath[i] == '/') nameStart = i + 1;
  }
  int32_t cut = length;
  for (int32_t i = length - 1; i >= nameStart; --i) {
    if (sourcePath[i] == '.') {
      cut = i;
      break;
    }
  }
  static const char kExtension[] = ".com";
  const int32_t total = cut + static_cast<int32_t>(sizeof(kExtension)) - 1;
  if (total + 1 > room) return -1;
  std::memcpy(dst, sourcePath, static_cast<size_t>(cut));
  std::memcpy(dst + cut, kExtension, sizeof(kExtension));
  return total;
}
