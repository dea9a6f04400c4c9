// DOS's folders and what it keeps about files, in the run folder: make,
// remove and change folders (AH=39h 3Ah 3Bh) with a current folder that
// relative names start in (AH=47h names it), rename (56h), attributes (43h),
// a handle's date and time (57h), the free space (36h, a fixed answer),
// temporary and new files (5Ah 5Bh). Every name goes through the same rules
// as a file's (dos_files.cpp): no name leaves the run folder, no link is
// followed. A folder made counts against the write limit as one block of
// the disk, so a program cannot make them without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dos_files.h"
#include "services.h"

namespace {

constexpr uint32_t kInvalidFunction = 0x01;
constexpr uint32_t kInvalidHandle = 0x06;
constexpr uint32_t kInvalidDrive = 0x0F;
constexpr uint32_t kCurrentFolder = 0x10;  // the current folder cannot be removed
constexpr uint32_t kFolderBytes = 4096;
constexpr uint8_t kDriveC = 3;             // drive numbers where 0 is the current one
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kAttributeDirectory = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;
constexpr uint32_t kTemporaryTries = 256;

bool IsDriveC(uint8_t drive) { return drive == 0 || drive == kDriveC; }

// The DOS name at `at`: its folder opened, its last name as the host has it
// (as written when there is none), and what it is.
struct Named {
  int Folder = -1;
  std::string Name;
  bool Found = false;
  struct stat Info {};
  DosPath Path;
};

// False with *error the DOS error, or with *stop the service's result for a
// name outside memory. A link is refused; so are the run folder and devices.
bool OpenNamed(Machine& machine, uint64_t at, Named& named, uint32_t* error, int32_t* stop) {
  bool outside = false;
  *stop = kServiceDone;
  *error = SplitGuestName(machine, at, named.Path, false, &outside);
  if (outside) {
    *stop = Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
    return false;
  }
  if (*error != 0) return false;
  if (named.Path.Count == 0 || DeviceNamed(named.Path.Parts[named.Path.Count - 1]) != nullptr) {
    *error = kAccessDenied;  // the run folder itself, or a device
    return false;
  }
  named.Folder = OpenFolder(machine, named.Path, named.Path.Count - 1, error);
  if (named.Folder < 0) return false;
  const std::string& last = named.Path.Parts[named.Path.Count - 1];
  named.Name = FindName(named.Folder, last);
  named.Found = !named.Name.empty() && fstatat(named.Folder, named.Name.c_str(), &named.Info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!named.Found) named.Name = last;
  if (named.Found && S_ISLNK(named.Info.st_mode)) {
    *error = kAccessDenied;
    return false;
  }
  return true;
}

void CloseNamed(Named& named) {
  if (named.Folder >= 0) close(named.Folder);
  named.Folder = -1;
}

// OpenNamed for the name at DS:DX; false with *result what the service
// returns (a stop, or the error with carry).
bool OpenNamedAtDx(Machine& machine, ServiceRegisters& regs, Named& named, int32_t* result) {
  uint32_t error = 0;
  if (OpenNamed(machine, Linear(machine, regs.DS, regs.EDX), named, &error, result)) return true;
  CloseNamed(named);
  if (*result == kServiceDone) *result = Fail(regs, error);
  return false;
}

// The path's names joined as DOS writes them.
std::string Joined(const DosPath& path, int parts) {
  std::string text;
  for (int i = 0; i < parts; ++i) text += (i ? "\\" : "") + path.Parts[i];
  return text;
}

uint32_t ErrorOf(int error) {
  return error == ENOENT || error == ENOTDIR ? kPathNotFound : kAccessDenied;
}

}  // namespace

int32_t DosMakeFolder(Machine& machine, ServiceRegisters& regs) {
  Named named;
  int32_t result = kServiceDone;
  if (!OpenNamedAtDx(machine, regs, named, &result)) return result;
  MachineDos& dos = machine.Dos;
  const bool room = dos.Written + kFolderBytes <= dos.WriteLimit;
  const int made = named.Found || !room ? -1 : mkdirat(named.Folder, named.Name.c_str(), 0777);
  const int lost = errno;
  CloseNamed(named);
  if (made != 0) return Fail(regs, named.Found || !room ? kAccessDenied : ErrorOf(lost));
  dos.Written += kFolderBytes;
  return Succeed(regs);
}

