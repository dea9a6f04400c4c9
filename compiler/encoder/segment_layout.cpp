// Segment directives and the layout of a program of segments, as a linker
// lays out one module: a segment opened again continues; segments go in the
// order of their classes' first appearance (with .MODEL or DOSSEG: code,
// the other segments, then DGROUP's data, uninitialised data and stack),
// each at its alignment; a group's segments share its frame.
#include "segment_layout.h"

#include <algorithm>
#include <cstring>

#include "operands/expression.h"
#include "operands/line_words.h"
#include "text/chars.h"

namespace {

constexpr uint32_t kDefaultStack = 0x400;
constexpr uint32_t kComOrigin = 0x100;
constexpr uint32_t kSegmentLimit = 0x10000;

// A name's length at p: letters, digits and _ @ . ?
int32_t NameLength(const char* p) {
  int32_t n = 0;
  while (IsNameChar(p[n])) ++n;
  return n;
}

bool Is(const char* p, int32_t length, const char* word) {
  return std::strlen(word) == static_cast<size_t>(length) && std::memcmp(p, word, static_cast<size_t>(length)) == 0;
}

void FailLine(SegmentLayout& layout, uint32_t line, int32_t code, const char* word = nullptr, int32_t length = 0) {
  LineFault fault{};
  SetFault(fault, code, word, length);
  layout.LineFaults.emplace_back(line, fault);
}

int32_t FindSegment(const SegmentLayout& layout, const std::string& name) {
  for (size_t s = 0; s < layout.Segments.size(); ++s) {
    if (layout.Segments[s].Name == name) return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t GroupNamed(SegmentLayout& layout, const std::string& name) {
  for (size_t g = 0; g < layout.Groups.size(); ++g) {
    if (layout.Groups[g].Name == name) return static_cast<int32_t>(g);
  }
  layout.Groups.push_back(SegmentGroup{name, -1});
  return static_cast<int32_t>(layout.Groups.size() - 1);
}

// The segment of that name, made at its first mention with these
// attributes.
int32_t SegmentNamed(SegmentLayout& layout, const std::string& name, uint32_t line) {
  const int32_t found = FindSegment(layout, name);
  if (found >= 0) return found;
  layout.Segments.push_back(SegmentRecord{name, "", 16, kCombinePrivate, -1, static_cast<int32_t>(line), 0, false, 0,
                                          0, 0, 0, 0, -1});
  return static_cast<int32_t>(layout.Segments.size() - 1);
}

// The simplified model's segments: name, alignment, combine, class, whether
// DGROUP holds it, whether it is uninitialised.
struct ModelSegment {
  const char* Directive;
  const char* Name;
  uint32_t Align;
  uint8_t Combine;
  const char* Class;
  bool InDgroup;
  bool Uninitialised;
};
constexpr ModelSegment kModelSegments[] = {
    {".CODE", "_TEXT", 2, kCombinePublic, "CODE", false, false},
    {".DATA", "_DATA", 2, kCombinePublic, "DATA", true, false},
    {".DATA?", "_BSS", 2, kCombinePublic, "BSS", true, true},
    {".CONST", "CONST", 2, kCombinePublic, "CONST", true, false},
    {".FARDATA", "FAR_DATA", 16, kCombinePrivate, "FAR_DATA", false, false},
    {".FARDATA?", "FAR_BSS", 16, kCombinePrivate, "FAR_BSS", false, true},
    {".STACK", "STACK", 16, kCombineStack, "STACK", true, true},
};

constexpr const char* kModels[] = {"TINY", "SMALL", "COMPACT", "MEDIUM", "LARGE"};

int32_t ModelSegmentOf(SegmentLayout& layout, const ModelSegment& row, const std::string& name, uint32_t line) {
  const bool known = FindSegment(layout, name) >= 0;
  const int32_t s = SegmentNamed(layout, name, line);
  if (!known) {
    SegmentRecord& segment = layout.Segments[static_cast<size_t>(s)];
    segment.Align = row.Align;
    segment.Combine = row.Combine;
    segment.Class = row.Class;
    segment.Uninitialised = row.Uninitialised;
    // In TINY the code shares DGROUP with the data: one frame, a .com.
    if (row.InDgroup || layout.Model == kModelTiny) segment.Group = GroupNamed(layout, "DGROUP");
  }
  return s;
}

// NAME SEGMENT [align] [combine] ['class']: the words after SEGMENT.
bool ReadSegmentWords(SegmentLayout& layout, SegmentRecord& segment, const char* p, uint32_t line) {
  struct Attribute {
    const char* Word;
    bool IsAlign;
    uint32_t Value;
  };
  static constexpr Attribute kAttributes[] = {
      {"BYTE", true, 1},   {"WORD", true, 2},    {"DWORD", true, 4},   {"PARA", true, 16},
      {"PAGE", true, 256}, {"PUBLIC", false, kCombinePublic}, {"STACK", false, kCombineStack},
      {"COMMON", false, kCombineCommon}, {"PRIVATE", false, kCombinePrivate},
  };
  for (p = SkipBlanks(p); *p != '\0'; p = SkipBlanks(p)) {
    if (*p == '\'' || *p == '"') {
      const char* close = std::strchr(p + 1, *p);
      if (close == nullptr) return FailLine(layout, line, kFaultSegmentWord, p, static_cast<int32_t>(std::strlen(p))), false;
      segment.Class.assign(p + 1, close);
      p = close + 1;
      continue;
    }
    const int32_t n = WordLength(p);
    const Attribute* found = nullptr;
    for (const Attribute& a : kAttributes) {
      if (Is(p, n, a.Word)) found = &a;
    }
    if (found == nullptr) {
      const int32_t code = Is(p, n, "AT") ? kFaultNotSupported : kFaultSegmentWord;
      return FailLine(layout, line, code, Is(p, n, "AT") ? "an AT segment" : p, Is(p, n, "AT") ? 13 : n), false;
    }
    if (found->IsAlign) {
      segment.Align = found->Value;
    } else {
      segment.Combine = static_cast<uint8_t>(found->Value);
    }
    p += n;
  }
  if (segment.Combine == kCombineStack) segment.Uninitialised = true;
  return true;
}

// A number written alone (.STACK 200H, .EXIT 1); `fallback` when none is.
bool ReadCount(const char* p, int64_t fallback, int64_t* value) {
  p = SkipBlanks(p);
  if (*p == '\0') return *value = fallback, true;
  return ReadNumberLiteral(p, static_cast<int32_t>(std::strlen(p)), value) && *value >= 0 && *value <= 0xFFFF;
}

// ASSUME reg:name, reg:NOTHING, NOTHING, ...
void ReadAssume(SegmentLayout& layout, const char* p, uint32_t index) {
  static constexpr const char* kRegisters[] = {"ES", "CS", "SS", "DS", "FS", "GS"};
  while (*p != '\0') {
    const int32_t n = NameLength(p);
    if (Is(p, n, "NOTHING")) {
      layout.Assumptions.push_back({index, -1, "", false});
    } else {
      int32_t reg = -1;
      for (int32_t r = 0; r < kSegmentRegisters; ++r) {
        if (Is(p, n, kRegisters[r])) reg = r;
      }
      const char* name = SkipBlanks(p + n);
      if (reg < 0 || *name != ':') return FailLine(layout, index, kFaultSegmentWord, p, n);
      name = SkipBlanks(name + 1);
      const int32_t m = NameLength(name);
      if (m == 0) return FailLine(layout, index, kFaultNameExpected);
      layout.Assumptions.push_back({index, reg, Is(name, m, "NOTHING") ? "" : std::string(name, static_cast<size_t>(m)), false});
      p = name + m - n;  // past the name, as past NOTHING below
    }
    p = SkipBlanks(p + n);
    if (*p == ',') p = SkipBlanks(p + 1);
  }
}

// What the registers hold from each ASSUME line on. A name that is no
// segment's or group's fails its line; those .MODEL implies are taken when
// the program has them.
void ResolveAssumptions(SegmentLayout& layout) {
  std::vector<int32_t> held(kSegmentRegisters, -1);
  for (const SegmentLayout::Assumption& a : layout.Assumptions) {
    const int32_t frame = FrameOfName(layout.Frames, a.Name.data(), static_cast<int32_t>(a.Name.size()));
    if (!a.Name.empty() && frame < 0 && !a.Implied) {
      FailLine(layout, a.Line, kFaultUndefinedLabel, a.Name.data(), static_cast<int32_t>(a.Name.size()));
      continue;
    }
    if (a.Register < 0) {
      std::fill(held.begin(), held.end(), -1);
    } else if (frame >= 0 || a.Name.empty()) {
      held[static_cast<size_t>(a.Register)] = frame;
    }
    if (!layout.AssumedFrom.empty() && layout.AssumedFrom.back().first == a.Line) {
      layout.AssumedFrom.back().second = held;
    } else {
      layout.AssumedFrom.emplace_back(a.Line, held);
    }
  }
}

// What the open segments are while the lines are read.
struct Reading {
  std::vector<int32_t> open;  // full definitions, innermost last
  int32_t simplified = -1;    // the segment .CODE, .DATA ... opened
};

int32_t CurrentOf(const Reading& r) { return !r.open.empty() ? r.open.back() : r.simplified; }

// .MODEL TINY|SMALL|COMPACT|MEDIUM|LARGE: the linker's order, and the
// segment registers as MASM assumes them: DS and SS hold DGROUP, CS the code
// (in TINY, DGROUP too).
void ReadModel(SegmentLayout& layout, const char* rest, uint32_t index) {
  const int32_t m = NameLength(rest);
  layout.Model = kModelNone;
  for (size_t k = 0; k < std::size(kModels); ++k) {
    if (Is(rest, m, kModels[k])) layout.Model = static_cast<uint8_t>(kModelTiny + k);
  }
  if (layout.Model == kModelNone) FailLine(layout, index, kFaultModelWord);
  layout.LinkerOrder = true;
  const char* code = layout.Model == kModelTiny ? "DGROUP" : "@CODE";
  layout.Assumptions.push_back({index, kRegisterCs, code, true});
  layout.Assumptions.push_back({index, kRegisterDs, "DGROUP", true});
  layout.Assumptions.push_back({index, kRegisterSs, "DGROUP", true});
}

// .CODE [NAME], .DATA, .DATA?, .CONST, .FARDATA [NAME], .FARDATA?, .STACK [size].
void ReadModelSegment(SegmentLayout& layout, Reading& r, const char* word, const char* rest, uint32_t index) {
  const int32_t n = WordLength(word);
  for (const ModelSegment& row : kModelSegments) {
    if (!Is(word, n, row.Directive)) continue;
    if (layout.Model == kModelNone) return FailLine(layout, index, kFaultModelNeeded, word, n);
    // .CODE NAME and .FARDATA NAME name their segment.
    const int32_t m = NameLength(rest);
    const bool named = m > 0 && (row.Directive[1] == 'C' || row.Directive[1] == 'F') && row.Directive[2] != 'O';
    const std::string name = named ? std::string(rest, static_cast<size_t>(m)) : row.Name;
    const int32_t s = ModelSegmentOf(layout, row, name, index);
    if (row.Combine == kCombineStack) {
      int64_t size = 0;
      if (!ReadCount(rest, kDefaultStack, &size)) FailLine(layout, index, kFaultValueRange, "16", 2);
      layout.Segments[static_cast<size_t>(s)].Reserved += static_cast<uint32_t>(size);
    } else {
      r.open.clear();
      r.simplified = s;
    }
  }
}

// NAME SEGMENT ..., NAME ENDS, NAME GROUP a, b ...
bool ReadSecondWord(SegmentLayout& layout, Reading& r, const char* line, uint32_t index) {
  const int32_t n = NameLength(line);
  if (n == 0 || line[n] != ' ') return false;
  const char* second = SkipBlanks(line + n);
  const int32_t m = WordLength(second);
  const std::string name(line, static_cast<size_t>(n));
  if (Is(second, m, "SEGMENT")) {
    const bool known = FindSegment(layout, name) >= 0;
    const int32_t s = SegmentNamed(layout, name, index);
    SegmentRecord again = layout.Segments[static_cast<size_t>(s)];
    if (ReadSegmentWords(layout, again, second + m, index) && !known) layout.Segments[static_cast<size_t>(s)] = again;
    r.open.push_back(s);
    return true;
  }
  if (Is(second, m, "ENDS")) {
    if (r.open.empty() || layout.Segments[static_cast<size_t>(r.open.back())].Name != name) {
      FailLine(layout, index, kFaultSegmentNotOpen, line, n);
    } else {
      r.open.pop_back();
    }
    return true;
  }
  if (Is(second, m, "GROUP")) {
    const int32_t g = GroupNamed(layout, name);
    for (const char* p = SkipBlanks(second + m); *p != '\0';) {
      const int32_t k = NameLength(p);
      if (k == 0) return FailLine(layout, index, kFaultNameExpected), true;
      layout.Segments[static_cast<size_t>(SegmentNamed(layout, std::string(p, static_cast<size_t>(k)), index))].Group = g;
      p = SkipBlanks(p + k);
      if (*p == ',') p = SkipBlanks(p + 1);
    }
    return true;
  }
  return false;
}

// A directive word's line the layout acts on, by its row of the words
// table; false for the others.
bool SegmentWordLine(SegmentLayout& layout, Reading& r, const char* line, const KeptLine& kept, uint32_t index) {
  if (kept.Kind != kLineWord || kept.Mnemonic < 0) return false;
  const LineWord& row = LineWordAt(kept.Mnemonic);
  const char* word = line + kept.Body;
  const char* rest = line + kept.Operands;
  switch (row.Handler) {
    case kHandleAssume: ReadAssume(layout, rest, index); return true;
    case kHandleLinkerOrder: layout.LinkerOrder = true; return true;
    case kHandleModel: ReadModel(layout, rest, index); return true;
    case kHandleStartup:
      layout.LineRole[index] = kRoleStartup;
      if (layout.StartupLine < 0) layout.StartupLine = static_cast<int32_t>(index);
      return true;
    case kHandleCode: case kHandleData: case kHandleConst: case kHandleUninitialised: case kHandleStack:
      ReadModelSegment(layout, r, word, rest, index);
      return true;
    case kHandleSegments:
      if (row.Place == kPlaceSecond) return ReadSecondWord(layout, r, line, index);
      ReadModelSegment(layout, r, word, rest, index);
      return true;
    default: return false;
  }
}

// The frames: a group's, and each segment's that is in none; the names that
// stand for them.
void MakeFrames(SegmentLayout& layout, const AssemblyRun& run) {
  SegmentFrames& frames = layout.Frames;
  for (SegmentGroup& group : layout.Groups) {
    group.Frame = static_cast<int32_t>(frames.Values.size());
    frames.Values.push_back(0);
    frames.Names.push_back(FrameName{group.Name, group.Frame});
  }
  int32_t code = -1;
  for (SegmentRecord& segment : layout.Segments) {
    if (segment.Group >= 0) {
      segment.Frame = layout.Groups[static_cast<size_t>(segment.Group)].Frame;
    } else {
      segment.Frame = static_cast<int32_t>(frames.Values.size());
      frames.Values.push_back(0);
    }
    frames.Names.push_back(FrameName{segment.Name, segment.Frame});
    if (code < 0 && segment.Class == "CODE") code = segment.Frame;
  }
  if (layout.Model != kModelNone) {
    for (const SegmentGroup& group : layout.Groups) {
      if (group.Name == "DGROUP") frames.Names.push_back(FrameName{"@DATA", group.Frame});
    }
    if (code >= 0) frames.Names.push_back(FrameName{"@CODE", code});
  }
  frames.SymbolFrame.assign(run.Symbols.Symbols.size(), -1);
  for (size_t k = 0; k < run.Symbols.Symbols.size(); ++k) {
    const Symbol& symbol = run.Symbols.Symbols[k];
    if (symbol.Kind != kSymbolLabel || symbol.Line <= 0) continue;
    const int32_t s = layout.LineSegment[static_cast<size_t>(symbol.Line - 1)];
    if (s >= 0) frames.SymbolFrame[k] = layout.Segments[static_cast<size_t>(s)].Frame;
  }
}

// Where a segment goes among the others when the linker's order is asked
// for: code, the segments outside DGROUP, then DGROUP's data, its
// uninitialised data and its stack.
int32_t LinkerRank(const SegmentLayout& layout, const SegmentRecord& segment) {
  const bool dgroup = segment.Group >= 0 && layout.Groups[static_cast<size_t>(segment.Group)].Name == "DGROUP";
  const size_t n = segment.Class.size();
  if (n >= 4 && segment.Class.compare(n - 4, 4, "CODE") == 0) return 0;
  if (!dgroup) return 1;
  if (segment.Class == "BEGDATA") return 2;
  if (segment.Class == "BSS") return 4;
  if (segment.Class == "STACK") return 5;
  return 3;
}

// The segments in the order they lie.
std::vector<int32_t> SegmentOrder(const SegmentLayout& layout) {
  std::vector<int32_t> order(layout.Segments.size());
  std::vector<int32_t> rank(layout.Segments.size());
  for (size_t s = 0; s < order.size(); ++s) {
    order[s] = static_cast<int32_t>(s);
    const SegmentRecord& segment = layout.Segments[s];
    if (layout.LinkerOrder) {
      rank[s] = LinkerRank(layout, segment);
    } else {
      // The first segment of its class.
      size_t first = 0;
      while (layout.Segments[first].Class != segment.Class) ++first;
      rank[s] = static_cast<int32_t>(first);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return rank[static_cast<size_t>(a)] < rank[static_cast<size_t>(b)];
  });
  return order;
}

uint32_t SegmentEnd(const SegmentRecord& segment) { return segment.Start + segment.Size + segment.Reserved; }

// Lays the segments out by their sizes: their starts, frames and biases.
void LayOut(SegmentLayout& layout) {
  uint32_t at = 0;
  for (const int32_t s : SegmentOrder(layout)) {
    SegmentRecord& segment = layout.Segments[static_cast<size_t>(s)];
    at = (at + segment.Align - 1) & ~(segment.Align - 1);
    segment.Start = at;
    at = SegmentEnd(segment);
  }
  std::vector<uint32_t>& values = layout.Frames.Values;
  std::fill(values.begin(), values.end(), UINT32_MAX);
  for (const SegmentRecord& segment : layout.Segments) {
    uint32_t& frame = values[static_cast<size_t>(segment.Frame)];
    frame = std::min(frame, segment.Start >> 4);
  }
  for (SegmentRecord& segment : layout.Segments) {
    segment.Bias = segment.Start - values[static_cast<size_t>(segment.Frame)] * 16;
  }
}

// The address in its frame of the line at offset `offset` of the segment.
uint32_t AddressIn(const SegmentRecord& segment, uint32_t offset) { return segment.Bias + offset; }

// MASM 6's .STARTUP for a near stack: DS and SS to DGROUP, SP moved by the
// distance from the loader's SS (the 8086 shifts one bit at a time).
constexpr uint8_t kStartupHead[] = {0xBA, 0x00, 0x00, 0x8E, 0xDA, 0x8C, 0xD3, 0x2B, 0xDA};
constexpr uint8_t kStartupShift8086[] = {0xD1, 0xE3, 0xD1, 0xE3, 0xD1, 0xE3, 0xD1, 0xE3};
constexpr uint8_t kStartupShift286[] = {0xC1, 0xE3, 0x04};
constexpr uint8_t kStartupTail[] = {0xFA, 0x8E, 0xD2, 0x03, 0xE3, 0xFB};

void Append(std::vector<uint8_t>& bytes, const uint8_t* from, size_t count) { bytes.insert(bytes.end(), from, from + count); }

bool EncodeStartup(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index) {
  if (layout.Model == kModelTiny) {
    // TINY starts at 100h, where the .com is loaded: the line is its ORG.
    layout.Segments[static_cast<size_t>(layout.Current)].Location = kComOrigin;
    ctx.Origin = AddressIn(layout.Segments[static_cast<size_t>(layout.Current)], kComOrigin) - ctx.Location;
    return true;
  }
  int32_t dgroup = -1;
  for (const SegmentGroup& group : layout.Groups) {
    if (group.Name == "DGROUP") dgroup = group.Frame;
  }
  if (dgroup < 0) {
    SetFault(ctx.Fault, kFaultModelNeeded, ".STARTUP", 8);
    return false;
  }
  const uint32_t frame = layout.Frames.Values[static_cast<size_t>(dgroup)];
  Append(ctx.Bytes, kStartupHead, sizeof kStartupHead);
  ctx.Bytes[1] = static_cast<uint8_t>(frame);
  ctx.Bytes[2] = static_cast<uint8_t>(frame >> 8);
  layout.FrameWords.emplace_back(index, 1);
  // The processor a CPU line chose; without one, the 8086 MASM assumes.
  if (ctx.Cpu >= kCpu286 && ctx.Cpu < kCpu686) {
    Append(ctx.Bytes, kStartupShift286, sizeof kStartupShift286);
  } else {
    Append(ctx.Bytes, kStartupShift8086, sizeof kStartupShift8086);
  }
  Append(ctx.Bytes, kStartupTail, sizeof kStartupTail);
  return true;
}

// The program is a .com: a TINY model, or one segment whose lines start at
// ORG 100h.
bool IsCom(const SegmentLayout& layout, const AssemblyRun& run) {
  if (layout.Model == kModelTiny) return true;
  if (layout.Model != kModelNone || layout.Segments.size() != 1) return false;
  for (size_t i = 0; i < layout.LineCount.size(); ++i) {
    if (layout.LineCount[i] != 0 || run.Lines[i].Kind == kLineStatement) return layout.LineOffset[i] >= kComOrigin;
  }
  return false;
}

// The END line, or the last line that says something: where what the whole
// program lacks is reported.
uint32_t EndOrLastLine(const SegmentLayout& layout, const AssemblyRun& run) {
  if (layout.EndLine >= 0) return static_cast<uint32_t>(layout.EndLine);
  uint32_t last = static_cast<uint32_t>(run.Lines.size() - 1);
  while (last > 0 && run.Lines[last].Kind == kLineEmpty) --last;
  return last;
}

}  // namespace

void PlanSegments(AssemblyRun& run, SegmentLayout& layout) {
  layout = SegmentLayout{};
  // Only MASM's sources name segments: a Morvek source is one flat image,
  // and nasm's SEGMENT is its SECTION.
  if (run.Family != SyntaxFamily::kMasm) return;
  layout.LineSegment.assign(run.Lines.size(), -1);
  layout.LineRole.assign(run.Lines.size(), kRoleNone);
  layout.StartupLine = layout.EndLine = -1;
  Reading r;
  for (uint32_t i = 0; i < run.Lines.size(); ++i) {
    const KeptLine& kept = run.Lines[i];
    if (kept.Kind == kLineEnd && layout.EndLine < 0) layout.EndLine = static_cast<int32_t>(i);
    const char* line = run.Text.get() + kept.Text;
    if (SegmentWordLine(layout, r, line, kept, i)) {
      if (layout.LineRole[i] == kRoleNone) layout.LineRole[i] = kRoleDirective;
      layout.Active = true;
    }
    layout.LineSegment[i] = CurrentOf(r);
  }
  if (!layout.Active) {
    layout = SegmentLayout{};
    return;
  }
  if (!r.open.empty()) {
    const SegmentRecord& open = layout.Segments[static_cast<size_t>(r.open.back())];
    FailLine(layout, EndOrLastLine(layout, run), kFaultSegmentUnclosed, open.Name.data(),
             static_cast<int32_t>(open.Name.size()));
  }
  MakeFrames(layout, run);
  ResolveAssumptions(layout);
  std::stable_sort(layout.LineFaults.begin(), layout.LineFaults.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  layout.LineOffset.assign(run.Lines.size(), 0);
  layout.LineImage.assign(run.Lines.size(), 0);
  layout.LineCount.assign(run.Lines.size(), 0);
  run.Symbols.Frames = &layout.Frames;
}

void StartSegmentPass(SegmentLayout& layout, AsmLineContext& ctx, SymbolTable& symbols, int32_t pass) {
  if (!layout.Active) return;
  std::vector<uint32_t> biases(layout.Segments.size());
  for (size_t s = 0; s < layout.Segments.size(); ++s) {
    SegmentRecord& segment = layout.Segments[s];
    if (pass >= 2) segment.Size = segment.Reached;
    segment.Reached = segment.Location = 0;
    biases[s] = segment.Bias;
  }
  LayOut(layout);
  // A name on a later line is read where the last pass laid it out: it
  // moves with its segment's new place in its frame.
  const auto moved = [&](int32_t line) {
    const int32_t s = line > 0 ? layout.LineSegment[static_cast<size_t>(line - 1)] : -1;
    return s < 0 ? 0u : layout.Segments[static_cast<size_t>(s)].Bias - biases[static_cast<size_t>(s)];
  };
  for (Symbol& symbol : symbols.Symbols) {
    if (symbol.Kind == kSymbolLabel) symbol.Address += moved(symbol.Line);
  }
  for (AnonymousLabel& label : symbols.Anonymous) label.Address += moved(label.Line);
  layout.FrameWords.clear();
  layout.NextAssumed = 0;
  std::fill(std::begin(layout.Frames.Assumed), std::end(layout.Frames.Assumed), -1);
  layout.Current = -1;
  ctx.Origin = 0;
}

void EnterSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index) {
  if (!layout.Active) return;
  for (; layout.NextAssumed < layout.AssumedFrom.size() && layout.AssumedFrom[layout.NextAssumed].first <= index;
       ++layout.NextAssumed) {
    const std::vector<int32_t>& held = layout.AssumedFrom[layout.NextAssumed].second;
    std::copy(held.begin(), held.end(), layout.Frames.Assumed);
  }
  const int32_t s = layout.LineSegment[index];
  layout.Frames.CurrentFrame = s >= 0 ? layout.Segments[static_cast<size_t>(s)].Frame : -1;
  if (s != layout.Current) {
    layout.Current = s;
    // The addresses go on from where the segment left off; outside every
    // segment they stand still.
    const uint32_t at = s >= 0 ? AddressIn(layout.Segments[static_cast<size_t>(s)],
                                           layout.Segments[static_cast<size_t>(s)].Location)
                               : 0;
    ctx.Origin = at - ctx.Location;
  }
}

bool EncodeSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index) {
  if (!layout.Active) return false;
  const auto fault = std::lower_bound(layout.LineFaults.begin(), layout.LineFaults.end(), index,
                                      [](const auto& f, uint32_t i) { return f.first < i; });
  const bool failed = fault != layout.LineFaults.end() && fault->first == index;
  if (!failed && layout.LineRole[index] == kRoleNone) return false;
  ctx.Bytes.clear();
  ctx.Fault = LineFault{};
  ctx.Failed = false;
  ctx.SizeVaries = ctx.SizeCounted = false;
  ctx.Jumps = 0;
  ctx.ReadsNames = true;  // frames move between passes
  if (failed) {
    ctx.Fault = fault->second;
    ctx.Failed = true;
    return true;
  }
  const uint8_t role = layout.LineRole[index];
  if (role == kRoleStartup && layout.Current < 0) {
    SetFault(ctx.Fault, kFaultOutsideSegments);
    ctx.Failed = true;
  } else if (role == kRoleStartup) {
    ctx.Failed = !EncodeStartup(layout, ctx, index);
  }
  return true;
}

void NoteFrameWords(SegmentLayout& layout, uint32_t index, const std::vector<uint8_t>& plain,
                    const std::vector<uint8_t>& probed) {
  const uint32_t probe = layout.Frames.Probe;
  for (size_t at = 0; at + 1 < plain.size() && plain.size() == probed.size(); ++at) {
    if (plain[at] == probed[at] && plain[at + 1] == probed[at + 1]) continue;
    const uint32_t was = plain[at] | (plain[at + 1] << 8);
    const uint32_t now = probed[at] | (probed[at + 1] << 8);
    if (((now - was) & 0xFFFF) == (probe & 0xFFFF)) {
      layout.FrameWords.emplace_back(index, static_cast<uint32_t>(at));
      ++at;
    }
  }
}

void LeaveSegmentLine(SegmentLayout& layout, AsmLineContext& ctx, uint32_t index, uint32_t imageOffset,
                      uint32_t count, uint32_t originBefore, bool directive) {
  if (!layout.Active) return;
  layout.LineImage[index] = imageOffset;
  layout.LineCount[index] = count;
  const int32_t s = layout.Current;
  if (s < 0) return;
  SegmentRecord& segment = layout.Segments[static_cast<size_t>(s)];
  // An ORG line sets the segment's offset.
  if (directive && layout.LineRole[index] == kRoleNone && ctx.Origin != originBefore) {
    segment.Location = ctx.Origin;
    ctx.Origin = AddressIn(segment, segment.Location) - imageOffset;
  }
  layout.LineOffset[index] = segment.Location;
  segment.Location += count;
  segment.Reached = std::max(segment.Reached, segment.Location);
}

void FinishSegments(SegmentLayout& layout, const AssemblyRun& run, AssemblyResult& result,
                    AssemblyFault (*faultOf)(const AssemblyRun&, uint32_t, const LineFault&)) {
  if (!layout.Active) return;
  const auto fail = [&](uint32_t line, int32_t code, const std::string& word) {
    LineFault fault{};
    SetFault(fault, code, word.data(), static_cast<int32_t>(word.size()));
    result.Faults.push_back(faultOf(run, line, fault));
  };
  for (SegmentRecord& segment : layout.Segments) segment.Size = segment.Reached;
  LayOut(layout);
  for (const SegmentRecord& segment : layout.Segments) {
    if (segment.Size + segment.Reserved > kSegmentLimit) fail(static_cast<uint32_t>(segment.OpenLine), kFaultSegmentTooLarge, segment.Name);
  }
  for (const SegmentGroup& group : layout.Groups) {
    uint32_t end = 0;
    for (const SegmentRecord& segment : layout.Segments) {
      if (segment.Frame == group.Frame) end = std::max(end, SegmentEnd(segment) - layout.Frames.Values[static_cast<size_t>(group.Frame)] * 16);
    }
    if (end > kSegmentLimit) fail(static_cast<uint32_t>(layout.Segments.front().OpenLine), kFaultSegmentTooLarge, group.Name);
  }
  // Memory as the program is loaded; the image written ends with the last
  // segment that holds something other than uninitialised room.
  const std::vector<int32_t> order = SegmentOrder(layout);
  uint32_t memory = 0;
  for (const SegmentRecord& segment : layout.Segments) memory = std::max(memory, SegmentEnd(segment));
  std::vector<uint8_t> image(memory, 0);
  for (size_t i = 0; i < layout.LineCount.size(); ++i) {
    const int32_t s = layout.LineSegment[i];
    if (layout.LineCount[i] == 0 || s < 0) continue;
    const uint32_t at = layout.Segments[static_cast<size_t>(s)].Start + layout.LineOffset[i];
    std::memcpy(image.data() + at, result.Image.data() + layout.LineImage[i], layout.LineCount[i]);
  }
  // A .com holds its uninitialised data too: it has no room past its file
  // but what DOS gives it; only a stack is left out.
  const bool com = IsCom(layout, run);
  uint32_t written = 0;
  for (const int32_t s : order) {
    const SegmentRecord& segment = layout.Segments[static_cast<size_t>(s)];
    const uint8_t* from = image.data() + segment.Start;
    const bool empty = std::all_of(from, from + segment.Size, [](uint8_t b) { return b == 0; });
    const bool unwritten = com ? segment.Combine == kCombineStack : segment.Uninitialised && empty;
    if (!unwritten) written = segment.Start + segment.Size;
  }
  std::vector<uint32_t> relocations;
  for (const auto& [line, at] : layout.FrameWords) {
    const int32_t s = layout.LineSegment[line];
    if (s >= 0) relocations.push_back(layout.Segments[static_cast<size_t>(s)].Start + layout.LineOffset[line] + at);
  }
  std::sort(relocations.begin(), relocations.end());
  // The entry: END's label, else .STARTUP.
  int32_t entryLine = -1;
  if (layout.EndLine >= 0) {
    const char* label = run.Text.get() + run.Lines[static_cast<size_t>(layout.EndLine)].Text +
                        run.Lines[static_cast<size_t>(layout.EndLine)].Body;
    const int32_t k = *label != '\0' ? FindSymbol(run.Symbols, label, NameLength(label)) : -1;
    if (k >= 0) entryLine = run.Symbols.Symbols[static_cast<size_t>(k)].Line - 1;
  }
  if (entryLine < 0) entryLine = layout.StartupLine;
  if (com) {
    if (!layout.FrameWords.empty()) fail(layout.FrameWords.front().first, kFaultComSegmentValue, "");
    // A .com starts at 100h.
    const int32_t s = entryLine >= 0 ? layout.LineSegment[static_cast<size_t>(entryLine)] : -1;
    if (s >= 0 && layout.Segments[static_cast<size_t>(s)].Start + layout.LineOffset[static_cast<size_t>(entryLine)] != kComOrigin) {
      fail(static_cast<uint32_t>(layout.EndLine), kFaultEntryNotFirst, "");
    }
    result.Image.assign(image.begin() + std::min<uint32_t>(kComOrigin, written), image.begin() + written);
    result.Origin = kComOrigin;
    for (size_t i = 0; i < layout.LineCount.size(); ++i) {
      const int32_t s = layout.LineSegment[i];
      const uint32_t at = s >= 0 ? layout.Segments[static_cast<size_t>(s)].Start + layout.LineOffset[i] : 0;
      if (layout.LineCount[i] != 0 && at < kComOrigin) fail(static_cast<uint32_t>(i), kFaultBelowComStart, "");
    }
    for (AssembledLine& line : result.Lines) {
      line.Offset = line.Address - kComOrigin;
      if (line.Address < kComOrigin || uint64_t{line.Offset} + line.Count > result.Image.size()) line.Count = 0;
    }
    return;
  }
  image.resize(written);
  result.Image = std::move(image);
  result.Relocations = std::move(relocations);
  // A segment of the result per segment, from its own paragraph.
  std::vector<int32_t> resultIndex(layout.Segments.size(), -1);
  for (const int32_t s : order) {
    const SegmentRecord& segment = layout.Segments[static_cast<size_t>(s)];
    const uint32_t offset = segment.Start & ~15u;
    const uint32_t size = written > segment.Start ? std::min(written, segment.Start + segment.Size) - offset : 0;
    resultIndex[static_cast<size_t>(s)] = static_cast<int32_t>(result.Segments.size());
    result.Segments.push_back(AssembledSegment{segment.Name, offset, size, SegmentEnd(segment) - offset});
  }
  // Where its frame starts: the result's segment that starts there.
  const auto frameSegment = [&](int32_t s) {
    const uint32_t frame = layout.Frames.Values[static_cast<size_t>(layout.Segments[static_cast<size_t>(s)].Frame)];
    for (size_t k = 0; k < result.Segments.size(); ++k) {
      if (result.Segments[k].Offset == frame * 16) return static_cast<int32_t>(k);
    }
    return resultIndex[static_cast<size_t>(s)];
  };
  // The lines' bytes where they now lie; those of uninitialised segments
  // past the image are not written, so they list none.
  for (size_t i = 0; i < result.Lines.size() && i < layout.LineOffset.size(); ++i) {
    const int32_t s = layout.LineSegment[i];
    AssembledLine& line = result.Lines[i];
    line.Offset = s >= 0 ? layout.Segments[static_cast<size_t>(s)].Start + layout.LineOffset[i] : 0;
    if (s < 0 || uint64_t{line.Offset} + line.Count > written) line.Count = 0;
  }
  // A model with no segment yet still needs its entry; lines that name no
  // model and make no segment have failed already.
  if (layout.Segments.empty() && layout.Model == kModelNone) return;
  if (entryLine < 0 || layout.LineSegment[static_cast<size_t>(entryLine)] < 0) {
    fail(EndOrLastLine(layout, run), kFaultEntryNeeded, "");
  } else {
    const int32_t s = layout.LineSegment[static_cast<size_t>(entryLine)];
    result.Entry = SegmentAddress{frameSegment(s), AddressIn(layout.Segments[static_cast<size_t>(s)],
                                                             layout.LineOffset[static_cast<size_t>(entryLine)])};
  }
  // The stack: its segment's own paragraph, SP at its end; without one, the
  // first segment and SP 0, as a linker leaves them.
  result.Stack = SegmentAddress{0, 0};
  const bool stackless = std::none_of(layout.Segments.begin(), layout.Segments.end(),
                                      [](const SegmentRecord& segment) { return segment.Combine == kCombineStack; });
  if (stackless && result.Faults.empty()) {
    result.Notes.push_back("note: no stack segment");
  }
  for (size_t s = 0; s < layout.Segments.size(); ++s) {
    const SegmentRecord& segment = layout.Segments[s];
    if (segment.Combine != kCombineStack) continue;
    result.Stack = SegmentAddress{resultIndex[s], (segment.Start & 15) + segment.Size + segment.Reserved};
    break;
  }
}
