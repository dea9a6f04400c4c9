// Single-line macros as nasm replaces them: word by word, arguments in
// parentheses split at the commas outside parentheses, braces and quotes.
#include "encoder/nasm_defines.h"

#include <algorithm>

#include "operands/source_lines.h"

namespace {

// Replaces nasm's single-line macros in a piece of text, using a table that holds several forms
// per name. DefineNasmMacro parses a definition and stores it as a form; ExpandNasmDefines empties
// the output and starts the recursive Expand. That walks the text token by token, picks a form by
// name and argument count, puts the arguments into its body and scans the result again. One
// Expansion is shared by every level of the recursion, so a fault set deep inside stops the outer
// levels too.
constexpr int32_t kDefineDepth = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The quoted text at p through its closing quote (a backquote's escapes
// included); the line's end when it does not close.
const char* QuotedEnd(const char* p, const char* end) {
  // Reads *p unchecked, so p must be before end.
  const char quote = *p++;
  while (p < end && *p != quote) p += quote == '`' && *p == '\\' && p + 1 < end ? 2 : 1;
  return p < end ? p + 1 : end;
}

struct Arguments {
  std::vector<std::string> Items;
  const char* End;  // after the ')'
};

std::string Trimmed(const char* p, const char* q) {
  p = SkipBlanks(p, q);
  while (q > p && IsBlank(q[-1])) --q;
  return std::string(p, q);
}

// The arguments in parentheses at p ('(' there); false when ')' is missing.
bool ReadArguments(const char* p, const char* end, Arguments* args) {
  args->Items.clear();
  int32_t depth = 0;
  // Steps over the '(' so that depth 0 means directly inside the list.
  const char* item = ++p;
  while (p < end) {
    const char c = *p;
    if (c == '\'' || c == '"' || c == '`') {
      p = QuotedEnd(p, end);
      continue;
    }
    if (c == '(' || c == '{') ++depth;
    if ((c == ')' || c == '}') && depth > 0) {
      --depth;
    } else if (c == ')' || (c == ',' && depth == 0)) {
      // '(a, (b,c))' gives "a" and "(b,c)": the inner comma is met at depth 1 and does not split.
      args->Items.push_back(Trimmed(item, p));
      item = p + 1;
      if (c == ')') {
        args->End = p + 1;
        // 'NAME()' passes no argument at all.
        if (args->Items.size() == 1 && args->Items[0].empty()) args->Items.clear();
        return true;
      }
    }
    ++p;
  }
  return false;
}

// The pointer leads into the table and holds only while the table is unchanged. The count matters
// only for forms with arguments.
const NasmDefine* FormOf(const NasmDefines& defines, const std::string& name, bool withArguments, size_t count) {
  const auto found = defines.Names.find(name);
  if (found == defines.Names.end()) return nullptr;
  for (const NasmDefine& form : found->second) {
    if (form.TakesArguments == withArguments && (!withArguments || form.Params.size() == count)) return &form;
  }
  return nullptr;
}

// Without such a form a '(' after the name is ordinary text, and a missing ')' is no fault.
bool HasArgumentForm(const NasmDefines& defines, const std::string& name) {
  const auto found = defines.Names.find(name);
  return found != defines.Names.end() &&
         std::any_of(found->second.begin(), found->second.end(), [](const NasmDefine& f) { return f.TakesArguments; });
}

// The body with each parameter word replaced by its argument.
std::string Substituted(const NasmDefine& form, const std::vector<std::string>& args) {
  std::string text;
  const char* p = form.Body.data();
  const char* end = p + form.Body.size();
  while (p < end) {
    // Whole tokens are compared, so a parameter 'a' leaves 'ab' and quoted text alone.
    const char* q = NasmTokenEnd(p, end);
    const std::string word(p, q);
    const auto param = std::find(form.Params.begin(), form.Params.end(), word);
    // The index stays in range because FormOf matched the argument count to Params; a form without
    // arguments has no Params to find.
    text += param != form.Params.end() && IsNasmNameStart(*p) ? args[static_cast<size_t>(param - form.Params.begin())]
                                                               : word;
    p = q;
  }
  return text;
}

struct Expansion {
  const NasmDefines& defines;
  std::vector<std::string> active;  // the macros being replaced: not again inside themselves
  NasmExpandFault fault = kNasmExpandOk;
};

void Expand(Expansion& x, const char* p, const char* end, std::string* out) {
  while (p < end && x.fault == kNasmExpandOk) {
    const char* q = NasmTokenEnd(p, end);
    if (!IsNasmNameStart(*p) || *p == '$' || x.defines.Names.empty()) {
      out->append(p, q);
      p = q;
      continue;
    }
    const std::string name(p, q);
    // With x defined as 'x+1', x becomes 'x+1' and stops there.
    if (std::find(x.active.begin(), x.active.end(), name) != x.active.end()) {
      out->append(p, q);
      p = q;
      continue;
    }
    const char* open = SkipBlanks(q, end);
    Arguments args{{}, q};
    const NasmDefine* form = nullptr;
    if (open < end && *open == '(' && HasArgumentForm(x.defines, name)) {
      if (!ReadArguments(open, end, &args)) {
        x.fault = kNasmExpandUnclosed;
        return;
      }
      form = FormOf(x.defines, name, true, args.Items.size());
    }
    // No form takes this many arguments: the plain form is tried, and End goes back to the name's
    // end so the parentheses stay in the text.
    if (form == nullptr) {
      form = FormOf(x.defines, name, false, 0);
      args.End = q;
    }
    if (form == nullptr) {
      out->append(p, q);
      p = q;
      continue;
    }
    // 64 replacements may nest; the next one inside them is a fault.
    if (x.active.size() >= kDefineDepth) {
      x.fault = kNasmExpandTooDeep;
      return;
    }
    const std::string replaced = Substituted(*form, args.Items);
    x.active.push_back(name);
    // The scan ends with the replaced text, so a macro name at its end cannot take a '(' that
    // follows in the outer text.
    Expand(x, replaced.data(), replaced.data() + replaced.size(), out);
    x.active.pop_back();
    // Checked after each replacement, which bounds the growth of macros that multiply each other.
    if (out->size() > kLongestLine) x.fault = kNasmExpandTooLong;
    p = args.End;
  }
}

}  // namespace

bool IsNasmNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '?' || c == '@' || c == '$';
}

