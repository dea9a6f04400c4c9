// The one reading of the source: every line prepared once, classified, its
// name declared, its mnemonic found. The passes work from what it keeps.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "assembly_run.h"
#include "family_choice.h"
#include "families.h"
#include "operands/source_lines.h"
#include "source_gathering.h"
#include "text/chars.h"
#include "text/text.h"

SourceText MakeSourceText(std::string name, const char* text, uint32_t size) {
  SourceText source{std::move(name), text, size, {}};
  // Counted first, so the starts take exactly their room.
  source.LineStarts.resize(IndexLineStarts(text, size, nullptr, 0));
  IndexLineStarts(text, size, source.LineStarts.data(), static_cast<uint32_t>(source.LineStarts.size()));
  return source;
}

namespace {

// Room for `length` more characters of prepared text and a NUL.
void MakeTextRoom(AssemblyRun& run, size_t length) {
  if (run.TextUsed + length + 1 <= run.TextRoom) return;
  const size_t room = std::max(run.TextRoom * 2, run.TextUsed + length + 1);
  std::unique_ptr<char[]> text(new char[room]);
  std::memcpy(text.get(), run.Text.get(), run.TextUsed);
  run.Text.swap(text);
  run.TextRoom = room;
  run.Symbols.Text = run.Text.get();
}

// The origin of the line just kept: the run before it goes on when the line
// follows its last line as written.
void NoteOrigin(AssemblyRun& run, const LineSource& from) {
  const uint32_t index = static_cast<uint32_t>(run.Lines.size() - 1);
  if (!run.Origins.empty() && from.Expansion < 0) {
    const SourceRun& last = run.Origins.back();
    const bool follows = last.From.Expansion < 0 && last.From.File == from.File &&
                         last.From.Context == from.Context &&
                         static_cast<int64_t>(last.From.Line) + (index - last.First) == from.Line;
    if (follows) return;
  }
  run.Origins.push_back(SourceRun{index, from});
}

// A line whose text could lie past what 32-bit offsets reach fails, its
// text the NUL that ends the line before it. Apart from KeepLine, which
// every line takes.
void KeepPastOffsets(AssemblyRun& run, const LineSource& from) {
  KeptLine kept{};
  kept.Text = static_cast<uint32_t>(run.TextUsed - 1);
  kept.Kind = kLineFaulty;
  kept.Fault = kFaultSourceSize;
  run.Lines.push_back(kept);
  run.Origins.push_back(SourceRun{static_cast<uint32_t>(run.Lines.size() - 1), from});
}

// The size of the data a declaring line names: its data word's unit
// ('COUNT DW 10'), or the type after LABEL ('TABLE LABEL WORD'); 0 for code.
int32_t DataTypeOf(const char* line, const LineShape& shape, const KeptLine& kept) {
  if (kept.Kind == kLineStatement && kept.Mnemonic >= 0) {
    const MnemonicRow& row = MnemonicRowAt(kept.Mnemonic);
    return row.Family == kFamilyData ? row.Size : 0;
  }
  const char* second = SkipBlanks(line + shape.NameLength);
  if (kept.Kind != kLineEmpty || std::strncmp(second, "LABEL ", 6) != 0) return 0;
  static constexpr struct {
    const char* Word;
    int32_t Size;
  } kTypes[] = {{"BYTE", 1}, {"WORD", 2}, {"DWORD", 4}, {"FWORD", 6}, {"QWORD", 8}, {"TBYTE", 10}};
  const char* type = SkipBlanks(second + 6);
  for (const auto& known : kTypes) {
    if (std::strcmp(type, known.Word) == 0) return known.Size;
  }
  return 0;
}

}  // namespace

