// Label lines and their lookup. The table holds the line numbers of the label
// lines in source order; a lookup resolves a name to the first of them that
// carries it. The scan also builds a hash index from names to table entries,
// so a lookup costs one probe and one re-read of the line it names instead of
// a walk over every label line.
#include "operands/labels.h"

#include <cstdlib>

#include "operand_text.h"
#include "platform/memory.h"

namespace {

// Room of a source line: 1,023 characters and the NUL, plus zero bytes behind
// so the upper-casing and any one-past-the-NUL read stay inside.
constexpr int32_t kLineRoom = 1024;
constexpr int32_t kLineBuffer = kLineRoom + 16;
// A name of this length or more matches nothing.
constexpr int32_t kNameLimit = 256;

// Open addressing, at most 18,750 of 32,768 slots in use. A slot belongs to
// the current scan when its stamp equals the index's stamp, so a new scan
// needs no clearing. A slot's three words lie together: a probe reads one
// place, and a scan touches as few fresh pages as it can.
constexpr uint32_t kSlots = 1u << 15;

struct Slot {
  uint32_t stamp;
  uint32_t hash;
  int32_t entry;
};

}  // namespace

struct LabelIndex {
  const uint32_t* table;
  int32_t redeclared;  // the first line declaring a name again, 0 none
  // Bit k: table entry k was declared after [CASE EXACT].
  uint8_t keepCase[(kLabelTableEntries + 7) / 8];
  Slot slots[kSlots];
};

namespace {

// A name as a span of bytes.
struct Name {
  const char* text;
  int32_t length;
};

uint32_t HashName(Name name) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < name.length; ++i) h = (h ^ static_cast<uint8_t>(name.text[i])) * 16777619u;
  return h;
}

bool SameName(Name a, Name b) {
  return a.length == b.length && SameBytes(a.text, b.text, a.length) == 1;
}

// The highest line number whose start the source line table can hold, plus 1.
int32_t LineLimit(const WorkbenchState& s) {
  uint32_t count = s.LineCountsForFile;
  return count > kSourceLineStarts + 1 ? static_cast<int32_t>(kSourceLineStarts + 1) : static_cast<int32_t>(count);
}

// Fetches source line n, upper-cased, into buf (kLineBuffer bytes, zero);
// GetLine's result, or -1.
int32_t FetchSourceLine(const WorkbenchState& s, int32_t n, char* buf) {
  char* text = static_cast<char*>(FieldToPointer(s.lpMemForSource));
  const uint32_t* starts = static_cast<const uint32_t*>(FieldToPointer(s.IndSource));
  if (!text || !starts) return -1;
  int32_t max = s.Ukuran < static_cast<uint32_t>(kLineRoom) ? static_cast<int32_t>(s.Ukuran) : kLineRoom;
  int32_t len = GetLine(n, text, starts, buf, max, LineLimit(s));
  if (len == -1) return -1;
  CharUpperA(buf);
  return len;
}

// The name a fetched, upper-cased label line declares: leading blanks skipped,
// the text up to the first blank or colon. Length -1
// when there is no blank after the colon is read as one.
Name DeclaredName(const char* line) {
  const char* start = SkipBlanks(line);
  const char* p = start;
  while (*p != 0 && *p != ' ' && *p != ':') ++p;
  if (*p == 0) return {start, -1};
  return {start, static_cast<int32_t>(p - start)};
}

// The name a lookup text asks for: its second word. Length -1 when the text
// has no blank or the name is too long to match.
Name WantedName(const char* text) {
  const char* blank = FindInLine(text, ' ');
  if (!blank) return {text, -1};
  const char* start = SkipBlanks(blank + 1);
  const char* p = start;
  while (*p != 0 && *p != ' ' && *p != '\r') ++p;
  int32_t length = static_cast<int32_t>(p - start);
  return {start, length >= kNameLimit ? -1 : length};
}

// What the pre-scan needs to know of one source line, read in place in the
// text instead of fetched, upper-cased and normalised into a buffer.
struct LineShape {
  int32_t end;     // offset of the CR or NUL that ends the line; -1 when none within max
  bool label;      // a label line, decided as on the normalised line
  int32_t start;   // offset of the first character that is not a blank or tab
  int32_t nameEnd; // offset of the blank, tab or colon that ends the declared name
  bool tabs;       // the line holds a tab, which the fetch makes a blank
};

// Bytes that matter to the shape; every other byte is 0.
enum : uint8_t { kOther = 0, kEnds = 1, kBlankOrTab = 2, kColon = 3, kSemicolon = 4 };

struct ShapeClasses {
  uint8_t Of[256];
};

