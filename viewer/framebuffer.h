#pragma once
// The viewer's pixel memory (a staging half and a background half), the two
// full-size images through which pixels reach the window and text is drawn,
// off-screen surfaces for layer pictures, and the 0.1-degree trig tables.
#include <cstdint>

#include "platform/draw.h"
#include "primitives.h"

constexpr int32_t kDesktopWidth = 1024;
constexpr int32_t kDesktopHeight = 768;
constexpr uint32_t kHalfBytes = kDesktopWidth * kDesktopHeight * 4;  // 3,145,728
constexpr int32_t kTrigEntries = 3600;

struct FramebufferImages {
  uint32_t* Staging;     // first half: layer pictures are drawn here, then cut out
  uint32_t* Background;  // second half: the composed desktop background
  HDC ScreenDc;          // presented to the window on every desktop tick
  HBITMAP ScreenBitmap;
  HDC StagingDc;         // copy of the staging half; panel text is drawn here
  HBITMAP StagingBitmap;
};

struct Surface {
  HDC Dc;
  HBITMAP Bitmap;
  int32_t X;  // desktop position given at creation, kept for reference only
  int32_t Y;
  BITMAPINFOHEADER* Info;  // size 40, width, height, 1 plane
};

struct SurfaceExtent {
  int32_t Width;
  int32_t Height;
};

extern PixelBuffer Framebuffer;
extern FramebufferImages Images;
extern float CosTable[kTrigEntries];
extern float SinTable[kTrigEntries];

// 0 on success, -1 when the memory or an image cannot be made.
int32_t InitFramebuffer(HWND window);
void BuildTrigTables();
// Copies the whole staging half into the staging image, so a picture drawn in
// memory can be cut out with BitBlt.
void StageToImage();

// A surface's context is compatible with the window's kept context
// (ViewerState::WindowDc); nullptr when the context or the image cannot be made.
Surface* CreateSurface(HWND window, int32_t x, int32_t y, int32_t w, int32_t h);
// The "Lucida Console" font of the viewer's contexts at the given height
// (negative: character height).
HFONT CreateViewerFont(int32_t height);
HDC SurfaceDc(const Surface* surface);
HBITMAP SurfaceBitmap(const Surface* surface);
SurfaceExtent SurfaceSize(const Surface* surface);
