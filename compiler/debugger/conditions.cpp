// Conditions of breakpoints and watchpoints: the text split at its
// comparison, both sides read by the assembler's operand reader, and their
// values taken from the machine's registers and memory when a run reaches
// the place.
#include "debugger/conditions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "operands/line_fault.h"

namespace {

struct ComparisonWord {
  const char* Text;
  Comparison Compare;
};

// Longest first, so "<>" is not read as "<".
const ComparisonWord kComparisons[] = {
    {"<>", Comparison::kNotEqual},    {"!=", Comparison::kNotEqual}, {"<=", Comparison::kBelowOrEqual},
    {">=", Comparison::kAboveOrEqual}, {"==", Comparison::kEqual},   {"=", Comparison::kEqual},
    {"<", Comparison::kBelow},         {">", Comparison::kAbove},
};

// Where the comparison stands outside brackets, parentheses and quotes (a
// shift, << or >>, is part of a side); npos when there is none.
size_t FindComparison(const std::string& text, const ComparisonWord** found) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == '[' || c == '(') ++depth;
    if (c == ']' || c == ')') --depth;
    if (depth != 0) continue;
    if ((c == '<' || c == '>') && i + 1 < text.size() && text[i + 1] == c) {
      ++i;
      continue;
    }
    for (const ComparisonWord& word : kComparisons) {
      if (text.compare(i, std::strlen(word.Text), word.Text) == 0) {
        *found = &word;
        return i;
      }
    }
  }
  return std::string::npos;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '?'; }

// The side in upper case, each label of the source (a word not before a
// '.', which would make it a size letter) written as its address.
std::string WithLabels(const std::string& side, const SourceMap& source) {
  std::string out;
  for (size_t i = 0; i < side.size();) {
    if (!IsNameCharacter(side[i])) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(side[i++])));
      continue;
    }
    size_t end = i;
    while (end < side.size() && IsNameCharacter(side[end])) ++end;
    const std::string word = side.substr(i, end - i);
    uint32_t address = 0;
    if ((end >= side.size() || side[end] != '.') && LabelAddress(source, word, &address)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0%X", address);
      out += hex;
    } else {
      for (char c : word) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    i = end;
  }
  return out;
}

// Bytes a side stands for: a register's, a size letter's; 0 for a number or
// memory without a size letter.
int32_t SizeOf(const Operand& operand) {
  if (operand.Kind == kOperandRegister) {
    return operand.Class == kClassSegment ? 2 : RegisterClassSize(static_cast<RegisterClass>(operand.Class));
  }
  return operand.Kind == kOperandMemory ? MarkerSize(operand.Marker) : 0;
}

// The side's sizes: a number, or memory without a size letter, takes the
// other side's. False when neither gives one, or a side is what a
// condition cannot read (FS, an XMM register, ten bytes of memory).
bool SetSizes(BreakCondition& condition) {
  const auto readable = [](const Operand& operand, int32_t size) {
    if (operand.Kind == kOperandImmediate) return true;
    if (operand.Kind == kOperandRegister && operand.Class == kClassSegment) return operand.Number <= 3;
    if (operand.Kind != kOperandRegister && operand.Kind != kOperandMemory) return false;
    return size == 1 || size == 2 || size == 4 || size == 8;
  };
  int32_t left = SizeOf(condition.Left), right = SizeOf(condition.Right);
  if (left == 0) left = right;
  if (right == 0) right = left;
  condition.LeftSize = left;
  condition.RightSize = right;
  return left != 0 && readable(condition.Left, left) && readable(condition.Right, right);
}

uint64_t Masked(uint64_t value, int32_t size) { return size >= 8 ? value : value & ((uint64_t{1} << (size * 8)) - 1); }

uint32_t GeneralRegister(const MachineRegisters& r, int32_t number) {
  const uint32_t registers[] = {r.EAX, r.ECX, r.EDX, r.EBX, r.ESP, r.EBP, r.ESI, r.EDI};
  return registers[number & 7];
}

