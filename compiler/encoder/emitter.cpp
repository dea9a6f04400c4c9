// The one emitter: every instruction reaches the line's bytes here, with its
// prefixes in one fixed order.
#include "instruction.h"

namespace {

// An instruction's fields: four prefixes, three opcode bytes, ModRM, SIB and
// three values of at most four bytes each.
constexpr int32_t kLongestInstruction = 4 + 3 + 1 + 1 + 3 * 4;

struct ByteSink {
  // Room for the longest instruction and the three bytes past it that a
  // value's last store writes.
  uint8_t Bytes[kLongestInstruction + 3];
  int32_t Count;
};

// Stores all four bytes of `value` (one store) and keeps `width` of them: a
// field is at most four bytes, so the sink always has room.
void Put(ByteSink& sink, uint32_t value, int32_t width) {
  uint8_t* at = sink.Bytes + sink.Count;
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
  sink.Count += width < 0 ? 0 : width > 4 ? 4 : width;
}

int32_t PrefixCount(const Instruction& ins) {
  return (ins.RepeatOrLock ? 1 : 0) + (ins.AddressPrefix ? 1 : 0) + (ins.OperandPrefix ? 1 : 0) +
         (ins.SegmentPrefix ? 1 : 0);
}

// A jump that may be short is short when its target is in reach from the end
// of the short form, or not known yet (a later pass grows it if need be). A
// later line's target is where the last pass laid it out.
Instruction ChosenForm(AsmLineContext& ctx, const Instruction& ins) {
  Instruction form = ins;
  const int32_t prefixes = PrefixCount(ins);
  ctx.Jumps = static_cast<uint8_t>(ctx.Jumps + (ctx.Jumps < 255 ? 1 : 0));
  ctx.JumpShort = static_cast<uint8_t>(prefixes + 2);
  ctx.JumpNear = static_cast<uint8_t>(prefixes + ins.OpcodeLength + ins.ImmediateSize);
  const uint32_t shortEnd = ctx.Origin + ctx.Location + static_cast<uint32_t>(ctx.Bytes.size()) +
                            static_cast<uint32_t>(prefixes + 2);
  if (ins.TargetUnknown || FitsIn(static_cast<int32_t>(ins.Target - shortEnd), -1)) {
    SetOpcode(form, ins.ShortOpcode, 1);
    form.ImmediateSize = 1;
  }
  return form;
}

}  // namespace

bool EmitInstruction(AsmLineContext& ctx, const Instruction& written) {
  // Only a jump that may be short is copied to choose its form.
  Instruction chosen;
  const Instruction* form = &written;
  if (written.ShortOpcode) {
    chosen = ChosenForm(ctx, written);
    form = &chosen;
  }
  const Instruction& ins = *form;
  if (written.ShortOpcode || written.SizeFromNames) ctx.SizeVaries = true;
  ByteSink sink;
  sink.Count = 0;
  if (ins.RepeatOrLock) Put(sink, ins.RepeatOrLock, 1);
  if (ins.SegmentFirst && ins.SegmentPrefix) Put(sink, ins.SegmentPrefix, 1);
  if (ins.SizePrefixFirst) {
    if (ins.OperandPrefix) Put(sink, ins.OperandPrefix, 1);
    if (ins.AddressPrefix) Put(sink, ins.AddressPrefix, 1);
  } else {
    if (ins.AddressPrefix) Put(sink, ins.AddressPrefix, 1);
    if (ins.OperandPrefix) Put(sink, ins.OperandPrefix, 1);
  }
  if (!ins.SegmentFirst && ins.SegmentPrefix) Put(sink, ins.SegmentPrefix, 1);
  for (int32_t i = 0; i < ins.OpcodeLength; ++i) Put(sink, ins.Opcode[i], 1);
  if (ins.HasModRM) Put(sink, ins.ModRM, 1);
  if (ins.HasSib) Put(sink, ins.Sib, 1);
  Put(sink, static_cast<uint32_t>(ins.Displacement), ins.DisplacementSize);
  uint32_t immediate = ins.Immediate;
  if (ins.Relative) {
    // Relative to the end of the instruction, whose length is known now.
    // The instruction starts after what its line made before it (TIMES).
    const uint32_t end = ctx.Origin + ctx.Location + static_cast<uint32_t>(ctx.Bytes.size()) +
                         static_cast<uint32_t>(sink.Count + ins.ImmediateSize +
                                                                           ins.SecondImmediateSize);
    immediate = ins.Target - end;
    // Pass 1 may not know the target yet, the reach is checked in pass 2, and
    // a shortened layout moves the line: later passes encode it again.
    if (ctx.Pass < 2) ctx.ReadsNames = true;
    if (ins.RelativeChecked && ctx.Pass >= 2 && !FitsIn(static_cast<int32_t>(immediate), -1)) {
      SetFault(ctx.Fault, ins.RelativeChecked == kReachShort8086 ? kFaultJumpOn8086 : kFaultShortRange, nullptr, 0,
               static_cast<int32_t>(immediate));
      return false;
    }
  }
  Put(sink, immediate, ins.ImmediateSize);
  Put(sink, ins.SecondImmediate, ins.SecondImmediateSize);
  if (ImageRoom(ctx) < static_cast<uint64_t>(sink.Count)) {
    SetFault(ctx.Fault, kFaultOutputTooLarge);
    return false;
  }
  ctx.Bytes.insert(ctx.Bytes.end(), sink.Bytes, sink.Bytes + sink.Count);
  return true;
}
