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

// Opens (or creates) a file; INVALID_HANDLE_VALUE on failure, with errno
// saying why. Never truncates except with CREATE_ALWAYS. Only a regular file
// is opened, as OpenRegularFile does.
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
// 1 when a regular file of that name exists.
BOOL RegularFileExists(const char* name);

// Opens the host path with open(2)'s flags (O_CREAT makes a missing file),
// close-on-exec, only when it is a regular file: a folder, FIFO, device or
// socket is refused without waiting for a FIFO's writer and without opening
// what is already known to be a device. The descriptor, or -1 with errno:
// EISDIR for a folder, ENODEV for anything else that is no regular file.
int OpenRegularFile(const char* path, int flags);

// The host path a name resolves to (the rules above), NUL-terminated in `out`;
// returns its length, or -1 when it does not fit.
int32_t ResolveHostPath(const char* name, char* out, size_t room);

// The host path an output of that name is written to: its folders found as
// above, the file itself only by its exact name, so writing `prog.com` never
// touches a `PROG.COM` beside it. -1 when it does not fit or names no file.
int32_t ResolveOutputPath(const char* name, char* out, size_t room);

// Makes `size` bytes the whole content of the output `name` (found as
// ResolveOutputPath does). A regular file, or a name not yet taken, is written
// to a temporary file in the same folder that is renamed over it once every
// byte is on disk, so a failure at any point (full disk, file-size limit,
// signal) leaves the old file as it was and no partial file behind. A folder
// is refused with EISDIR, anything else that is no regular file (a device, a
// FIFO, a socket) with ENODEV, as OpenRegularFile does, before it is opened;
// a symbolic link is followed and left in place. Nothing is deleted to make
// room. Returns 0, or the errno of the step that failed.
int32_t WriteWholeFile(const char* name, const void* bytes, size_t size);

// What a file's errno was, as a message says it (ENODEV: not a regular file).
const char* FileFaultText(int32_t fault);

// A whole file's bytes, read-only, read once and kept as they are. A regular
// file is mapped (no copy, no zeroed buffer); a pipe, FIFO or terminal is
// read to its end. Should a mapped file shrink while it is in use (another
// program truncating it), touching the lost part ends the process with exit
// status 1 and "error: NAME changed while it was read" instead of a crash.
struct FileBytes {
  const char* Data = nullptr;
  size_t Size = 0;

  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  const char* data() const { return Data; }
  size_t size() const { return Size; }
  // A mapped file's pages leave memory until they are read again, for a
  // reader that is done with them for now. The bytes stay what they were.
  void GiveBackPages();

  void* Mapping = nullptr;  // the regular file's pages
  char* Buffer = nullptr;   // what was read from anything else
};

// Reads all of `fd` (left open) into `bytes`; `name` is for the message
// above. Returns 0, or the errno of what failed (EISDIR for a folder).
int32_t ReadFileBytes(int fd, const char* name, FileBytes& bytes);
