// DOS's file services, confined to the run folder: create, open, close,
// read, write, delete, seek, device information, find first and next.
//
// A DOS name is taken apart before anything on the host is touched: the
// drive may only be C:, the path may not be absolute, and a ".." may not
// climb out of the folder; any of these fails with error 5 (access denied).
// The remaining names are looked up one folder at a time from the run
// folder's own descriptor, never through a host path, without following a
// symbolic link (a link fails with error 5 as well), and matched without
// regard to case as DOS does. Only regular files are opened, created over
// or deleted. What a name may be, and the devices' names, are in
// dos_names.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dos_files.h"
#include "dos_names.h"
#include "machine_internal.h"

namespace {

constexpr uint32_t kTooManyFiles = 0x04;
constexpr uint32_t kInvalidHandle = 0x06;
constexpr uint32_t kInsufficientMemory = 0x08;
constexpr uint32_t kInvalidAccess = 0x0C;
constexpr uint32_t kNoMoreFiles = 0x12;
constexpr uint32_t kSeekError = 0x19;

constexpr uint32_t kNameRoom = 128;  // a DOS path, NUL included
constexpr uint32_t kLargestTransfer = 0xFFFF;

constexpr uint8_t kAttributeDirectory = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;

}  // namespace

std::string FindName(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return name;
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::string();
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return std::string();
  }
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Opens the folder that holds the path's last name (`parts` names of it
// walked from the run folder); -1 with *error set when one is missing or is
// no folder of its own (a link).
int OpenFolder(const Machine& machine, const DosPath& path, int parts, uint32_t* error) {
  int folder = dup(machine.Dos.Folder);
  for (int i = 0; i < parts && folder >= 0; ++i) {
    const std::string name = FindName(folder, path.Parts[i]);
    struct stat info {};
    const bool found = !name.empty() && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    const int next = found && S_ISDIR(info.st_mode)
                         ? openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    close(folder);
    folder = next;
    if (folder < 0) *error = found && (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode)) ? kAccessDenied : kPathNotFound;
  }
  return folder;
}

namespace {

// The zero-ended name at `at`; false when it is too long or (*outside) runs
// outside memory.
bool ReadGuestName(const Machine& machine, uint64_t at, char (&name)[kNameRoom], bool* outside) {
  *outside = false;
  if (ReadGuestString(machine, at, name, sizeof name)) return true;
  *outside = GuestBytes(machine, at, 1) == nullptr;
  return false;
}

}  // namespace

uint32_t SplitGuestName(Machine& machine, uint64_t at, DosPath& path, bool pattern, bool* outside) {
  char name[kNameRoom] = {};
  if (!ReadGuestName(machine, at, name, outside)) return kPathNotFound;
  if (machine.Dos.Folder < 0) return kAccessDenied;  // a machine without a run folder has no files
  return SplitPath(name, path, pattern, machine.Dos.CurrentFolder);
}

// The handle in BX: -1 when it is not open.
int32_t OpenHandle(const Machine& machine, const ServiceRegisters& regs) {
  const uint32_t handle = regs.EBX & 0xFFFF;
  if (handle >= static_cast<uint32_t>(kMachineHandles) || machine.Dos.Handles[handle] == -1) return -1;
  return static_cast<int32_t>(handle);
}

