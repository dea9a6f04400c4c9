#pragma once
// One reading of a line's operands. The reader turns the text after the
// mnemonic into this record once; the encoders match it against their forms
// and never look at the text again.
#include <cstdint>

#include "operands/line_fault.h"
#include "operands/registers.h"
#include "operands/syntax_family.h"

struct SymbolTable;

enum OperandKind : uint8_t {
  kOperandNone = 0,
  kOperandRegister,   // Class, Number (ST(i) included)
  kOperandMemory,     // [ ... ] with Base, Index, Scale, Value, Segment, Marker
  kOperandImmediate,  // Value: an expression's value, '$n' or '@@'
  kOperandFar,        // SEGMENT:OFFSET, FarSegment and Value
  kOperandPort,       // P60: Value is the port
};

// Size markers written before an operand ('W.[SI]', 'B.12').
enum SizeMarker : uint8_t {
  kMarkerNone = 0,
  kMarkerByte,        // B.
  kMarkerWord,        // W.
  kMarkerDword,       // D.
  kMarkerQword,       // Q.
  kMarkerTbyte,       // T.
  kMarkerFpuWide,     // FW. (64-bit real, 16-bit integer)
  kMarkerFar,         // F. (far indirect CALL)
  kMarkerOword,       // O. (128 bits, an XMM register's size)
};

// What Operand.Label says of the value: 0 for a number known in every pass,
// else kLabelFullWidth and what more applies.
enum OperandLabel : uint8_t {
  kLabelFullWidth = 1,  // holds an address, or a name pass 1 knows only later
  kLabelUnknown = 2,    // this pass does not know it yet (pass 1)
  kLabelAddress = 4,    // holds an address: it moves with the code, so it is never shortened
};

struct Operand {
  uint8_t Kind;
  uint8_t Class;           // register class of a register operand
  uint8_t Number;          // register number 0-7
  uint8_t Marker;          // SizeMarker written before the operand
  uint8_t Segment;         // segment override: 1 + segment register number, 0 none
  uint8_t AddressSize;     // memory: 2 or 4 bytes of address registers; 0 for a direct address
  int8_t Base;             // memory: base register number, -1 none (16-bit: BX 3 or BP 5)
  int8_t Index;            // memory: index register number, -1 none (16-bit: SI 6 or DI 7)
  uint8_t Scale;           // memory: 0-3 for x1, x2, x4, x8
  uint8_t HasDisplacement; // memory: a displacement was written
  uint8_t Label;           // OperandLabel bits: the value holds an address or a later name: full width, checked in pass 2
  uint8_t Short;           // SHORT before a jump target
  uint8_t Near;            // NEAR before a jump target
  uint8_t RawShort;        // '$n' after a jump or loop: n is the displacement itself
  uint8_t AnonLabel;       // '@@' or any word with '@': the last anonymous label
  uint16_t FarSegment;
  int32_t Value;           // immediate, displacement, port, far offset
};

constexpr int32_t kMaxOperands = 3;

struct OperandRecord {
  int32_t Count;
  Operand Ops[kMaxOperands];
};

// What a number or a name means on this line.
struct OperandScope {
  SymbolTable* Symbols;  // the assembly's names; nullptr for a line alone, which declares none
  uint32_t Address;      // the address of the line
  uint32_t ImageStart;   // '$$': the address of the image's first byte
  uint32_t AnonLabel;    // the last '@@' line's address
  bool AnonSeen;         // a '@@' line stands above this one
  int32_t Pass;          // undefined names fail in pass 2 only
  bool JumpTarget;       // '$n' is a raw short displacement
  int32_t Line;          // the line being encoded: names declared later are unknown in pass 1
  // Set (when given) once the line reads a name, '$' or '@@': its bytes then
  // depend on the layout, and every pass encodes it again.
  bool* ReadsNames;
  SyntaxFamily Family = SyntaxFamily::kMorvek;  // where the families read operands otherwise
  uint8_t Radix = 0;  // numbers as FamilyRules::Radix says, .RADIX applied
};

// Notes that the line being read depends on the layout.
inline void NoteReadsNames(const OperandScope& scope) {
  if (scope.ReadsNames != nullptr) *scope.ReadsNames = true;
}

// Reads the operands in `text` (the line after the mnemonic and its blanks, up
// to the NUL): operands are separated by commas outside brackets, quotes and
// parentheses. False with a reason in `fault` when an operand cannot be read.
bool ReadOperands(const char* text, const OperandScope& scope, OperandRecord& record, LineFault& fault);

// A value: an expression (operands/expression.h) of numbers, names declared
// by label or EQU lines, '$' and operators. *label is set when the value must
// take its field's full width: it holds a label's address or pass 1 cannot
// know it. False with a reason when the text is no expression, its value
// cannot be formed or needs more than 32 bits.
bool ReadValue(const char* text, int32_t length, const OperandScope& scope, int32_t* value, bool* label,
               LineFault& fault);

// Bytes of a size marker (B 1, W 2, D 4, Q 8, T 10, O 16), 0 for none or FW./F.
int32_t MarkerSize(uint8_t marker);

// The marker of a data type's size in bytes (1 2 4 6 8 10 16), kMarkerNone
// for another.
uint8_t MarkerOfSize(int32_t bytes);
