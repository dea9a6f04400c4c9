#pragma once
// Helpers of the operand-layer tests: lines held as the encoders hold them,
// and a headless arena with a loaded source for the label operations.
#include <cstring>
#include <memory>
#include <string>

#include "operands/workbench_state.h"
#include "platform/memory.h"
#include "text/text.h"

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

// The workbench's arena and record, with only the fields the label operations
// read filled in.
struct LabelArena {
  char* base = nullptr;
  WorkbenchState state = {};
};

// One arena for the whole test program: 8,000,000 bytes of low memory.
inline LabelArena& SharedArena() {
  static LabelArena arena = [] {
    LabelArena a;
    HGLOBAL block = GlobalAlloc(GPTR, kArenaSize);
    a.base = static_cast<char*>(GlobalLock(block));
    a.state.lpMemForSource = PointerToField(a.base + kSourceTextOffset);
    a.state.IndSource = PointerToField(a.base + kSourceLinesOffset);
    a.state.lpASCIIResult = PointerToField(a.base + kLineOutputOffset);
    a.state.AddrFunct = PointerToField(a.base + kLabelTableOffset);
    return a;
  }();
  return arena;
}

// Loads `source` as the workbench loads a source: its text, its line table
// and line count. The label table and the LineOutput records keep what they
// hold, as they do across loads.
inline WorkbenchState& LoadSource(const std::string& source) {
  LabelArena& a = SharedArena();
  char* text = a.base + kSourceTextOffset;
  std::memset(text, 0, kSourceTextSize);
  std::memcpy(text, source.data(), source.size());
  int32_t size = static_cast<int32_t>(source.size());
  auto* lines = reinterpret_cast<uint32_t*>(a.base + kSourceLinesOffset);
  BuildLineTable(text, lines, size);
  a.state.Ukuran = static_cast<uint32_t>(size);
  a.state.LineCountsForFile = static_cast<uint32_t>(CountLines(text, size));
  return a.state;
}

inline uint32_t* LabelTable() { return reinterpret_cast<uint32_t*>(SharedArena().base + kLabelTableOffset); }
inline LineOutput* LineOutputs() { return reinterpret_cast<LineOutput*>(SharedArena().base + kLineOutputOffset); }

// Joins lines with CR LF after each.
inline std::string Source(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}
