// The passes over the kept lines. Pass 1 lays every line out, so pass 2 sees
// every label's address; a line whose bytes read no name, '$' or '@@' keeps
// the bytes pass 1 gave it, and only the others are encoded again, in place.
// Every line makes the same number of bytes in both passes (immediates and
// displacements that hold a name take their full width), so the layout of
// pass 1 holds; a line that fails makes no bytes but keeps its place, so one
// fault does not move the lines after it.
//
// A line that asks for the shortest encodings (-O, [OPTIMIZE]) has a size
// that depends on the layout. Then the passes after the first lay the image
// out again until no line changes size: every jump starts short and every
// value unknown in pass 1 small, and each pass sizes every line by the
// addresses it knows (a later line's from the last pass), as nasm does. Should
// the layout come back to one it had (it would flip forever), or not settle
// within kMostFreePasses, a line that would shrink keeps its long form from
// then on: sizes only grow, each line a few times at most, and the passes end
// once none grows (a sweep from the last line back after each pass grows a
// chain of jumps that would take a pass a jump). The passes that only find
// sizes size a line that is one jump to a label from a small record instead
// of encoding it again.
#include "encoder/assembler.h"

#include <algorithm>
#include <cstring>

#include "assembly_run.h"
#include "family_choice.h"
#include "instruction.h"
#include "segment_layout.h"

