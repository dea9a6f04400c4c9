// SSE and SSE2: XMM registers in the reg field and an XMM register or memory
// of the row's size in r/m, in Intel's operand order. The mandatory prefix is
// part of the row's opcode; a size letter on memory must name the size the
// instruction fixes.
#include "families.h"
#include "sse_forms.h"

namespace {

// Every encoder here works the same way: it checks the operand count and classes, then sets the
// opcode, the reg field, r/m and, where the form has one, a one-byte immediate. EncodeSse picks
// the path from the row's Form; most forms go through Place, which treats the two operands alike
// whichever was written first. False means refused, and the instruction may by then be partly
// filled in, so it counts only when the result is true.
bool IsVector(const Operand& op, bool onMmx) { return IsRegister(op, onMmx ? kClassMmx : kClassXmm); }
bool IsXmm(const Operand& op) { return IsRegister(op, kClassXmm); }
bool IsMmx(const Operand& op) { return IsRegister(op, kClassMmx); }

// A row size of 0 refuses memory outright, which is how register-only forms are enforced. Unmarked
// memory passes at any other size, since the instruction fixes the width; a marker of 4 bytes on a
// 16-byte row is a size mismatch.
bool SizedMemory(const Operand& op, int32_t bytes, LineFault& fault) {
  if (!IsMemory(op) || bytes == 0) return Refuse(fault);
  if (op.Marker != kMarkerNone && MarkerSize(op.Marker) != bytes) return Refuse(fault, kFaultSizeMismatch);
  return true;
}

// `reg` in the reg field and `rm` (a register of class `cls`, or memory of
// `bytes` when bytes != 0) in r/m, after the opcode plus `add`.
bool Place(const MnemonicRow& row, uint32_t add, const Operand& reg, const Operand& rm, uint8_t cls, int32_t bytes,
           const EncodeInput& in, Instruction& ins, LineFault& fault) {
  // A register of the wrong class also lands in SizedMemory, which refuses it because it is not
  // memory.
  if (!IsRegister(rm, cls) && !SizedMemory(rm, bytes, fault)) return false;
  SetOpcode(ins, row.Opcode, row.OpcodeLength);
  // The store form's distance from the load opcode: MOVAPS goes from 0F 28 to 0F 29 with 1, MOVDQA
  // from 66 0F 6F to 66 0F 7F with 0x10.
  if (add != 0) AddToOpcode(ins, add);
  SetRegField(ins, reg.Number);
  return SetRm(ins, rm, in, fault);
}

// The forms that take an MMX or an XMM register: 66 before the opcode for XMM.
void SetOpcodeFor(const MnemonicRow& row, const Operand& vector, Instruction& ins) {
  // These rows carry a two-byte opcode without a prefix, so PMOVMSKB's 0x0FD7 becomes 0x660FD7 and
  // three bytes long for XMM.
  SetOpcode(ins, IsXmm(vector) ? 0x660000u | row.Opcode : row.Opcode, IsXmm(vector) ? 3 : 2);
}

// The operand order chooses between load and store. With `registers` false the other operand has
// to be memory, as the half moves need.
bool EncodeMoveLike(const MnemonicRow& row, uint32_t storeAdd, bool registers, const EncodeInput& in,
                    Instruction& ins, LineFault& fault) {
  if (!OperandCount(in, 2, fault)) return false;
  const Operand& a = Op(in, 0);
  const Operand& b = Op(in, 1);
  const uint8_t cls = registers ? kClassXmm : kClassNone;
  // Tested first, so a move between two XMM registers takes the load opcode: MOVAPS XMM1,XMM2
  // gives 0F 28 CA, destination in reg and source in r/m.
  if (IsXmm(a)) return Place(row, 0, a, b, cls, row.Size, in, ins, fault);
  // The operands are swapped here because the XMM source belongs in the reg field and the memory
  // destination in r/m.
  if (IsMemory(a) && IsXmm(b)) return Place(row, storeAdd, b, a, kClassNone, row.Size, in, ins, fault);
  return Refuse(fault);
}

bool EncodeWithImmediate(const MnemonicRow& row, bool onMmx, const EncodeInput& in, Instruction& ins,
                         LineFault& fault) {
  if (!OperandCount(in, 3, fault)) return false;
  const Operand& dst = Op(in, 0);
  if (!IsVector(dst, onMmx) || !IsImmediate(Op(in, 2))) return Refuse(fault);
  if (!Place(row, 0, dst, Op(in, 1), onMmx ? kClassMmx : kClassXmm, row.Size, in, ins, fault)) return false;
  return SetImmediate(ins, Op(in, 2), 1, in, fault);
}

// PEXTRW r32, mm|xmm, imm8; PINSRW mm|xmm, r32/m16, imm8; PMOVMSKB r32, mm|xmm.
bool EncodeWordAccess(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const bool insert = row.Form == kSseInsertWord;
  const bool immediate = row.Form != kSseMaskToGeneral;
  if (!OperandCount(in, immediate ? 3 : 2, fault)) return false;
  // The vector is the destination only for the insert; the extract and the mask read it as their
  // second operand.
  const Operand& vector = insert ? Op(in, 0) : Op(in, 1);
  const Operand& other = insert ? Op(in, 1) : Op(in, 0);
  if (!IsXmm(vector) && !IsMmx(vector)) return Refuse(fault);
  if (immediate && !IsImmediate(Op(in, 2))) return Refuse(fault);
  SetOpcodeFor(row, vector, ins);
  if (insert) {
    // The register is 32 bits wide but memory is a word, so the size 2 is given here and not taken
    // from the row.
    if (!IsRegister(other, kClassGeneral32) && !SizedMemory(other, 2, fault)) return false;
    SetRegField(ins, vector.Number);
    if (!SetRm(ins, other, in, fault)) return false;
  } else {
    if (!IsRegister(other, kClassGeneral32)) return Refuse(fault);
    SetRegField(ins, other.Number);
    // The vector goes in r/m and the general register in reg; memory never gets this far, as both
    // operands were checked to be registers.
    SetRmRegister(ins, vector.Number);
  }
  return !immediate || SetImmediate(ins, Op(in, 2), 1, in, fault);
}

}  // namespace