namespace {

bool IsRegularOrMissing(int folder, const std::string& name, bool* missing) {
  struct stat info {};
  *missing = fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0;
  return *missing || S_ISREG(info.st_mode);
}

// The DOS name at DS:DX, taken apart; 0 or the DOS error. A name that must
// be a folder ("HELLO.TXT\.") fails when it is not one, and names no file
// when it is.
// `name` taken apart in the current folder; 0 or the DOS error. A name that
// must be a folder ("HELLO.TXT\.") fails when it is not one, and names no
// file when it is.
uint32_t CheckPath(Machine& machine, const char* name, DosPath& path, bool pattern) {
  if (machine.Dos.Folder < 0) return kAccessDenied;  // a machine without a run folder has no files
  const uint32_t refused = SplitPath(name, path, pattern, machine.Dos.CurrentFolder);
  if (refused != 0 || path.Count == 0 || path.Folders < path.Count) return refused;
  uint32_t error = 0;
  const int folder = OpenFolder(machine, path, path.Count, &error);
  if (folder < 0) return error;
  close(folder);
  return kAccessDenied;
}

uint32_t ReadPath(Machine& machine, const ServiceRegisters& regs, DosPath& path, bool pattern, bool* outside) {
  char name[kNameRoom] = {};
  if (!ReadGuestName(machine, Linear(machine, regs.DS, regs.EDX), name, outside)) return kPathNotFound;
  return CheckPath(machine, name, path, pattern);
}

int32_t FreeHandle(const Machine& machine) {
  for (int32_t i = 0; i < kMachineHandles; ++i) {
    if (machine.Dos.Handles[i] == -1) return i;
  }
  return -1;
}

}  // namespace

// Opens (or creates, or empties) the file named at DS:DX and gives it a
// handle in AX.
int32_t OpenFile(Machine& machine, ServiceRegisters& regs, OpenHow how, const char* named) {
  const bool create = how != OpenHow::kExisting;
  int flags = 0;
  if (create) {
    flags = O_RDWR | O_CREAT | (how == OpenHow::kCreateNew ? O_EXCL : O_TRUNC);
  } else {
    const uint8_t access = Low(regs.EAX) & 7;
    if (access > 2) return Fail(regs, kInvalidAccess);
    flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  }
  DosPath path;
  bool outside = false;
  const uint32_t refused = named != nullptr ? CheckPath(machine, named, path, false)
                                            : ReadPath(machine, regs, path, false, &outside);
  if (outside) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(Linear(machine, regs.DS, regs.EDX)), kAccessRead);
  if (refused != 0) return Fail(regs, refused);
  if (path.Count == 0) return Fail(regs, create ? kAccessDenied : kFileNotFound);
  const int32_t handle = FreeHandle(machine);
  if (handle < 0) return Fail(regs, kTooManyFiles);
  uint32_t error = 0;
  const int folder = OpenFolder(machine, path, path.Count - 1, &error);
  if (folder < 0) return Fail(regs, error);
  // A device's name opens the device in any folder there is.
  if (const DosDevice* device = DeviceNamed(path.Parts[path.Count - 1])) {
    close(folder);
    machine.Dos.Handles[handle] = device->Code;
    SetWord(regs.EAX, static_cast<uint32_t>(handle));
    return Succeed(regs);
  }
  std::string name = FindName(folder, path.Parts[path.Count - 1]);
  if (!name.empty() && how == OpenHow::kCreateNew) {
    close(folder);
    return Fail(regs, kFileExists);
  }
  if (name.empty() && create) name = path.Parts[path.Count - 1];
  bool missing = name.empty();
  if (!missing && !IsRegularOrMissing(folder, name, &missing)) {
    close(folder);
    return Fail(regs, kAccessDenied);
  }
  if (missing && !create) {
    close(folder);
    return Fail(regs, kFileNotFound);
  }
  const int file = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  const int lost = errno;
  close(folder);
  if (file < 0) return Fail(regs, lost == ENOENT ? kFileNotFound : lost == EEXIST ? kFileExists : kAccessDenied);
  struct stat info {};
  if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(file);
    return Fail(regs, kAccessDenied);
  }
  fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
  machine.Dos.Handles[handle] = file;
  SetWord(regs.EAX, static_cast<uint32_t>(handle));
  return Succeed(regs);
}