constexpr ShapeClasses MakeShapeClasses() {
  ShapeClasses c{};
  c.Of[0] = kEnds;
  c.Of[static_cast<unsigned char>('\r')] = kEnds;
  c.Of[static_cast<unsigned char>('\n')] = kEnds;
  c.Of[static_cast<unsigned char>(' ')] = kBlankOrTab;
  c.Of[static_cast<unsigned char>('\t')] = kBlankOrTab;
  c.Of[static_cast<unsigned char>(':')] = kColon;
  c.Of[static_cast<unsigned char>(';')] = kSemicolon;
  return c;
}

constexpr ShapeClasses kShape = MakeShapeClasses();

inline uint8_t ShapeOf(char c) { return kShape.Of[static_cast<uint8_t>(c)]; }

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The shape of the line at p, as GetLine (with max), CharUpperA and
// NormalizeLine would leave it: GetLine turns tabs into blanks, so both
// count as blanks here; the normalised line is the text from the first
// character that is not a blank up to the first ';'; a colon in it makes a
// label line, else a second word (after its first blank, blanks skipped)
// that is the word PROC, DATA, LABEL or EQU in any case. Nothing is written.
LineShape ShapeOfLine(const char* p, int32_t max) {
  LineShape shape{-1, false, -1, -1, false};
  int32_t i = 0;
  uint8_t c = ShapeOf(p[0]);
  while (c == kBlankOrTab) {
    shape.tabs = shape.tabs || p[i] == '\t';
    if (++i >= max) return shape;
    c = ShapeOf(p[i]);
  }
  shape.start = i;
  int32_t cut = -1;     // the first ';'
  int32_t colon = -1;   // the first colon before it
  int32_t blank = -1;   // the first blank after the start
  int32_t nameEnd = -1; // the first blank or colon after the start
  while (c != kEnds) {
    if (c != kOther) {
      if (c == kBlankOrTab) {
        shape.tabs = shape.tabs || p[i] == '\t';
        if (blank == -1) blank = i;
        if (nameEnd == -1) nameEnd = i;
      } else if (c == kColon) {
        if (colon == -1 && cut == -1) colon = i;
        if (nameEnd == -1) nameEnd = i;
      } else if (cut == -1) {
        cut = i;
      }
    }
    if (++i >= max) return shape;
    c = ShapeOf(p[i]);
  }
  shape.end = i;
  if (cut == -1) cut = i;
  shape.nameEnd = nameEnd;
  if (shape.start >= cut) return shape;  // nothing left after normalising
  if (colon != -1 && colon == nameEnd) {
    // Only a colon that ends the first word makes a label ('ES:[60]' does not).
    shape.label = true;
    return shape;
  }
  if (blank == -1 || blank >= cut) return shape;
  int32_t word = blank + 1;
  while (word < cut && ShapeOf(p[word]) == kBlankOrTab) ++word;
  // The keyword is a whole word: 'JMP DATA1' is a jump, not a label line.
  static constexpr const char* kWords[] = {"PROC", "DATA", "LABEL", "EQU"};
  for (const char* keyword : kWords) {
    int32_t k = 0;
    while (keyword[k] != '\0' && word + k < cut && Upper(p[word + k]) == keyword[k]) ++k;
    if (keyword[k] == '\0' && (word + k == cut || ShapeOf(p[word + k]) == kBlankOrTab)) {
      shape.label = true;
      break;
    }
  }
  return shape;
}

// The address recorded for label line n: where the line itself starts, so a
// label with an instruction on its line names that instruction.
int32_t LabelAddress(const WorkbenchState& s, uint32_t n, int32_t* line) {
  const LineOutput* records = static_cast<const LineOutput*>(FieldToPointer(s.lpASCIIResult));
  if (!records || n == 0 || n > kLineOutputRecords) return -1;
  if (line) *line = static_cast<int32_t>(n);
  return static_cast<int32_t>(records[n - 1].address);
}

// Does source line n declare `name`? *constant tells whether it is an EQU line.
bool DeclaresName(const WorkbenchState& s, uint32_t n, Name name, bool* fetched, bool* constant = nullptr) {
  char buf[kLineBuffer] = {};
  *fetched = FetchSourceLine(s, static_cast<int32_t>(n), buf) != -1;
  if (!*fetched) return false;
  Name declared = DeclaredName(buf);
  if (declared.length == -1 || !SameName(declared, name)) return false;
  if (constant) *constant = ConstantExpression(buf) != nullptr;
  return true;
}

