#pragma once
// The records behind the drawing handles, shared by the files of platform/draw/
// and the window core (a window's drawing context is made here).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include "platform/draw.h"

enum DrawKind : uint8_t {
  kDrawFree = 0,
  kDrawPen,
  kDrawBrush,
  kDrawFont,
  kDrawBitmap,
  kDrawContext,
};

struct DrawBitmap {
  uint32_t* pixels;  // width × height, rows top-down; null for the empty default bitmap
  int32_t width;
  int32_t height;
  HDC selectedIn;  // the one context it is selected into, 0 when none
};

struct DrawContext {
  HBITMAP bitmap;
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  uint32_t textColor;  // 0x00RRGGBB
  uint32_t bkColor;    // 0x00RRGGBB
  int32_t bkMode;
  uint8_t dirty;     // drawn into since the window core last presented it
  uint8_t windowDc;  // belongs to a window; only the window core may delete it
};

struct DrawObject {
  uint8_t kind;
  uint8_t stock;        // never deleted
  uint16_t generation;  // part of the handle, so a deleted handle stays invalid
  int32_t selections;   // contexts that have it selected (pens, brushes, fonts)
  uint8_t isNull;       // NULL_PEN, NULL_BRUSH
  uint32_t color;       // pens and brushes, 0x00RRGGBB
  int32_t face;         // fonts: index of the realised face and size, -1 when none
  LOGFONTA font;
  DrawBitmap bitmap;
  DrawContext context;
};

// Pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
inline uint32_t PixelFromColorRef(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
inline COLORREF ColorRefFromPixel(uint32_t pixel) { return PixelFromColorRef(pixel); }

// The object behind a handle when it is of `kind`, else null. The pointer stays
// valid until the object is deleted.
DrawObject* DrawLookup(HGDIOBJ handle, uint8_t kind);
// A new object of `kind` (zeroed) and its handle; 0 when the table is full.
HGDIOBJ DrawAllocate(uint8_t kind, DrawObject** object);
// Frees the slot; the caller has released what the object owned.
void DrawRelease(HGDIOBJ handle);
// Stock objects by GetStockObject index; 9 is the empty bitmap of new contexts.
HGDIOBJ DrawDefaultObject(int which);
// The context and the bitmap it draws into; null when `dc` is no context or its
// bitmap has no pixels (then nothing is drawn).
DrawContext* DrawTarget(HDC dc, DrawBitmap** bitmap);
// The colour a brush handle paints, or a system colour index + 1 as window
// classes give it; -1 for a null or unknown brush.
int64_t DrawBrushColor(HBRUSH brush);
uint32_t DrawSysColor(int index);

// Sets n pixels to one colour. Long runs use the string store, which writes
// whole cache lines without reading them first: as fast as memset, where a
// loop of vector stores takes twice as long. Sanitizer builds keep the plain
// loop, whose stores the address checker sees.
inline void DrawFillPixels(uint32_t* pixels, int64_t n, uint32_t color) {
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
  if (n >= 256) {
    size_t count = static_cast<size_t>(n);
    asm volatile("rep stosl" : "+D"(pixels), "+c"(count) : "a"(color) : "memory");
    return;
  }
#endif
  std::fill_n(pixels, n, color);
}

// Fills [x0, x1) × [y0, y1), clipped to the bitmap.
void DrawFillRect(DrawBitmap* bitmap, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t color);

// Fonts (fonts.cpp): a realised face at one pixel size with its glyph cache.
struct FontGlyph {
  int16_t left;     // offset of the coverage box from the pen position
  int16_t top;      // offset from the cell top
  uint16_t width;
  uint16_t height;
  uint16_t stride;  // bytes a coverage row: width rounded up to 4, padded with zeros
  int16_t advance;
  uint8_t loaded;
  uint8_t empty;    // nothing to draw (blank, control or missing character)
  uint32_t offset;  // into the face's coverage store
  uint32_t wideOffset;  // into the face's widened weights
};
struct FontFace {
  int32_t cellHeight;
  int32_t ascent;
  int32_t fixedAdvance;  // every character's advance in a monospaced face, 0 otherwise
  FontGlyph glyphs[256];
  // Coverage of the loaded glyphs as weights 0-128 (128: all ink), one byte a
  // pixel, rows of `stride`, at each glyph's offset; it moves when glyphs are loaded.
  const uint8_t* coverage;
  // The same weights, each repeated for the four bytes of a pixel as 16-bit
  // lanes, ready for blending four pixels at once.
  const uint16_t* wide;
};
// Matches and opens the face a LOGFONT asks for; -1 when no face can be opened.
int32_t FontRealise(const LOGFONTA* font);
const FontFace* FontFaceAt(int32_t face);
// The family name the face's file gives, cut to `room` with its NUL; returns
// the characters written with the NUL, 0 for no face.
int FontFamilyName(int32_t face, char* name, int room);
// Rasterises the characters of `text` that the face has not drawn before.
void FontLoadGlyphs(int32_t face, const uint8_t* text, int count);

// Window drawing contexts (contexts.cpp), for the window core.
HDC DrawCreateWindowContext(int width, int height, uint32_t fill);
// Gives the context a new image of the new size, keeping what overlaps.
void DrawResizeWindowContext(HDC dc, int width, int height, uint32_t fill);
void DrawDeleteWindowContext(HDC dc);
// 1 when the context was drawn into since the last call.
int DrawTakeDirty(HDC dc);
