// The table of formats and the writers behind it: a flat image as it is,
// an MZ .exe as linkers write it.
#include "program/formats.h"

#include <cstring>

#include "platform/files.h"

namespace {

// Leaves the header empty, so the image that ProgramFileBytes appends becomes the whole file.
// WriteProgramFile also compares a row's Header pointer with this function to recognise a flat
// format.
int32_t FlatHeader(const Program&, std::vector<uint8_t>& header) {
  header.clear();
  return 0;
}

// The MZ header's fields, as word offsets in it.
constexpr uint32_t kMzLastPageBytes = 0x02;
constexpr uint32_t kMzPages = 0x04;
constexpr uint32_t kMzRelocationCount = 0x06;
constexpr uint32_t kMzHeaderParagraphs = 0x08;
constexpr uint32_t kMzMinimumAllocation = 0x0A;
constexpr uint32_t kMzMaximumAllocation = 0x0C;
constexpr uint32_t kMzStackSegment = 0x0E;
constexpr uint32_t kMzStackPointer = 0x10;
constexpr uint32_t kMzEntryOffset = 0x14;
constexpr uint32_t kMzEntrySegment = 0x16;
constexpr uint32_t kMzRelocationTable = 0x18;
constexpr uint32_t kMzFixedPart = 0x1C;  // the relocation table follows it
constexpr uint32_t kPage = 512;
constexpr uint32_t kWordMax = 0xFFFF;

// Stores the low byte first, as the MZ header needs, and drops everything above 16 bits. Callers
// therefore check the range beforehand and size the vector to hold at + 1.
void PutWord(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

bool FitsWords(const FarAddress& address) { return address.Segment <= kWordMax && address.Offset <= kWordMax; }

// A relocated word as the table names it: the segment that holds it and
// its offset there (linkers name it so), or its paragraph outside any.
FarAddress RelocationEntry(const Program& program, uint32_t offset) {
  for (const ProgramSegment& segment : program.Segments) {
    // Subtracting after the first comparison avoids forming Offset + Size, which could wrap. An
    // empty segment matches nothing.
    if (offset >= segment.Offset && offset - segment.Offset < segment.Size) {
      return FarAddress{segment.Offset >> 4, offset - segment.Offset};
    }
  }
  // Offset 12345h outside the segments becomes 1234h:0005h.
  return FarAddress{offset >> 4, offset & 15};
}

int32_t MzHeader(const Program& program, std::vector<uint8_t>& header) {
  const uint64_t image = program.Image.size();
  // Checked first because the count has to fit a header word; the bound also keeps the size
  // computed next far from overflowing.
  if (program.Relocations.size() > kWordMax) return kProgramTooManyRelocations;
  // Rounded up to whole paragraphs, the unit the header states its size in: two relocations give
  // 28 + 8 = 36 bytes, so 48.
  const uint32_t headerSize = (kMzFixedPart + 4 * static_cast<uint32_t>(program.Relocations.size()) + 15) & ~15u;
  const uint64_t fileSize = headerSize + image;
  const uint64_t pages = (fileSize + kPage - 1) / kPage;
  // An Extent below the image size counts as the image size, so the subtraction that follows
  // cannot wrap.
  const uint64_t extent = program.Extent > image ? program.Extent : image;
  // Memory needed beyond the image, in paragraphs rounded up: an extent of 1100 over an image of
  // 1000 gives 7.
  const uint64_t minimum = (extent - image + 15) / 16;
  if (pages > kWordMax || minimum > kWordMax) return kProgramTooLarge;
  if (!FitsWords(program.Entry) || !FitsWords(program.Stack)) return kProgramFarOutside;
  // Zero filling settles the fields not written below, such as the checksum, and the padding after
  // the relocation table.
  header.assign(headerSize, 0);
  header[0] = 'M';
  header[1] = 'Z';
  // With a 32-byte header and a 1000-byte image the file has 1032 bytes: 3 pages, 8 bytes in the
  // last. A remainder of 0 means the last page is full.
  PutWord(header, kMzLastPageBytes, static_cast<uint32_t>(fileSize % kPage));
  PutWord(header, kMzPages, static_cast<uint32_t>(pages));
  PutWord(header, kMzRelocationCount, static_cast<uint32_t>(program.Relocations.size()));
  PutWord(header, kMzHeaderParagraphs, headerSize / 16);
  PutWord(header, kMzMinimumAllocation, static_cast<uint32_t>(minimum));
  // The largest request makes DOS give the program as much memory as it has free.
  PutWord(header, kMzMaximumAllocation, kWordMax);
  PutWord(header, kMzStackSegment, program.Stack.Segment);
  PutWord(header, kMzStackPointer, program.Stack.Offset);
  PutWord(header, kMzEntryOffset, program.Entry.Offset);
  PutWord(header, kMzEntrySegment, program.Entry.Segment);
  PutWord(header, kMzRelocationTable, kMzFixedPart);
  uint32_t at = kMzFixedPart;
  for (const uint32_t offset : program.Relocations) {
    // Both bytes of the word must lie in the image: of 100 bytes, offset 98 passes and 99 fails.
    // Widening to 64 bits keeps the sum from wrapping. A failure here leaves a partly filled
    // header.
    if (uint64_t{offset} + 2 > image) return kProgramRelocationOutside;
    const FarAddress entry = RelocationEntry(program, offset);
    if (!FitsWords(entry)) return kProgramFarOutside;
    PutWord(header, at, entry.Offset);
    PutWord(header, at + 2, entry.Segment);
    at += 4;
  }
  return 0;
}

// FormatRow falls back to the first row, so the order matters.
const ProgramFormatRow kFormats[] = {
    {ProgramFormat::kCom, "com", ".com", FlatHeader},
    {ProgramFormat::kBoot, "boot", ".bin", FlatHeader},
    {ProgramFormat::kMz, "mz", ".exe", MzHeader},
};

}  // namespace

const ProgramFormatRow& FormatRow(ProgramFormat format) {
  for (const ProgramFormatRow& row : kFormats) {
    if (row.Format == format) return row;
  }
  return kFormats[0];
}

int32_t FormOutputName(const char* sourcePath, ProgramFormat format, char* dst, int32_t room) {
  const int32_t length = static_cast<int32_t>(strnlen(sourcePath, kSourcePathSize - 1));
  // Only the file name's '.' counts: a '.' in a folder name must not send the
  // output (and the deletion before it) to another folder.
  int32_t nameStart = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (sourcePath[i] == '\\' || sourcePath[i] == '/') nameStart = i + 1;
  }
  // Without a '.' in the file name the cut stays at the end, and the extension is appended.
  int32_t cut = length;
  for (int32_t i = length - 1; i >= nameStart; --i) {
    if (sourcePath[i] == '.') {
      cut = i;
      break;
    }
  }
  const char* extension = FormatRow(format).Extension;
  const int32_t extensionLength = static_cast<int32_t>(std::strlen(extension));
  const int32_t total = cut + extensionLength;
  // The total leaves out the NUL: 'GAME.ASM' as .exe gives 8 and needs room for 9. Nothing has
  // been written to dst when this fails.
  if (total + 1 > room) return -1;
  std::memcpy(dst, sourcePath, static_cast<size_t>(cut));
  std::memcpy(dst + cut, extension, static_cast<size_t>(extensionLength) + 1);
  return total;
}