int32_t DosRemoveFolder(Machine& machine, ServiceRegisters& regs) {
  Named named;
  int32_t result = kServiceDone;
  if (!OpenNamedAtDx(machine, regs, named, &result)) return result;
  // The current folder, or one it lies in.
  const std::string target = Joined(named.Path, named.Path.Count - 1) + (named.Path.Count > 1 ? "\\" : "") + named.Name;
  const std::string current = machine.Dos.CurrentFolder;
  const bool inUse = strncasecmp(current.c_str(), target.c_str(), target.size()) == 0 &&
                     (current.size() == target.size() || current[target.size()] == '\\');
  const bool folder = named.Found && S_ISDIR(named.Info.st_mode);
  // A folder that is not empty cannot be removed either.
  const int removed = folder && !inUse ? unlinkat(named.Folder, named.Name.c_str(), AT_REMOVEDIR) : -1;
  CloseNamed(named);
  if (inUse && folder) return Fail(regs, kCurrentFolder);
  if (!folder) return Fail(regs, kPathNotFound);
  return removed == 0 ? Succeed(regs) : Fail(regs, kAccessDenied);
}

int32_t DosChangeFolder(Machine& machine, ServiceRegisters& regs) {
  MachineDos& dos = machine.Dos;
  const uint64_t at = Linear(machine, regs.DS, regs.EDX);
  char text[4] = {};
  // The run folder by its own name: "\" or "C:\".
  if (ReadGuestString(machine, at, text, sizeof text) &&
      (std::strcmp(text, "\\") == 0 || strcasecmp(text, "C:\\") == 0)) {
    dos.CurrentFolder[0] = 0;
    return Succeed(regs);
  }
  DosPath path;
  bool outside = false;
  const uint32_t refused = SplitGuestName(machine, at, path, false, &outside);
  if (outside) return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
  if (refused != 0) return Fail(regs, refused);
  uint32_t error = 0;
  const int folder = OpenFolder(machine, path, path.Count, &error);
  if (folder < 0) return Fail(regs, error == kAccessDenied ? kAccessDenied : kPathNotFound);
  close(folder);
  const std::string joined = Joined(path, path.Count);
  if (joined.size() >= sizeof dos.CurrentFolder) return Fail(regs, kPathNotFound);
  std::memset(dos.CurrentFolder, 0, sizeof dos.CurrentFolder);
  std::memcpy(dos.CurrentFolder, joined.c_str(), joined.size());
  return Succeed(regs);
}

int32_t DosCurrentFolder(Machine& machine, ServiceRegisters& regs) {
  if (!IsDriveC(Low(regs.EDX))) return Fail(regs, kInvalidDrive);
  const std::string& current = machine.Dos.CurrentFolder;
  const uint32_t size = static_cast<uint32_t>(current.size()) + 1;
  const uint64_t at = Linear(machine, regs.DS, regs.ESI);
  uint8_t* text = WritableGuestBytes(machine, at, size);
  if (text == nullptr) return WriteRefused(machine, at, size);
  for (uint32_t i = 0; i < size; ++i) text[i] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(current.c_str()[i])));
  SetWord(regs.EAX, 0x0100);
  return Succeed(regs);
}

int32_t DosRename(Machine& machine, ServiceRegisters& regs) {
  Named from, to;
  uint32_t error = 0;
  int32_t stop = 0;
  const bool opened = OpenNamed(machine, Linear(machine, regs.DS, regs.EDX), from, &error, &stop) &&
                      OpenNamed(machine, Linear(machine, regs.ES, regs.EDI), to, &error, &stop);
  int renamed = -1;
  if (opened && !from.Found) error = kFileNotFound;
  if (opened && from.Found && to.Found) error = kAccessDenied;
  if (opened && error == 0) renamed = renameat(from.Folder, from.Name.c_str(), to.Folder, to.Name.c_str());
  const int lost = errno;
  CloseNamed(from);
  CloseNamed(to);
  if (stop != kServiceDone) return stop;
  if (error != 0) return Fail(regs, error);
  return renamed == 0 ? Succeed(regs) : Fail(regs, ErrorOf(lost));
}

int32_t DosAttributes(Machine& machine, ServiceRegisters& regs) {
  const uint8_t how = Low(regs.EAX);
  if (how > 1) return Fail(regs, kInvalidFunction);
  Named named;
  int32_t result = kServiceDone;
  if (!OpenNamedAtDx(machine, regs, named, &result)) return result;
  if (!named.Found) {
    CloseNamed(named);
    return Fail(regs, kFileNotFound);
  }
  const bool folder = S_ISDIR(named.Info.st_mode);
  int changed = 0;
  if (how == 0) {
    const uint32_t readOnly = (named.Info.st_mode & S_IWUSR) ? 0 : kReadOnly;
    SetWord(regs.ECX, (folder ? kAttributeDirectory : kAttributeArchive) | readOnly);
    SetWord(regs.EAX, Word(regs.ECX));
  } else if (!folder) {
    // Only read-only has a meaning on the host: the owner's write permission.
    const mode_t mode = named.Info.st_mode & 07777;
    const mode_t wanted = (Word(regs.ECX) & kReadOnly) ? mode & ~mode_t{0222} : mode | S_IWUSR;
    changed = fchmodat(named.Folder, named.Name.c_str(), wanted, 0);
  }
  CloseNamed(named);
  return changed == 0 ? Succeed(regs) : Fail(regs, kAccessDenied);
}