namespace {

uint64_t TransferAddress(const Machine& machine, const ServiceRegisters& regs) {
  return machine.Bits == 32 ? uint64_t{regs.EDX} : (uint64_t{regs.DS & 0xFFFF} << 4) + (regs.EDX & 0xFFFF);
}

// The bytes at DS:DX a transfer of `count` uses; nullptr when outside memory
// (or, for a read into them, in the machine's own code).
uint8_t* TransferBytes(Machine& machine, const ServiceRegisters& regs, uint32_t count, bool into) {
  const uint64_t at = TransferAddress(machine, regs);
  const uint32_t size = count == 0 ? 1 : count;
  return into ? WritableGuestBytes(machine, at, size) : GuestBytes(machine, at, size);
}

uint32_t TransferCount(const Machine& machine, const ServiceRegisters& regs) {
  return machine.Bits == 32 ? std::min(regs.ECX, kLargestTransfer) : regs.ECX & 0xFFFF;
}

void SetCount(const Machine& machine, ServiceRegisters& regs, uint32_t count) {
  if (machine.Bits == 32) {
    regs.EAX = count;
  } else {
    SetWord(regs.EAX, count);
  }
}

int32_t OutsideTransfer(Machine& machine, const ServiceRegisters& regs, uint32_t access) {
  return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(Linear(machine, regs.DS, regs.EDX)), access);
}

// AH = 3F on the console: the line typed, ended by CR LF, as DOS gives it;
// a longer read takes the next part of the same line.
int32_t ReadConsole(Machine& machine, ServiceRegisters& regs, uint32_t count, uint8_t* into) {
  MachineConsole& console = machine.Console;
  if (console.LineDone == 0) {
    const uint32_t how = kLineAsData | (console.Terminal ? kLineEcho | kLineEditing : 0);
    const int32_t got = CollectLine(machine, 0x21, 0x3F, kConsoleLineRoom - 2, how);
    if (got != kServiceDone) return got;
    if (console.LineDone == kLineEnded) {
      if (console.Terminal) StreamCharacter(machine, 0x0A);
      console.Line[console.LineSize++] = 0x0D;
      console.Line[console.LineSize++] = 0x0A;
      console.LineDone = kLineCut;
    }
  }
  const uint32_t given = std::min(count, console.LineSize - console.LineUsed);
  std::memcpy(into, console.Line + console.LineUsed, given);
  console.LineUsed += given;
  if (console.LineUsed == console.LineSize) ClearLine(machine);
  SetCount(machine, regs, given);
  return Succeed(regs);
}

