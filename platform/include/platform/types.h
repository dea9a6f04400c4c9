#pragma once
// Basic types of the platform layer. Handles are small integers issued by the
// layer itself (0 is never a valid handle), so they fit the workbench record's
// 32-bit fields.
#include <cstdint>

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR, as RGB() packs it

using HANDLE = uint32_t;    // files
using HGLOBAL = uint32_t;   // global memory blocks
using HWND = uint32_t;
using HDC = uint32_t;
using HGDIOBJ = uint32_t;   // any drawing object: pen, brush, font, bitmap
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HGLRC = uint32_t;     // OpenGL rendering context

using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFFu;

constexpr COLORREF RGB(uint32_t r, uint32_t g, uint32_t b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct POINT {
  int32_t x;
  int32_t y;
};
