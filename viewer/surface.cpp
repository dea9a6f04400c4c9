// Off-screen images in which the layers keep their pre-rendered pictures.
#include "framebuffer.h"
#include "viewer_memory.h"
#include "viewer_state.h"

// Builds memory contexts that each hold a 32-bit image and a font, ready for pictures and text.
// CreateSurface takes its font from CreateViewerFont and needs Viewer.WindowDc set beforehand; the
// accessors read the record it returns and do not check for null.
HFONT CreateViewerFont(int32_t height) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 0;
  font.lfQuality = 1;
  font.lfPitchAndFamily = FF_SWISS;
  const char face[] = "Lucida Console";
  // sizeof counts the terminating zero, so 15 bytes are copied.
  for (size_t i = 0; i < sizeof(face); ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectA(&font);
}

Surface* CreateSurface(HWND /*window*/, int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* surface = AllocateRecord<Surface>();
  auto* info = AllocateRecord<BITMAPINFOHEADER>();
  if (surface == nullptr || info == nullptr) return nullptr;
  surface->Dc = CreateCompatibleDC(Viewer.WindowDc);
  if (surface->Dc == 0) return nullptr;
  // Every surface has a font object of its own: button captions use it.
  SelectObject(surface->Dc, CreateViewerFont(-10));
  surface->X = x;
  surface->Y = y;
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = w;
  info->biHeight = h;
  info->biPlanes = 1;
  // SurfaceSize reads the width and height from this header, so it must stay allocated as long as
  // the surface is used.
  surface->Info = info;
  BITMAPINFO image{};
  image.bmiHeader = *info;
  image.bmiHeader.biBitCount = 32;
  image.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  surface->Bitmap = CreateDIBSection(surface->Dc, &image, DIB_RGB_COLORS, &bits);
  if (surface->Bitmap == 0) return nullptr;
  // A new memory context starts with a one-pixel monochrome bitmap; until the image is selected,
  // drawing does not reach it.
  SelectObject(surface->Dc, surface->Bitmap);
  SetBkMode(surface->Dc, TRANSPARENT);
  SetTextColor(surface->Dc, RGB(0xFF, 0xFF, 0xFF));
  return surface;
}

HDC SurfaceDc(const Surface* surface) { return surface->Dc; }
HBITMAP SurfaceBitmap(const Surface* surface) { return surface->Bitmap; }
SurfaceExtent SurfaceSize(const Surface* surface) { return SurfaceExtent{surface->Info->biWidth, surface->Info->biHeight}; }
