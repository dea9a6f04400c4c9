/*
 * Draws the machine's screen into an image, encodes it as an 8-bit RGB PNG in a temporary file,
 * and renames that file to the wanted path only once it is written and closed. A failure on the
 * way removes the temporary file and leaves a message in *error.
 */
#include "screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "machine/screen.h"

namespace {

// libpng reports a failure by a long jump back here; nothing of ours with a
// destructor lives between the two.
bool WritePng(FILE* file, const MachineScreenImage& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(image.Width * 3);
  // setjmp gives 0 at first; a libpng error in the calls below returns here with another value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.Width, image.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < image.Height; ++y) {
    for (uint32_t x = 0; x < image.Width; ++x) {
      // Rows lie kScreenImageWidth pixels apart, even when the picture is narrower.
      const uint32_t pixel = image.Pixels[y * kScreenImageWidth + x];
      row[x * 3] = static_cast<png_byte>(pixel >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteScreenshot(const Machine& machine, const char* path, std::string* error) {
  std::unique_ptr<MachineScreenImage> image(new MachineScreenImage{});
  if (!DrawMachineScreen(machine, *image)) {
    *error = "a 32-bit program has no PC screen";
    return false;
  }
  // Beside the target, so the rename stays in one directory.
  const std::string temporary = std::string(path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = WritePng(file, *image);
  // Closing flushes buffered bytes, so a full disk may show only here; errno is saved before later
  // calls can change it.
  const int closeError = std::fclose(file) == 0 ? 0 : errno;
  // The rename is tried only when both earlier steps succeeded.
  if (!written || closeError != 0 || std::rename(temporary.c_str(), path) != 0) {
    *error = closeError != 0 ? std::strerror(closeError) : written ? std::strerror(errno) : "the picture could not be written";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