namespace {

// Where a line's bytes lie in the image being laid out, and how many.
struct LineLayout {
  uint32_t Offset;
  uint32_t Count;
};

// A line that is one jump that may be short, to a label named alone: its two
// lengths and the label, all that sizing it takes.
struct JumpRecord {
  uint32_t Line;
  int32_t Symbol;
  uint8_t Short;
  uint8_t Near;
};

struct PassState {
  AsmLineContext ctx;
  std::vector<JumpRecord> jumps;  // in line order, noted in pass 1
  size_t nextSymbol;  // the symbol the next declaring line declares: they are in line order
  bool shortened;     // a line asked for the shortest encodings
  std::vector<LineLayout> layout;  // per line
  AssembledLine* records;          // the result's line records; nullptr when none are made
  SegmentLayout segments;          // a program of segments; inactive for a flat image
  uint32_t originBefore;           // the origin before the line at hand
};

// The line takes its place in its segment and, when records are made, its
// record its place in the image.
void Record(PassState& pass, const AssemblyRun& run, uint32_t index, uint32_t address) {
  LeaveSegmentLine(pass.segments, pass.ctx, index, pass.layout[index].Offset, pass.layout[index].Count,
                   pass.originBefore, run.Lines[index].Kind != kLineStatement);
  if (pass.records == nullptr) return;
  AssembledLine& record = pass.records[index];
  record.Offset = pass.layout[index].Offset;
  record.Address = address;
  record.Count = pass.layout[index].Count;
}

// Passes in which a line may grow and shrink: real programs settle in a few
// dozen, each shrinking a wave of jumps across the program, as nasm does.
constexpr int32_t kMostFreePasses = 1000;
// Passes in a row in which no line grows, yet a TIMES or ALIGN line changes
// size, after which the lines that still change fail.
constexpr int32_t kMostStalledPasses = 16;

void StartPass(PassState& pass, AssemblyRun& run, const AssembleOptions& options, int32_t number) {
  AsmLineContext& ctx = pass.ctx;
  ctx.Family = run.Family;
  ctx.Radix = RulesOf(run.Family).Radix;
  ctx.Code = options.Code;
  if (number == 1) ctx.OriginLine = 0;
  ctx.Origin = ctx.OriginLine > 0 ? ctx.ImageOrigin : options.Origin;
  ctx.Location = 0;
  ctx.AnonLabel = 0;
  ctx.AnonSeen = false;
  ctx.Pass = number;
  ctx.Symbols = &run.Symbols;
  ctx.Cpu = kCpu686;
  // Without an option, the family's own encodings.
  const Optimization family = RulesOf(run.Family).Shortest ? Optimization::kShortest : Optimization::kNone;
  ctx.Optimize = options.Optimize.value_or(family) != Optimization::kNone;
  ctx.LongJumps = options.Optimize == Optimization::kImmediates;
  ctx.Long = false;
  pass.nextSymbol = run.Defines;
  StartSegmentPass(pass.segments, ctx, run.Symbols, number);
}

// The line's names take its address.
// The address of the line at ctx.Location.
uint32_t LineAddress(AsmLineContext& ctx) {
  const uint32_t address = ctx.Origin + ctx.Location;
  if (ctx.Location == 0) ctx.ImageStart = address;
  return address;
}

// Line `index`'s '@@' takes its address.
void PlaceAnonymous(AssemblyRun& run, uint32_t index, uint32_t address) {
  const int32_t anonymous = AnonymousBefore(run.Symbols, static_cast<int32_t>(index + 1));
  run.Symbols.Anonymous[static_cast<size_t>(anonymous)].Address = address;
}

uint32_t DeclareLine(PassState& pass, AssemblyRun& run, uint32_t index, int32_t* symbol) {
  const KeptLine& kept = run.Lines[index];
  EnterSegmentLine(pass.segments, pass.ctx, index);
  pass.originBefore = pass.ctx.Origin;
  const uint32_t address = LineAddress(pass.ctx);
  *symbol = -1;
  if (kept.Flags & kKeptDeclares) {
    *symbol = static_cast<int32_t>(pass.nextSymbol++);
    run.Symbols.Symbols[static_cast<size_t>(*symbol)].Address = address;
  }
  if (kept.Flags & kKeptAnonymous) PlaceAnonymous(run, index, address);
  return address;
}

// Encodes a kept line the encoder reads. In a program of segments, a line
// that read a frame is encoded again with the frames moved by a probe: the
// words that moved by it are where frames lie, which the loader relocates.
void EncodeSegmented(PassState& pass, AssemblyRun& run, uint32_t index, int32_t symbol) {
  AsmLineContext& ctx = pass.ctx;
  const KeptLine& kept = run.Lines[index];
  SegmentLayout& segments = pass.segments;
  segments.Frames.Read = false;
  EncodeKeptLine(ctx, run.Text.get() + kept.Text, kept, symbol);
  if (!segments.Active || ctx.Failed) return;
  if (segments.LineSegment[index] < 0 && !ctx.Bytes.empty()) {
    ctx.Failed = true;
    ctx.Bytes.clear();
    SetFault(ctx.Fault, kFaultOutsideSegments);
    return;
  }
  if (!segments.Frames.Read) return;
  AsmLineContext plain = ctx;
  segments.Frames.Probe = 0x0101;
  EncodeKeptLine(ctx, run.Text.get() + kept.Text, kept, symbol);
  NoteFrameWords(segments, index, plain.Bytes, ctx.Bytes);
  segments.Frames.Probe = 0;
  ctx = std::move(plain);
}

// Encodes a kept line and notes whether the next pass must encode it again.
void EncodeAgain(PassState& pass, AssemblyRun& run, uint32_t index, int32_t symbol) {
  AsmLineContext& ctx = pass.ctx;
  KeptLine& kept = run.Lines[index];
  ctx.Line = static_cast<int32_t>(index + 1);
  ctx.Long = (kept.Flags & kKeptLong) != 0;
  if (!EncodeSegmentLine(pass.segments, ctx, index)) EncodeSegmented(pass, run, index, symbol);
  // A family's conditional jumps are sized at any -O.
  pass.shortened = pass.shortened || ctx.Optimize || RulesOf(ctx.Family).ConditionalSized;
  const bool again = ctx.ReadsNames || ctx.Failed || kept.Kind != kLineStatement || (kept.Flags & kKeptAnonymous);
  kept.Flags = static_cast<uint8_t>(again ? kept.Flags | kKeptAgain : kept.Flags & ~kKeptAgain);
}

// The label that the operand text names alone, as the evaluator reads it;
// -1 for anything else (a number, an expression, '@@', a constant).
int32_t LoneLabel(const SymbolTable& table, const char* operand) {
  int32_t length = 0;
  while (IsNameChar(operand[length]) && operand[length] != '@' && operand[length] != '.') ++length;
  if (length == 0 || operand[length] != '\0' || IsDigit(operand[0])) return -1;
  if (table.HexNames == 0 && IsHexWord(operand, length)) return -1;
  const int32_t k = FindSymbol(table, operand, length);
  return k >= 0 && table.Symbols[static_cast<size_t>(k)].Kind == kSymbolLabel ? k : -1;
}

// Keeps the record of a line that pass 1 found to be one jump that may be
// short, to a label named alone.
void NoteJump(PassState& pass, const AssemblyRun& run, uint32_t index) {
  const AsmLineContext& ctx = pass.ctx;
  const KeptLine& kept = run.Lines[index];
  const size_t size = ctx.Bytes.size();
  if (ctx.Jumps != 1 || ctx.Failed || kept.Kind != kLineStatement || (size != ctx.JumpShort && size != ctx.JumpNear)) {
    return;
  }
  const int32_t symbol = LoneLabel(run.Symbols, run.Text.get() + kept.Text + kept.Operands);
  if (symbol >= 0) pass.jumps.push_back(JumpRecord{index, symbol, ctx.JumpShort, ctx.JumpNear});
}

// Encodes line `index` into the image: appended in pass 1, over its own
// bytes in pass 2, where a line that cannot have changed is passed by.
// Lays out what it made; false when it failed.
bool PassLine(PassState& pass, AssemblyRun& run, uint32_t index, std::vector<uint8_t>& image) {
  AsmLineContext& ctx = pass.ctx;
  const KeptLine& kept = run.Lines[index];
  LineLayout& out = pass.layout[index];
  int32_t symbol = -1;
  const uint32_t address = DeclareLine(pass, run, index, &symbol);
  const bool laidOut = ctx.Pass >= 2;
  const uint32_t place = out.Count;  // what pass 1 laid out for the line
  out.Offset = ctx.Location;
  if (laidOut && !(kept.Flags & kKeptAgain)) {
    Record(pass, run, index, address);
    ctx.Location += place;
    return true;
  }
  EncodeAgain(pass, run, index, symbol);
  out.Count = ctx.Failed ? 0 : static_cast<uint32_t>(ctx.Bytes.size());
  if (!laidOut) {
    if (ctx.Jumps != 0) NoteJump(pass, run, index);
    Record(pass, run, index, address);
    image.insert(image.end(), ctx.Bytes.begin(), ctx.Bytes.end());
    ctx.Location += out.Count;
    return !ctx.Failed;
  }
  if (!ctx.Failed && out.Count != place) {
    // The layout of pass 1 would no longer hold: the line fails rather than
    // move the lines after it.
    SetFault(ctx.Fault, kFaultUnsettled);
    ctx.Failed = true;
    out.Count = 0;
  }
  Record(pass, run, index, address);
  // The line's place: its bytes, or zeros for a line that failed.
  if (place != 0) {
    uint8_t* at = image.data() + ctx.Location;
    if (ctx.Failed) {
      std::memset(at, 0, place);
    } else {
      std::memcpy(at, ctx.Bytes.data(), place);
    }
  }
  ctx.Location += place;
  return !ctx.Failed;
}

// The fault of line `index`: the reason the gathering of the lines found for
// it (a missing file, an IF without ENDIF) where it found one, else the
// pass's.
AssemblyFault FaultOf(const AssemblyRun& run, uint32_t index, const LineFault& fault) {
  const LineSource from = SourceOfLine(run, index);
  AssemblyFault out{from.File, from.Line, fault, from.Context, from.Expansion, ""};
  const auto found = std::lower_bound(run.Faults.begin(), run.Faults.end(), index,
                                      [](const GatherFault& f, uint32_t i) { return f.Line < i; });
  if (found != run.Faults.end() && found->Line == index) {
    out.Fault = found->Fault;
    out.Reason = found->Reason;
  }
  return out;
}

// What a pass that only finds sizes does at a line it visits.
enum StopKind : uint8_t {
  kStopName,  // the name the line declares takes its address
  kStopJump,  // that, and the line is a jump sized from its record
  kStopLine,  // the line is declared and, when its size may change, encoded again
};

// A line a pass that only finds sizes visits, and the bytes of the lines it
// passes by before it.
struct SizingStop {
  uint32_t Line;
  uint32_t Gap;
  int32_t Symbol;  // the name the line declares, -1 none
  int32_t Target;  // a jump's label
  int32_t TargetStop;  // the stop of the label's line
  uint32_t Count;  // the line's size, as its layout has it
  uint8_t Kind;
  uint8_t Short;   // a jump's two lengths
  uint8_t Near;
};

// What the passes of a shortened layout keep between them.
struct Settling {
  std::vector<uint8_t> Next;          // the image a full pass lays out
  std::vector<uint8_t> Varies;        // per line: its size depended on the layout when last encoded
  std::vector<uint32_t> FaultLines;   // the lines that failed in the pass, and why
  std::vector<LineFault> Reasons;
  std::vector<SizingStop> Stops;      // what a pass that only finds sizes visits
  std::vector<uint32_t> Addresses;    // per stop: its address in the last such pass
  std::vector<uint32_t> GrownFrom;    // per stop: what the stops from it on grew in a sweep back
  bool GrowOnly;  // the free passes are over: a line that would shrink keeps its long form
  uint64_t Layout;  // a hash of every line's size, 0 for pass 1's
};

// What a pass changed: some line's size, and whether a line whose forms
// chose its size grew (a TIMES or ALIGN line growing is no progress).
struct PassChange {
  bool Changed;
  bool Grew;
  bool OnlyJumps;  // every line whose size may change is a jump sized from its record
};

// Line `index` changes size from `was` to `now`: the layout's hash follows.
void NoteSize(Settling& settling, uint32_t index, uint32_t was, uint32_t now) {
  const auto mix = [](uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  };
  settling.Layout ^= mix((uint64_t{index} << 32) | was) ^ mix((uint64_t{index} << 32) | now);
}

// Encodes line `index` again in a settling pass. Once sizes may only grow, a
// line that would shrink keeps its long form, which is at least as long as
// every form it had; in the `last` pass a line that still changes size fails.
// The line's new size, when it has one, is noted.
void EncodeSettling(PassState& pass, AssemblyRun& run, uint32_t index, int32_t symbol, bool last, Settling& settling,
                    PassChange& change) {
  AsmLineContext& ctx = pass.ctx;
  KeptLine& kept = run.Lines[index];
  const uint32_t place = pass.layout[index].Count;
  EncodeAgain(pass, run, index, symbol);
  if (!ctx.Failed && ctx.Bytes.size() < place && !(kept.Flags & kKeptLong) && settling.GrowOnly) {
    kept.Flags = static_cast<uint8_t>(kept.Flags | kKeptLong);
    EncodeAgain(pass, run, index, symbol);
  }
  if (!ctx.Failed && ctx.Bytes.size() != place && last) {
    ctx.Failed = true;
    ctx.Fault = LineFault{};
    SetFault(ctx.Fault, kFaultNeverSettles);
  }
  settling.Varies[index] = ctx.SizeVaries || ctx.Failed;
  const uint32_t size = static_cast<uint32_t>(ctx.Bytes.size());
  if (ctx.Failed || size == place) return;
  NoteSize(settling, index, place, size);
  change.Changed = true;
  change.Grew = change.Grew || (size > place && !ctx.SizeCounted);
  pass.layout[index].Count = size;
}

// A line a pass that only finds sizes encodes again: a directive (it sets
// the origin, the code size), or a statement whose size depended on the
// layout. A label, constant or faulty line makes no bytes whatever the layout.
bool MayResize(const KeptLine& kept, uint8_t varies) {
  return (kept.Flags & kKeptAgain) && (kept.Kind == kLineDirective || (kept.Kind == kLineStatement && varies));
}

// The lines a pass that only finds sizes must visit, each with the bytes of
// the lines passed by before it: those that declare a name or may change
// size. Made after the first such pass and every full one, when the sizes of
// the others are known.
void FindStops(const PassState& pass, const AssemblyRun& run, Settling& settling) {
  settling.Stops.clear();
  uint32_t gap = 0;
  size_t jump = 0;
  int32_t nextSymbol = static_cast<int32_t>(run.Defines);
  std::vector<int32_t> stopOfSymbol(run.Symbols.Symbols.size(), -1);
  for (uint32_t i = 0; i < run.Lines.size(); ++i) {
    const KeptLine& kept = run.Lines[i];
    while (jump < pass.jumps.size() && pass.jumps[jump].Line < i) ++jump;
    const int32_t symbol = (kept.Flags & kKeptDeclares) ? nextSymbol++ : -1;
    const bool resized = MayResize(kept, settling.Varies[i]);
    if (!resized && symbol < 0 && !(kept.Flags & kKeptAnonymous)) {
      gap += pass.layout[i].Count;
      continue;
    }
    SizingStop stop{i, gap, symbol, -1, -1, pass.layout[i].Count,
                    resized || (kept.Flags & kKeptAnonymous) ? kStopLine : kStopName, 0, 0};
    if (resized && !(kept.Flags & (kKeptAnonymous | kKeptLong)) && jump < pass.jumps.size() && pass.jumps[jump].Line == i) {
      const JumpRecord& record = pass.jumps[jump];
      stop.Kind = kStopJump;
      stop.Target = record.Symbol;
      stop.Short = record.Short;
      stop.Near = record.Near;
    }
    if (symbol >= 0) stopOfSymbol[static_cast<size_t>(symbol)] = static_cast<int32_t>(settling.Stops.size());
    settling.Stops.push_back(stop);
    gap = 0;
  }
  for (SizingStop& stop : settling.Stops) {
    if (stop.Kind == kStopJump) stop.TargetStop = stopOfSymbol[static_cast<size_t>(stop.Target)];
  }
}

// A pass that finds every line's size and nothing else: it sizes a jump from
// its record, as the emitter chooses its form (short when the label, where
// this pass or the last laid it out, is in reach of the short form's end),
// and encodes only the other lines whose size depends on the layout; the
// image and the lines' offsets stay those of the last full pass.
PassChange SizingPass(PassState& pass, AssemblyRun& run, Settling& settling) {
  AsmLineContext& ctx = pass.ctx;
  std::vector<Symbol>& symbols = run.Symbols.Symbols;
  PassChange change{false, false, true};
  settling.Addresses.resize(settling.Stops.size());
  // The image starts where the origin stands at the first line that makes a
  // byte, which may be a line passed by.
  ctx.ImageStart = ctx.Origin;
  for (SizingStop& stop : settling.Stops) {
    ctx.Location += stop.Gap;
    const uint32_t address = LineAddress(ctx);
    settling.Addresses[static_cast<size_t>(&stop - settling.Stops.data())] = address;
    if (stop.Symbol >= 0) symbols[static_cast<size_t>(stop.Symbol)].Address = address;
    if (stop.Kind == kStopJump) {
      const uint32_t target = symbols[static_cast<size_t>(stop.Target)].Address;
      const int32_t reach = static_cast<int32_t>(target - (address + stop.Short));
      uint32_t size = FitsIn(reach, -1) ? stop.Short : stop.Near;
      if (size < stop.Count && settling.GrowOnly) {
        // It keeps its long form from now on: its size no longer changes.
        KeptLine& kept = run.Lines[stop.Line];
        kept.Flags = static_cast<uint8_t>(kept.Flags | kKeptLong);
        stop.Kind = kStopName;
        size = stop.Near;
      }
      if (size != stop.Count) {
        NoteSize(settling, stop.Line, stop.Count, size);
        change.Changed = true;
        change.Grew = change.Grew || size > stop.Count;
        stop.Count = pass.layout[stop.Line].Count = size;
      }
    } else if (stop.Kind == kStopLine) {
      const KeptLine& kept = run.Lines[stop.Line];
      if (kept.Flags & kKeptAnonymous) PlaceAnonymous(run, stop.Line, address);
      if (MayResize(kept, settling.Varies[stop.Line])) {
        EncodeSettling(pass, run, stop.Line, stop.Symbol, false, settling, change);
        stop.Count = pass.layout[stop.Line].Count;
        change.OnlyJumps = change.OnlyJumps && !ctx.ReadsNames && !settling.Varies[stop.Line];
      }
    }
    ctx.Location += stop.Count;
    if (ctx.Location == 0) ctx.ImageStart = ctx.Origin;
  }
  return change;
}

// Once sizes may only grow and only jumps sized from their records change
// size, those sizes settle at the least with which every jump reaches,
// whatever order the jumps are grown in. A pass sees a later label where the
// last pass put it, so a chain of jumps each of which pushes the one before
// it out of reach grows one a pass; this sweep from the last line back grows
// the whole chain: a forward jump's label moves by what the lines between
// grew in the sweep. The addresses are the last pass's.
PassChange GrowBackward(PassState& pass, Settling& settling) {
  std::vector<SizingStop>& stops = settling.Stops;
  settling.GrownFrom.resize(stops.size());
  PassChange change{false, false, true};
  uint32_t grown = 0;  // by the stops after the one at hand
  for (size_t k = stops.size(); k-- > 0;) {
    SizingStop& stop = stops[k];
    if (stop.Kind == kStopJump && stop.Count == stop.Short && stop.TargetStop >= 0) {
      const size_t to = static_cast<size_t>(stop.TargetStop);
      const uint32_t target = settling.Addresses[to] + (to > k ? grown - settling.GrownFrom[to] : 0);
      if (!FitsIn(static_cast<int32_t>(target - (settling.Addresses[k] + stop.Short)), -1)) {
        NoteSize(settling, stop.Line, stop.Count, stop.Near);
        change.Changed = change.Grew = true;
        grown += stop.Near - stop.Short;
        stop.Count = pass.layout[stop.Line].Count = stop.Near;
      }
    }
    settling.GrownFrom[k] = grown;
  }
  return change;
}

// A full pass of a shortened layout: it lays the image out again, from the
// last full one where a line reads no name. A line that fails keeps its
// place, filled with zeros. In the `last` pass a line that still changes size
// fails.
PassChange LayoutPass(PassState& pass, AssemblyRun& run, AssemblyResult& result, bool last, Settling& settling) {
  AsmLineContext& ctx = pass.ctx;
  std::vector<uint8_t>& next = settling.Next;
  next.clear();
  settling.FaultLines.clear();
  settling.Reasons.clear();
  PassChange change{false, false, false};
  bool first = true;
  for (uint32_t i = 0; i < run.Lines.size(); ++i) {
    LineLayout& out = pass.layout[i];
    const uint32_t was = out.Offset, place = out.Count;
    int32_t symbol = -1;
    const uint32_t address = DeclareLine(pass, run, i, &symbol);
    bool made = place != 0;
    if (!(run.Lines[i].Flags & kKeptAgain)) {
      next.insert(next.end(), result.Image.begin() + was, result.Image.begin() + was + place);
    } else {
      EncodeSettling(pass, run, i, symbol, last, settling, change);
      if (ctx.Failed) {
        made = false;
        settling.FaultLines.push_back(i);
        settling.Reasons.push_back(ctx.Fault);
        next.insert(next.end(), place, 0);
      } else {
        made = !ctx.Bytes.empty();
        next.insert(next.end(), ctx.Bytes.begin(), ctx.Bytes.end());
      }
    }
    out.Offset = ctx.Location;
    Record(pass, run, i, address);
    if (first && made) {
      first = false;
      result.Origin = ctx.Origin;
      result.Code = ctx.Code;
    }
    ctx.Location += out.Count;
  }
  return change;
}

// The passes after the first for a shortened layout: sizes only until no line
// changes size, then one full pass that lays the image out (and, should a
// size change after all, sizes again). The free passes end when the layout
// comes back to one they had, or after kMostFreePasses; from then on the
// passes go on while a line grows, and a run of kMostStalledPasses in which
// none does but a TIMES or ALIGN line still changes ends them with those
// lines failing. The faults are those of the full pass.
void SettleLayout(PassState& pass, AssemblyRun& run, const AssembleOptions& options, AssemblyResult& result) {
  Settling settling{};
  settling.Varies.assign(run.Lines.size(), 1);
  std::vector<uint64_t> layouts{settling.Layout};  // those of the free passes
  // A program of segments is laid out by full passes: a segment's lines
  // count from where it left off, which only a full pass follows.
  const bool sizing = !pass.segments.Active;
  bool sizesOnly = sizing, last = false;
  int32_t stalled = 0;
  FindStops(pass, run, settling);
  for (int32_t number = 2;; ++number) {
    StartPass(pass, run, options, number);
    const bool full = !sizesOnly || last;
    PassChange change = full ? LayoutPass(pass, run, result, last, settling) : SizingPass(pass, run, settling);
    if (!full && change.Changed && change.OnlyJumps && settling.GrowOnly) {
      const PassChange back = GrowBackward(pass, settling);
      change.Grew = change.Grew || back.Grew;
    }
    if (full) {
      result.Image.swap(settling.Next);
      if (!change.Changed || last) break;
    }
    // The first pass after pass 1 and every full one find which lines may
    // change size.
    if (full || number == 2) FindStops(pass, run, settling);
    if (change.Changed && !settling.GrowOnly) {
      settling.GrowOnly = number >= kMostFreePasses ||
                          std::find(layouts.begin(), layouts.end(), settling.Layout) != layouts.end();
      layouts.push_back(settling.Layout);
    } else if (change.Changed) {
      stalled = change.Grew ? 0 : stalled + 1;
      last = stalled >= kMostStalledPasses;
    }
    sizesOnly = change.Changed && sizing;
  }
  for (size_t k = 0; k < settling.FaultLines.size(); ++k) {
    const uint32_t failed = settling.FaultLines[k];
    pass.layout[failed].Count = 0;
    if (pass.records != nullptr) pass.records[failed].Count = 0;
    if (options.FaultLimit == 0 || result.Faults.size() < options.FaultLimit) {
      result.Faults.push_back(FaultOf(run, failed, settling.Reasons[k]));
    }
  }
}

void TakeSymbols(const AssemblyRun& run, AssemblyResult& result) {
  result.Symbols.reserve(run.Symbols.Symbols.size());
  for (const Symbol& symbol : run.Symbols.Symbols) {
    if (symbol.Line <= 0) continue;  // a -D constant: no line declares it
    SymbolEntry entry{std::string(SymbolName(run.Symbols, symbol), symbol.NameLength), kEntryLabel, symbol.Address,
                      0, 0};
    if (symbol.Kind == kSymbolConstant) {
      entry.Kind = kEntryConstant;
      const ConstantMemo& memo = run.Symbols.Constants[static_cast<size_t>(symbol.Constant)].Memo;
      // A value past 64 bits failed its own line.
      const bool formed = memo.Pass >= 2 && memo.UndefinedLength == 0 && memo.Fault == 0 &&
                          memo.Value.Value >= INT64_MIN && memo.Value.Value <= INT64_MAX;
      entry.Value = formed ? memo.Value.Value : 0;
    }
    const LineSource from = SourceOfLine(run, static_cast<uint32_t>(symbol.Line - 1));
    entry.File = from.File;
    entry.Line = from.Line;
    result.Symbols.push_back(std::move(entry));
  }
}

// Every line's record starts with where the line comes from.
void TakeOrigins(const AssemblyRun& run, AssemblyResult& result) {
  result.Lines.resize(run.Lines.size());
  for (size_t r = 0; r < run.Origins.size(); ++r) {
    const SourceRun& origin = run.Origins[r];
    const size_t end = r + 1 < run.Origins.size() ? run.Origins[r + 1].First : run.Lines.size();
    for (size_t n = origin.First; n < end; ++n) {
      AssembledLine& line = result.Lines[n];
      line.File = origin.From.File;
      line.Line = origin.From.Line + static_cast<int32_t>(n - origin.First);
      line.Context = origin.From.Context;
      line.Expansion = origin.From.Expansion;
    }
  }
}

// The included files, the contexts and the expanded lines go to the result.
void TakeGathered(AssemblyRun& run, AssemblyResult& result) {
  result.Included = std::move(run.Included);
  result.Contexts = std::move(run.Contexts);
  result.Expanded = std::move(run.Expanded);
}

}  // namespace

