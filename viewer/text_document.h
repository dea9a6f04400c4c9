#pragma once
// Text files loaded whole into a fixed buffer and indexed by line. Line n
// starts at table entry n - 1; only lines 1 … LineCount - 2 have a length
// (the distance to the next line start less the CR LF pair).
#include <cstdint>

constexpr uint32_t kDocumentTag = 0x54585431;  // the bytes "1TXT"
constexpr uint32_t kDocumentBytes = 1000000;

struct TextDocument {
  uint32_t Tag;
  char* Text;       // 1,000,000 zero-filled bytes; the file's first bytes
  uint32_t* Lines;  // start offsets: 0, then one past each LF
  uint32_t Size;    // bytes read
  int32_t LineCount;  // CR bytes plus 2
};

struct DocLine {
  const char* Text;  // nullptr when the line has no text
  int32_t Length;
};

// nullptr when the memory for the document cannot be obtained.
TextDocument* LoadTextDocument(const char* path);
int32_t DocLineStart(int32_t n, const uint32_t* table, int32_t count);
int32_t DocLineLength(const TextDocument* document, int32_t n);
DocLine DocLineText(int32_t n, const TextDocument* document);
