#pragma once
// Files. Names are Windows-style relative or absolute paths: '\' separates
// components, and a component that does not exist as written is matched
// case-insensitively against its folder's entries (the first exact match, else
// the single case-insensitive match). A new file keeps its name as given,
// inside the folder found.
#include <cstddef>
#include "platform/types.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD FILE_SHARE_WRITE = 2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;  // open, or create empty when missing

// Opens (or creates) a file; INVALID_HANDLE_VALUE on failure. Never truncates
// except with CREATE_ALWAYS. A folder cannot be opened.
HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD disposition);
// Reads up to `size` bytes; stores the count in *got; 1 on success, 0 on failure.
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got);
// Writes `size` bytes at the current position; stores the count in *put.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* put);
BOOL CloseHandle(HANDLE file);
// 1 when the file was deleted.
BOOL DeleteFileA(const char* name);
// 1 when a file or folder of that name exists.
BOOL PathExists(const char* name);

// The host path a name resolves to (the rules above), NUL-terminated in `out`;
// returns its length, or -1 when it does not fit.
int32_t ResolveHostPath(const char* name, char* out, size_t room);
