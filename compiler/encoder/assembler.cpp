// The passes over the kept lines. Pass 1 lays every line out, so pass 2 sees
// every label's address; a line whose bytes read no name, '$' or '@@' keeps
// the bytes pass 1 gave it, and only the others are encoded again. Every
// line makes the same number of bytes in both passes (immediates and
// displacements that hold a name take their full width), so the layout of
// pass 1 holds; a line that fails makes no bytes but keeps its place, so one
// fault does not move the lines after it.
#include "encoder/assembler.h"

#include <cstring>

#include "assembly_run.h"

namespace {

struct PassState {
  AsmLineContext ctx;
  std::vector<uint8_t> image;
  const std::vector<uint8_t>* previous;  // the image of the pass before, nullptr in pass 1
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
}

// Encodes line `index`, or takes its bytes from the pass before when they
// cannot have changed. Records what it made; false when it failed.
bool PassLine(PassState& pass, AssemblyRun& run, uint32_t index, AssembledLine& out) {
  AsmLineContext& ctx = pass.ctx;
  KeptLine& kept = run.Lines[index];
  const uint32_t address = ctx.Origin + ctx.Location;
  if (ctx.Location == 0) ctx.ImageStart = address;
  if (kept.Symbol >= 0) run.Symbols.Symbols[static_cast<size_t>(kept.Symbol)].Address = address;
  if (kept.Anonymous) {
    const int32_t anonymous = AnonymousBefore(run.Symbols, static_cast<int32_t>(index + 1));
    run.Symbols.Anonymous[static_cast<size_t>(anonymous)].Address = address;
  }
  const uint32_t before = out.Count;
  out.Offset = ctx.Location;
  out.Address = address;
  if (pass.previous != nullptr && !kept.Again) {
    // Unchanged since the pass before: the same bytes at the same place.
    pass.image.insert(pass.image.end(), pass.previous->begin() + ctx.Location,
                      pass.previous->begin() + ctx.Location + before);
    ctx.Location += before;
    return true;
  }
  ctx.Line = static_cast<int32_t>(index + 1);
  EncodeKeptLine(ctx, run.Text.data() + kept.Text, kept);
  kept.Again = ctx.ReadsNames || ctx.Failed || kept.Kind != kLineStatement || kept.Anonymous;
  out.Count = static_cast<uint32_t>(ctx.Bytes.size());
  pass.image.insert(pass.image.end(), ctx.Bytes.begin(), ctx.Bytes.end());
  ctx.Location += out.Count;
  if (ctx.Failed && pass.previous != nullptr && before > out.Count) {
    // Keeps the place pass 1 gave the line.
    pass.image.resize(pass.image.size() + (before - out.Count));
    ctx.Location += before - out.Count;
  }
  return !ctx.Failed;
}

void TakeSymbols(const AssemblyRun& run, AssemblyResult& result) {
  result.Symbols.reserve(run.Symbols.Symbols.size());
  for (const Symbol& symbol : run.Symbols.Symbols) {
    SymbolEntry entry{std::string(SymbolName(run.Symbols, symbol), symbol.NameLength), kEntryLabel, symbol.Address,
                      0, 0};
    if (symbol.Kind == kSymbolConstant) {
      entry.Kind = kEntryConstant;
      const bool formed = symbol.Memo.Pass >= 2 && symbol.Memo.UndefinedLength == 0;
      entry.Value = formed ? symbol.Memo.Value.Value : 0;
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
  std::vector<uint8_t> laidOut;
  for (int32_t number = 1; number <= 2; ++number) {
    StartPass(pass, run, options, number);
    pass.image.clear();
    pass.image.reserve(laidOut.size());
    pass.previous = number == 1 ? nullptr : &laidOut;
    bool first = true;
    for (uint32_t i = 0; i < run.Lines.size(); ++i) {
      AssembledLine& line = result.Lines[i];
      const bool made = PassLine(pass, run, i, line);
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
    laidOut.swap(pass.image);
  }
  result.Image.swap(laidOut);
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
