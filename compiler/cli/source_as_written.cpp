#include "source_as_written.h"

#include "platform/files.h"

void ReadAsWritten(const char* source, uint32_t size, std::vector<char>& text) {
  text.resize(size);
  DWORD got = 0;
  const HANDLE file = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file != INVALID_HANDLE_VALUE) {
    if (size != 0 && !ReadFile(file, text.data(), size, &got)) got = 0;
    CloseHandle(file);
  }
  text.resize(got);
}

void PrintSourceLine(FILE* out, const std::vector<char>& text, const uint32_t* table, uint32_t count, uint32_t n) {
  if (n == 0 || n >= count) return;
  size_t i = table[n - 1];
  while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') std::fputc(text[i++], out);
}