int32_t ReadHandle(Machine& machine, ServiceRegisters& regs) {
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  const uint32_t count = TransferCount(machine, regs);
  uint8_t* into = TransferBytes(machine, regs, count, true);
  if (into == nullptr) return WriteRefused(machine, TransferAddress(machine, regs), count);
  const int file = machine.Dos.Handles[handle];
  if (const DosDevice* device = DeviceOfCode(file)) {
    if (device->Input && machine.Console.AsGiven) {
      uint32_t given = 0;
      const int32_t taken = TakeInputAsGiven(machine, into, count, &given);
      if (taken != kServiceDone) return taken;
      SetCount(machine, regs, given);
      return Succeed(regs);
    }
    if (device->Keys) return ReadConsole(machine, regs, count, into);
    SetCount(machine, regs, 0);
    return Succeed(regs);
  }
  ssize_t got = 0;
  do {
    got = read(file, into, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return Fail(regs, kAccessDenied);
  SetCount(machine, regs, static_cast<uint32_t>(got));
  return Succeed(regs);
}

// The file's position and size; false when they cannot be known.
bool PositionAndSize(int file, uint64_t* at, uint64_t* size) {
  struct stat info {};
  const off_t position = lseek(file, 0, SEEK_CUR);
  if (position < 0 || fstat(file, &info) != 0) return false;
  *at = static_cast<uint64_t>(position);
  *size = static_cast<uint64_t>(std::max<off_t>(info.st_size, 0));
  return true;
}

// The run's quota counts what the files grow by (a write past the end grows
// the file by the gap too): how far a file of `size` bytes may reach now,
// and the growth to `reach` taken from it.
uint64_t QuotaEnd(const MachineDos& dos, uint64_t size) {
  return size + (dos.WriteLimit - std::min(dos.Written, dos.WriteLimit));
}
void TakeGrowth(MachineDos& dos, uint64_t size, uint64_t reach) {
  if (reach > size) dos.Written += reach - size;
}

}  // namespace

bool WriteFile(MachineDos& dos, int file, const uint8_t* from, uint32_t count, uint32_t* written) {
  uint64_t at = 0, size = 0;
  *written = 0;
  if (!PositionAndSize(file, &at, &size)) return false;
  const uint64_t end = QuotaEnd(dos, size);
  if (count == 0) {
    if (at > end || ftruncate(file, static_cast<off_t>(at)) != 0) return false;
    TakeGrowth(dos, size, at);
    return true;
  }
  const uint32_t fits = at >= end ? 0 : static_cast<uint32_t>(std::min<uint64_t>(count, end - at));
  while (*written < fits) {
    const ssize_t put = write(file, from + *written, fits - *written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    *written += static_cast<uint32_t>(put);
  }
  TakeGrowth(dos, size, at + *written);
  return true;
}

int32_t WriteStandardOutput(Machine& machine, const uint8_t* bytes, uint32_t count) {
  const int32_t file = machine.Dos.Handles[1];
  if (file == kHandleConsole || file == kHandleInput) {
    return StreamOut(machine, bytes, count, false);
  }
  const DosDevice* device = DeviceOfCode(file);
  if (device != nullptr) return device->Stream ? StreamOut(machine, bytes, count, device->Stream == 2) : kServiceDone;
  uint32_t written = 0;
  if (file >= 0) WriteFile(machine.Dos, file, bytes, count, &written);  // a full disk drops the rest, as DOS does
  return kServiceDone;
}

namespace {

// AH = 40; CX = 0 on a file cuts it at its position (or grows it to it), as
// DOS does. A full disk, the host's or the run's quota, is no error to DOS
// while some bytes go: fewer are written; once none go, the write fails
// with error 5.
int32_t WriteHandle(Machine& machine, ServiceRegisters& regs) {
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  const uint32_t count = TransferCount(machine, regs);
  const uint8_t* from = TransferBytes(machine, regs, count, false);
  if (from == nullptr) return OutsideTransfer(machine, regs, kAccessRead);
  const int file = machine.Dos.Handles[handle];
  if (const DosDevice* device = DeviceOfCode(file)) {
    if (device->Stream != 0) {
      const int32_t done = StreamOut(machine, from, count, device->Stream == 2);
      if (done != kServiceDone) return done;
    }
    SetCount(machine, regs, count);
    return Succeed(regs);
  }
  uint32_t written = 0;
  if (!WriteFile(machine.Dos, file, from, count, &written) || (count != 0 && written == 0)) {
    return Fail(regs, kAccessDenied);
  }
  SetCount(machine, regs, written);
  return Succeed(regs);
}

int32_t CloseHandle(Machine& machine, ServiceRegisters& regs) {
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  ReleaseHandle(machine, handle);
  return Succeed(regs);
}

int32_t DeleteFile(Machine& machine, ServiceRegisters& regs) {
  DosPath path;
  bool outside = false;
  const uint32_t refused = ReadPath(machine, regs, path, false, &outside);
  if (outside) return OutsideTransfer(machine, regs, kAccessRead);
  if (refused != 0) return Fail(regs, refused);
  if (path.Count == 0) return Fail(regs, kFileNotFound);
  if (DeviceNamed(path.Parts[path.Count - 1]) != nullptr) return Fail(regs, kAccessDenied);
  uint32_t error = 0;
  const int folder = OpenFolder(machine, path, path.Count - 1, &error);
  if (folder < 0) return Fail(regs, error);
  const std::string name = FindName(folder, path.Parts[path.Count - 1]);
  bool missing = name.empty();
  uint32_t failure = 0;
  if (missing || !IsRegularOrMissing(folder, name, &missing) || missing) {
    failure = missing ? kFileNotFound : kAccessDenied;
  } else if (unlinkat(folder, name.c_str(), 0) != 0) {
    failure = kAccessDenied;
  }
  close(folder);
  return failure ? Fail(regs, failure) : Succeed(regs);
}

// AH = 42: AL the origin, CX:DX the distance; DX:AX the new position.
int32_t SeekHandle(Machine& machine, ServiceRegisters& regs) {
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  const uint8_t origin = Low(regs.EAX);
  if (origin > 2) return Fail(regs, 0x01);  // invalid function
  const int file = machine.Dos.Handles[handle];
  off_t position = 0;
  if (file >= 0) {
    const int32_t distance = static_cast<int32_t>(((regs.ECX & 0xFFFF) << 16) | (regs.EDX & 0xFFFF));
    const off_t offset = origin == 0 ? static_cast<off_t>(static_cast<uint32_t>(distance)) : distance;
    position = lseek(file, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (position < 0 || position > 0xFFFFFFFF) return Fail(regs, kSeekError);
  }
  SetWord(regs.EAX, static_cast<uint32_t>(position) & 0xFFFF);
  SetWord(regs.EDX, static_cast<uint32_t>(position) >> 16);
  return Succeed(regs);
}

// AH = 44, AL = 00: DX the device word: the console for handles 0-2, the
// serial and printer devices for 3 and 4, drive C: for a file.
constexpr uint32_t kInvalidFunction = 0x01;
constexpr uint32_t kInvalidDrive = 0x0F;

// AH=44h AL=08 and 0E: of drive BL (0 the current one, 3 C:), whether it
// is removable (AX=1: fixed) and which letter it goes by (AL=0: its own).
int32_t DriveControl(ServiceRegisters& regs, bool removable) {
  const uint8_t drive = Low(regs.EBX);
  if (drive != 0 && drive != 3) return Fail(regs, kInvalidDrive);
  SetWord(regs.EAX, removable ? 1 : 0);
  return Succeed(regs);
}

// AH=44h: a handle's device word (AL=00) and the rest DOS answers for files
// and the character devices: AL=01 sets a device's word, 06 and 07 say
// whether it is ready for input and output (AL=FF ready), 08 and 0E ask
// about the drive.
int32_t DeviceInformation(Machine& machine, ServiceRegisters& regs) {
  const uint8_t function = Low(regs.EAX);
  if (function == 0x08 || function == 0x0E) return DriveControl(regs, function == 0x08);
  if (function != 0x00 && function != 0x01 && function != 0x06 && function != 0x07) {
    return Fail(regs, kInvalidFunction);
  }
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  const int file = machine.Dos.Handles[handle];
  const DosDevice* device = DeviceOfCode(file);
  if (function == 0x01) return device != nullptr ? Succeed(regs) : Fail(regs, kInvalidFunction);
  if (function == 0x06 || function == 0x07) {
    bool ready = true;
    if (function == 0x06 && device != nullptr && device->Keys) {
      const int32_t waiting = KeyWaiting(machine);
      if (waiting < 0) return kServiceNeedsInput;
      ready = waiting == 1;
    } else if (function == 0x06 && device == nullptr) {
      uint64_t at = 0, size = 0;
      ready = PositionAndSize(file, &at, &size) && at < size;  // a file is ready until its end
    }
    SetLow(regs.EAX, ready ? 0xFF : 0x00);
    return Succeed(regs);
  }
  const uint32_t word = device != nullptr ? device->Word : 0x0002;
  SetWord(regs.EDX, word);
  SetWord(regs.EAX, word);
  return Succeed(regs);
}

// AH=45h and 46h: another handle for BX's file, the first free one or CX
// (closed first when open); both share the file and its position.
int32_t Duplicate(Machine& machine, ServiceRegisters& regs, bool forced) {
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  int32_t copy = forced ? static_cast<int32_t>(Word(regs.ECX)) : FreeHandle(machine);
  if (copy < 0) return Fail(regs, kTooManyFiles);
  if (copy >= kMachineHandles) return Fail(regs, kInvalidHandle);
  if (copy == handle) return Succeed(regs);
  const int32_t file = machine.Dos.Handles[handle];
  if (machine.Dos.Handles[copy] != -1) ReleaseHandle(machine, copy);
  machine.Dos.Handles[copy] = file;
  if (!forced) SetWord(regs.EAX, static_cast<uint32_t>(copy));
  return Succeed(regs);
}

// --- Find first and next -------------------------------------------------
//
// The search's pattern and place are kept in the reserved start of the
// disk transfer area, as DOS keeps them there, so each transfer area has a
// search of its own; the folder searched is the machine's.

struct FoundEntry {
  std::string Name;  // upper case, as DOS shows it
  uint8_t Attribute;
  uint32_t Size;
  uint16_t Time, Date;
};

// The pattern as DOS holds it: 8 + 3 characters, '?' for any, '*' filling
// the rest of its part with '?'.
void PatternOf(const std::string& text, char pattern[11]) {
  std::memset(pattern, ' ', 11);
  const size_t dot = text.find('.');
  const std::string base = text.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  const auto fill = [](const std::string& part, char* into, size_t room) {
    for (size_t i = 0; i < room && i < part.size(); ++i) {
      if (part[i] == '*') {
        std::memset(into + i, '?', room - i);
        return;
      }
      into[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[i])));
    }
  };
  fill(base, pattern, 8);
  fill(extension, pattern + 8, 3);
}

bool Matches(const char pattern[11], const std::string& name) {
  char candidate[11];
  PatternOf(name, candidate);
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != candidate[i]) return false;
  }
  return true;
}

