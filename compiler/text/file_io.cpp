// The file routines: each one open-transfer-close on the platform's files,
// which open regular files only, so no read can wait on a FIFO or a device.
#include <cerrno>

#include "platform/files.h"
#include "text/text.h"

namespace {

// Reads at most max bytes of an open file into buf and closes it; 0, or the
// errno of the read.
int32_t ReadAndClose(HANDLE file, void* buf, uint32_t* got, uint32_t max) {
  DWORD count = 0;
  const int32_t failed = ReadFile(file, buf, max, &count) ? 0 : errno;
  *got = count;
  CloseHandle(file);
  return failed;
}

}  // namespace

void ReadFileBytes(void* buf, const char* name, uint32_t* got, uint32_t max) {
  *got = 0;
  // Opened for reading and writing, so a missing file is created empty when its
  // folder exists. A file we may read but not write is still read.
  const HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) {
    ReadExistingFile(buf, name, got, max);
    return;
  }
  ReadAndClose(file, buf, got, max);
}

int32_t ReadExistingFile(void* buf, const char* name, uint32_t* got, uint32_t max) {
  *got = 0;
  const HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return errno;
  return ReadAndClose(file, buf, got, max);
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