// Records entry k (line n, declaring `name`) unless an earlier entry declares
// the same name: the first declaration wins, and the index remembers the
// first line that declared a name again. A slot is in use when its stamp is
// 1; a fresh index is all zero.
void IndexEntry(LabelIndex& index, const WorkbenchState& s, const uint32_t* table, int32_t k, Name name) {
  uint32_t h = HashName(name);
  uint32_t slot = h & (kSlots - 1);
  while (index.slots[slot].stamp != 0) {
    if (index.slots[slot].hash == h) {
      bool fetched = false;
      if (DeclaresName(s, table[index.slots[slot].entry], name, &fetched)) {
        if (index.redeclared == 0) index.redeclared = static_cast<int32_t>(table[k]);
        return;
      }
    }
    slot = (slot + 1) & (kSlots - 1);
  }
  index.slots[slot] = {1, h, k};
}

// The table entry of the first declaration of `name`, or -1; *constant tells
// whether it is an EQU line.
int32_t EntryByWalk(const WorkbenchState& s, Name name, bool* constant) {
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(s.AddrFunct));
  if (!table || name.length <= 0 || name.length >= kNameLimit) return -1;
  for (uint32_t k = 0; k < kLabelTableEntries; ++k) {
    bool fetched = false;
    if (DeclaresName(s, table[k], name, &fetched, constant)) return static_cast<int32_t>(k);
    if (!fetched) return -1;
  }
  return -1;
}

int32_t EntryByIndex(const WorkbenchState& s, const LabelIndex& index, Name name, bool* constant) {
  if (name.length <= 0 || name.length >= kNameLimit) return -1;
  const uint32_t h = HashName(name);
  for (uint32_t slot = h & (kSlots - 1); index.slots[slot].stamp != 0; slot = (slot + 1) & (kSlots - 1)) {
    if (index.slots[slot].hash != h) continue;
    bool fetched = false;
    if (DeclaresName(s, index.table[index.slots[slot].entry], name, &fetched, constant)) {
      return index.slots[slot].entry;
    }
    if (!fetched) return -1;
  }
  return -1;
}

bool IndexServes(const WorkbenchState& s, const LabelIndex* index) {
  return index != nullptr && index->table == FieldToPointer(s.AddrFunct);
}

int32_t LookupByWalk(const WorkbenchState& s, Name name, int32_t* line) {
  const int32_t k = EntryByWalk(s, name, nullptr);
  if (k == -1) return -1;
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(s.AddrFunct));
  return LabelAddress(s, table[k], line);
}

// Skips `word` (upper case) at p when it stands there as a whole word in any
// case; the position after it, or nullptr.
const char* SkipWord(const char* p, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (Upper(*p) != *word) return nullptr;
  }
  return *p == ' ' || *p == '\t' || *p == '\0' || *p == ';' || *p == ']' || *p == '\r' ? p : nullptr;
}

}  // namespace

LabelIndex* NewLabelIndex() { return static_cast<LabelIndex*>(std::calloc(1, sizeof(LabelIndex))); }

void FreeLabelIndex(LabelIndex* index) { std::free(index); }

int32_t ScanLabelLines(const WorkbenchState& state, uint32_t* table, int32_t* unfitLine, LabelIndex* index) {
  WorkbenchState s = state;
  if (index) {
    ZeroBytes(index->slots, static_cast<int32_t>(sizeof(index->slots)));
    ZeroBytes(index->keepCase, static_cast<int32_t>(sizeof(index->keepCase)));
    index->redeclared = 0;
    index->table = table;
  }
  // The case of quoted text as the driver will fetch each line: constants
  // are read again when used, and must read as their line did.
  bool keepCase = false;
  int32_t count = 0;
  int32_t result = 0;
  const int32_t limit = LineLimit(s);
  char* text = static_cast<char*>(FieldToPointer(s.lpMemForSource));
  const uint32_t* starts = static_cast<const uint32_t*>(FieldToPointer(s.IndSource));
  // The fetch FetchSourceLine would make, but read in place: only the line's
  // end is written (and its tabs, made blanks), as GetLine writes them.
  const int32_t max = s.Ukuran < static_cast<uint32_t>(kLineRoom) ? static_cast<int32_t>(s.Ukuran) : kLineRoom;
  char name[kNameLimit] = {};
  // GetLine fetches no line at or beyond the count.
  for (int32_t i = 1; text && starts && i < limit; ++i) {
    char* line = text + starts[i - 1];
    const LineShape shape = ShapeOfLine(line, max);
    if (shape.end == -1) continue;
    line[shape.end] = '\0';
    for (int32_t t = 0; shape.tabs && t < shape.end; ++t) {
      if (line[t] == '\t') line[t] = ' ';
    }
    if (line[shape.start] == '[') {
      const int32_t kind = CaseDirective(line + shape.start);
      if (kind == kCaseExact || kind == kCaseUpper) keepCase = kind == kCaseExact;
    }
    if (!shape.label) continue;
    if (count == static_cast<int32_t>(kLabelTableEntries)) {
      if (unfitLine) *unfitLine = i;
      result = -1;
      break;
    }
    table[count] = static_cast<uint32_t>(i);
    // A label line has a blank or colon after its name, so the name ends
    // before its comment. Names that cannot match any lookup stay out of the
    // index.
    const int32_t declared = shape.nameEnd - shape.start;
    if (shape.nameEnd != -1 && declared < kNameLimit) {
      for (int32_t k = 0; k < declared; ++k) name[k] = Upper(line[shape.start + k]);
      if (index) {
        if (keepCase) index->keepCase[count / 8] |= static_cast<uint8_t>(1u << (count % 8));
        IndexEntry(*index, s, table, count, {name, declared});
      }
    }
    ++count;
  }
  if (count < static_cast<int32_t>(kLabelTableEntries)) table[count] = 0;
  return result == -1 ? -1 : count;
}