// The folder's entries that fit DOS's names, in order of their names.
std::vector<FoundEntry> ListFolder(int folder, uint8_t attributes) {
  std::vector<FoundEntry> found;
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return found;
  }
  while (dirent* entry = readdir(dir)) {
    struct stat info {};
    if (!FitsDos(entry->d_name) || fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!(S_ISREG(info.st_mode) || (isFolder && (attributes & kAttributeDirectory)))) continue;
    FoundEntry item;
    item.Name = entry->d_name;
    for (char& c : item.Name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    item.Attribute = isFolder ? kAttributeDirectory : kAttributeArchive;
    item.Size = isFolder ? 0 : static_cast<uint32_t>(std::min<off_t>(info.st_size, 0xFFFFFFFF));
    tm local{};
    localtime_r(&info.st_mtime, &local);
    uint32_t date = 0, time = 0;
    DosStamp(local, &date, &time);
    item.Time = static_cast<uint16_t>(time);
    item.Date = static_cast<uint16_t>(date);
    found.push_back(item);
  }
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.Name < b.Name; });
  return found;
}

// The transfer area's layout: the search (21 reserved bytes), then the entry.
constexpr uint32_t kDtaSize = 43;
constexpr uint32_t kDtaAttributes = 0;   // the attributes searched for
constexpr uint32_t kDtaPattern = 1;      // 11 bytes
constexpr uint32_t kDtaNext = 12;        // word: the index of the next entry
constexpr uint32_t kDtaAttribute = 0x15;
constexpr uint32_t kDtaTime = 0x16;
constexpr uint32_t kDtaDate = 0x18;
constexpr uint32_t kDtaSizeField = 0x1A;
constexpr uint32_t kDtaName = 0x1E;

