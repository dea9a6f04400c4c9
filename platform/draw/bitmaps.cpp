// 32-bit top-down images and whole-image transfers.
#include <cstdlib>
#include <cstring>
#include "draw/draw_internal.h"

namespace {

// 64 Mi pixels (256 MiB) is far beyond any image the programs make and keeps
// every byte count within 32 bits.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Bounding each side before the product keeps width * height at or below 2^52, so the
// multiplication cannot overflow 64 bits. On success the bitmap object owns the pixels, and *bits
// only lends them out.
HBITMAP NewBitmap(int64_t width, int64_t height, uint32_t** bits) {
  if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels ||
      width * height > kMaxPixels) {
    return 0;
  }
  auto* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width * height), 4));
  if (pixels == nullptr) return 0;
  DrawObject* o = nullptr;
  HBITMAP bitmap = DrawAllocate(kDrawBitmap, &o);
  if (bitmap == 0) {
    // No object has taken the pixels yet, so they must be freed here or they would leak.
    std::free(pixels);
    return 0;
  }
  o->bitmap.pixels = pixels;
  o->bitmap.width = static_cast<int32_t>(width);
  o->bitmap.height = static_cast<int32_t>(height);
  if (bits != nullptr) *bits = pixels;
  return bitmap;
}

// Follows the image's back link to the context that has it selected; an image selected nowhere
// marks nothing.
void MarkDirty(const DrawBitmap& bitmap) {
  if (DrawObject* c = DrawLookup(bitmap.selectedIn, kDrawContext)) c->context.dirty = 1;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
  (void)like;  // every image is 32-bit, whatever context it is made for
  return NewBitmap(width, height, nullptr);
}

HBITMAP CreateDIBSection(HDC like, const BITMAPINFO* info, UINT usage, void** bits) {
  (void)like;
  // Cleared first, so every failing return below leaves the caller a null pointer.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1) return 0;
  // Widened before negating, because the lowest 32-bit height has no positive counterpart in 32
  // bits; its 2^31 rows are then refused by NewBitmap.
  int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  uint32_t* pixels = nullptr;
  HBITMAP bitmap = NewBitmap(h.biWidth, height, &pixels);
  if (bitmap != 0 && bits != nullptr) *bits = pixels;
  return bitmap;
}

int32_t SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  DrawObject* o = DrawLookup(bitmap, kDrawBitmap);
  if (o == nullptr || bits == nullptr || o->bitmap.pixels == nullptr) return 0;
  // Whole rows only, top-down, as many as the caller's bytes hold.
  int64_t row = int64_t{o->bitmap.width} * 4;
  // For an image 10 pixels wide a row is 40 bytes, so 100 bytes hold 2 rows; 80 bytes are copied
  // and 80 is returned.
  int64_t rows = bytes / row;
  if (rows > o->bitmap.height) rows = o->bitmap.height;
  std::memcpy(o->bitmap.pixels, bits, static_cast<size_t>(rows * row));
  if (rows > 0) MarkDirty(o->bitmap);
  return static_cast<int32_t>(rows * row);
}

// The mirror of SetBitmapBits, with the same rounding down to whole rows. The count is signed
// here, so zero and negative values are turned away before the division.
int32_t GetBitmapBits(HBITMAP bitmap, int32_t bytes, void* bits) {
  DrawObject* o = DrawLookup(bitmap, kDrawBitmap);
  if (o == nullptr || bits == nullptr || bytes <= 0 || o->bitmap.pixels == nullptr) return 0;
  int64_t row = int64_t{o->bitmap.width} * 4;
  int64_t rows = bytes / row;
  if (rows > o->bitmap.height) rows = o->bitmap.height;
  std::memcpy(bits, o->bitmap.pixels, static_cast<size_t>(rows * row));
  return static_cast<int32_t>(rows * row);
}

// Both sizes are written even on failure, as 0, so callers need not preset them. The pointer leads
// into the bitmap's own storage, and writes through it do not set the dirty flag.
uint32_t* BitmapPixels(HBITMAP bitmap, int* width, int* height) {
  DrawObject* o = DrawLookup(bitmap, kDrawBitmap);
  bool some = o != nullptr && o->bitmap.pixels != nullptr;
  if (width != nullptr) *width = some ? o->bitmap.width : 0;
  if (height != nullptr) *height = some ? o->bitmap.height : 0;
  return some ? o->bitmap.pixels : nullptr;
}
