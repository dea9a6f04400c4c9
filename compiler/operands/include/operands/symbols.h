#pragma once
// The names of one assembly: every label and constant line declares its name
// in one hash table. A label's value is the address laid out for its line; a
// constant keeps its expression and, once read in a pass, its value, so no
// line is read again and a constant built on constants costs one reading each.
#include <cstdint>
#include <vector>

#include "operands/expression_value.h"
#include "text/chars.h"

struct SegmentFrames;

enum SymbolKind : uint8_t {
  kSymbolLabel = 1,     // 'NAME:', 'NAME PROC', 'NAME DATA', 'NAME LABEL'
  kSymbolConstant = 2,  // 'NAME EQU expression'
};

// A constant's value as a pass read it, or why it could not be read. In pass
// 1 a value that uses a later name serves the lines before the first such
// name; every other value serves the whole pass.
struct ConstantMemo {
  int32_t Pass;  // 0: not read in any pass yet
  int32_t AtLine;
  ExpressionValue Value;
  uint32_t Undefined;  // offset in the kept text of the first name no line declares (pass 2)
  int32_t UndefinedLength;  // 0: none
  int32_t FirstLater;  // the first line after AtLine that declares a name it reads; INT32_MAX: none
  int32_t Fault;       // the LineFaultCode the reading failed with; 0: read
  int32_t FaultSymbol;  // the symbol a fault names ('X' is defined by itself), -1: none
};

// What a constant keeps beside its symbol: its expression and its value.
struct Constant {
  uint32_t Expression;  // offset in the kept text
  uint32_t ExpressionLength;
  ConstantMemo Memo;
  bool Reading;  // among the constants being read now: met again, it is defined by itself
};

// A constant being read, and the constants its text met unread (a range of
// SymbolTable::Waiting): they are read first, then its text again. Chains of
// constants are read with these instead of by recursion, so they may be of
// any length.
struct ReadingConstant {
  int32_t Symbol;
  int32_t FirstLater;  // as ConstantMemo's, over the latest reading of its text
  uint32_t FirstWaiting;
  uint32_t NextWaiting;
  uint32_t EndWaiting;
};

struct Symbol {
  uint32_t Name;  // offset in SymbolTable::Names
  uint32_t NameLength;
  int32_t Line;      // the declaring line, 1-based over the whole assembly
  uint32_t Address;  // the address laid out for that line in the current pass
  int32_t Constant;  // a constant's index in SymbolTable::Constants, -1 for a label
  uint32_t Hash;     // the name's hash: the table grows without reading the names again
  uint8_t Kind;
  uint8_t DataSize;  // a data name's type where the family types its data ('COUNT DW': 2); 0 none
};

// An '@@' line: where it stands and the address laid out for it.
struct AnonymousLabel {
  int32_t Line;  // 1-based over the whole assembly
  uint32_t Address;
};

struct SymbolTable {
  std::vector<Symbol> Symbols;  // in order of declaration
  std::vector<Constant> Constants;
  std::vector<AnonymousLabel> Anonymous;  // every '@@' line, in order
  std::vector<char> Names;
  std::vector<int32_t> Slots;   // open addressing: 1 + the symbol's index, 0 free
  const char* Text;             // the kept text the expressions lie in
  SegmentFrames* Frames = nullptr;  // a program of segments: its frames; nullptr for a flat one
  std::vector<ReadingConstant> Reading;  // the chain being read, outermost first
  std::vector<int32_t> Waiting;          // symbols the chain's texts met unread
  // How many declared names are spelled in hex digits alone ('ACE', 'BAD'):
  // while none is, a word so spelled is a number and needs no lookup.
  uint32_t HexNames = 0;
};

// Declares `length` characters at `name`. Returns the symbol's index; when an
// earlier line declared the name already, that first declaration stays and
// *redeclared is set.
int32_t DeclareSymbol(SymbolTable& table, const char* name, int32_t length, uint8_t kind, int32_t line,
                      bool* redeclared);

// The `length` characters at `word` are all hex digits (and there is one).
inline bool IsHexWord(const char* word, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (!IsHexDigit(word[i])) return false;
  }
  return length > 0;
}

// The index of the symbol named by `length` characters at `name`, or -1.
int32_t FindSymbol(const SymbolTable& table, const char* name, int32_t length);

// The index in table.Anonymous of the last '@@' line at or before `line`
// ('@B': an '@@' on the line itself stands before its instruction), or of the
// first one after it ('@F'); -1 when there is none.
int32_t AnonymousBefore(const SymbolTable& table, int32_t line);
int32_t AnonymousAfter(const SymbolTable& table, int32_t line);

inline const char* SymbolName(const SymbolTable& table, const Symbol& symbol) {
  return table.Names.data() + symbol.Name;
}