// Writes the next entry that matches the search in the transfer area.
int32_t FindNext(Machine& machine, ServiceRegisters& regs, uint8_t* dta) {
  uint32_t error = 0;
  DosPath path;
  path.Count = 0;
  const uint32_t refused = SplitPath(machine.Dos.SearchFolder, path, false, "");
  const int folder = refused ? -1 : OpenFolder(machine, path, path.Count, &error);
  if (folder < 0) return Fail(regs, kNoMoreFiles);
  const std::vector<FoundEntry> entries = ListFolder(folder, dta[kDtaAttributes]);
  close(folder);
  uint16_t next = 0;
  std::memcpy(&next, dta + kDtaNext, 2);
  const char* pattern = reinterpret_cast<const char*>(dta + kDtaPattern);
  for (uint32_t i = next; i < entries.size(); ++i) {
    if (!Matches(pattern, entries[i].Name)) continue;
    const FoundEntry& entry = entries[i];
    const uint16_t following = static_cast<uint16_t>(i + 1);
    std::memcpy(dta + kDtaNext, &following, 2);
    dta[kDtaAttribute] = entry.Attribute;
    std::memcpy(dta + kDtaTime, &entry.Time, 2);
    std::memcpy(dta + kDtaDate, &entry.Date, 2);
    std::memcpy(dta + kDtaSizeField, &entry.Size, 4);
    std::memset(dta + kDtaName, 0, 13);
    std::memcpy(dta + kDtaName, entry.Name.c_str(), entry.Name.size());
    SetWord(regs.EAX, 0);
    return Succeed(regs);
  }
  return Fail(regs, kNoMoreFiles);
}

