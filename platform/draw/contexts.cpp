// Memory drawing contexts, their text state, and the contexts of windows.
#include <cstdlib>
#include <cstring>
#include "draw/draw_internal.h"

namespace {

// Selected pens, brushes and fonts may not be deleted; each keeps a count.
void CountSelections(const DrawContext& ctx, int delta) {
  if (DrawObject* o = DrawLookup(ctx.pen, kDrawPen)) o->selections += delta;
  if (DrawObject* o = DrawLookup(ctx.brush, kDrawBrush)) o->selections += delta;
  if (DrawObject* o = DrawLookup(ctx.font, kDrawFont)) o->selections += delta;
}

// The new context starts with the empty default bitmap, so DrawTarget returns null for it until a
// real image is selected.
HDC NewContext() {
  DrawObject* o = nullptr;
  HDC dc = DrawAllocate(kDrawContext, &o);
  if (dc == 0) return 0;
  DrawContext& ctx = o->context;
  ctx.bitmap = DrawDefaultObject(9);
  ctx.pen = DrawDefaultObject(BLACK_PEN);
  ctx.brush = DrawDefaultObject(WHITE_BRUSH);
  ctx.font = DrawDefaultObject(SYSTEM_FIXED_FONT);
  ctx.textColor = 0x000000;
  ctx.bkColor = 0xFFFFFF;
  ctx.bkMode = OPAQUE;
  // Must follow the handle assignments above, since it counts whatever the context holds;
  // FreeContext takes the same counts back.
  CountSelections(ctx, 1);
  return dc;
}

// Unlinks the image but does not delete it: that is left to the caller, which must save the bitmap
// handle beforehand if it needs it.
void FreeContext(HDC dc, DrawObject* o) {
  DrawContext ctx = o->context;
  CountSelections(ctx, -1);
  if (DrawObject* b = DrawLookup(ctx.bitmap, kDrawBitmap)) {
    // The link is cleared only when it names this context, so a bitmap tied to another one keeps
    // its link.
    if (b->bitmap.selectedIn == dc) b->bitmap.selectedIn = 0;
  }
  DrawRelease(dc);
}

// A zero-filled image; 0 for sizes that are empty or too large to allocate.
HBITMAP NewImage(int width, int height, uint32_t fill) {
  HBITMAP bitmap = CreateCompatibleBitmap(0, width, height);
  // Pixels come zeroed from the allocation, so a fill of 0 needs no loop.
  if (bitmap == 0 || fill == 0) return bitmap;
  DrawObject* b = DrawLookup(bitmap, kDrawBitmap);
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; i++) b->bitmap.pixels[i] = fill;
  return bitmap;
}

}  // namespace

// Resolves the context first and then its image; *bitmap is written only on success, so callers
// must test the result before using it.
DrawContext* DrawTarget(HDC dc, DrawBitmap** bitmap) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr) return nullptr;
  DrawObject* b = DrawLookup(c->context.bitmap, kDrawBitmap);
  if (b == nullptr || b->bitmap.pixels == nullptr) return nullptr;
  *bitmap = &b->bitmap;
  return &c->context;
}

HDC CreateCompatibleDC(HDC like) {
  // A null handle is accepted, but a handle that names no context fails. Nothing is copied from
  // `like`.
  if (like != 0 && DrawLookup(like, kDrawContext) == nullptr) return 0;
  return NewContext();
}

