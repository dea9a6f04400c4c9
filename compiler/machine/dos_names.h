#pragma once
// DOS's names (dos_names.cpp): a path taken apart into the names of its
// folders and its file, each as DOS takes it, and the character devices
// that handles and names stand for.
#include <cstdint>
#include <string>

// The DOS errors of names and files.
constexpr uint32_t kFileNotFound = 0x02;
constexpr uint32_t kPathNotFound = 0x03;
constexpr uint32_t kAccessDenied = 0x05;
constexpr uint32_t kFileExists = 0x50;

// A DOS path taken apart: the names of the folders and the file, relative
// to the run folder. The first Folders of them must be folders (a "." or
// ".." or a backslash came after them).
constexpr int kMaxParts = 16;
struct DosPath {
  std::string Parts[kMaxParts];
  int Count;
  int Folders;
};

// 0 or the DOS error for a name that may not be used: a drive other than
// C:, an absolute path, a ".." that climbs out of the folder (all error 5),
// a character DOS refuses in a name (error 3). A name longer than 8.3 is cut
// to its first 8 and 3 characters, as DOS cuts it. With `pattern`, the last
// name may hold the wildcards * and ? (find first). A relative name starts
// in `current`, a folder's path from the run folder ("SUB\\INNER", "" for
// the run folder itself).
uint32_t SplitPath(const char* name, DosPath& path, bool pattern, const char* current);

// Whether a host name is a DOS name as it stands: at most 8.3, of the
// characters DOS allows.
bool FitsDos(const char* name);

// The character devices: the standard handles' and those a program opens
// by name, whatever the folder or extension (CON, NUL, AUX, PRN). A handle
// stands for one by its negative code.
struct DosDevice {
  int32_t Code;
  const char* Name;  // nullptr: opened by no name (standard error)
  bool Keys;         // reads take the keyboard's line; else they find the end
  bool Input;        // standard input: when that is a file or pipe, reads take its bytes as they are
  int32_t Stream;    // writes go to 1 standard output, 2 standard error, 0 nowhere
  uint32_t Word;     // AH=44 AL=00's device information
};
constexpr int32_t kHandleInput = -7;  // CON as handle 0 has it
constexpr int32_t kHandleConsole = -2;
constexpr int32_t kHandleErrors = -3;
constexpr int32_t kHandleNull = -4;
constexpr int32_t kHandleAux = -5;
constexpr int32_t kHandlePrinter = -6;

// The device a handle's code stands for; nullptr for a host descriptor or -1.
const DosDevice* DeviceOfCode(int32_t code);
// The device a DOS file name names ("NUL.TXT" too); nullptr when none.
const DosDevice* DeviceNamed(const std::string& name);
