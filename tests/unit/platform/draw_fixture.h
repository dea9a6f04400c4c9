/*
 * Gives the drawing tests a context with a 32-bit image already selected and filled with one
 * colour, so a test draws through the context and reads the pixels straight from memory.
 */
#pragma once
// A memory context with a 32-bit image of known background, for the drawing tests.
#include <gtest/gtest.h>
#include <cstdint>
#include "platform/draw.h"

struct Canvas {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
};

inline Canvas MakeCanvas(int width, int height, uint32_t background) {
  Canvas c;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  c.dc = CreateCompatibleDC(0);
  c.bitmap = CreateDIBSection(c.dc, &info, DIB_RGB_COLORS, &bits);
  c.bits = static_cast<uint32_t*>(bits);
  c.width = width;
  c.height = height;
  SelectObject(c.dc, c.bitmap);
  for (int i = 0; i < width * height; i++) c.bits[i] = background;
  return c;
}

// The context goes first: an image still selected in a live context refuses deletion.
inline void FreeCanvas(Canvas& c) {
  DeleteDC(c.dc);
  DeleteObject(c.bitmap);
}

// Nothing is range-checked, so x and y must lie inside the canvas.
inline uint32_t At(const Canvas& c, int x, int y) { return c.bits[y * c.width + x]; }
