// Label lines and their lookup. The table holds the line numbers of the label
// lines in source order; a lookup resolves a name to the first of them that
// carries it. The scan also builds a hash index from names to table entries,
// so a lookup costs one probe and one re-read of the line it names instead of
// a walk over every label line.
#include "operands/labels.h"

#include "operand_text.h"
#include "platform/memory.h"

namespace {

// Room of a source line: 1,023 characters and the NUL, plus zero bytes behind
// so the upper-casing and any one-past-the-NUL read stay inside.
constexpr int32_t kLineRoom = 1024;
constexpr int32_t kLineBuffer = kLineRoom + 16;
// A name of this length or more matches nothing.
constexpr int32_t kNameLimit = 256;

// Open addressing, at most 18,750 of 65,536 slots in use. A slot belongs to
// the current scan when its stamp equals the index's stamp, so a new scan
// needs no clearing.
constexpr uint32_t kSlots = 1u << 16;

struct LabelIndex {
  bool valid;
  uint32_t stamp;
  const uint32_t* table;
  uint32_t source;
  uint32_t lines;
  uint32_t size;
  uint32_t lineCount;
  int32_t entries;
  uint32_t firstLine;
  uint32_t lastLine;
  uint32_t slotStamp[kSlots];
  uint32_t slotHash[kSlots];
  int32_t slotEntry[kSlots];
};

LabelIndex gIndex;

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
// the first colon read as a blank, the text up to the next blank. Length -1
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

// Is the normalised line a label line: a colon anywhere, or a second word
// that begins with PROC, DATA or LABE.
bool IsLabelLine(const char* line) {
  if (FindChar(line, ':') != -1) return true;
  const char* blank = FindInLine(line, ' ');
  if (!blank) return false;
  const char* word = SkipBlanks(blank + 1);
  static constexpr const char* kWords[] = {"PROC", "DATA", "LABE"};
  for (const char* keyword : kWords) {
    int32_t i = 0;
    while (i < 4 && word[i] == keyword[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

// The address recorded for label line n: the LineOutput record at index n.
int32_t LabelAddress(const WorkbenchState& s, uint32_t n, int32_t* line) {
  const LineOutput* records = static_cast<const LineOutput*>(FieldToPointer(s.lpASCIIResult));
  if (!records || n >= kLineOutputRecords) return -1;
  if (line) *line = static_cast<int32_t>(n);
  return static_cast<int32_t>(records[n].address);
}

// Does source line n declare `name`?
bool DeclaresName(const WorkbenchState& s, uint32_t n, Name name, bool* fetched) {
  char buf[kLineBuffer] = {};
  *fetched = FetchSourceLine(s, static_cast<int32_t>(n), buf) != -1;
  if (!*fetched) return false;
  Name declared = DeclaredName(buf);
  return declared.length != -1 && SameName(declared, name);
}

// Records entry k (line n, declaring `name`) unless an earlier entry declares
// the same name: the first declaration wins.
void IndexEntry(const WorkbenchState& s, const uint32_t* table, int32_t k, Name name) {
  uint32_t h = HashName(name);
  uint32_t slot = h & (kSlots - 1);
  while (gIndex.slotStamp[slot] == gIndex.stamp) {
    if (gIndex.slotHash[slot] == h) {
      bool fetched = false;
      if (DeclaresName(s, table[gIndex.slotEntry[slot]], name, &fetched)) return;
    }
    slot = (slot + 1) & (kSlots - 1);
  }
  gIndex.slotStamp[slot] = gIndex.stamp;
  gIndex.slotHash[slot] = h;
  gIndex.slotEntry[slot] = k;
}

// Was the index built for the table and source this record describes, and
// does the table still end where the scan ended it?
bool IndexDescribes(const WorkbenchState& s, const uint32_t* table) {
  if (!gIndex.valid || gIndex.table != table || gIndex.source != s.lpMemForSource ||
      gIndex.lines != s.IndSource || gIndex.size != s.Ukuran || gIndex.lineCount != s.LineCountsForFile)
    return false;
  int32_t k = gIndex.entries;
  if (k < static_cast<int32_t>(kLabelTableEntries) && table[k] != 0) return false;
  return k == 0 || (table[0] == gIndex.firstLine && table[k - 1] == gIndex.lastLine);
}

}  // namespace

int32_t ScanLabelLines(const WorkbenchState& state, uint32_t* table, int32_t* unfitLine) {
  WorkbenchState s = state;
  gIndex.valid = false;
  if (++gIndex.stamp == 0) {
    // The stamps wrapped around: old slots could look current.
    ZeroBytes(gIndex.slotStamp, static_cast<int32_t>(sizeof(gIndex.slotStamp)));
    gIndex.stamp = 1;
  }
  int32_t count = 0;
  int32_t result = 0;
  int32_t limit = LineLimit(s);
  char buf[kLineBuffer] = {};
  for (int32_t i = 1; i <= limit; ++i) {
    int32_t len = FetchSourceLine(s, i, buf);
    if (len == -1) continue;
    int32_t declared = DeclaredName(buf).length;
    int32_t kept = NormalizeLine(buf, len);
    bool label = kept != 0 && IsLabelLine(buf);
    if (label) {
      if (count == static_cast<int32_t>(kLabelTableEntries)) {
        if (unfitLine) *unfitLine = i;
        result = -1;
        break;
      }
      table[count] = static_cast<uint32_t>(i);
      // The normalised line starts where the name starts, and the name ends
      // before the colon or blank that made it a label line. Names that
      // cannot match any lookup stay out of the index.
      if (declared != -1 && declared < kNameLimit) IndexEntry(s, table, count, {buf, declared});
      ++count;
    }
    ZeroBytes(buf, len);
  }
  if (count < static_cast<int32_t>(kLabelTableEntries)) table[count] = 0;
  gIndex.table = table;
  gIndex.source = s.lpMemForSource;
  gIndex.lines = s.IndSource;
  gIndex.size = s.Ukuran;
  gIndex.lineCount = s.LineCountsForFile;
  gIndex.entries = count;
  gIndex.firstLine = count ? table[0] : 0;
  gIndex.lastLine = count ? table[count - 1] : 0;
  gIndex.valid = true;
  return result == -1 ? -1 : count;
}

int32_t LookupLabel(const WorkbenchState& state, const char* text, int32_t* line) {
  WorkbenchState s = state;
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(s.AddrFunct));
  if (!table) return -1;
  if (!IndexDescribes(s, table)) return LookupLabelByWalk(s, text, line);
  Name name = WantedName(text);
  if (name.length == -1) return -1;
  uint32_t h = HashName(name);
  for (uint32_t slot = h & (kSlots - 1); gIndex.slotStamp[slot] == gIndex.stamp; slot = (slot + 1) & (kSlots - 1)) {
    if (gIndex.slotHash[slot] != h) continue;
    uint32_t n = table[gIndex.slotEntry[slot]];
    bool fetched = false;
    if (DeclaresName(s, n, name, &fetched)) return LabelAddress(s, n, line);
    if (!fetched) return -1;
  }
  return -1;
}

int32_t LookupLabelByWalk(const WorkbenchState& state, const char* text, int32_t* line) {
  WorkbenchState s = state;
  const uint32_t* table = static_cast<const uint32_t*>(FieldToPointer(s.AddrFunct));
  if (!table) return -1;
  Name name = WantedName(text);
  if (name.length == -1) return -1;
  for (uint32_t k = 0; k < kLabelTableEntries; ++k) {
    bool fetched = false;
    if (DeclaresName(s, table[k], name, &fetched)) return LabelAddress(s, table[k], line);
    if (!fetched) return -1;
  }
  return -1;
}