bool IsNasmNameChar(char c) { return IsNasmNameStart(c) || IsDigit(c) || c == '#' || c == '~'; }

// Needs p before end and moves at least one character on, which is what ends the callers' loops.
const char* NasmTokenEnd(const char* p, const char* end) {
  const char c = *p;
  if (c == '\'' || c == '"' || c == '`') return QuotedEnd(p, end);
  // A number keeps its letters: '10h' is one token, so a macro named h does not touch it.
  if (IsNasmNameStart(c) || IsDigit(c)) {
    ++p;
    while (p < end && IsNasmNameChar(*p)) ++p;
    return p;
  }
  if (c == '%') {
    // %1, %%name, %$name, %+ and the like: one token, never a macro's name.
    ++p;
    while (p < end && (*p == '%' || *p == '$')) ++p;
    while (p < end && IsNasmNameChar(*p)) ++p;
    return p;
  }
  return p + 1;
}

bool DefineNasmMacro(NasmDefines& defines, const char* p, const char* end, bool expandNow) {
  p = SkipBlanks(p, end);
  if (p == end || !IsNasmNameStart(*p)) return false;
  const char* nameEnd = NasmTokenEnd(p, end);
  NasmDefine form{false, {}, {}};
  const std::string name(p, nameEnd);
  p = nameEnd;
  // Parameters only when '(' follows the name at once.
  if (p < end && *p == '(') {
    Arguments params{{}, p};
    if (!ReadArguments(p, end, &params)) return false;
    for (const std::string& param : params.Items) {
      // Each parameter must be one whole name token: 'a b' is refused.
      if (param.empty() || !IsNasmNameStart(param[0]) || NasmTokenEnd(param.data(), param.data() + param.size()) !=
                                                               param.data() + param.size()) {
        return false;
      }
    }
    form.TakesArguments = true;
    form.Params = std::move(params.Items);
    p = params.End;
  }
  const std::string body = Trimmed(p, end);
  if (expandNow) {
    // Expanded before the new form is stored: with x as 1, defining x as 'x+1' stores '1+1'.
    if (ExpandNasmDefines(defines, body.data(), body.data() + body.size(), &form.Body) != kNasmExpandOk) return false;
  } else {
    form.Body = body;
  }
  // Creates the entry if absent, so it comes after every refusal; an empty entry would already
  // count as defined.
  std::vector<NasmDefine>& forms = defines.Names[name];
  for (NasmDefine& known : forms) {
    // F, F(a) and F(a,b) live side by side; a second F(b) replaces F(a).
    if (known.TakesArguments == form.TakesArguments && known.Params.size() == form.Params.size()) {
      known = std::move(form);
      return true;
    }
  }
  forms.push_back(std::move(form));
  return true;
}

// Drops all forms of the name at once.
void UndefineNasmMacro(NasmDefines& defines, const std::string& name) { defines.Names.erase(name); }

bool IsNasmDefined(const NasmDefines& defines, const std::string& name) { return defines.Names.count(name) != 0; }

NasmExpandFault ExpandNasmDefines(const NasmDefines& defines, const char* p, const char* end, std::string* out) {
  // The input must not lie in *out, which is emptied first. After a fault *out holds only the part
  // done so far.
  out->clear();
  Expansion x{defines, {}};
  Expand(x, p, end, out);
  return x.fault;
}
