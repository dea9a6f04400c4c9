#pragma once
// What the run loop knows of a block of code the emulator translated: how
// many instructions it holds and what in it needs the hook before every
// instruction. A block is decoded once (by Zydis) and kept until code is
// written.
#include <cstdint>

struct CodeBlock {
  uint64_t Start;
  uint32_t Size;        // bytes, as the emulator reports the block
  uint32_t Count;       // instructions
  uint32_t LastOffset;  // of the last instruction
  uint32_t Generation;  // the engine's code generation it was decoded in
  uint32_t Flags;
};

constexpr uint32_t kBlockEndsInHalt = 1;
// A fault in the block could not be placed at its instruction from the
// block alone (16-bit code: a memory access after a segment register was
// loaded in the block, or with a 32-bit address), it reaches a device's
// ports (which may want an event before the next instruction), or the
// decoder and the emulator do not agree on its instructions.
constexpr uint32_t kBlockNeedsEveryInstruction = 2;
// Loads a segment register (also CS, by a far transfer): the segments are
// looked at again before the next block.
constexpr uint32_t kBlockLoadsSegment = 4;
// Set by the run loop: in the machine's own code, or in the range armed.
constexpr uint32_t kBlockInOwnCodeOrArmed = 8;
// STI, POPF or IRET: may let interrupts in (see ScheduleEventWhenInterruptsOn).
constexpr uint32_t kBlockMaySetInterruptFlag = 16;
// Any of these and the block's count alone is not enough.
constexpr uint32_t kBlockSlow = kBlockEndsInHalt | kBlockNeedsEveryInstruction | kBlockLoadsSegment |
                                kBlockInOwnCodeOrArmed;

// Decodes [bytes, bytes + size) as `bits`-bit code into block's Count,
// LastOffset and Flags.
void DescribeBlock(const uint8_t* bytes, uint32_t size, int32_t bits, CodeBlock& block);
// The index of the instruction that begins `offset` bytes into the block;
// -1 when none does. *previous (when given) is the offset of the one before.
int32_t InstructionIndexAt(const uint8_t* bytes, uint32_t size, int32_t bits, uint32_t offset,
                           uint32_t* previous = nullptr);
