// LOCK: the instructions that read, change and write memory take it with a
// memory destination, with nasm's bytes; anything else fails with the reason,
// where the processor would raise #UD.
#include <gtest/gtest.h>

#include <string>

#include "against_nasm.h"
#include "encode_one.h"

namespace {

using against_nasm::FormRow;
using against_nasm::kSameBytes;
using against_nasm::kSameInstruction;

// Every mnemonic that takes LOCK, with a memory destination.
const FormRow kLocked[] = {
    {"LOCK ADD {m},{r16}", "lock add {m},{r16}", kSameBytes},
    {"LOCK ADC {m8},{i8}", "lock adc {m8},{i8}", kSameBytes},
    {"LOCK AND {m32},{i32}", "lock and {m32},strict dword {i32}", kSameInstruction},
    {"LOCK BTC {m16},{i8}", "lock btc {m16},{i8}", kSameBytes},
    {"LOCK BTR {m},{r32}", "lock btr {m},{r32}", kSameBytes},
    {"LOCK BTS {m},{r16}", "lock bts {m},{r16}", kSameBytes},
    {"LOCK CMPXCHG {m},{r8}", "lock cmpxchg {m},{r8}", kSameBytes},
    {"LOCK CMPXCHG8B {m}", "lock cmpxchg8b {m}", kSameBytes},
    {"LOCK DEC {m8}", "lock dec {m8}", kSameBytes},
    {"LOCK INC {m32}", "lock inc {m32}", kSameBytes},
    {"LOCK NEG {m16}", "lock neg {m16}", kSameBytes},
    {"LOCK NOT {m8}", "lock not {m8}", kSameBytes},
    {"LOCK OR {m},{r32}", "lock or {m},{r32}", kSameBytes},
    {"LOCK SBB {m},{r8}", "lock sbb {m},{r8}", kSameBytes},
    {"LOCK SUB {m16},{i16}", "lock sub {m16},strict word {i16}", kSameInstruction},
    {"LOCK XOR {m},{r16}", "lock xor {m},{r16}", kSameBytes},
    {"LOCK XADD {m},{r32}", "lock xadd {m},{r32}", kSameBytes},
    {"LOCK XCHG {m},{r16}", "lock xchg {m},{r16}", kSameBytes},
    // Both orders of XCHG are one instruction, whose memory operand is written
    // (nasm warns of this order, and writes the same bytes).
    {"LOCK XCHG {r32},{m}", "lock xchg {r32},{m}", kSameBytes},
    {"LOCK XCH {m},{r8}", "lock xchg {m},{r8}", kSameBytes},
};

TEST(LockPrefix, EveryLockableMnemonicWithMemoryMatchesNasmIn16BitCode) { CheckAgainstNasm(kLocked, 16); }
TEST(LockPrefix, EveryLockableMnemonicWithMemoryMatchesNasmIn32BitCode) { CheckAgainstNasm(kLocked, 32); }

struct Refused {
  const char* line;
  const char* reason;
};

const Refused kRefused[] = {
    {"LOCK NOP", "'NOP' cannot take LOCK"},
    {"LOCK MOVSB", "'MOVSB' cannot take LOCK"},
    {"LOCK CPUID", "'CPUID' cannot take LOCK"},
    {"LOCK MOV [SI],AX", "'MOV' cannot take LOCK"},
    {"LOCK CMP W.[SI],1", "'CMP' cannot take LOCK"},
    {"LOCK TEST [SI],AL", "'TEST' cannot take LOCK"},
    {"LOCK BT W.[SI],1", "'BT' cannot take LOCK"},
    {"LOCK PUSH W.[SI]", "'PUSH' cannot take LOCK"},
    {"LOCK FADD D.[SI]", "'FADD' cannot take LOCK"},
    {"LOCK MOVSS [SI],XMM0", "'MOVSS' cannot take LOCK"},
    {"LOCK MOV AX,BX", "LOCK needs a memory destination"},
    {"LOCK ADD EAX,EBX", "LOCK needs a memory destination"},
    {"LOCK ADD AX,[SI]", "LOCK needs a memory destination"},
    {"LOCK INC AX", "LOCK needs a memory destination"},
    {"LOCK XCHG AX,BX", "LOCK needs a memory destination"},
    {"LOCK ADDSD XMM0,XMM1", "LOCK needs a memory destination"},
    {"LOCK REP MOVSB", "LOCK cannot go with REP: a string instruction cannot be locked"},
};

TEST(LockPrefix, WhatCannotBeLockedFailsWithTheReason) {
  for (int bits : {16, 32}) {
    for (const Refused& row : kRefused) {
      const Encoded got = EncodeOne(row.line, bits);
      EXPECT_TRUE(got.failed) << bits << "-bit '" << row.line << "' gave " << HexBytes(got.bytes);
      EXPECT_TRUE(got.bytes.empty()) << row.line;
      EXPECT_EQ(got.reason, row.reason) << bits << "-bit '" << row.line << "'";
    }
  }
}

// LOCK alone on its line stays the one byte it always was.
TEST(LockPrefix, AloneOnItsLineIsItsByte) {
  const Encoded got = EncodeOne("LOCK", 16);
  ASSERT_FALSE(got.failed) << got.reason;
  EXPECT_EQ(HexBytes(got.bytes), "F0");
}

}  // namespace