BOOL DeleteDC(HDC dc) {
  DrawObject* o = DrawLookup(dc, kDrawContext);
  // Window contexts are refused here; DrawDeleteWindowContext ends those together with their
  // image.
  if (o == nullptr || o->context.windowDc) return 0;
  FreeContext(dc, o);
  return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DrawObject* o = DrawLookup(dc, kDrawContext);
  if (o == nullptr) return 0xFFFFFFFFu;  // CLR_INVALID
  // Swapping red and blue twice restores the colour, so one conversion serves both ways: 0x0000FF
  // is stored as 0xFF0000 and returned as 0x0000FF. The top byte is dropped on the way in, so a
  // previous colour is never mistaken for the failure value.
  COLORREF previous = ColorRefFromPixel(o->context.textColor);
  o->context.textColor = PixelFromColorRef(color);
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DrawObject* o = DrawLookup(dc, kDrawContext);
  if (o == nullptr) return 0xFFFFFFFFu;
  COLORREF previous = ColorRefFromPixel(o->context.bkColor);
  o->context.bkColor = PixelFromColorRef(color);
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  DrawObject* o = DrawLookup(dc, kDrawContext);
  // An unknown mode leaves the current one in place; 0 is neither of the two modes, so it can
  // signal failure.
  if (o == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = o->context.bkMode;
  o->context.bkMode = mode;
  return previous;
}

uint32_t* ContextPixels(HDC dc, int* width, int* height) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  // With no context, handle 0 is passed on so that BitmapPixels still zeroes the sizes.
  return BitmapPixels(c != nullptr ? c->context.bitmap : 0, width, height);
}

HDC DrawCreateWindowContext(int width, int height, uint32_t fill) {
  HBITMAP bitmap = NewImage(width, height, fill);
  if (bitmap == 0) return 0;
  HDC dc = NewContext();
  if (dc == 0) {
    // The image is not yet selected anywhere, so nothing else would release it.
    DeleteObject(bitmap);
    return 0;
  }
  SelectObject(dc, bitmap);
  DrawObject* c = DrawLookup(dc, kDrawContext);
  c->context.windowDc = 1;
  // Cleared after the image is selected, so a new window context starts out as not drawn into.
  c->context.dirty = 0;
  return dc;
}

void DrawResizeWindowContext(HDC dc, int width, int height, uint32_t fill) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr || !c->context.windowDc) return;
  // Made before the old image is touched, so a failed allocation leaves the context usable. `c`
  // stays valid across this call, because object pointers last until their object is deleted.
  HBITMAP fresh = NewImage(width, height, fill);
  if (fresh == 0) return;  // keeps the old image rather than none
  DrawObject* n = DrawLookup(fresh, kDrawBitmap);
  DrawObject* old = DrawLookup(c->context.bitmap, kDrawBitmap);
  if (old != nullptr && old->bitmap.pixels != nullptr) {
    // Going from 100 × 50 to 80 × 60 keeps 80 pixels of each of 50 rows; the rest of the new image
    // shows the fill.
    int w = old->bitmap.width < width ? old->bitmap.width : width;
    int h = old->bitmap.height < height ? old->bitmap.height : height;
    for (int y = 0; y < h; y++) {
      // Each side steps by its own width, since the row lengths may differ.
      std::memcpy(n->bitmap.pixels + static_cast<size_t>(y) * width,
                  old->bitmap.pixels + static_cast<size_t>(y) * old->bitmap.width,
                  static_cast<size_t>(w) * 4);
    }
  }
  HBITMAP previous = c->context.bitmap;
  // The links are moved before the old image is deleted below, so by then no context refers to it.
  if (old != nullptr) old->bitmap.selectedIn = 0;
  n->bitmap.selectedIn = dc;
  c->context.bitmap = fresh;
  c->context.dirty = 1;
  if (DrawObject* p = DrawLookup(previous, kDrawBitmap)) {
    // The shared empty bitmap may be what was selected, and stock objects are never deleted.
    if (!p->stock) DeleteObject(previous);
  }
}

void DrawDeleteWindowContext(HDC dc) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr || !c->context.windowDc) return;
  // Saved first, because FreeContext gives up the record that holds it. That call also clears the
  // image's link, so the image is unselected when it is deleted.
  HBITMAP bitmap = c->context.bitmap;
  FreeContext(dc, c);
  if (DrawObject* b = DrawLookup(bitmap, kDrawBitmap)) {
    if (!b->stock) DeleteObject(bitmap);
  }
}

int DrawTakeDirty(HDC dc) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr || !c->context.dirty) return 0;
  // Reading the flag also resets it, so one change is reported to a single caller.
  c->context.dirty = 0;
  return 1;
}
