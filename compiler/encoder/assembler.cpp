// The passes over the kept lines. Pass 1 lays every line out, so pass 2 sees
// every label's address; a line whose bytes read no name, '$' or '@@' keeps
// the bytes pass 1 gave it, and only the others are encoded again, in place.
// Every line makes the same number of bytes in both passes (immediates and
// displacements that hold a name take their full width), so the layout of
// pass 1 holds; a line that fails makes no bytes but keeps its place, so one
// fault does not move the lines after it.
#include "encoder/assembler.h"

#include <cstring>

#include "assembly_run.h"

namespace {

struct PassState {
  AsmLineContext ctx;
  size_t nextSymbol;  // the symbol the next declaring line declares: they are in line order
};

void StartPass(PassState& pass, AssemblyRun& run, const AssembleOptions& options, int32_t number) {
  AsmLineContext& ctx = pass.ctx;
  ctx.Code = options.Code;
  ctx.Origin = options.Origin;
  ctx.Location = 0;
  ctx.AnonLabel = 0;
  ctx.AnonSeen = false;
  ctx.Pass = number;
  ctx.Symbols = &run.Symbols;
  pass.nextSymbol = 0;
}

// Encodes line `index` into the image: appended in pass 1, over its own
// bytes in pass 2, where a line that cannot have changed is passed by.
// Records what it made; false when it failed.
bool PassLine(PassState& pass, AssemblyRun& run, uint32_t index, std::vector<uint8_t>& image, AssembledLine& out) {
  AsmLineContext& ctx = pass.ctx;
  KeptLine& kept = run.Lines[index];
  const uint32_t address = ctx.Origin + ctx.Location;
  if (ctx.Location == 0) ctx.ImageStart = address;
  int32_t symbol = -1;
  if (kept.Flags & kKeptDeclares) {
    symbol = static_cast<int32_t>(pass.nextSymbol++);
    run.Symbols.Symbols[static_cast<size_t>(symbol)].Address = address;
  }
  if (kept.Flags & kKeptAnonymous) {
    const int32_t anonymous = AnonymousBefore(run.Symbols, static_cast<int32_t>(index + 1));
    run.Symbols.Anonymous[static_cast<size_t>(anonymous)].Address = address;
  }
  const bool laidOut = ctx.Pass >= 2;
  const uint32_t place = out.Count;  // what pass 1 laid out for the line
  out.Offset = ctx.Location;
  out.Address = address;
  if (laidOut && !(kept.Flags & kKeptAgain)) {
    ctx.Location += place;
    return true;
  }
  ctx.Line = static_cast<int32_t>(index + 1);
  EncodeKeptLine(ctx, run.Text.get() + kept.Text, kept, symbol);
  const bool again = ctx.ReadsNames || ctx.Failed || kept.Kind != kLineStatement || (kept.Flags & kKeptAnonymous);
  kept.Flags = static_cast<uint8_t>(again ? kept.Flags | kKeptAgain : kept.Flags & ~kKeptAgain);
  out.Count = ctx.Failed ? 0 : static_cast<uint32_t>(ctx.Bytes.size());
  if (!laidOut) {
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

void TakeSymbols(const AssemblyRun& run, AssemblyResult& result) {
  result.Symbols.reserve(run.Symbols.Symbols.size());
  for (const Symbol& symbol : run.Symbols.Symbols) {
    SymbolEntry entry{std::string(SymbolName(run.Symbols, symbol), symbol.NameLength), kEntryLabel, symbol.Address,
                      0, 0};
    if (symbol.Kind == kSymbolConstant) {
      entry.Kind = kEntryConstant;
      const ConstantMemo& memo = run.Symbols.Constants[static_cast<size_t>(symbol.Constant)].Memo;
      const bool formed = memo.Pass >= 2 && memo.UndefinedLength == 0;
      entry.Value = formed ? memo.Value.Value : 0;
    }
    const uint32_t index = static_cast<uint32_t>(symbol.Line - 1);
    entry.File = FileOfLine(run, index);
    entry.Line = static_cast<int32_t>(index - run.FirstLine[static_cast<size_t>(entry.File)]) + 1;
    result.Symbols.push_back(std::move(entry));
  }
}

}  // namespace

void Assemble(const SourceSet& set, const AssembleOptions& options, AssemblyResult& result) {
  result = AssemblyResult{};
  result.Origin = options.Origin;
  result.Code = options.Code;
  AssemblyRun run;
  ScanSources(set, options, run);
  result.Lines.resize(run.Lines.size());
  for (size_t f = 0; f < set.Files.size(); ++f) {
    const uint32_t first = run.FirstLine[f];
    for (uint32_t n = 0; n < set.Files[f].LineStarts.size(); ++n) {
      result.Lines[first + n].File = static_cast<int32_t>(f);
      result.Lines[first + n].Line = static_cast<int32_t>(n + 1);
    }
  }

  PassState pass{};
  for (int32_t number = 1; number <= 2; ++number) {
    StartPass(pass, run, options, number);
    bool first = true;
    for (uint32_t i = 0; i < run.Lines.size(); ++i) {
      AssembledLine& line = result.Lines[i];
      const bool made = PassLine(pass, run, i, result.Image, line);
      if (number == 1) continue;
      if (!made) {
        result.Faults.push_back({line.File, line.Line, pass.ctx.Fault});
        if (options.FaultLimit != 0 && result.Faults.size() >= options.FaultLimit) break;
      }
      if (first && line.Count != 0) {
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
  TakeSymbols(run, result);
}

void ScanNames(const SourceSet& set, const AssembleOptions& options, std::vector<SymbolEntry>& names) {
  AssemblyRun run;
  ScanSources(set, options, run);
  AssemblyResult result{};
  TakeSymbols(run, result);
  names.swap(result.Symbols);
  for (SymbolEntry& entry : names) entry.Value = 0;
}
