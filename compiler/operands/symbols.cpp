// The symbol table: open addressing over names hashed with FNV-1a, grown to
// keep it at most half full.
#include "operands/symbols.h"

#include <algorithm>

namespace {

uint32_t HashName(const char* name, int32_t length) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(name[i])) * 16777619u;
  return h;
}

bool SameName(const SymbolTable& table, const Symbol& symbol, const char* name, int32_t length, uint32_t hash) {
  if (symbol.Hash != hash || symbol.NameLength != static_cast<uint32_t>(length)) return false;
  // Names are short: compared here rather than through a call.
  const char* known = SymbolName(table, symbol);
  for (int32_t i = 0; i < length; ++i) {
    if (known[i] != name[i]) return false;
  }
  return true;
}

// The slot that holds the name (of that hash), or the free slot where it
// would go.
size_t SlotOf(const SymbolTable& table, const char* name, int32_t length, uint32_t hash) {
  const size_t mask = table.Slots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const int32_t entry = table.Slots[slot];
    if (entry == 0 || SameName(table, table.Symbols[static_cast<size_t>(entry - 1)], name, length, hash)) return slot;
  }
}

void Grow(SymbolTable& table) {
  table.Slots.assign(table.Slots.empty() ? 1024 : table.Slots.size() * 2, 0);
  const size_t mask = table.Slots.size() - 1;
  for (size_t k = 0; k < table.Symbols.size(); ++k) {
    // The names differ: each goes to the first free slot from its hash.
    size_t slot = table.Symbols[k].Hash & mask;
    while (table.Slots[slot] != 0) slot = (slot + 1) & mask;
    table.Slots[slot] = static_cast<int32_t>(k + 1);
  }
}

}  // namespace

int32_t DeclareSymbol(SymbolTable& table, const char* name, int32_t length, uint8_t kind, int32_t line,
                      bool* redeclared) {
  *redeclared = false;
  if (2 * (table.Symbols.size() + 1) > table.Slots.size()) Grow(table);
  const uint32_t hash = HashName(name, length);
  const size_t slot = SlotOf(table, name, length, hash);
  if (table.Slots[slot] != 0) {
    *redeclared = true;
    return table.Slots[slot] - 1;
  }
  Symbol symbol{};
  symbol.Name = static_cast<uint32_t>(table.Names.size());
  symbol.NameLength = static_cast<uint32_t>(length);
  symbol.Kind = kind;
  symbol.Line = line;
  symbol.Constant = -1;
  symbol.Hash = hash;
  if (kind == kSymbolConstant) {
    symbol.Constant = static_cast<int32_t>(table.Constants.size());
    table.Constants.push_back(Constant{});
  }
  if (IsHexWord(name, length)) ++table.HexNames;
  table.Names.insert(table.Names.end(), name, name + length);
  table.Symbols.push_back(symbol);
  table.Slots[slot] = static_cast<int32_t>(table.Symbols.size());
  return static_cast<int32_t>(table.Symbols.size() - 1);
}

int32_t FindSymbol(const SymbolTable& table, const char* name, int32_t length) {
  if (table.Slots.empty() || length <= 0) return -1;
  return table.Slots[SlotOf(table, name, length, HashName(name, length))] - 1;
}

namespace {

// The index of the first '@@' line below `line`.
int32_t FirstAnonymousAfter(const SymbolTable& table, int32_t line) {
  const auto after = std::partition_point(table.Anonymous.begin(), table.Anonymous.end(),
                                          [line](const AnonymousLabel& label) { return label.Line <= line; });
  return static_cast<int32_t>(after - table.Anonymous.begin());
}

}  // namespace

int32_t AnonymousBefore(const SymbolTable& table, int32_t line) { return FirstAnonymousAfter(table, line) - 1; }

int32_t AnonymousAfter(const SymbolTable& table, int32_t line) {
  const int32_t after = FirstAnonymousAfter(table, line);
  return after == static_cast<int32_t>(table.Anonymous.size()) ? -1 : after;
}