int32_t Find(Machine& machine, ServiceRegisters& regs, bool first) {
  const uint64_t at = Linear(machine, machine.Dos.DtaSegment, machine.Dos.DtaOffset);
  uint8_t* dta = WritableGuestBytes(machine, at, kDtaSize);
  if (dta == nullptr) return WriteRefused(machine, at, kDtaSize);
  if (!first) return FindNext(machine, regs, dta);
  DosPath path;
  bool outside = false;
  const uint32_t refused = ReadPath(machine, regs, path, true, &outside);
  if (outside) return OutsideTransfer(machine, regs, kAccessRead);
  if (refused != 0) return Fail(regs, refused);
  if (path.Count == 0) return Fail(regs, kNoMoreFiles);
  // The folder is found as a DOS path again by find-next, through the names
  // it really has.
  std::string folderPath;
  for (int i = 0; i + 1 < path.Count; ++i) folderPath += path.Parts[i] + "\\";
  if (folderPath.size() >= sizeof machine.Dos.SearchFolder) return Fail(regs, kPathNotFound);
  uint32_t error = 0;
  const int folder = OpenFolder(machine, path, path.Count - 1, &error);
  if (folder < 0) return Fail(regs, error);
  close(folder);
  std::memset(machine.Dos.SearchFolder, 0, sizeof machine.Dos.SearchFolder);
  std::memcpy(machine.Dos.SearchFolder, folderPath.c_str(), folderPath.size());
  dta[kDtaAttributes] = Low(regs.ECX);
  PatternOf(path.Parts[path.Count - 1], reinterpret_cast<char*>(dta + kDtaPattern));
  std::memset(dta + kDtaNext, 0, 2);
  return FindNext(machine, regs, dta);
}

}  // namespace

int32_t DosCreate(Machine& machine, ServiceRegisters& regs) { return OpenFile(machine, regs, OpenHow::kCreate); }

int32_t DosOpen(Machine& machine, ServiceRegisters& regs) { return OpenFile(machine, regs, OpenHow::kExisting); }

int32_t DosClose(Machine& machine, ServiceRegisters& regs) { return CloseHandle(machine, regs); }

int32_t DosRead(Machine& machine, ServiceRegisters& regs) { return ReadHandle(machine, regs); }

int32_t DosWrite(Machine& machine, ServiceRegisters& regs) { return WriteHandle(machine, regs); }

int32_t DosDelete(Machine& machine, ServiceRegisters& regs) { return DeleteFile(machine, regs); }

int32_t DosSeek(Machine& machine, ServiceRegisters& regs) { return SeekHandle(machine, regs); }

