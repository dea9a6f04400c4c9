#pragma once
// Helpers of the operand-layer tests: lines held as the encoders hold them,
// and a symbol table with a few declared names.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "operands/symbols.h"

// A line in a buffer of exactly its length plus the NUL, so that any read
// past the NUL is a heap overflow the address sanitizer reports.
struct ExactLine {
  std::unique_ptr<char[]> bytes;
  char* text() { return bytes.get(); }
};

inline ExactLine MakeLine(const std::string& s) {
  ExactLine line{std::unique_ptr<char[]>(new char[s.size() + 1])};
  std::memcpy(line.bytes.get(), s.c_str(), s.size() + 1);
  return line;
}

// Labels declared on lines 1, 2, ... in order, each at address 0x100 + its line.
inline SymbolTable DeclaredLabels(std::initializer_list<const char*> names) {
  SymbolTable table{};
  int32_t line = 0;
  for (const char* name : names) {
    bool redeclared = false;
    const int32_t k = DeclareSymbol(table, name, static_cast<int32_t>(std::strlen(name)), kSymbolLabel, ++line,
                                    &redeclared);
    table.Symbols[static_cast<size_t>(k)].Address = 0x100 + static_cast<uint32_t>(line);
  }
  return table;
}
