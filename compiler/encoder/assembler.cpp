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
// that not settle within kFreePasses, a line that would shrink keeps its long
// form from then on: sizes only grow, and the passes end.
#include "encoder/assembler.h"

#include <algorithm>
#include <cstring>

#include "assembly_run.h"

namespace {

// Where a line's bytes lie in the image being laid out, and how many.
struct LineLayout {
  uint32_t Offset;
  uint32_t Count;
};

struct PassState {
  AsmLineContext ctx;
  size_t nextSymbol;  // the symbol the next declaring line declares: they are in line order
  bool shortened;     // a line asked for the shortest encodings
  std::vector<LineLayout> layout;  // per line
  AssembledLine* records;          // the result's line records; nullptr when none are made
};

// The line's record, when records are made, takes its place in the image.
void Record(const PassState& pass, uint32_t index, uint32_t address) {
  if (pass.records == nullptr) return;
  AssembledLine& record = pass.records[index];
  record.Offset = pass.layout[index].Offset;
  record.Address = address;
  record.Count = pass.layout[index].Count;
}

// Passes in which a line may grow and shrink, and after which a layout that
// still changes fails: real programs settle in a few.
constexpr int32_t kFreePasses = 16;
constexpr int32_t kMostPasses = 100;

void StartPass(PassState& pass, AssemblyRun& run, const AssembleOptions& options, int32_t number) {
  AsmLineContext& ctx = pass.ctx;
  ctx.Code = options.Code;
  ctx.Origin = options.Origin;
  ctx.Location = 0;
  ctx.AnonLabel = 0;
  ctx.AnonSeen = false;
  ctx.Pass = number;
  ctx.Symbols = &run.Symbols;
  ctx.Cpu = kCpu686;
  ctx.Optimize = options.Optimize;
  ctx.Long = false;
  pass.nextSymbol = run.Defines;
}

// The line's names take its address.
uint32_t DeclareLine(PassState& pass, AssemblyRun& run, uint32_t index, int32_t* symbol) {
  AsmLineContext& ctx = pass.ctx;
  const KeptLine& kept = run.Lines[index];
  const uint32_t address = ctx.Origin + ctx.Location;
  if (ctx.Location == 0) ctx.ImageStart = address;
  *symbol = -1;
  if (kept.Flags & kKeptDeclares) {
    *symbol = static_cast<int32_t>(pass.nextSymbol++);
    run.Symbols.Symbols[static_cast<size_t>(*symbol)].Address = address;
  }
  if (kept.Flags & kKeptAnonymous) {
    const int32_t anonymous = AnonymousBefore(run.Symbols, static_cast<int32_t>(index + 1));
    run.Symbols.Anonymous[static_cast<size_t>(anonymous)].Address = address;
  }
  return address;
}

// Encodes a kept line and notes whether the next pass must encode it again.
void EncodeAgain(PassState& pass, AssemblyRun& run, uint32_t index, int32_t symbol) {
  AsmLineContext& ctx = pass.ctx;
  KeptLine& kept = run.Lines[index];
  ctx.Line = static_cast<int32_t>(index + 1);
  ctx.Long = (kept.Flags & kKeptLong) != 0;
  EncodeKeptLine(ctx, run.Text.get() + kept.Text, kept, symbol);
  pass.shortened = pass.shortened || ctx.Optimize;
  const bool again = ctx.ReadsNames || ctx.Failed || kept.Kind != kLineStatement || (kept.Flags & kKeptAnonymous);
  kept.Flags = static_cast<uint8_t>(again ? kept.Flags | kKeptAgain : kept.Flags & ~kKeptAgain);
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
    Record(pass, index, address);
    ctx.Location += place;
    return true;
  }
  EncodeAgain(pass, run, index, symbol);
  out.Count = ctx.Failed ? 0 : static_cast<uint32_t>(ctx.Bytes.size());
  if (!laidOut) {
    Record(pass, index, address);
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
  Record(pass, index, address);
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

// What the passes of a shortened layout keep between them.
struct Settling {
  std::vector<uint8_t> Next;          // the image a full pass lays out
  std::vector<uint8_t> Varies;        // per line: its size depended on the layout when last encoded
  std::vector<uint32_t> FaultLines;   // the lines that failed in the pass, and why
  std::vector<LineFault> Reasons;
};

// One pass of a shortened layout. Until the sizes settle (`sizesOnly`) a pass
// finds every line's size and nothing else: it encodes only the lines whose
// size depends on the layout, and the image and the lines' offsets stay those
// of the last full pass. A full pass lays the image out again, from the last
// full one where a line reads no name. A line that fails keeps its place,
// filled with zeros. In the `last` pass a line that still changes size fails.
// True when some line changed size.
bool SettlingPass(PassState& pass, AssemblyRun& run, AssemblyResult& result, bool sizesOnly, bool last,
                  Settling& settling) {
  AsmLineContext& ctx = pass.ctx;
  std::vector<uint8_t>& next = settling.Next;
  next.clear();
  settling.FaultLines.clear();
  settling.Reasons.clear();
  bool changed = false, first = true;
  for (uint32_t i = 0; i < run.Lines.size(); ++i) {
    LineLayout& out = pass.layout[i];
    KeptLine& kept = run.Lines[i];
    const uint32_t was = out.Offset, place = out.Count;
    int32_t symbol = -1;
    const uint32_t address = DeclareLine(pass, run, i, &symbol);
    const bool fixed = kept.Kind == kLineStatement && !settling.Varies[i];
    bool made = place != 0;
    if (!(kept.Flags & kKeptAgain) || (sizesOnly && fixed)) {
      if (!sizesOnly) next.insert(next.end(), result.Image.begin() + was, result.Image.begin() + was + place);
    } else {
      EncodeAgain(pass, run, i, symbol);
      if (!ctx.Failed && ctx.Bytes.size() < place && !(kept.Flags & kKeptLong) && ctx.Pass > kFreePasses) {
        // From now on a line only grows: one that would shrink keeps its long
        // form, which is at least as long as every form it had.
        kept.Flags = static_cast<uint8_t>(kept.Flags | kKeptLong);
        EncodeAgain(pass, run, i, symbol);
      }
      if (!ctx.Failed && ctx.Bytes.size() != place && last) {
        ctx.Failed = true;
        ctx.Fault = LineFault{};
        SetFault(ctx.Fault, kFaultNeverSettles);
      }
      settling.Varies[i] = ctx.SizeVaries || ctx.Failed;
      if (ctx.Failed) {
        made = false;
        settling.FaultLines.push_back(i);
        settling.Reasons.push_back(ctx.Fault);
        if (!sizesOnly) next.insert(next.end(), place, 0);
      } else {
        changed = changed || ctx.Bytes.size() != place;
        out.Count = static_cast<uint32_t>(ctx.Bytes.size());
        made = out.Count != 0;
        if (!sizesOnly) next.insert(next.end(), ctx.Bytes.begin(), ctx.Bytes.end());
      }
    }
    if (!sizesOnly) {
      out.Offset = ctx.Location;
      Record(pass, i, address);
      if (first && made) {
        first = false;
        result.Origin = ctx.Origin;
        result.Code = ctx.Code;
      }
    }
    ctx.Location += out.Count;
  }
  return changed;
}

// The passes after the first for a shortened layout: sizes only until no line
// changes size, then one full pass that lays the image out (and, should a
// size change after all, sizes again). The faults are those of the full pass.
void SettleLayout(PassState& pass, AssemblyRun& run, const AssembleOptions& options, AssemblyResult& result) {
  Settling settling{};
  settling.Varies.assign(run.Lines.size(), 1);
  bool sizesOnly = true;
  for (int32_t number = 2; number <= kMostPasses; ++number) {
    StartPass(pass, run, options, number);
    const bool last = number == kMostPasses;
    const bool changed = SettlingPass(pass, run, result, sizesOnly && !last, last, settling);
    if (!sizesOnly || last) {
      result.Image.swap(settling.Next);
      if (!changed || last) break;
    }
    sizesOnly = changed;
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
      const bool formed = memo.Pass >= 2 && memo.UndefinedLength == 0 && memo.Fault == 0;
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
  if (options.SourcesRead) options.SourcesRead();
  PassState pass{};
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
