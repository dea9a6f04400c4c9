// Loading a text file into a document and reaching its numbered lines.
#include "text_document.h"

#include <cstring>

#include "text/text.h"
#include "viewer_memory.h"

TextDocument* LoadTextDocument(const char* path) {
  auto* document = AllocateRecord<TextDocument>();
  if (document == nullptr) return nullptr;
  document->Tag = kDocumentTag;
  document->Text = static_cast<char*>(ViewerAllocate(kDocumentBytes));
  if (document->Text == nullptr) return nullptr;
  uint32_t got = 0;
  ReadFileBytes(document->Text, path, &got, kDocumentBytes);

  // The table takes one entry per LF plus the first, and never fewer entries
  // than the line count, so every line number below the count has an entry.
  uint32_t lineFeeds = 0;
  const char* end = document->Text + got;
  for (const char* p = document->Text; p < end; ++lineFeeds) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    ++p;
  }
  const int32_t lineCount = CountLines(document->Text, static_cast<int32_t>(got));
  size_t entries = static_cast<size_t>(lineFeeds) + 1;
  if (static_cast<size_t>(lineCount) > entries) entries = static_cast<size_t>(lineCount);
  document->Lines = static_cast<uint32_t*>(ViewerAllocate(entries * sizeof(uint32_t)));
  if (document->Lines == nullptr) return nullptr;
  BuildLineTable(document->Text, document->Lines, static_cast<int32_t>(got), static_cast<int32_t>(entries));
  document->Size = got;
  document->LineCount = lineCount;
  return document;
}

int32_t DocLineStart(int32_t n, const uint32_t* table, int32_t count) {
  if (n <= 0 || static_cast<uint32_t>(n) >= static_cast<uint32_t>(count)) return -1;
  return static_cast<int32_t>(table[n - 1]);
}

int32_t DocLineLength(const TextDocument* document, int32_t n) {
  // Only lines followed by another line start have a length: the last line
  // of a text without a final CR LF is not shown.
  if (static_cast<uint32_t>(n) + 1 >= static_cast<uint32_t>(document->LineCount)) return 0;
  return DocLineStart(n + 1, document->Lines, document->LineCount) -
         DocLineStart(n, document->Lines, document->LineCount) - 2;
}

DocLine DocLineText(int32_t n, const TextDocument* document) {
  const int32_t length = DocLineLength(document, n);
  const int32_t start = DocLineStart(n, document->Lines, document->LineCount);
  if (length <= 0 || start < 0) return DocLine{nullptr, 0};
  return DocLine{document->Text + start, length};
}