int32_t DosDeviceInformation(Machine& machine, ServiceRegisters& regs) { return DeviceInformation(machine, regs); }

int32_t DosDuplicate(Machine& machine, ServiceRegisters& regs) { return Duplicate(machine, regs, false); }

int32_t DosForceDuplicate(Machine& machine, ServiceRegisters& regs) { return Duplicate(machine, regs, true); }

int32_t DosFindFirst(Machine& machine, ServiceRegisters& regs) { return Find(machine, regs, true); }

int32_t DosFindNext(Machine& machine, ServiceRegisters& regs) { return Find(machine, regs, false); }

bool StartDos(Machine& machine, uint32_t prefixSegment, uint32_t paragraphs, const char* folder) {
  MachineDos& dos = machine.Dos;
  static const int32_t kStandard[] = {kHandleInput, kHandleConsole, kHandleErrors, kHandleAux, kHandlePrinter};
  for (int32_t i = 0; i < kMachineHandles; ++i) dos.Handles[i] = i < 5 ? kStandard[i] : -1;
  dos.PrefixSegment = prefixSegment;
  dos.DtaSegment = prefixSegment;
  dos.DtaOffset = machine.Bits == 32 ? 0 : 0x80;
  dos.BlockCount = 0;
  if (machine.Bits == 16) {
    dos.Blocks[0] = MachineMemoryBlock{prefixSegment, paragraphs, prefixSegment};
    dos.BlockCount = 1;
  }
  dos.Folder = -1;
  if (folder == nullptr) return true;
  dos.Folder = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dos.Folder >= 0;
}

void EndDos(Machine& machine) {
  MachineDos& dos = machine.Dos;
  for (;;) {
    for (int32_t i = 0; i < kMachineHandles; ++i) ReleaseHandle(machine, i);
    if (dos.ParentCount == 0) break;
    const MachineProcess& parent = dos.Parents[--dos.ParentCount];
    std::memcpy(dos.Handles, parent.Handles, sizeof dos.Handles);
  }
  if (dos.Folder >= 0) close(dos.Folder);
  dos.Folder = -1;
}

void ReleaseHandle(Machine& machine, int32_t handle) {
  MachineDos& dos = machine.Dos;
  const int32_t file = dos.Handles[handle];
  dos.Handles[handle] = -1;
  if (file < 0) return;
  for (const int32_t other : dos.Handles) {
    if (other == file) return;
  }
  for (int32_t p = 0; p < dos.ParentCount; ++p) {
    for (const int32_t other : dos.Parents[p].Handles) {
      if (other == file) return;
    }
  }
  close(file);
}

int32_t ReadNamedFile(Machine& machine, const ServiceRegisters& regs, std::vector<uint8_t>& bytes, uint32_t limit,
                      uint32_t* error) {
  ServiceRegisters open = regs;
  SetLow(open.EAX, 0);  // for reading
  const int32_t opened = OpenFile(machine, open, OpenHow::kExisting);
  if (opened != kServiceDone) return opened;
  *error = (open.EFLAGS & kCarryFlag) ? Word(open.EAX) : 0;
  if (*error != 0) return kServiceDone;
  const int32_t handle = static_cast<int32_t>(Word(open.EAX));
  const int file = machine.Dos.Handles[handle];
  bytes.clear();
  if (file < 0) *error = kAccessDenied;  // a device holds no program
  uint8_t chunk[65536];
  while (*error == 0) {
    const ssize_t got = read(file, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) *error = kAccessDenied;
    if (got <= 0) break;
    if (bytes.size() + static_cast<size_t>(got) > limit) *error = kInsufficientMemory;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ReleaseHandle(machine, handle);
  return kServiceDone;
}

void DosStamp(const tm& local, uint32_t* date, uint32_t* time) {
  *time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  *date = static_cast<uint32_t>((std::max(local.tm_year - 80, 0) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}
