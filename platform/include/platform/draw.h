#pragma once
// Software drawing into 32-bit images. Pixels are 0x00RRGGBB, rows top-down.
// A drawing context has a selected pen, brush, font and bitmap, a text colour
// and a background mode. Rectangles exclude their right and bottom edges; pen
// outlines are 1 pixel wide. Everything is clipped to the selected bitmap.
#include "platform/types.h"

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operation of BitBlt (the only one supported).
constexpr DWORD SRCCOPY = 0x00CC0020;

// Font constants.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;
constexpr DWORD FF_SWISS = 0x20;
constexpr DWORD FF_MODERN = 0x30;

// System colours for window-class backgrounds (COLOR_BTNSHADOW + 1 as a brush).
constexpr int COLOR_BTNSHADOW = 16;

struct LOGFONTA {
  int32_t lfHeight;  // > 0: cell height; < 0: character (em) height
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};

constexpr DWORD BI_RGB = 0;
struct BITMAPINFOHEADER {
  DWORD biSize;  // 40
  int32_t biWidth;
  int32_t biHeight;  // rows are top-down whatever the sign
  uint16_t biPlanes;
  uint16_t biBitCount;  // 32
  DWORD biCompression;  // BI_RGB
  DWORD biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
};
constexpr UINT DIB_RGB_COLORS = 0;

// Contexts and images.
HDC CreateCompatibleDC(HDC like);  // `like` may be 0
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height);  // zero-filled
// A 32-bit image whose pixels the caller may write directly through *bits.
HBITMAP CreateDIBSection(HDC like, const BITMAPINFO* info, UINT usage, void** bits);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // returns the previous one, 0 on failure
BOOL DeleteObject(HGDIOBJ object);  // stock objects and selected objects are kept
HGDIOBJ GetStockObject(int which);
HBRUSH GetSysColorBrush(int index);

// Pens, brushes, fonts.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
HFONT CreateFontIndirectA(const LOGFONTA* font);

// Context state.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);

// Shapes: outline in the selected pen, interior in the selected brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The family of the face the context's font draws with (monospaced requests
// all draw with one pinned face), at most count - 1 characters and a NUL;
// returns the characters written with the NUL, 0 when there is no face.
int GetTextFaceA(HDC dc, int count, char* name);
// Draws `count` single-byte characters with the cell's top-left at (x, y).
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);

// Copies a width × height rectangle between the contexts' bitmaps (SRCCOPY),
// clipped to both images.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Whole-image transfers (rows top-down, 4 bytes a pixel); return bytes moved.
int32_t SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
int32_t GetBitmapBits(HBITMAP bitmap, int32_t bytes, void* bits);

// Inspection, used by the tests and the presenters: the pixels and size of
// the bitmap selected into a context (nullptr when none).
uint32_t* ContextPixels(HDC dc, int* width, int* height);
uint32_t* BitmapPixels(HBITMAP bitmap, int* width, int* height);