// The linear address of a memory side: base and index registers, the
// displacement, in DS or the segment written (SS with BP or EBP as base).
uint64_t AddressOf(const Operand& operand, const Machine& machine) {
  const MachineRegisters r = ReadMachineRegisters(machine);
  uint64_t offset = static_cast<uint32_t>(operand.Value);
  if (operand.Base >= 0) offset += GeneralRegister(r, operand.Base);
  if (operand.Index >= 0) offset += uint64_t{GeneralRegister(r, operand.Index)} << operand.Scale;
  const bool word = operand.AddressSize == 2 || (operand.AddressSize == 0 && machine.Bits == 16);
  offset &= word ? 0xFFFF : 0xFFFFFFFFu;
  if (machine.Bits == 32) return offset;
  const uint32_t segments[] = {r.ES, r.CS, r.SS, r.DS};
  uint32_t segment = operand.Base == 5 || operand.Base == 4 ? r.SS : r.DS;
  if (operand.Segment >= 1 && operand.Segment <= 4) segment = segments[operand.Segment - 1];
  return (uint64_t{segment} << 4) + offset;
}

bool ValueOf(const Operand& operand, int32_t size, const Machine& machine, uint64_t* value) {
  const MachineRegisters r = ReadMachineRegisters(machine);
  if (operand.Kind == kOperandImmediate) {
    *value = Masked(static_cast<uint64_t>(static_cast<int64_t>(operand.Value)), size);
    return true;
  }
  if (operand.Kind == kOperandMemory) {
    const uint8_t* bytes = MachineMemory(machine, AddressOf(operand, machine), static_cast<uint32_t>(size));
    if (bytes == nullptr) return false;
    *value = 0;
    for (int32_t i = size - 1; i >= 0; --i) *value = *value << 8 | bytes[i];
    return true;
  }
  if (operand.Class == kClassSegment) {
    const uint32_t segments[] = {r.ES, r.CS, r.SS, r.DS};
    *value = segments[operand.Number & 3];
  } else if (operand.Class == kClassGeneral8) {
    *value = (GeneralRegister(r, operand.Number & 3) >> (operand.Number >= 4 ? 8 : 0)) & 0xFF;
  } else {
    *value = Masked(GeneralRegister(r, operand.Number), size);
  }
  return true;
}

}  // namespace

bool ReadCondition(const std::string& text, const SourceMap& source, BreakCondition* condition, size_t* errorAt) {
  const ComparisonWord* comparison = nullptr;
  const size_t at = FindComparison(text, &comparison);
  *errorAt = 0;
  if (at == std::string::npos || at == 0) return false;
  const size_t rightAt = at + std::strlen(comparison->Text);
  const std::string left = WithLabels(text.substr(0, at), source);
  const std::string right = WithLabels(text.substr(rightAt), source);
  if (right.find(',') != std::string::npos || left.find(',') != std::string::npos) return false;
  const std::string both = left + "," + right;
  OperandScope scope{};
  scope.Pass = 2;
  OperandRecord record{};
  LineFault fault{};
  if (!ReadOperands(both.c_str(), scope, record, fault) || record.Count != 2) return false;
  BreakCondition read{};
  read.Present = true;
  read.Left = record.Ops[0];
  read.Right = record.Ops[1];
  read.Compare = comparison->Compare;
  read.Text = text;
  if (!SetSizes(read)) {
    *errorAt = at;
    return false;
  }
  *condition = read;
  return true;
}

bool ConditionHolds(const BreakCondition& condition, const Machine& machine) {
  if (!condition.Present) return true;
  uint64_t left = 0, right = 0;
  if (!ValueOf(condition.Left, condition.LeftSize, machine, &left) ||
      !ValueOf(condition.Right, condition.RightSize, machine, &right)) {
    return false;
  }
  switch (condition.Compare) {
    case Comparison::kEqual:
      return left == right;
    case Comparison::kNotEqual:
      return left != right;
    case Comparison::kBelow:
      return left < right;
    case Comparison::kAbove:
      return left > right;
    case Comparison::kBelowOrEqual:
      return left <= right;
    case Comparison::kAboveOrEqual:
      return left >= right;
  }
  return false;
}