int32_t DosFileTime(Machine& machine, ServiceRegisters& regs) {
  const uint8_t how = Low(regs.EAX);
  if (how > 1) return Fail(regs, kInvalidFunction);
  const int32_t handle = OpenHandle(machine, regs);
  if (handle < 0) return Fail(regs, kInvalidHandle);
  const int file = machine.Dos.Handles[handle];
  struct stat info {};
  tm stamp{};
  if (file < 0 || fstat(file, &info) != 0) {
    // A device has the time of now: the machine's clock, which holds local
    // time and moves with the instructions, so runs repeat.
    if (how == 1) return Succeed(regs);
    const time_t now = static_cast<time_t>(ClockNowMs(machine) / 1000);
    gmtime_r(&now, &stamp);
  } else {
    localtime_r(&info.st_mtime, &stamp);
  }
  if (how == 0) {
    uint32_t date = 0, time = 0;
    DosStamp(stamp, &date, &time);
    SetWord(regs.ECX, time);
    SetWord(regs.EDX, date);
    return Succeed(regs);
  }
  tm local{};
  const uint32_t time = Word(regs.ECX), date = Word(regs.EDX);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 63);
  local.tm_sec = static_cast<int>((time & 31) * 2);
  local.tm_year = static_cast<int>((date >> 9) + 80);
  local.tm_mon = static_cast<int>(((date >> 5) & 15)) - 1;
  local.tm_mday = static_cast<int>(date & 31);
  local.tm_isdst = -1;
  const timespec stamps[2] = {{0, UTIME_OMIT}, {mktime(&local), 0}};
  return futimens(file, stamps) == 0 ? Succeed(regs) : Fail(regs, kAccessDenied);
}

int32_t DosFreeSpace(Machine&, ServiceRegisters& regs) {
  if (!IsDriveC(Low(regs.EDX))) {
    SetWord(regs.EAX, 0xFFFF);
    return kServiceDone;
  }
  // 64 sectors of 512 bytes a cluster; 2048 of 65535 clusters free (64 MiB).
  SetWord(regs.EAX, 64);
  SetWord(regs.EBX, 2048);
  SetWord(regs.ECX, 512);
  SetWord(regs.EDX, 0xFFFF);
  return kServiceDone;
}

int32_t DosNewFile(Machine& machine, ServiceRegisters& regs) { return OpenFile(machine, regs, OpenHow::kCreateNew); }

// AH=5Ah: DS:DX a folder's path ending in a backslash, with room for 13
// more bytes; a new file there with a name of eight hexadecimal digits,
// which is appended to the path.
int32_t DosTempFile(Machine& machine, ServiceRegisters& regs) {
  const uint64_t at = Linear(machine, regs.DS, regs.EDX);
  char folder[128] = {};
  if (!ReadGuestString(machine, at, folder, sizeof folder)) {
    return Stopped(machine, StopKind::kOutsideMemory, static_cast<uint32_t>(at), kAccessRead);
  }
  const uint32_t length = static_cast<uint32_t>(std::strlen(folder));
  if (length + 13 > sizeof folder) return Fail(regs, kPathNotFound);
  uint8_t* name = WritableGuestBytes(machine, at + length, 13);
  if (name == nullptr) return WriteRefused(machine, at + length, 13);
  for (uint32_t n = 1; n <= kTemporaryTries; ++n) {
    char made[13] = {};
    std::snprintf(made, sizeof made, "%08X", n);
    std::memcpy(name, made, 9);
    ServiceRegisters create = regs;
    const int32_t done = OpenFile(machine, create, OpenHow::kCreateNew);
    if (done != kServiceDone) return done;
    if (!(create.EFLAGS & kCarryFlag) || Word(create.EAX) != kFileExists) {
      regs.EAX = create.EAX;
      regs.EFLAGS = create.EFLAGS;
      return kServiceDone;
    }
  }
  return Fail(regs, kFileExists);
}
