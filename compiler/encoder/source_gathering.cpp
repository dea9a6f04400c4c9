// The lines as the assembly reads them. A stack of frames supplies them: the
// set's file, the files included into it, the expansions of macros and
// repeat blocks. Each line is looked at for the words that steer the
// gathering (INCLUDE, the IF family, MACRO, REPT, IRP, ENDM, EXITM, LOCAL, a
// macro's name) before it is kept; the rest are kept as they stand.
#include "source_gathering.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "family_choice.h"
#include "included_file.h"
#include "macro_text.h"
#include "operands/expression.h"
#include "operands/line_words.h"
#include "text/chars.h"

namespace {

constexpr size_t kIncludeDepth = 32;
constexpr size_t kExpansionDepth = 64;

enum FrameKind : uint8_t { kFrameFile, kFrameInclude, kFrameMacro, kFrameRepeat };

// A line of an expansion: its text in run.Expanded, and the body line it was
// made from.
struct ExpansionLine {
  int32_t Expansion;
  int32_t File;
  int32_t Line;
};

struct Frame {
  uint8_t Kind;                        // FrameKind
  int32_t File;                        // a file's lines: its index
  uint32_t Next;                       // the next line to read
  uint32_t Count;                      // lines in all
  int32_t Context;                     // of the lines read from it
  size_t Conditions;                   // IF blocks open when it began: its own must close in it
  std::vector<ExpansionLine> Lines;    // an expansion's lines
  FileIdentity Identity;               // a file's, to find one that includes itself
  std::string Shown;                   // a file as its INCLUDE named it, or the macro's name
};

// An open IF block.
struct Condition {
  uint32_t Opened;    // the kept line of its IF
  std::string Word;   // IF, IFDEF or IFNDEF
  bool ParentActive;  // the lines around the block are assembled
  bool Active;        // the branch being read is assembled
  bool Taken;         // a branch was assembled already
  bool Else;          // its ELSE was read
};

struct BodyLine {
  std::string Text;
  int32_t File;
  int32_t Line;
};

struct Macro {
  std::vector<std::string> Params;  // upper case
  std::vector<BodyLine> Body;
  NameTable Names;  // what its lines replace: Params, then its LOCAL names
};

// A MACRO, REPT or IRP block whose lines are being taken in, up to its ENDM.
struct Block {
  bool Open;
  std::string Word;   // MACRO, REPT or IRP
  uint32_t Opened;    // its kept line
  int32_t Nesting;    // blocks opened inside it
  std::string Name;   // a macro's
  Macro Body;
  int64_t Count;      // REPT: how often
  std::vector<std::string> Items;  // IRP: one repetition each, Body.Params[0] their name
  LineSource At;      // where it stands, for the repeat's context
};

struct Gathering {
  const SourceSet& set;
  const AssembleOptions& options;
  AssemblyRun& run;
  // The first characters of the words the gathering acts on, first on a
  // line and after a name, in the family the lines are read in.
  const WordStarts& firstSteers = StartsOfWords(run.Family, kPlaceFirst, kFilterSteering);
  const WordStarts& secondSteers = StartsOfWords(run.Family, kPlaceSecond, kFilterSteering);
  std::vector<Frame> frames = {};
  std::vector<Condition> conditions = {};
  Block block = {};
  std::unordered_map<std::string, Macro> macros = {};
  // An included file is read once and kept once, however often and under
  // whatever names it is included.
  std::map<std::pair<uint64_t, uint64_t>, int32_t> readFiles = {};  // its identity: its index
  std::unordered_map<std::string, std::pair<int32_t, FileIdentity>> readPaths = {};  // a path read: index, identity
  bool keepCase = false;
  char commentEnd = 0;  // MASM's COMMENT block is open up to this character
  bool ended = false;  // an END line was read: what follows is not assembled
  // The text limit was passed: no more is included or expanded, and the
  // includes and expansions open end (`unwind` until they have).
  bool full = false;
  bool unwind = false;
  uint64_t locals = 0;  // LOCAL names made so far: never the same twice
  size_t expandedLines = 0;
  size_t expandedBytes = 0;  // the texts of expanded lines made
  size_t keptBytes = 0;      // what the kept lines of included files and expansions take: text and records
};

const SourceText& FileText(const Gathering& g, int32_t file) {
  const size_t setFiles = g.set.Files.size();
  const size_t f = static_cast<size_t>(file);
  return f < setFiles ? g.set.Files[f] : g.run.Included[f - setFiles].Source;
}

// The line's characters without its line end.
uint32_t LineLength(const SourceText& file, size_t n) {
  const uint32_t start = file.LineStarts[n];
  uint32_t end = n + 1 < file.LineStarts.size() ? file.LineStarts[n + 1] : file.Size;
  if (end > start && file.Text[end - 1] == '\n') --end;
  if (end > start && file.Text[end - 1] == '\r') --end;
  return end - start;
}

// Line `index` (kept already) fails: the passes report it with this reason.
// A name it declared stays declared, so the names after it keep their
// numbers in the table.
void FailLine(Gathering& g, uint32_t index, int32_t code, const std::string& word = "", std::string reason = "",
              int32_t number = 0) {
  KeptLine& kept = g.run.Lines[index];
  kept.Kind = kLineFaulty;
  kept.Fault = static_cast<int16_t>(code);
  GatherFault fault{index, LineFault{}, std::move(reason)};
  SetFault(fault.Fault, code, word.data(), static_cast<int32_t>(word.size()), number);
  g.run.Faults.push_back(std::move(fault));
}

// The faults' numbers for too many expanded lines and for too much text:
// the limits.
int32_t LineLimit(const Gathering& g) {
  return static_cast<int32_t>(std::min<uint32_t>(std::max<uint32_t>(g.options.ExpandedLineLimit, 1), INT32_MAX));
}
int32_t TextLimit(const Gathering& g) { return static_cast<int32_t>(std::min<uint32_t>(g.options.TextLimit, INT32_MAX)); }

// A file included or an expansion made: its context, which counts with the
// lines that come of it.
int32_t NewContext(Gathering& g, SourceContext context) {
  g.keptBytes += sizeof(SourceContext) + context.Name.size();
  g.run.Contexts.push_back(std::move(context));
  return static_cast<int32_t>(g.run.Contexts.size() - 1);
}

uint32_t LastLine(const Gathering& g) { return static_cast<uint32_t>(g.run.Lines.size() - 1); }

// Line `index` passed the text limit: it fails, unless a line did before.
void PassTextLimit(Gathering& g, uint32_t index) {
  if (!g.full) FailLine(g, index, kFaultTextSize, "", "", TextLimit(g));
  g.full = true;
  g.unwind = true;
}

// Where the kept text and lines stand, to count what is kept after.
struct KeptMark {
  size_t Text;
  size_t Lines;
  size_t Origins;
};

KeptMark MarkKept(const Gathering& g) { return KeptMark{g.run.TextUsed, g.run.Lines.size(), g.run.Origins.size()}; }

// What the lines kept since `mark` take: their text and their records (an
// expanded line is a run of its own).
size_t KeptSince(const Gathering& g, const KeptMark& mark) {
  return g.run.TextUsed - mark.Text + (g.run.Lines.size() - mark.Lines) * sizeof(KeptLine) +
         (g.run.Origins.size() - mark.Origins) * sizeof(SourceRun);
}

// Lines of an included file or an expansion (not of the set's own files)
// were kept since `mark`: they count.
void CountKept(Gathering& g, const KeptMark& mark) {
  g.keptBytes += KeptSince(g, mark);
  if (g.keptBytes > g.options.TextLimit) PassTextLimit(g, LastLine(g));
}

// Keeps a line, and follows what it says about the case of quoted text and
// the end of the source; its text is not counted.
void KeepUncounted(Gathering& g, const char* text, uint32_t length, const LineSource& from) {
  const size_t at = g.run.TextUsed;
  KeepLine(g.run, text, length, g.keepCase, from);
  const KeptLine& kept = g.run.Lines.back();
  if (kept.Kind == kLineEnd) g.ended = true;
  // [CASE EXACT] keeps the case of quoted text from the next line on.
  if (kept.Kind == kLineDirective) {
    const int32_t kind = CaseDirective(g.run.Text.get() + at);
    if (kind == kCaseExact || kind == kCaseUpper) g.keepCase = kind == kCaseExact;
    const int32_t syntax = FollowSyntaxLine(g.run, g.run.Text.get() + at, from);
    if (syntax != kFaultNone) FailLine(g, LastLine(g), syntax);
  }
}

void Keep(Gathering& g, const char* text, uint32_t length, const LineSource& from) {
  const KeptMark mark = MarkKept(g);
  KeepUncounted(g, text, length, from);
  if (from.Context >= 0) CountKept(g, mark);
}

void KeepEmpty(Gathering& g, const LineSource& from) {
  const KeptMark mark = MarkKept(g);
  KeepLine(g.run, "", 0, g.keepCase, from);
  if (from.Context >= 0) CountKept(g, mark);
}

bool Active(const Gathering& g) { return g.conditions.empty() || g.conditions.back().Active; }

// The row of a word the gathering acts on, standing first on its line or
// after a name; nullptr for any other word. Most words start as none of
// those do, which settles it without a lookup.
const LineWord* SteeringWord(const Gathering& g, const RawWord& word, WordPlace place) {
  const WordStarts& starts = place == kPlaceFirst ? g.firstSteers : g.secondSteers;
  if (word.Length == 0 || !MayStartWord(starts, word.At[0])) return nullptr;
  const LineWord* row = FindLineWord(word.At, static_cast<int32_t>(word.Length), g.run.Family, place);
  return row != nullptr && WordInFilter(*row, kFilterSteering) ? row : nullptr;
}

uint8_t KindOf(const LineWord* row) { return row != nullptr ? row->Kind : static_cast<uint8_t>(kWordReserved); }

// ---- Conditions ----

// The value of the expression between p and end, which pass 1 must know.
bool ConditionValue(Gathering& g, const char* p, const char* end, int64_t* value, LineFault& fault) {
  const std::string raw = TrimmedRaw(p, end);
  std::string text(raw.size() + 1, '\0');
  uint32_t prepared = 0;
  const int32_t failed = PrepareLine(raw.data(), static_cast<uint32_t>(raw.size()), false, text.data(), &prepared);
  if (failed != kFaultNone) {
    SetFault(fault, failed);
    return false;
  }
  // Read before any line is laid out: only constants of earlier lines and
  // numbers have values yet. Pass -1 keeps what it reads from serving pass 1.
  OperandScope scope{};
  scope.Symbols = &g.run.Symbols;
  scope.Family = g.run.Family;
  scope.Radix = RulesOf(g.run.Family).Radix;
  scope.Pass = -1;
  scope.Line = static_cast<int32_t>(g.run.Lines.size() + 1);
  ExpressionValue v{};
  if (!EvaluateExpression(text.data(), static_cast<int32_t>(prepared), scope, &v, fault)) return false;
  if (v.Later || v.Addresses != 0 || v.Complex) {
    SetFault(fault, kFaultPassOneValue);
    return false;
  }
  *value = v.Value;
  return true;
}

// Whether the IF, IFDEF or IFNDEF line (kept already) holds; a line that
// fails holds not.
bool ConditionHolds(Gathering& g, const LineWord& row, const RawWord& word, const char* end) {
  const char* rest = word.At + word.Length;
  if (row.Handler == kHandleIf || row.Handler == kHandleElseif || row.Handler == kHandleIfe) {
    int64_t value = 0;
    LineFault fault{};
    if (ConditionValue(g, rest, end, &value, fault)) return (value != 0) != (row.Handler == kHandleIfe);
    FailLine(g, LastLine(g), fault.Code, fault.Word, "", fault.Number);
    return false;
  }
  if (row.Handler == kHandleIfb || row.Handler == kHandleIfnb) {
    // IFB <text>: the text between the brackets is blank.
    const std::vector<std::string> text = SplitArguments(rest, end);
    const bool blank = text.empty() || (text.size() == 1 && text[0].empty());
    return blank == (row.Handler == kHandleIfb);
  }
  if (row.Handler == kHandleIfidn || row.Handler == kHandleIfdif) {
    // IFIDN <a>,<b>: the two texts are the same, as written.
    const std::vector<std::string> texts = SplitArguments(rest, end);
    if (texts.size() != 2) {
      FailLine(g, LastLine(g), kFaultInvalidOperands);
      return false;
    }
    return (texts[0] == texts[1]) == (row.Handler == kHandleIfidn);
  }
  const RawWord name = NextRawWord(rest, end);
  if (name.Length == 0) {
    FailLine(g, LastLine(g), kFaultNameExpected);
    return false;
  }
  const std::string upper = UpperWord(name.At, name.Length);
  const bool defined = FindSymbol(g.run.Symbols, upper.data(), static_cast<int32_t>(upper.size())) >= 0;
  return row.Handler == kHandleIfdef ? defined : !defined;
}

// A line of the IF family, kept already.
void FollowCondition(Gathering& g, const LineWord& row, const RawWord& word, const char* end) {
  const bool opens = row.Handler != kHandleElseif && row.Handler != kHandleElse && row.Handler != kHandleEndif;
  const bool otherwise = row.Handler == kHandleElse;
  const bool closes = row.Handler == kHandleEndif;
  const std::string upper = UpperWord(word.At, word.Length);
  if (opens) {
    const bool parent = Active(g);
    Condition c{LastLine(g), upper, parent, false, false, false};
    c.Active = parent && ConditionHolds(g, row, word, end);
    c.Taken = c.Active;
    g.conditions.push_back(c);
    return;
  }
  if (g.conditions.size() <= g.frames.back().Conditions) {
    FailLine(g, LastLine(g), kFaultWithoutStart, upper);
    return;
  }
  Condition& c = g.conditions.back();
  if (closes) {
    g.conditions.pop_back();
    return;
  }
  if (c.Else) {
    FailLine(g, LastLine(g), kFaultElseAfterElse, upper);
    c.Active = false;
    return;
  }
  if (otherwise) {
    c.Else = true;
    c.Active = c.ParentActive && !c.Taken;
  } else {
    c.Active = c.ParentActive && !c.Taken && ConditionHolds(g, row, word, end);
  }
  c.Taken = c.Taken || c.Active;
}

// ---- Included files ----

// "A.INC → B.INC → A.INC": the files from the one at `from` on, then `name`.
std::string IncludeChain(const Gathering& g, size_t from, const std::string& name) {
  std::string chain;
  for (size_t k = from; k < g.frames.size(); ++k) {
    if (g.frames[k].Kind != kFrameFile && g.frames[k].Kind != kFrameInclude) continue;
    chain += g.frames[k].Shown + " \u2192 ";
  }
  return chain + name;
}

// The file at `path`, read the first time it is named (by this path or
// another); its index, or -1 with *error what ReadIncludedFile gave.
int32_t ReadOnce(Gathering& g, const std::string& path, FileIdentity& identity, int32_t* error) {
  const auto named = g.readPaths.find(path);
  if (named != g.readPaths.end()) {
    identity = named->second.second;
    return named->second.first;
  }
  std::unique_ptr<char[]> text;
  uint32_t size = 0;
  *error = ReadIncludedFile(path, g.options.TextLimit, text, size, identity);
  if (*error != 0) return -1;
  const std::pair<uint64_t, uint64_t> key{identity.Device, identity.Node};
  const auto known = g.readFiles.find(key);
  int32_t file = 0;
  if (known != g.readFiles.end()) {
    file = known->second;
  } else {
    file = static_cast<int32_t>(g.set.Files.size() + g.run.Included.size());
    g.run.Included.push_back(IncludedFile{MakeSourceText(path, text.get(), size), std::move(text)});
    g.readFiles.emplace(key, file);
  }
  g.readPaths.emplace(path, std::make_pair(file, identity));
  return file;
}

// The INCLUDE line (kept already) at `from`: its file's lines come next.
void Include(Gathering& g, const char* p, const char* end, const LineSource& from) {
  if (g.full) return;
  const uint32_t line = LastLine(g);
  while (p < end && IsBlank(*p)) ++p;
  std::string name;
  if (p < end && (*p == '"' || *p == '\'')) {
    const char* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
    if (close != nullptr) name.assign(p + 1, close);
  } else {
    const char* stop = p;
    while (stop < end && !IsBlank(*stop) && *stop != ';') ++stop;
    name.assign(p, stop);
  }
  if (name.empty()) return FailLine(g, line, kFaultFileName);
  for (char& c : name) c = c == '\\' ? '/' : c;
  size_t depth = 0;
  for (const Frame& frame : g.frames) depth += frame.Kind == kFrameInclude ? 1 : 0;
  if (depth >= kIncludeDepth) return FailLine(g, line, kFaultIncludeDepth);

  // The including file's folder first, then each -I folder in order; a name
  // from the root is only itself.
  std::vector<std::string> folders;
  if (name[0] != '/') {
    folders.push_back(FolderOf(FileText(g, from.File).Name));
    for (const std::string& folder : g.options.IncludeFolders) {
      folders.push_back(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    }
  } else {
    folders.push_back("");
  }
  for (const std::string& folder : folders) {
    FileIdentity identity{};
    int32_t error = 0;
    const int32_t file = ReadOnce(g, folder + name, identity, &error);
    if (file < 0 && IncludeMissing(error)) continue;
    // Found, but not a file that can be read: the folders after are not
    // looked in.
    if (file < 0) return FailLine(g, line, kFaultIncludeRefused, name, IncludeRefusal(name, error, g.options.TextLimit));
    for (size_t k = 0; k < g.frames.size(); ++k) {
      const Frame& frame = g.frames[k];
      if (frame.Identity.Node == identity.Node && frame.Identity.Device == identity.Device && identity.Node != 0) {
        const std::string reason = "'" + name + "' includes itself (" + IncludeChain(g, k, name) + ")";
        return FailLine(g, line, kFaultIncludesItself, name, reason);
      }
    }
    const int32_t context = NewContext(g, SourceContext{kContextInclude, from.File, from.Line, from.Context, ""});
    Frame frame{kFrameInclude, file, 0, 0, context, g.conditions.size(), {}, identity, name};
    frame.Count = static_cast<uint32_t>(FileText(g, file).LineStarts.size());
    g.frames.push_back(std::move(frame));
    return;
  }
  std::string looked;
  for (const std::string& folder : folders) {
    looked += (looked.empty() ? "" : ", ") + (folder.empty() ? std::string("./") : folder);
  }
  // A name from the root is looked for nowhere else.
  const std::string where = name[0] == '/' ? "no such file" : "looked in " + looked;
  FailLine(g, line, kFaultIncludeMissing, name, "cannot open '" + name + "' (" + where + ")");
}

// ---- Macros and repeat blocks ----

// The row of the word that opens a block on a line without a label: MACRO
// after the name, or REPT or IRP first; nullptr when the line opens none.
const LineWord* BlockWord(const Gathering& g, const RawWord& first, const RawWord& second) {
  const LineWord* named = SteeringWord(g, second, kPlaceSecond);
  if (KindOf(named) == kWordBlock) return named;
  const LineWord* row = SteeringWord(g, first, kPlaceFirst);
  return KindOf(row) == kWordBlock ? row : nullptr;
}

}  // namespace

int32_t ReservedNameFault(const std::string& name, SyntaxFamily family) {
  if (IsLineWord(name.data(), static_cast<int32_t>(name.size()), family)) return kMacroNameKeyword;
  const int32_t fault = NameFault(name.data(), static_cast<int32_t>(name.size()));
  if (fault == kFaultRegisterName) return kMacroNameRegister;
  if (fault != kFaultNone) return fault == kFaultMnemonicName ? kMacroNameInstruction : kMacroNameKeyword;
  return -1;
}

namespace {

// The line (kept already) opens a MACRO, REPT or IRP block: its lines are
// taken in up to its ENDM.
void OpenBlock(Gathering& g, const LineWord& row, const RawWord& first, const RawWord& second, const char* end,
               const LineSource& from) {
  Block& b = g.block;
  b = Block{};
  b.Open = true;
  b.Opened = LastLine(g);
  b.At = from;
  const bool macro = row.Handler == kHandleMacro;
  const RawWord word = macro ? second : first;
  b.Word = UpperWord(word.At, word.Length);
  const char* rest = word.At + word.Length;
  if (macro) {
    b.Name = UpperWord(first.At, first.Length);
    const int32_t fault = ReservedNameFault(b.Name, g.run.Family);
    if (fault >= 0) FailLine(g, b.Opened, kFaultMacroName, b.Name, "", fault);
    for (std::string& param : SplitArguments(rest, end)) {
      if (!param.empty()) b.Body.Params.push_back(UpperWord(param.data(), param.size()));
    }
  } else if (row.Handler == kHandleRept) {
    LineFault fault{};
    if (!ConditionValue(g, rest, end, &b.Count, fault)) {
      FailLine(g, b.Opened, fault.Code, fault.Word, "", fault.Number);
    } else if (b.Count < 0) {
      FailLine(g, b.Opened, kFaultNegativeCount);
      b.Count = 0;
    }
  } else {
    // IRP NAME,<ITEMS>
    const RawWord name = NextRawWord(rest, end);
    const char* p = name.At + name.Length;
    while (p < end && IsBlank(*p)) ++p;
    const std::string items = TrimmedRaw(p < end && *p == ',' ? p + 1 : p, end);
    if (name.Length == 0 || p >= end || *p != ',' || items.size() < 2 || items.front() != '<' || items.back() != '>') {
      FailLine(g, b.Opened, kFaultItemsExpected);
    } else {
      b.Body.Params.push_back(UpperWord(name.At, name.Length));
      b.Items = SplitArguments(items.data() + 1, items.data() + items.size() - 1);
    }
  }
}

// "A → B → C": the macros and blocks being expanded, then `name`.
std::string ExpansionChain(const Gathering& g, const std::string& name) {
  std::string chain;
  for (const Frame& frame : g.frames) {
    if (frame.Kind == kFrameMacro || frame.Kind == kFrameRepeat) chain += frame.Shown + " \u2192 ";
  }
  return chain + name;
}

// A LOCAL line of a macro's body.
bool IsLocalLine(const Gathering& g, const BodyLine& line) {
  const RawWord word = NextRawWord(line.Text.data(), line.Text.data() + line.Text.size());
  return KindOf(SteeringWord(g, word, kPlaceFirst)) == kWordLocal;
}

// The names the body's lines replace, looked up once a word: its
// parameters, then the names of its LOCAL lines.
void NameLocals(const Gathering& g, Macro& macro) {
  std::vector<std::string> names = macro.Params;
  for (const BodyLine& line : macro.Body) {
    const char* end = line.Text.data() + line.Text.size();
    const RawWord word = NextRawWord(line.Text.data(), end);
    if (!IsLocalLine(g, line)) continue;
    for (const std::string& local : SplitArguments(word.At + word.Length, end)) {
      if (!local.empty()) names.push_back(UpperWord(local.data(), local.size()));
    }
  }
  macro.Names = MakeNameTable(std::move(names));
}

// The body with its parameters and LOCAL names replaced, once more onto
// `lines`. False when nothing was replaced: every repetition is the same.
bool ExpandOnce(Gathering& g, const Macro& macro, const std::vector<std::string>& arguments,
                std::vector<ExpansionLine>& lines) {
  const std::vector<std::string>& names = macro.Names.Names;
  std::vector<std::string> values = arguments;
  values.resize(macro.Params.size());  // a missing argument is empty
  // Each LOCAL name becomes a name of this expansion alone.
  for (size_t k = values.size(); k < names.size(); ++k) {
    char made[24];
    std::snprintf(made, sizeof made, "??%04llX", static_cast<unsigned long long>(g.locals++));
    values.push_back(names[k] + made);
  }
  for (const BodyLine& line : macro.Body) {
    // A line longer than a line may be fails as it is: what is past that
    // is not made.
    std::string text =
        IsLocalLine(g, line) ? std::string() : ReplaceWords(line.Text, macro.Names, values, kLongestLine + 1);
    g.expandedBytes += text.size();
    // Past the limit nothing more is made: the caller fails the call.
    if (g.expandedBytes > g.options.TextLimit) break;
    g.run.Expanded.push_back(std::move(text));
    lines.push_back(ExpansionLine{static_cast<int32_t>(g.run.Expanded.size() - 1), line.File, line.Line});
  }
  return !names.empty();
}

// Expands at the line that stands at `from` (kept line `at`): a macro with
// its arguments, or a REPT or IRP block, `times` times. Repetition r takes
// arguments[r] (none when `arguments` is empty). The expansion's lines come
// next.
void Expand(Gathering& g, uint8_t kind, const std::string& name, const Macro& macro,
            const std::vector<std::vector<std::string>>& arguments, size_t times, const LineSource& from,
            uint32_t at) {
  if (g.full) return;
  size_t depth = 0;
  for (const Frame& frame : g.frames) depth += frame.Kind == kFrameMacro || frame.Kind == kFrameRepeat ? 1 : 0;
  if (depth >= kExpansionDepth) {
    const std::string reason = "macros nested more than 64 deep (" + ExpansionChain(g, name) + ")";
    return FailLine(g, at, kFaultMacroDepth, "", reason);
  }
  const size_t adding = macro.Body.size() * times;
  if (g.expandedLines + adding > g.options.ExpandedLineLimit) {
    return FailLine(g, at, kFaultExpansionSize, "", "", LineLimit(g));
  }
  g.expandedLines += adding;
  const uint8_t how = kind == kFrameMacro ? kContextMacro : kContextRepeat;
  const int32_t context = NewContext(g, SourceContext{how, from.File, from.Line, from.Context, name});
  Frame frame{kind, -1, 0, 0, context, g.conditions.size(), {}, {}, name};
  frame.Lines.reserve(adding);
  bool varies = true;
  for (size_t r = 0; r < times; ++r) {
    if (!varies) {
      // The same lines again: their texts are kept once.
      for (size_t k = 0; k < macro.Body.size(); ++k) {
        const ExpansionLine same = frame.Lines[k];
        frame.Lines.push_back(same);
      }
      continue;
    }
    varies = ExpandOnce(g, macro, arguments.empty() ? std::vector<std::string>() : arguments[r], frame.Lines);
    if (g.expandedBytes > g.options.TextLimit) return PassTextLimit(g, at);
  }
  frame.Count = static_cast<uint32_t>(frame.Lines.size());
  g.frames.push_back(std::move(frame));
}

// The block's ENDM was read: a macro is known from here on, a REPT or IRP
// block is repeated here.
void CloseBlock(Gathering& g) {
  Block b = std::move(g.block);
  g.block = Block{};
  if (g.run.Lines[b.Opened].Kind == kLineFaulty) return;
  NameLocals(g, b.Body);
  if (b.Word == "MACRO") {
    g.macros[b.Name] = std::move(b.Body);
    return;
  }
  if (b.Body.Body.empty()) return;
  std::vector<std::vector<std::string>> items;
  size_t times = 0;
  if (b.Word == "REPT") {
    // Measured before anything is made: a count of millions fails at once.
    if (static_cast<uint64_t>(b.Count) * b.Body.Body.size() > g.options.ExpandedLineLimit) {
      return FailLine(g, b.Opened, kFaultExpansionSize, "", "", LineLimit(g));
    }
    times = static_cast<size_t>(b.Count);
  } else {
    for (const std::string& item : b.Items) items.push_back({item});
    times = items.size();
  }
  // The repetition's lines follow the ENDM line, which is kept last.
  Expand(g, kFrameRepeat, b.Word, b.Body, items, times, b.At, b.Opened);
}

// A line inside an open block: kept empty, taken into the body unless it is
// the block's ENDM.
void TakeIntoBlock(Gathering& g, const char* text, uint32_t length, const LineSource& from) {
  KeepEmpty(g, from);
  const RawWord first = NextRawWord(text, text + length);
  const RawWord second = NextRawWord(first.At + first.Length, text + length);
  Block& b = g.block;
  if (BlockWord(g, first, second) != nullptr) ++b.Nesting;
  if (KindOf(SteeringWord(g, first, kPlaceFirst)) == kWordBlockEnd && b.Nesting-- == 0) return CloseBlock(g);
  b.Body.Body.push_back(BodyLine{std::string(text, length), from.File, from.Line});
}

// EXITM: the innermost expansion ends here, with the IF blocks it opened.
void ExitMacro(Gathering& g) {
  Frame& top = g.frames.back();
  if (top.Kind != kFrameMacro && top.Kind != kFrameRepeat) {
    return FailLine(g, LastLine(g), kFaultOutsideMacro, "EXITM");
  }
  g.conditions.resize(top.Conditions);
  top.Next = top.Count;
}

// ---- Lines ----

// Whether a line steers the gathering while no macro is defined: its first
// word is one the gathering acts on (the IF family, REPT, IRP, INCLUDE,
// ENDM, EXITM, LOCAL), its second MACRO, or the word after its label
// INCLUDE. Both ways of keeping plain lines ask this, so a word Gather acts
// on is a word they stop at; most lines are instructions that the words'
// first letters alone pass by.
bool Steers(const Gathering& g, const RawWord& first, const char* end) {
  if (SteeringWord(g, first, kPlaceFirst) != nullptr) return true;
  const char* afterFirst = first.At + first.Length;
  const bool labelled = afterFirst < end && *afterFirst == ':';
  const char* next = labelled ? afterFirst + 1 : afterFirst;
  while (next < end && IsBlank(*next)) ++next;
  if (next == end || !MayStartWord(labelled ? g.firstSteers : g.secondSteers, *next)) return false;
  const RawWord second = NextRawWord(next, end);
  if (labelled) return KindOf(SteeringWord(g, second, kPlaceFirst)) == kWordInclude;
  return SteeringWord(g, second, kPlaceSecond) != nullptr;
}

// One line read from the top frame.
void Gather(Gathering& g, const char* text, uint32_t length, const LineSource& from) {
  if (g.ended) return KeepEmpty(g, from);
  if (g.commentEnd != 0) {
    if (std::memchr(text, g.commentEnd, length) != nullptr) g.commentEnd = 0;
    return KeepEmpty(g, from);
  }
  if (g.block.Open) return TakeIntoBlock(g, text, length, from);
  const char* end = text + length;
  const RawWord first = NextRawWord(text, end);
  const char* afterFirst = first.At + first.Length;
  if (g.macros.empty() && Active(g) && !Steers(g, first, end)) return Keep(g, text, length, from);
  const LineWord* word = SteeringWord(g, first, kPlaceFirst);
  if (KindOf(word) == kWordCondition) {
    KeepEmpty(g, from);
    return FollowCondition(g, *word, first, end);
  }
  if (!Active(g)) return KeepEmpty(g, from);
  const bool labelled = afterFirst < end && *afterFirst == ':';
  const RawWord second = NextRawWord(labelled ? afterFirst + 1 : afterFirst, end);
  const LineWord* block = labelled ? nullptr : BlockWord(g, first, second);
  if (block != nullptr) {
    KeepEmpty(g, from);
    return OpenBlock(g, *block, first, second, end, from);
  }
  if (KindOf(word) == kWordInclude) {
    KeepEmpty(g, from);
    return Include(g, afterFirst, end, from);
  }
  if (labelled && KindOf(SteeringWord(g, second, kPlaceFirst)) == kWordInclude) {
    // The label is the INCLUDE line's: it names the first byte of the file.
    Keep(g, text, static_cast<uint32_t>(afterFirst + 1 - text), from);
    return Include(g, second.At + second.Length, end, from);
  }
  const uint8_t kind = KindOf(word);
  if (kind == kWordComment) {
    // COMMENT !...!: the text up to the next '!', here or on a later line.
    KeepEmpty(g, from);
    const char* open = first.At + first.Length;
    while (open < end && IsBlank(*open)) ++open;
    if (open < end && std::memchr(open + 1, *open, static_cast<size_t>(end - open - 1)) == nullptr) g.commentEnd = *open;
    return;
  }
  if (kind == kWordBlockEnd || kind == kWordExitMacro || kind == kWordLocal) {
    KeepEmpty(g, from);
    if (kind == kWordExitMacro) return ExitMacro(g);
    return FailLine(g, LastLine(g), kind == kWordBlockEnd ? kFaultWithoutStart : kFaultOutsideMacro,
                    UpperWord(first.At, first.Length));
  }
  // A macro's name, on its own or after a label: the label is the call's line.
  const RawWord call = labelled ? second : first;
  if (call.Length != 0 && !g.macros.empty()) {
    const auto macro = g.macros.find(UpperWord(call.At, call.Length));
    if (macro != g.macros.end()) {
      Keep(g, text, labelled ? static_cast<uint32_t>(afterFirst + 1 - text) : 0, from);
      // Its lines are all made here, before a line of them may define the
      // macro anew.
      return Expand(g, kFrameMacro, macro->first, macro->second, {SplitArguments(call.At + call.Length, end)}, 1,
                    from, LastLine(g));
    }
  }
  Keep(g, text, length, from);
}

// The top frame has no lines left: a block or IF it opened is not closed.
void EndFrame(Gathering& g) {
  if (g.block.Open && g.block.Nesting >= 0) {
    const Block& b = g.block;
    FailLine(g, b.Opened, kFaultWithoutEnd, b.Word);
    g.block = Block{};
  }
  const size_t base = g.frames.back().Conditions;
  if (g.conditions.size() > base) {
    const Condition& open = g.conditions[base];
    FailLine(g, open.Opened, kFaultWithoutEnd, open.Word);
    g.conditions.resize(base);
  }
  g.frames.pop_back();
}

// Lines of a file in a row, each that cannot steer the gathering kept as it
// stands; the first that may is left to Gather. An included file's lines
// count (kCounted) and stop at the one that passes the limit; the set's own
// files take the same way without a count.
template <bool kCounted>
void KeepRowOfLines(Gathering& g, Frame& top) {
  const SourceText& file = FileText(g, top.File);
  const KeptMark mark = MarkKept(g);
  const size_t left = g.options.TextLimit - std::min<size_t>(g.keptBytes, g.options.TextLimit);
  while (top.Next < top.Count && !g.ended && !g.run.Watch.Stop) {
    const uint32_t n = top.Next;
    const char* text = file.Text + file.LineStarts[n];
    const uint32_t length = LineLength(file, n);
    const char* end = text + length;
    if (Steers(g, NextRawWord(text, end), end)) break;
    ++top.Next;
    KeepUncounted(g, text, length, LineSource{top.File, static_cast<int32_t>(n + 1), top.Context, -1});
    if (kCounted && KeptSince(g, mark) > left) break;
  }
  if (kCounted) CountKept(g, mark);
}

// Lines of a file in a row while nothing bears on them (no macro defined,
// no IF or block open, the source not ended). Most lines of most programs
// take this way.
void KeepPlainLines(Gathering& g, Frame& top) {
  if (!g.macros.empty() || !g.conditions.empty() || g.block.Open || g.ended || g.commentEnd != 0) return;
  if (top.Kind == kFrameInclude) return KeepRowOfLines<true>(g, top);
  KeepRowOfLines<false>(g, top);
}

// The text limit was passed: the included files and expansions open end
// here, and the IF and MACRO blocks they opened with them (the line that
// passed the limit says why).
void Unwind(Gathering& g) {
  while (g.frames.size() > 1) {
    g.conditions.resize(std::min(g.conditions.size(), g.frames.back().Conditions));
    g.frames.pop_back();
  }
  g.block = Block{};
  g.unwind = false;
}

// Lines come from the top frame until none is left.
void GatherFrames(Gathering& g) {
  while (!g.frames.empty() && !g.run.Watch.Stop) {
    if (g.unwind) Unwind(g);
    Frame& top = g.frames.back();
    if (top.Kind == kFrameFile || top.Kind == kFrameInclude) KeepPlainLines(g, top);
    if (g.unwind) continue;
    if (top.Next >= top.Count) {
      EndFrame(g);
      continue;
    }
    const uint32_t n = top.Next++;
    if (top.Kind == kFrameMacro || top.Kind == kFrameRepeat) {
      const ExpansionLine line = top.Lines[n];
      const std::string& text = g.run.Expanded[static_cast<size_t>(line.Expansion)];
      Gather(g, text.data(), static_cast<uint32_t>(text.size()), LineSource{line.File, line.Line, top.Context, line.Expansion});
      continue;
    }
    const SourceText& file = FileText(g, top.File);
    Gather(g, file.Text + file.LineStarts[n], LineLength(file, n),
           LineSource{top.File, static_cast<int32_t>(n + 1), top.Context, -1});
  }
}

// -D NAME or -D NAME=VALUE (1 when no value is given).
void Define(AssemblyRun& run, const std::string& define) {
  const size_t equals = define.find('=');
  const std::string name = define.substr(0, equals);
  const std::string value = equals == std::string::npos ? "1" : define.substr(equals + 1);
  KeepDefine(run, name.data(), static_cast<uint32_t>(name.size()), value.data(), static_cast<uint32_t>(value.size()));
}

// Every line of the set once, in the family run.Family; the reading stops
// where the lines call for another family.
void GatherOnce(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run) {
  for (const std::string& define : options.Defines) Define(run, define);
  run.Defines = run.Symbols.Symbols.size();
  Gathering g{.set = set, .options = options, .run = run};
  for (size_t f = 0; f < set.Files.size() && !run.Watch.Stop; ++f) {
    const SourceText& file = set.Files[f];
    g.keepCase = options.KeepCase || RulesOf(run.Family).TextAsWritten;
    g.frames.push_back(Frame{kFrameFile, static_cast<int32_t>(f), 0, static_cast<uint32_t>(file.LineStarts.size()),
                             -1, 0, {}, IdentityOf(file.Name), file.Name});
    GatherFrames(g);
  }
  // A block left open is found at its file's end, after the lines inside it.
  std::stable_sort(run.Faults.begin(), run.Faults.end(),
                   [](const GatherFault& a, const GatherFault& b) { return a.Line < b.Line; });
}

// What a reading kept, gone, to read the lines again. The room for the text
// stays.
void ForgetLines(AssemblyRun& run) {
  run.TextUsed = 0;
  run.Lines.clear();
  run.Origins.clear();
  run.Symbols = SymbolTable{};
  run.Symbols.Text = run.Text.get();
  run.Included.clear();
  run.Contexts.clear();
  run.Expanded.clear();
  run.Faults.clear();
}

// The source fails on its first line alone, which is all that is kept.
void FailWhole(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run, int32_t fault,
               std::string reason) {
  ForgetLines(run);
  if (set.Files.empty()) return;
  // The family the lines called for, though they are not read in it.
  run.Family = run.Watch.Wanted;
  const bool watched = run.Watch.On;
  run.Watch.On = false;
  Gathering g{.set = set, .options = options, .run = run};
  const SourceText& file = set.Files[0];
  KeepLine(run, file.Text, LineLength(file, 0), false, LineSource{0, 1, -1, -1});
  FailLine(g, 0, fault, RulesOf(run.Family).Name, std::move(reason));
  run.Watch.On = watched;
}

}  // namespace

void GatherLines(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run) {
  StartFamily(run, set, options);
  for (;;) {
    GatherOnce(set, options, run);
    if (FamilySettled(run)) return;
    int32_t fault = kFaultNone;
    std::string reason;
    if (!ReadAgain(run, &fault, &reason)) return FailWhole(set, options, run, fault, std::move(reason));
    run.Family = run.Watch.Wanted;
    run.Watch.Stop = false;
    ForgetLines(run);
  }
}