int32_t LookupLabelName(const WorkbenchState& state, const LabelIndex* index, const char* text, int32_t length,
                        int32_t* line) {
  const Name name{text, length};
  if (!IndexServes(state, index)) return LookupByWalk(state, name, line);
  const int32_t k = EntryByIndex(state, *index, name, nullptr);
  return k == -1 ? -1 : LabelAddress(state, index->table[k], line);
}

bool FindDeclaration(const WorkbenchState& state, const LabelIndex* index, const char* text, int32_t length,
                     NameDeclaration* found) {
  const Name name{text, length};
  bool constant = false;
  const bool indexed = IndexServes(state, index);
  const int32_t k = indexed ? EntryByIndex(state, *index, name, &constant) : EntryByWalk(state, name, &constant);
  if (k == -1) return false;
  const uint32_t* table = indexed ? index->table : static_cast<const uint32_t*>(FieldToPointer(state.AddrFunct));
  int32_t line = 0;
  const int32_t address = LabelAddress(state, table[k], &line);
  if (address == -1) return false;
  found->Line = line;
  found->Address = address;
  found->Constant = constant;
  found->KeepCase = indexed && (index->keepCase[k / 8] & (1u << (k % 8))) != 0;
  return true;
}

int32_t RedeclaredLine(const LabelIndex* index) { return index ? index->redeclared : 0; }

uint32_t RecordedLineAddress(const WorkbenchState& state, int32_t n) {
  const LineOutput* records = static_cast<const LineOutput*>(FieldToPointer(state.lpASCIIResult));
  if (!records || n <= 0 || static_cast<uint32_t>(n) > kLineOutputRecords) return 0;
  return records[n - 1].address;
}

const char* FetchConstantExpression(const WorkbenchState& s, int32_t n, bool keepCase, char* dst) {
  char* text = static_cast<char*>(FieldToPointer(s.lpMemForSource));
  const uint32_t* starts = static_cast<const uint32_t*>(FieldToPointer(s.IndSource));
  if (!text || !starts) return nullptr;
  const int32_t max = s.Ukuran < static_cast<uint32_t>(kLineRoom) ? static_cast<int32_t>(s.Ukuran) : kLineRoom;
  ZeroBytes(dst, kDeclarationLineRoom);
  int32_t fetched = -1;
  const int32_t kept = keepCase ? GetNormalizedLineKeepingQuotes(n, text, starts, dst, max, LineLimit(s), &fetched)
                                : GetNormalizedLine(n, text, starts, dst, max, LineLimit(s), &fetched);
  if (kept <= 0) return nullptr;
  return ConstantExpression(dst);
}

const char* ConstantExpression(const char* line) {
  const char* p = SkipBlanks(line);
  if (*p == '\0' || *p == ':') return nullptr;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != ':' && *p != '\r') ++p;
  if (*p != ' ' && *p != '\t') return nullptr;
  const char* after = SkipWord(SkipBlanks(p), "EQU");
  return after == nullptr || *after == ']' ? nullptr : SkipBlanks(after);
}

int32_t CaseDirective(const char* line) {
  const char* p = SkipBlanks(line);
  if (*p != '[') return kNoCaseDirective;
  p = SkipWord(SkipBlanks(p + 1), "CASE");
  if (p == nullptr) return kNoCaseDirective;
  p = SkipBlanks(p);
  const char* exact = SkipWord(p, "EXACT");
  const char* upper = SkipWord(p, "UPPER");
  const char* end = exact ? SkipBlanks(exact) : upper ? SkipBlanks(upper) : nullptr;
  if (end == nullptr || (*end != ']' && *end != '\0' && *end != ';' && *end != '\r')) return kCaseUnknown;
  return exact ? kCaseExact : kCaseUpper;
}

int32_t LookupLabel(const WorkbenchState& state, const char* text, int32_t* line) {
  return LookupByWalk(state, WantedName(text), line);
}