void Assemble(const SourceSet& set, const AssembleOptions& options, AssemblyResult& result) {
  result = AssemblyResult{};
  result.Origin = options.Origin;
  result.Code = options.Code;
  AssemblyRun run;
  ScanSources(set, options, run);
  result.Family = run.Family;
  ExplainFamily(run, options, result.FamilyChosenBy, result.Notes);
  if (options.SourcesRead) options.SourcesRead();
  PassState pass{};
  PlanSegments(run, pass.segments);
  pass.layout.resize(run.Lines.size());
  if (options.LineRecords) {
    TakeOrigins(run, result);
    pass.records = result.Lines.data();
  }

  // Room for a few bytes a line, about what code makes, so that the image
  // seldom moves while pass 1 appends to it; room not taken is not touched.
  result.Image.reserve(run.Lines.size() * 4);
  for (int32_t number = 1; number <= 2; ++number) {
    if (number == 2 && pass.shortened) {
      SettleLayout(pass, run, options, result);
      break;
    }
    StartPass(pass, run, options, number);
    bool first = true;
    for (uint32_t i = 0; i < run.Lines.size(); ++i) {
      const bool made = PassLine(pass, run, i, result.Image);
      if (number == 1) continue;
      if (!made) {
        result.Faults.push_back(FaultOf(run, i, pass.ctx.Fault));
        if (options.FaultLimit != 0 && result.Faults.size() >= options.FaultLimit) break;
      }
      if (first && pass.layout[i].Count != 0) {
        // The program starts here: its origin and code size.
        first = false;
        result.Origin = pass.ctx.Origin;
        result.Code = pass.ctx.Code;
      }
    }
  }
  FinishSegments(pass.segments, run, result, FaultOf);
  // The prepared lines are done with: their room goes before the symbols
  // are given out.
  run.Text.reset();
  std::vector<KeptLine>().swap(run.Lines);
  std::vector<LineLayout>().swap(pass.layout);
  TakeSymbols(run, result);
  TakeGathered(run, result);
}

const SourceText& SourceFileOf(const SourceSet& set, const AssemblyResult& result, int32_t file) {
  const size_t f = static_cast<size_t>(file);
  return f < set.Files.size() ? set.Files[f] : result.Included[f - set.Files.size()].Source;
}

std::string FaultReason(const AssemblyFault& fault) {
  if (!fault.Reason.empty()) return fault.Reason;
  char reason[128] = {};
  FormatFault(fault.Fault, reason, sizeof reason);
  return reason;
}

void ScanNames(const SourceSet& set, const AssembleOptions& options, std::vector<SymbolEntry>& names) {
  AssemblyRun run;
  ScanSources(set, options, run);
  AssemblyResult result{};
  TakeSymbols(run, result);
  names.swap(result.Symbols);
  for (SymbolEntry& entry : names) entry.Value = 0;
}
