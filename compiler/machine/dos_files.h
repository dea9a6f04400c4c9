#pragma once
// What the services that name files and folders share (dos_files.cpp).
#include <time.h>

#include <cstdint>
#include <string>

#include "dos_names.h"
#include "machine_internal.h"

// The name in folder `folder` that `name` stands for: itself when it is
// there, else one that differs only in case; empty when there is none.
std::string FindName(int folder, const std::string& name);
// Opens the folder of the path's first `parts` names, walked from the run
// folder; -1 with *error set when one is missing or is no folder of its own
// (a link).
int OpenFolder(const Machine& machine, const DosPath& path, int parts, uint32_t* error);
// The DOS name at `at`, taken apart in the current folder; 0 or the DOS
// error (*outside when the name lies outside memory). Nothing on the host
// is touched.
uint32_t SplitGuestName(Machine& machine, uint64_t at, DosPath& path, bool pattern, bool* outside);
// A broken-down time as DOS's date and time words.
void DosStamp(const tm& local, uint32_t* date, uint32_t* time);
// The handle in BX: -1 when it is not open.
int32_t OpenHandle(const Machine& machine, const ServiceRegisters& regs);

// Opens the file named at DS:DX (AL its access), creates or empties it
// (3Ch), or creates it only when there is none (5Bh, error 50h else); its
// handle in AX.
// With `named`, that name instead of DS:DX's.
enum class OpenHow { kExisting, kCreate, kCreateNew };
int32_t OpenFile(Machine& machine, ServiceRegisters& regs, OpenHow how, const char* named = nullptr);

// Writes `count` bytes at the file's position, as far as the run's write
// limit lets them (*written says how many); a count of 0 cuts the file there.
// False when the file cannot be written at all.
bool WriteFile(MachineDos& dos, int file, const uint8_t* from, uint32_t count, uint32_t* written);