int32_t ProgramFileBytes(const Program& program, std::vector<uint8_t>& bytes) {
  // Header comes first because it replaces what the vector held; the image is then appended behind
  // it.
  const int32_t fault = FormatRow(program.Format).Header(program, bytes);
  if (fault == 0) bytes.insert(bytes.end(), program.Image.begin(), program.Image.end());
  return fault;
}

int32_t WriteProgramFile(const Program& program, const char* name) {
  // A flat image is written as it is, however large, without a copy.
  if (FormatRow(program.Format).Header == FlatHeader) {
    return WriteWholeFile(name, program.Image.data(), program.Image.size());
  }
  std::vector<uint8_t> bytes;
  const int32_t fault = ProgramFileBytes(program, bytes);
  return fault != 0 ? fault : WriteWholeFile(name, bytes.data(), bytes.size());
}

const char* ProgramFileFaultText(int32_t fault) {
  switch (fault) {
    case kProgramRelocationOutside: return "a relocated word lies outside the image";
    case kProgramTooManyRelocations: return "more than 65535 relocations";
    case kProgramTooLarge: return "the program is larger than an MZ header can count";
    case kProgramFarOutside: return "an address lies past a 64 KiB segment";
    // The format faults are negative, so errno values from the write end up here.
    default: return FileFaultText(fault);
  }
}
