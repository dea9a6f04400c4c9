// The framebuffer memory and the screen and staging images.
#include "framebuffer.h"

#include "platform/memory.h"
#include "platform/window.h"

PixelBuffer Framebuffer;
FramebufferImages Images;

namespace {

// A 1024 × 768, 32-bit image in its own memory context, made from a window
// context that is released right away. Text is drawn transparently in green
// until someone changes it.
int32_t MakeFullImage(HWND window, HDC* dc, HBITMAP* bitmap) {
  HDC windowDc = GetDC(window);
  *dc = CreateCompatibleDC(windowDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kDesktopWidth;
  info.bmiHeader.biHeight = kDesktopHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  *bitmap = *dc != 0 ? CreateDIBSection(*dc, &info, DIB_RGB_COLORS, &bits) : 0;
  ReleaseDC(window, windowDc);
  if (*dc == 0 || *bitmap == 0) return -1;
  SelectObject(*dc, *bitmap);
  SetBkMode(*dc, TRANSPARENT);
  SetTextColor(*dc, RGB(0, 0xFF, 0));
  return 0;
}

}  // namespace

int32_t InitFramebuffer(HWND window) {
  HGLOBAL block = GlobalAlloc(GPTR, 2 * static_cast<size_t>(kHalfBytes));
  auto* memory = static_cast<uint32_t*>(GlobalLock(block));
  if (memory == nullptr) return -1;
  Images.Staging = memory;
  Images.Background = memory + kHalfBytes / 4;
  Framebuffer = PixelBuffer{Images.Staging, kDesktopWidth, kDesktopHeight, 32};
  if (MakeFullImage(window, &Images.ScreenDc, &Images.ScreenBitmap) != 0) return -1;
  if (MakeFullImage(window, &Images.StagingDc, &Images.StagingBitmap) != 0) return -1;
  return 0;
}

void StageToImage() { SetBitmapBits(Images.StagingBitmap, kHalfBytes, Images.Staging); }
