// The three file routines: each one open-transfer-close on the platform's files.
#include "platform/files.h"
#include "text/text.h"

void ReadFileBytes(void* buf, const char* name, uint32_t* got, uint32_t max) {
  *got = 0;
  // Opened for reading and writing, so a missing file is created empty when its
  // folder exists. A file we may read but not write is still read.
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD count = 0;
  if (ReadFile(file, buf, max, &count)) *got = count;
  CloseHandle(file);
}

void WriteFileBytes(const void* buf, const char* name, uint32_t* put, uint32_t size) {
  *put = 0;
  // Never truncates: callers delete an older file first.
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD count = 0;
  if (WriteFile(file, buf, size, &count)) *put = count;
  CloseHandle(file);
}

int32_t FileExists(const char* name) { return PathExists(name) ? 1 : 0; }