void KeepLine(AssemblyRun& run, const char* text, uint32_t length, bool keepCase, const LineSource& from) {
  // A prepared line is at most kLongestLine characters (a longer one keeps
  // only its NUL).
  if (run.TextUsed >= UINT32_MAX - kLongestLine) return KeepPastOffsets(run, from);
  MakeTextRoom(run, std::min(length, kLongestLine));
  const uint32_t at = static_cast<uint32_t>(run.TextUsed);
  uint32_t prepared = 0;
  const int32_t fault = PrepareLine(text, length, keepCase, run.Text.get() + at, &prepared);
  run.TextUsed += prepared + 1;
  const char* line = run.Text.get() + at;
  LineShape shape{kLineFaulty, 0, fault, 0, 0};
  if (fault == kFaultNone) shape = ClassifyLine(line, run.Family);
  KeptLine kept = ReadKeptLine(line, shape);
  kept.Text = at;
  if (run.Watch.On) WatchLine(run, text, length, line, kept, from);
  if (shape.Anonymous) run.Symbols.Anonymous.push_back({static_cast<int32_t>(run.Lines.size() + 1), 0});
  if (shape.NameLength > 0 && kept.Kind != kLineFaulty) {
    const uint8_t kind = kept.Kind == kLineConstant ? kSymbolConstant : kSymbolLabel;
    bool redeclared = false;
    const int32_t lineNumber = static_cast<int32_t>(run.Lines.size() + 1);
    const int32_t k = DeclareSymbol(run.Symbols, line, shape.NameLength, kind, lineNumber, &redeclared);
    // The first declaration stays; a later one fails on its own line.
    kept.Flags |= redeclared ? kKeptRedeclared : kKeptDeclares;
    if (!redeclared && kind == kSymbolLabel && RulesOf(run.Family).TypedData) {
      run.Symbols.Symbols[static_cast<size_t>(k)].DataSize = static_cast<uint8_t>(DataTypeOf(line, shape, kept));
    }
    if (!redeclared && kind == kSymbolConstant) {
      Symbol& symbol = run.Symbols.Symbols[static_cast<size_t>(k)];
      Constant& constant = run.Symbols.Constants[static_cast<size_t>(symbol.Constant)];
      constant.Expression = at + kept.Body;
      constant.ExpressionLength = at + prepared - constant.Expression;
    }
  }
  run.Lines.push_back(kept);
  NoteOrigin(run, from);
}

LineSource SourceOfLine(const AssemblyRun& run, uint32_t index) {
  const auto after = std::upper_bound(run.Origins.begin(), run.Origins.end(), index,
                                      [](uint32_t i, const SourceRun& r) { return i < r.First; });
  const SourceRun& within = *(after - 1);
  LineSource from = within.From;
  from.Line += static_cast<int32_t>(index - within.First);
  return from;
}

void KeepDefine(AssemblyRun& run, const char* name, uint32_t nameLength, const char* value, uint32_t valueLength) {
  MakeTextRoom(run, nameLength + valueLength + 1);
  char* text = run.Text.get() + run.TextUsed;
  for (uint32_t i = 0; i < nameLength; ++i) text[i] = UpperOf(name[i]);
  for (uint32_t i = 0; i < valueLength; ++i) text[nameLength + i] = UpperOf(value[i]);
  text[nameLength + valueLength] = '\0';
  // Declared before every line, each on a line number of its own below 1,
  // so one define may use another.
  bool redeclared = false;
  const int32_t line = -static_cast<int32_t>(run.Symbols.Symbols.size()) - 1;
  const int32_t k = DeclareSymbol(run.Symbols, text, static_cast<int32_t>(nameLength), kSymbolConstant, line,
                                  &redeclared);
  if (!redeclared) {
    Constant& constant = run.Symbols.Constants[static_cast<size_t>(run.Symbols.Symbols[static_cast<size_t>(k)].Constant)];
    constant.Expression = static_cast<uint32_t>(run.TextUsed + nameLength);
    constant.ExpressionLength = valueLength;
  }
  run.TextUsed += nameLength + valueLength + 1;
}

void ScanSources(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run) {
  size_t lines = 0;
  size_t bytes = 0;
  for (const SourceText& file : set.Files) {
    lines += file.LineStarts.size();
    bytes += file.Size;
  }
  // A prepared line is never longer than the line: room made once holds
  // the set's own lines, with their NULs.
  run.TextRoom = bytes + lines + 1;
  run.Text.reset(new char[run.TextRoom]);
  run.TextUsed = 0;
  run.Symbols.Text = run.Text.get();
  run.Lines.reserve(lines);
  GatherLines(set, options, run);
  // Room the prepared lines and the symbols did not take was never touched,
  // so it costs no memory and stays where it is.
}
