#pragma once
// The formats a program is written in, one row each: its name, the
// extension of the file beside the source, and what goes before the image.
#include <cstdint>
#include <vector>

#include "program/program.h"

// Why a format cannot hold a program (negative, beside the errnos of a write).
constexpr int32_t kProgramRelocationOutside = -1;  // a relocated word is not wholly in the image
constexpr int32_t kProgramTooManyRelocations = -2; // more than a header counts (FFFFh)
constexpr int32_t kProgramTooLarge = -3;           // more pages or paragraphs than a header counts
constexpr int32_t kProgramFarOutside = -4;         // CS:IP, SS:SP or a relocation past a 64 KiB segment

struct ProgramFormatRow {
  ProgramFormat Format;
  const char* Name;       // as options and messages name it
  const char* Extension;  // of the output beside the source
  // Forms what the file holds before the image; 0, or why the format
  // cannot hold the program.
  int32_t (*Header)(const Program& program, std::vector<uint8_t>& header);
};

const ProgramFormatRow& FormatRow(ProgramFormat format);

// The most a source path takes with its NUL (the workbench's path buffer,
// the command line's limit).
constexpr uint32_t kSourcePathSize = 250;

// The output name for a source path (at most kSourcePathSize - 1
// characters are read): the path up to the last '.' of its file name (the
// part after the last '\' or '/'), then the format's extension; a file name
// without '.' gets it appended. Writes at most `room` bytes with the NUL;
// returns the length, -1 when it does not fit.
int32_t FormOutputName(const char* sourcePath, ProgramFormat format, char* dst, int32_t room);

// The program's file in its format, whole, in `bytes`: 0, or a fault above
// when the format cannot hold the program.
int32_t ProgramFileBytes(const Program& program, std::vector<uint8_t>& bytes);

// Makes the program in its format the whole content of the output `name`
// (as WriteWholeFile does: a failure leaves an older file as it was).
// Returns 0, a fault above when the format cannot hold the program (nothing
// is written), or the errno of the write.
int32_t WriteProgramFile(const Program& program, const char* name);

// What a fault of WriteProgramFile was, as a message says it.
const char* ProgramFileFaultText(int32_t fault);