bool EncodeSse(const MnemonicRow& row, const EncodeInput& in, Instruction& ins, LineFault& fault) {
  const bool onMmx = (row.Flags & kRowOnMmx) != 0;
  const uint8_t vectorClass = onMmx ? kClassMmx : kClassXmm;
  switch (row.Form) {
    case kSseRm:
    case kSseCompare: {
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsVector(Op(in, 0), onMmx)) return Refuse(fault);
      if (!Place(row, 0, Op(in, 0), Op(in, 1), vectorClass, row.Size, in, ins, fault)) return false;
      if (row.Form == kSseCompare) {
        // The predicate comes from the mnemonic and not from an operand, so it is written
        // directly: CMPLTPS has two operands and ends in the byte 01.
        ins.ImmediateSize = 1;
        ins.Immediate = row.Predicate;
      }
      return true;
    }
    case kSseRmImm:
      return EncodeWithImmediate(row, onMmx, in, ins, fault);
    case kSseMove:
      return EncodeMoveLike(row, 1, true, in, ins, fault);
    case kSseMoveDq:
      return EncodeMoveLike(row, 0x10, true, in, ins, fault);
    case kSseHalf:
      return EncodeMoveLike(row, 1, false, in, ins, fault);
    case kSseRegisterPair:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsVector(Op(in, 0), onMmx)) return Refuse(fault);
      // Size 0 shuts out memory whatever the row says, leaving the register pair.
      return Place(row, 0, Op(in, 0), Op(in, 1), vectorClass, 0, in, ins, fault);
    case kSseStore:
    case kSseStoreGeneral: {
      if (!OperandCount(in, 2, fault)) return false;
      const Operand& source = Op(in, 1);
      const bool fits = row.Form == kSseStore ? IsVector(source, onMmx) : IsRegister(source, kClassGeneral32);
      if (!fits || !IsMemory(Op(in, 0))) return Refuse(fault);
      // The source is written second but goes in the reg field; the destination was checked to be
      // memory above.
      return Place(row, 0, source, Op(in, 0), kClassNone, row.Size, in, ins, fault);
    }
    case kSseToGeneral:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsRegister(Op(in, 0), kClassGeneral32)) return Refuse(fault);
      // The row's size decides whether memory may be the source: with 0, as suits MOVMSKPS, only
      // an XMM register passes.
      return Place(row, 0, Op(in, 0), Op(in, 1), kClassXmm, row.Size, in, ins, fault);
    case kSseFromGeneral:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsXmm(Op(in, 0))) return Refuse(fault);
      return Place(row, 0, Op(in, 0), Op(in, 1), kClassGeneral32, row.Size, in, ins, fault);
    case kSseFromMmx:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsXmm(Op(in, 0))) return Refuse(fault);
      return Place(row, 0, Op(in, 0), Op(in, 1), kClassMmx, row.Size, in, ins, fault);
    case kSseToMmx:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsMmx(Op(in, 0))) return Refuse(fault);
      return Place(row, 0, Op(in, 0), Op(in, 1), kClassXmm, row.Size, in, ins, fault);
    case kSseMemory: {
      if (!OperandCount(in, 1, fault)) return false;
      if (!SizedMemory(Op(in, 0), row.Size, fault)) return false;
      SetOpcode(ins, row.Opcode, row.OpcodeLength);
      // There is no register operand, so the reg field holds the digit that tells apart
      // instructions sharing an opcode.
      SetRegField(ins, row.Digit);
      return SetRmMemory(ins, Op(in, 0), in, fault);
    }
    case kSseShiftBytes:
      if (!OperandCount(in, 2, fault)) return false;
      if (!IsXmm(Op(in, 0)) || !IsImmediate(Op(in, 1))) return Refuse(fault);
      SetOpcode(ins, row.Opcode, row.OpcodeLength);
      SetRegField(ins, row.Digit);
      // The digit occupies the reg field, so the register being shifted goes in r/m.
      SetRmRegister(ins, Op(in, 0).Number);
      return SetImmediate(ins, Op(in, 1), 1, in, fault);
    case kSseExtractWord:
    case kSseInsertWord:
    case kSseMaskToGeneral:
      return EncodeWordAccess(row, in, ins, fault);
    default:
      return Refuse(fault);
  }
}
